// lumahost: loads the plug-in as the host would and drives it from the command line.

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <variant>

#include "commands/failure_note.h"
#include "database/data_base.h"
#include "document/document_files.h"
#include "document/document_model.h"
#include "document/json_loader.h"
#include "lumapage/export_preferences.h"
#include "lumapage/swf/swf_preview.h"
#include "object_model/object_model.h"
#include "scripting/script_dispatcher.h"
#include "selection/layout_view.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/dialog.h"
#include "tessaryn/document.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/file.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_session.h"
#include "tessaryn/layout_view.h"
#include "tessaryn/session.h"
#include "tessaryn/ui.h"

namespace {

enum ExitStatus : int { kDone = 0, kFailed = 1, kBadUsage = 2, kCancelled = 130 };

std::atomic<bool> cancelled{false};

// Ctrl-C is the cancel button: the work in hand stops at its next step.
void OnInterrupt(int) {
  cancelled = true;
  host::RequestCancel();  // what the host's progress bars and cancel signals report
}

int Fail(const std::string& line) {
  std::cerr << line << "\n";
  return kFailed;
}

std::filesystem::path OwnFolder(const char* argv0) {
  std::error_code error;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) self = std::filesystem::absolute(argv0);
  return self.parent_path();
}

// The application's presets and the session's preferences, in the roaming data folder.
inline constexpr const char* kApplicationDataFile = "application.tsdata";

// Starts the session with the plug-in that lies in ../lib beside this program.
std::optional<std::string> StartHost(const char* argv0) {
  const std::filesystem::path lib = OwnFolder(argv0).parent_path() / "lib";
  host::SessionOptions options;
  options.plugIns.push_back({lib / "lumapage.so"});
  if (const TsFile roaming = FileUtils::GetAppRoamingDataFolder(); roaming.IsValid())
    options.applicationData = roaming.Path() / kApplicationDataFile;
  if (host::Status started = host::Session::Start(options); !started) return started.message;
  return std::nullopt;
}

struct Stopper {
  ~Stopper() {
    host::ShowInLayoutView(nullptr);
    host::ReleaseScriptProviders();
    if (host::Session::IsRunning()) host::Session::Stop();
  }
};

// Opens DOC as the active document, shown in the layout view.
std::variant<IDataBase*, std::string> OpenInView(const std::string& doc, host::ScriptElements& elements) {
  if (host::Status loaded = host::LoadScriptElements(elements); !loaded) return loaded.message;
  auto opened = host::OpenDocumentFile(doc, elements);
  if (auto* error = std::get_if<std::string>(&opened)) return *error;
  IDataBase* document = std::get<IDataBase*>(opened);
  host::SetActiveDocument(document);
  host::ShowInLayoutView(document);
  return document;
}

int RunScript(const std::string& doc, const std::string& requestsFile, const std::string& save) {
  host::ScriptElements elements;
  auto opened = OpenInView(doc, elements);
  if (auto* error = std::get_if<std::string>(&opened)) return Fail(*error);
  IDataBase* document = std::get<IDataBase*>(opened);

  std::ifstream in(requestsFile, std::ios::binary);
  if (!in) return Fail(fmt::format("{}: cannot be read", requestsFile));
  const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  nlohmann::ordered_json requests = nlohmann::ordered_json::parse(text, nullptr, false);
  if (requests.is_discarded())
    return Fail(fmt::format("{}: {}", requestsFile, host::DescribeMalformedJSON(text)));
  if (!requests.is_array()) return Fail(fmt::format("{}: is not a list of requests", requestsFile));

  host::ScriptDispatcher dispatcher(elements, document, std::filesystem::path(requestsFile).parent_path());
  int status = kDone;
  for (const auto& request : requests) {
    if (cancelled) return kCancelled;
    nlohmann::ordered_json answer = dispatcher.Run(request);
    if (answer.contains("error")) status = kFailed;
    std::cout << answer.dump() << "\n";
  }
  std::cout.flush();
  dispatcher.EndGesture();
  if (!save.empty()) {
    if (host::Status saved = host::SaveDataBase(document, save); !saved) return Fail(saved.message);
  }
  return status;
}

// What went wrong, in words: the reason noted where it happened, else the text of the code.
std::string FailureReason(ErrorCode code) {
  if (std::optional<std::string> note = host::TakeFailureNote()) return *note;
  if (const KXString* key = ErrorUtils::KXGetGlobalErrorString()) {
    KXString text = *key;
    text.Translate();
    if (!text.empty()) return text.GetUTF8String();
  }
  const KXString text = ErrorUtils::KXGetErrorString(code);
  return text.empty() ? fmt::format("failed without a reason (error {:#x})", code) : text.GetUTF8String();
}

