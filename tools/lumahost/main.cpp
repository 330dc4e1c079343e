// lumahost: loads the plug-in as the host would and drives it from the command line.

#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "document/document_files.h"
#include "document/document_model.h"
#include "scripting/script_dispatcher.h"
#include "selection/layout_view.h"
#include "tessaryn/command.h"
#include "tessaryn/export_provider.h"
#include "tessaryn/host_database.h"
#include "tessaryn/host_session.h"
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

// Starts the session with the plug-in that lies in ../lib beside this program.
std::optional<std::string> StartHost(const char* argv0) {
  const std::filesystem::path lib = OwnFolder(argv0).parent_path() / "lib";
  host::SessionOptions options;
  options.plugIns.push_back({lib / "lumapage.so"});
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

int RunScript(const std::string& doc, const std::string& requestsFile, const std::string& save) {
  host::ScriptElements elements;
  if (host::Status loaded = host::LoadScriptElements(elements); !loaded) return Fail(loaded.message);
  auto opened = host::OpenDocumentFile(doc, elements);
  if (auto* error = std::get_if<std::string>(&opened)) return Fail(*error);
  IDataBase* document = std::get<IDataBase*>(opened);
  host::SetActiveDocument(document);
  host::ShowInLayoutView(document);

  std::ifstream in(requestsFile, std::ios::binary);
  if (!in) return Fail(fmt::format("{}: cannot be read", requestsFile));
  nlohmann::ordered_json requests = nlohmann::ordered_json::parse(in, nullptr, false);
  if (requests.is_discarded()) return Fail(fmt::format("{}: malformed JSON", requestsFile));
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
  if (!save.empty()) {
    if (host::Status saved = host::SaveDataBase(document, save); !saved) return Fail(saved.message);
  }
  return status;
}

struct ExportRequest {
  std::string doc;
  std::string output;
  std::string format;
  std::string pages;
  std::vector<std::string> select;
  std::vector<std::string> sets;
};

// A --set value is JSON, or else a string.
nlohmann::ordered_json ParseSetValue(const std::string& text) {
  nlohmann::ordered_json value = nlohmann::ordered_json::parse(text, nullptr, false);
  return value.is_discarded() ? nlohmann::ordered_json(text) : value;
}

// The export provider of a format, from the service registry.
Ref<IExportProvider> FindExportProvider(const KXString& format) {
  Ref<IServiceRegistry> registry = Query<IServiceRegistry>(GetExecutionContextSession());
  if (!registry) return {};
  for (const Ref<IKXUnknown>& provider : registry->QueryAllServiceProviders(kExportProviderService)) {
    Ref<IExportProvider> exporter = Query<IExportProvider>(provider);
    if (exporter && exporter->CanExportFormat(nullptr, nullptr, format)) return exporter;
  }
  return {};
}

int RunExport(const ExportRequest& request) {
  host::ScriptElements elements;
  if (host::Status loaded = host::LoadScriptElements(elements); !loaded) return Fail(loaded.message);
  auto opened = host::OpenDocumentFile(request.doc, elements);
  if (auto* error = std::get_if<std::string>(&opened)) return Fail(*error);
  IDataBase* document = std::get<IDataBase*>(opened);
  host::SetActiveDocument(document);
  host::ShowInLayoutView(document);

  // The page range and the preferences go through scripting, as a user's script would set them.
  host::ScriptDispatcher dispatcher(elements, document, std::filesystem::path(request.doc).parent_path());
  const std::string target = request.format == "SWF" ? "app/swf-export" : "app/zdl-export";
  auto set = [&](const std::string& what, const std::string& name, const nlohmann::ordered_json& value) {
    nlohmann::ordered_json answer = dispatcher.Run({{"on", target}, {"set", {{name, value}}}});
    if (!answer.contains("error")) return std::optional<int>();
    return std::optional<int>(Fail(fmt::format("{}: {}", what, answer.value("message", "refused"))));
  };
  if (!request.select.empty()) {
    UIDList items(document);
    for (const std::string& id : request.select) {
      UID uid = host::FindItemByLabel(document, KXString::FromUTF8(id));
      if (!uid.IsValid()) return Fail(fmt::format("--select {}: no item has this id", id));
      items.push_back(uid);
    }
    Ref<ILayoutSelection> selection = Ref<ILayoutSelection>::Adopt(
        static_cast<ILayoutSelection*>(host::QueryLayoutView(ILayoutSelection::kDefaultIID)));
    if (selection) selection->Select(items);
    if (auto failed = set("--select", "page-range", "selection")) return *failed;
  } else {
    const std::string range = request.pages.empty() ? std::string() : request.pages;
    if (auto failed = range.empty() ? set("--pages", "page-range", "all-pages")
                                    : set("--pages " + range, "page-range", range))
      return *failed;
  }
  for (const std::string& assignment : request.sets) {
    const auto equals = assignment.find('=');
    const std::string name = assignment.substr(0, equals);
    if (auto failed = set("--set " + assignment, name, ParseSetValue(assignment.substr(equals + 1))))
      return *failed;
  }

  const KXString format = KXString::FromUTF8(request.format);
  Ref<IExportProvider> provider = FindExportProvider(format);
  if (!provider)
    return Fail(fmt::format("{}: no export provider offers the format {}", request.doc, request.format));
  const std::filesystem::path output = std::filesystem::absolute(request.output);
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  host::TakeRecordedAlerts();
  provider->ExportToFile(TsFile(output), document, nullptr, format, kExportUIProgress);
  if (cancelled || host::IsCancelRequested()) return kCancelled;
  const ErrorCode result = ErrorUtils::KXGetGlobalErrorCode();
  if (result == kSuccess && std::filesystem::exists(output)) return kDone;
  // An alert already said what went wrong, in one line.
  for (const host::RecordedAlert& alert : host::TakeRecordedAlerts())
    if (alert.kind == host::AlertKind::kError) return kFailed;
  constexpr ErrorCode kUnusablePageRange = 0x7711;
  if (result == kUnusablePageRange)
    return Fail(fmt::format("--pages {}: names no page of {}", request.pages, request.doc));
  KXString message = ErrorUtils::KXGetErrorString(result == kSuccess ? kFailure : result);
  return Fail(fmt::format(
      "{}: {}", output.string(),
      message.empty() ? fmt::format("the export failed (error {})", result) : message.GetUTF8String()));
}

}  // namespace

int main(int argc, char** argv) {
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
  exportCommand->add_option("--set", sets, "NAME=VALUE: an export preference");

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
  }

  if (auto failure = StartHost(argv[0])) return Fail(*failure);
  Stopper stopper;
  if (*scriptCommand) return RunScript(doc, requests, save);
  if (*exportCommand) return RunExport({doc, output, format, pages, select, sets});
  const std::string preview = (std::filesystem::temp_directory_path() / "lumahost-preview.swf").string();
  const int status = RunExport({doc, preview, "SWF", {}, select, {}});
  if (status == kDone) std::cout << preview << "\n";
  return status;
}
