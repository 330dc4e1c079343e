#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

#include "../commands/command_processor.h"
#include "../database/data_base.h"
#include "../drawing/flattener_styles.h"
#include "../object_model/boss.h"
#include "../object_model/host_classes.h"
#include "../object_model/object_memory.h"
#include "../scripting/script_dispatcher.h"
#include "../selection/layout_view.h"
#include "plugin_loader.h"
#include "session_state.h"
#include "tessaryn/file.h"
#include "tessaryn/host_database.h"
#include "tessaryn/locale.h"
#include "tessaryn/notification.h"
#include "tessaryn/threading.h"

namespace host {

namespace {

struct SessionState {
  bool running = false;
  std::thread::id mainThread;
  SessionOptions options;
  std::vector<std::unique_ptr<PlugInModule>> plugIns;
  Ref<Boss> session;
  Ref<Boss> application;
  Ref<Boss> utils;
  std::unique_ptr<DataBase> applicationData;
  std::vector<std::unique_ptr<DataBase>> documents;
  std::map<ClassID, Ref<IKXUnknown>> providers;
  IDataBase* converting = nullptr;
  IDataBase* activeDocument = nullptr;
  Ref<IKXUnknown> activeContext;
  Ref<IKXUnknown> runningExport;
};

SessionState& State() {
  static SessionState state;
  return state;
}

void RunStartupShutdown(bool startup) {
  auto providers = ServiceProviders(kStartupShutdownService);
  if (!startup) std::reverse(providers.begin(), providers.end());
  for (const auto& provider : providers)
    if (auto service = Query<IStartupShutdownService>(provider)) {
      try {
        startup ? service->Startup() : service->Shutdown();
      } catch (...) {
        std::fprintf(stderr, "host: a %s service failed\n", startup ? "start-up" : "shut-down");
      }
    }
}

// The application's data of an earlier run; a file that cannot be read is set aside, so that the
// next save does not overwrite what may still be rescued, and the defaults are used.
std::unique_ptr<DataBase> OpenApplicationData(const std::filesystem::path& file) {
  std::error_code missing;
  if (file.empty() || !std::filesystem::exists(file, missing))
    return DataBase::New(DataBase::Kind::kApplication);
  std::string error;
  if (auto opened = DataBase::Open(file, DataBase::Kind::kApplication, error)) return opened;
  std::filesystem::path aside = file;
  aside += ".damaged";
  std::error_code moved;
  std::filesystem::rename(file, aside, moved);
  std::fprintf(stderr, "warning: %s; %s, and the defaults are used\n", error.c_str(),
               moved ? "it cannot be moved aside" : ("it is kept as " + aside.string()).c_str());
  return DataBase::New(DataBase::Kind::kApplication);
}

// Written back only when the run changed it.
void SaveApplicationData(DataBase& database, const std::filesystem::path& file) {
  if (file.empty() || !database.IsModified()) return;
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (Status saved = database.Save(file); !saved)
    std::fprintf(stderr, "warning: the application's data is not saved: %s\n", saved.message.c_str());
}

DataBase* Concrete(const IDataBase* database) { return const_cast<DataBase*>(DataBase::From(database)); }

}  // namespace

Status Session::Start(const SessionOptions& options) {
  SessionState& state = State();
  if (state.running) return Status::Failure("a host session is already running");
  testing::ClearRecorded();
  state.options = options;
  state.running = true;
  state.mainThread = std::this_thread::get_id();
  if (!options.presetsFolder.empty()) SetPresetsFolder(TsFile(options.presetsFolder));
  if (!options.roamingFolder.empty()) SetRoamingDataFolder(TsFile(options.roamingFolder));
  state.session = Ref<Boss>::Adopt(Boss::New(kSessionClass));
  state.application = Ref<Boss>::Adopt(Boss::New(kApplicationClass));
  for (const auto& spec : options.plugIns) {
    std::string error;
    auto module = PlugInModule::Load(spec, error);
    if (!module) {
      Stop();
      return Status::Failure(error);
    }
    state.plugIns.push_back(std::move(module));
  }
  state.applicationData = OpenApplicationData(options.applicationData);
  state.applicationData->Seed(drawing::SeedFlattenerStyles);
  RunStartupShutdown(true);
  return {};
}

void Session::Stop() {
  SessionState& state = State();
  if (!state.running) return;
  // The view's selection manager holds the plug-in's suites: it goes while they can still shut down.
  ReleaseViewSelectionManager();
  if (state.applicationData) {
    RunStartupShutdown(false);
    SaveApplicationData(*state.applicationData, state.options.applicationData);
  }
  state.activeDocument = nullptr;
  state.activeContext.reset();
  state.runningExport.reset();
  state.documents.clear();
  state.applicationData.reset();
  CommandProcessor::Get().Reset();
  state.providers.clear();
  state.utils.reset();
  state.application.reset();
  // Whatever still lives (an observer that never detached, say) loses its implementations now,
  // while their code is still loaded.
  Boss::ShedAll();
  state.session.reset();
  while (!state.plugIns.empty()) state.plugIns.pop_back();
  if (!state.options.presetsFolder.empty()) SetPresetsFolder(std::nullopt);
  if (!state.options.roamingFolder.empty()) SetRoamingDataFolder(std::nullopt);
  state = SessionState{};
  ObjectMemory::Get().ReleaseIfUnused();
}

bool Session::IsRunning() { return State().running; }

const SessionOptions& Session::Options() { return State().options; }

void Session::SetFeatureSet(std::uint8_t featureSet) { State().options.featureSet = featureSet; }
void Session::SetProduct(std::int32_t product) { State().options.product = product; }

std::vector<LoadedPlugIn> LoadedPlugIns() {
  std::vector<LoadedPlugIn> loaded;
  for (const auto& module : State().plugIns)
    loaded.push_back({module->Id(), module->Name(), module->Module(), module->DataVersion()});
  return loaded;
}

void NotifyApplicationResumed() {
  if (auto subject = Query<ISubject>(State().application.get()))
    subject->Change(kApplicationResumedChange, kApplicationProtocol);
}

void SetActiveDocument(IDataBase* document) { State().activeDocument = document; }
void SetActiveContext(IKXUnknown* context) { State().activeContext = Ref<IKXUnknown>(context); }
void SetRunningExport(IKXUnknown* exportData) { State().runningExport = Ref<IKXUnknown>(exportData); }

std::map<PluginID, VersionID> CurrentDataVersions() {
  std::map<PluginID, VersionID> versions;
  for (const auto& module : State().plugIns)
    if (module->DataVersion()) versions[module->Id()] = *module->DataVersion();
  return versions;
}

std::vector<Ref<IKXUnknown>> ServiceProviders(ServiceID service) {
  SessionState& state = State();
  std::vector<Ref<IKXUnknown>> providers;
  if (!state.running) return providers;
  for (ClassID cls : ObjectModel::Get().ServiceProviders(service)) {
    auto cached = state.providers.find(cls);
    if (cached == state.providers.end()) {
      Boss* boss = Boss::New(cls);
      if (!boss) continue;
      cached = state.providers.emplace(cls, Ref<IKXUnknown>::Adopt(boss)).first;
    }
    providers.push_back(cached->second);
  }
  return providers;
}

void SetDataBaseBeingConverted(IDataBase* database) { State().converting = database; }
IDataBase* DataBaseBeingConverted() { return State().converting; }

// What the session boss's interfaces answer.
IDataBase* SessionApplicationDataBase() { return State().applicationData.get(); }
IKXUnknown* SessionQueryApplication() {
  Boss* application = State().application.get();
  if (application) application->AddRef();
  return application;
}
IDataBase* SessionActiveDocument() { return State().activeDocument; }
IKXUnknown* SessionQueryActiveContext() { return Ref<IKXUnknown>(State().activeContext).Detach(); }
IKXUnknown* SessionQueryRunningExport() { return Ref<IKXUnknown>(State().runningExport).Detach(); }

IDataBase* NewDocument() {
  SessionState& state = State();
  if (!state.running) return nullptr;
  state.documents.push_back(DataBase::New(DataBase::Kind::kDocument));
  return state.documents.back().get();
}

OpenResult OpenDocument(const std::filesystem::path& file) {
  SessionState& state = State();
  if (!state.running) return {nullptr, "no host session is running"};
  std::string error;
  auto document = DataBase::Open(file, DataBase::Kind::kDocument, error);
  if (!document) return {nullptr, error};
  state.documents.push_back(std::move(document));
  return {state.documents.back().get(), {}};
}

Status SaveDataBase(IDataBase* database, const std::filesystem::path& file) {
  DataBase* concrete = Concrete(database);
  if (!concrete) return Status::Failure(file.string() + ": no database to save");
  return concrete->Save(file);
}

void CloseDocument(IDataBase* document) {
  SessionState& state = State();
  if (state.activeDocument == document) state.activeDocument = nullptr;
  auto found = std::find_if(state.documents.begin(), state.documents.end(),
                            [&](const auto& open) { return open.get() == document; });
  if (found == state.documents.end()) return;
  // Script providers keep the objects of their last request: none may outlive its document.
  ReleaseScriptProviders();
  std::unique_ptr<DataBase> closing = std::move(*found);
  state.documents.erase(found);
}

std::vector<IDataBase*> OpenDocuments() {
  std::vector<IDataBase*> documents;
  for (const auto& document : State().documents) documents.push_back(document.get());
  return documents;
}

IDataBase* ApplicationDataBase() { return State().applicationData.get(); }

UIDRef GetWorkspace(const IDataBase* database) {
  DataBase* concrete = Concrete(database);
  return concrete ? UIDRef{concrete, concrete->GetWorkspaceUID()} : UIDRef{};
}

bool Undo(IDataBase* database) {
  DataBase* concrete = Concrete(database);
  return concrete && CommandProcessor::Get().Undo(*concrete);
}

bool Redo(IDataBase* database) {
  DataBase* concrete = Concrete(database);
  return concrete && CommandProcessor::Get().Redo(*concrete);
}

std::size_t UndoCount(const IDataBase* database) {
  const DataBase* concrete = DataBase::From(database);
  return concrete ? concrete->UndoSteps().size() : 0;
}

std::size_t RedoCount(const IDataBase* database) {
  const DataBase* concrete = DataBase::From(database);
  return concrete ? concrete->RedoSteps().size() : 0;
}

std::optional<KXString> UndoName(const IDataBase* database) {
  const DataBase* concrete = DataBase::From(database);
  if (!concrete || concrete->UndoSteps().empty()) return std::nullopt;
  return concrete->UndoSteps().back().name;
}

std::optional<KXString> RedoName(const IDataBase* database) {
  const DataBase* concrete = DataBase::From(database);
  if (!concrete || concrete->RedoSteps().empty()) return std::nullopt;
  return concrete->RedoSteps().back().name;
}

}  // namespace host

bool TsThreading::IsMainThreadDomain() {
  const auto& state = host::State();
  return state.running && state.mainThread == std::this_thread::get_id();
}

ISession* GetExecutionContextSession() {
  auto& state = host::State();
  if (!state.running || !state.session) return nullptr;
  auto session = Query<ISession>(state.session.get());
  return session.get();  // the session boss keeps it alive
}

IKXUnknown* QuerySessionPreferencesRaw(InterfaceID iid) {
  IDataBase* application = host::ApplicationDataBase();
  return application ? host::GetWorkspace(application).Instantiate(iid) : nullptr;
}

namespace UtilsBoss {
IKXUnknown* QueryUtilsRaw(InterfaceID iid) {
  auto& state = host::State();
  if (!state.running) return nullptr;
  if (!state.utils) state.utils = Ref<host::Boss>::Adopt(host::Boss::New(host::kUtilsClass));
  return state.utils ? state.utils->QueryInterface(iid) : nullptr;
}
}  // namespace UtilsBoss

std::int32_t Product::Get() { return host::Session::Options().product; }

KXLocale WLocaleSetting::GetLocale() {
  const auto& options = host::Session::Options();
  return KXLocale{std::uint16_t(options.featureSet << 8), options.language};
}