// `--set` and `--pages` are for one run: the session's preferences (the application's workspace)
// go back to what they were, unless something (the options dialog) stored preferences after them.
class ChoicesForOneRun {
 public:
  ChoicesForOneRun() : before_(Capture()) {}
  ~ChoicesForOneRun() {
    host::DataBase* application = host::DataBase::From(host::ApplicationDataBase());
    if (application && before_ && applied_ && Capture() == applied_)
      application->RestoreObject(application->GetWorkspaceUID(), *before_);
  }
  ChoicesForOneRun(const ChoicesForOneRun&) = delete;
  ChoicesForOneRun& operator=(const ChoicesForOneRun&) = delete;
  void Applied() { applied_ = Capture(); }

 private:
  static std::optional<host::ObjectState> Capture() {
    host::DataBase* application = host::DataBase::From(host::ApplicationDataBase());
    return application ? application->CaptureObject(application->GetWorkspaceUID()) : std::nullopt;
  }
  std::optional<host::ObjectState> before_;
  std::optional<host::ObjectState> applied_;
};

// The first provider of the export service that offers the format.
Ref<IExportProvider> FindExportProvider(IDocument* document, const KXString& format) {
  auto registry = Query<IServiceRegistry>(GetExecutionContextSession());
  if (!registry) return {};
  for (Ref<IKXUnknown>& boss : registry->QueryAllServiceProviders(kExportProviderService))
    if (auto provider = Query<IExportProvider>(boss);
        provider && provider->CanExportFormat(document, nullptr, format))
      return provider;
  return {};
}

struct ExportChoices {
  std::string pages;
  std::vector<std::string> select;
  std::vector<std::string> sets;
  bool dialog = false;
};

// The page range is the format's preference 'pcty', set like any other.
inline constexpr const char* kPageRangeProperty = "pcty";

// `--set NAME=VALUE` sets a preference of the format's script object, or with a path before NAME a
// property of that object; VALUE is JSON, or else a string. `--select` selects items in the layout view and
// makes the selection the page range.
std::optional<std::string> ApplyChoices(const host::ScriptElements& elements, IDataBase* database,
                                        const std::string& format, const ExportChoices& choices) {
  host::ScriptDispatcher dispatcher(elements, database, std::filesystem::current_path());
  const std::string object = format == "SWF" ? "app/swf-export" : "app/zdl-export";
  std::vector<std::string> sets = choices.sets;
  if (!choices.pages.empty()) {
    UIDList pages(database);
    auto list = Query<IPageList>(UIDRef{database, database->GetRootUID()});
    if (!list || list->AppendPagesOfRange(KXString::FromUTF8(choices.pages), pages) != kSuccess)
      return fmt::format("--pages {}: names no pages of the document", choices.pages);
    sets.insert(sets.begin(), std::string(kPageRangeProperty) + "=" + nlohmann::json(choices.pages).dump());
  }
  // Selected items are exported alone; the selection wins over a page range.
  if (!choices.select.empty())
    sets.insert(sets.begin() + (choices.pages.empty() ? 0 : 1),
                std::string(kPageRangeProperty) + "=selection");
  for (const std::string& set : sets) {
    const auto equals = set.find('=');
    const std::string text = set.substr(equals + 1);
    nlohmann::ordered_json value = nlohmann::ordered_json::parse(text, nullptr, false);
    if (value.is_discarded()) value = text;
    // A name with a path before it ("app/text-rendering") sets a property of that object.
    const std::string name = set.substr(0, equals);
    const auto slash = name.rfind('/');
    nlohmann::ordered_json request{{"on", slash == std::string::npos ? object : name.substr(0, slash)},
                                   {"set", {{name.substr(slash + 1), value}}}};
    nlohmann::ordered_json answer = dispatcher.Run(request);
    if (answer.contains("error"))
      return fmt::format("--set {}: {}", set, answer["message"].get<std::string>());
  }
  if (!choices.select.empty()) {
    UIDList items(database);
    for (const std::string& id : choices.select) {
      UID item = host::FindItemByLabel(database, KXString::FromUTF8(id));
      if (!item.IsValid()) return fmt::format("--select {}: no item has this id", id);
      items.push_back(item);
    }
    if (auto selection = Ref<ILayoutSelection>::Adopt(
            static_cast<ILayoutSelection*>(host::QueryLayoutView(ILayoutSelection::kDefaultIID))))
      selection->Select(items);
  }
  return std::nullopt;
}

// Whether an error alert told the user what stopped the export (it has been shown as one line).
bool AlertedAnError(const std::vector<host::RecordedAlert>& alerts) {
  return std::ranges::any_of(alerts, [](const auto& alert) { return alert.kind == host::AlertKind::kError; });
}

// An interactive export reports through its dialog and alerts: the user cancels in either, and an
// error alert has said what went wrong. An export that stopped without a word wrote nothing.
int InteractiveOutcome(const std::string& output) {
  const std::vector<host::RecordedDialog> dialogs = host::TakeRecordedDialogs();
  if (!dialogs.empty() && !dialogs.back().confirmed) return kCancelled;
  const std::vector<host::RecordedAlert> alerts = host::TakeRecordedAlerts();
  if (std::ranges::any_of(alerts, [](const auto& alert) {
        return alert.kind == host::AlertKind::kDontShowAgain && alert.answer == CAlert::kCancelled;
      }))
    return kCancelled;
  if (AlertedAnError(alerts)) return kFailed;
  std::error_code error;
  if (!std::filesystem::exists(output, error))
    return Fail(fmt::format("{}: the export wrote nothing", output));
  return kDone;
}

int RunExport(const std::string& doc, const std::string& format, const std::string& output,
              const ExportChoices& choices) {
  host::ScriptElements elements;
  auto opened = OpenInView(doc, elements);
  if (auto* error = std::get_if<std::string>(&opened)) return Fail(*error);
  IDataBase* database = std::get<IDataBase*>(opened);
  ChoicesForOneRun forOneRun;
  const auto failure = ApplyChoices(elements, database, format, choices);
  forOneRun.Applied();
  if (failure) return Fail(doc + ": " + *failure);
  auto document = Query<IDocument>(UIDRef{database, database->GetRootUID()});
  Ref<IExportProvider> provider = FindExportProvider(document.get(), KXString::FromUTF8(format));
  if (!provider) return Fail(fmt::format("{}: no export provider offers the format {}", doc, format));
  // The provider writes the file through its own stream or package: the host's creates nothing.
  Ref<IKXStream> stream = StreamUtil::CreateFileStreamWriteLazy(TsFile(std::filesystem::path(output)));
  if (!stream) {
    const std::filesystem::path folder = std::filesystem::absolute(output).parent_path();
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
      return Fail(fmt::format("{}: the folder {} does not exist", output, folder.string()));
    return Fail(fmt::format("{}: cannot be written", output));
  }
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  host::TakeFailureNote();
  host::TakeRecordedDialogs();
  host::TakeRecordedAlerts();
  provider->ExportToStream(stream.get(), document.get(), nullptr, KXString::FromUTF8(format),
                           choices.dialog ? ExportUIFlags::kInteractive : ExportUIFlags::kProgressOnly);
  stream->Close();
  const ErrorCode result = ErrorUtils::KXGetGlobalErrorCode();
  if (result == kCancel || cancelled) return kCancelled;
  if (choices.dialog) return InteractiveOutcome(output);
  if (result == kSuccess && AlertedAnError(host::TakeRecordedAlerts())) return kFailed;
  if (result != kSuccess)
    return Fail(fmt::format("{}: the export failed: {}", output, FailureReason(result)));
  return kDone;
}

// The plug-in's preview command writes the movie that the preview panel would show: the session's
// page range, or the selection with --select.
int RunPreview(const std::string& doc, const std::string& movie, const ExportChoices& choices) {
  host::ScriptElements elements;
  auto opened = OpenInView(doc, elements);
  if (auto* error = std::get_if<std::string>(&opened)) return Fail(*error);
  IDataBase* database = std::get<IDataBase*>(opened);
  ChoicesForOneRun forOneRun;
  const auto failure = ApplyChoices(elements, database, "SWF", choices);
  forOneRun.Applied();
  if (failure) return Fail(doc + ": " + *failure);

  const std::optional<ClassID> cls = host::ObjectModel::Get().FindClassNamed("kSWFPreviewCmdBoss");
  Ref<ICommand> command = cls ? CmdUtils::CreateCommand(*cls) : Ref<ICommand>();
  if (!command) return Fail("the plug-in offers no SWF preview");
  if (auto mode = Query<lumapage::ISWFPreviewPreferences>(command))
    mode->SetPreviewMode(std::int32_t(choices.select.empty() ? lumapage::SWFPreviewMode::kPageRange
                                                             : lumapage::SWFPreviewMode::kSelection));
  if (auto target = Query<IUIDRefData>(command)) target->Set(UIDRef{database, database->GetRootUID()});
  if (auto file = Query<IFileData>(command)) file->Set(TsFile(std::filesystem::path(movie)));
  if (auto layout = Query<ILayoutControlData>(command)) {
    auto view = Ref<IKXUnknown>::Adopt(host::QueryLayoutView(ILayoutView::kDefaultIID));
    layout->SetLayoutView(view.get());
  }
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  host::TakeFailureNote();
  CmdUtils::ProcessCommand(command);
  const ErrorCode result = ErrorUtils::KXGetGlobalErrorCode();
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  if (result == kCancel || cancelled) return kCancelled;
  if (result != kSuccess || !std::filesystem::exists(movie))
    return Fail(fmt::format("{}: the preview was not written{}", doc,
                            result == kSuccess ? std::string() : ": " + FailureReason(result)));
  return kDone;
}

int Main(int argc, char** argv) {
  std::signal(SIGINT, OnInterrupt);
  CLI::App app{"Loads the Lumapage plug-in and runs documents through it"};
  app.require_subcommand(1);

  std::string doc;
  std::string output;
  std::string pages;
  std::vector<std::string> select;
  std::vector<std::string> sets;
  auto* exportCommand = app.add_subcommand("export", "exports DOC as SWF (.swf) or a ZDL package (.vxd)");
  exportCommand->add_option("DOC", doc, "a JSON description or a stored document")->required();
  exportCommand->add_option("-o", output, "OUT.swf or OUT.vxd")->required();
  exportCommand->add_option("--pages", pages, "the pages to export, as \"1-3, 5\"");
  exportCommand->add_option("--select", select, "ids of the items to export")->delimiter(',');
  exportCommand->add_option("--set", sets, "NAME=VALUE: an export preference; OBJECT/NAME=VALUE: a property");
  bool dialog = false;
  exportCommand->add_flag("--dialog", dialog, "confirm the options in the format's dialog first");

  auto* previewCommand = app.add_subcommand("preview", "prints the path of the preview movie of DOC");
  previewCommand->add_option("DOC", doc, "a JSON description or a stored document")->required();
  previewCommand->add_option("--select", select, "ids of the items to preview")->delimiter(',');

  std::string requests;
  std::string save;
  auto* scriptCommand = app.add_subcommand("script", "runs REQUESTS.json against DOC");
  scriptCommand->add_option("DOC", doc, "a JSON description or a stored document")->required();
  scriptCommand->add_option("REQUESTS", requests, "a JSON list of requests")->required();
  scriptCommand->add_option("--save", save, "writes the document to FILE afterwards");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    const int code = app.exit(error);
    return code == 0 ? kDone : kBadUsage;
  }
  std::string format;
  if (*exportCommand) {
    const std::string extension = std::filesystem::path(output).extension().string();
    if (extension == ".swf") {
      format = "SWF";
    } else if (extension == ".vxd") {
      format = "PackagedZDL";
    } else {
      std::cerr << fmt::format("{}: the output is OUT.swf or OUT.vxd\n", output);
      return kBadUsage;
    }
    for (const std::string& set : sets)
      if (set.find('=') == std::string::npos) {
        std::cerr << fmt::format("--set {}: is NAME=VALUE\n", set);
        return kBadUsage;
      }
    if (dialog && !(isatty(STDIN_FILENO) && isatty(STDOUT_FILENO))) {
      std::cerr << "--dialog: the options dialog needs a terminal\n";
      return kBadUsage;
    }
  }

  if (auto failure = StartHost(argv[0])) return Fail(*failure);
  Stopper stopper;
  if (*scriptCommand) return RunScript(doc, requests, save);
  const ExportChoices choices{pages, select, sets, dialog};
  host::UseTerminalForDialogs(dialog);
  if (*exportCommand) return RunExport(doc, format, output, choices);
  // The preview movie goes into a private temporary folder; its path is the answer.
  const TsFile folder = FileUtils::CreatePrivateTemporaryFolder(false);
  const std::string movie = (folder.Path() / "preview.swf").string();
  const int status = RunPreview(doc, movie, choices);
  if (status == kDone) std::cout << movie << "\n";
  return status;
}
}  // namespace

int main(int argc, char** argv) {
  // Whatever escapes the host's own error handling still ends in one line and status 1.
  try {
    return Main(argc, argv);
  } catch (const std::exception& error) {
    return Fail(fmt::format("lumahost: {}", error.what()));
  } catch (...) {
    return Fail("lumahost: an unknown failure");
  }
}
