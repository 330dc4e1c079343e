// The host's own implementations on the session, the application, the workspaces, the database
// roots and the utility boss.

#include <algorithm>

#include "../commands/command_processor.h"
#include "../database/data_base.h"
#include "../object_model/host_classes.h"
#include "../object_model/host_implementations.h"
#include "../object_model/host_registry.h"
#include "selection/selection_architecture.h"
#include "session_state.h"
#include "tessaryn/conversion.h"
#include "tessaryn/m2m.h"
#include "tessaryn/notification.h"
#include "tessaryn/page_item.h"
#include "tessaryn/story.h"

namespace host {

IDataBase* SessionApplicationDataBase();
IKXUnknown* SessionQueryApplication();
IDataBase* SessionActiveDocument();
IKXUnknown* SessionQueryActiveContext();
IKXUnknown* SessionQueryRunningExport();

namespace {

class SessionImpl final : public CKXUnknown<ISession> {
 public:
  explicit SessionImpl(IBoss* boss) : CKXUnknown(boss) {}
  IDataBase* GetApplicationDataBase() const override { return SessionApplicationDataBase(); }
  IKXUnknown* QueryApplication() const override { return SessionQueryApplication(); }
  UIDRef GetWorkspace() const override { return host::GetWorkspace(SessionApplicationDataBase()); }
  IKXUnknown* QueryActiveContext() const override { return SessionQueryActiveContext(); }
  IDataBase* GetActiveDocument() const override { return SessionActiveDocument(); }
  IKXUnknown* QueryRunningExport() const override { return SessionQueryRunningExport(); }
};

class ImplementationRegistry final : public CKXUnknown<IImplementationRegistry> {
 public:
  explicit ImplementationRegistry(IBoss* boss) : CKXUnknown(boss) {}
  void RegisterImplementation(PluginID plugin, ImplementationID id, CreateProc create, DestroyProc destroy,
                              SizeProc size, ReadWriteProc readWrite, SnapshotProc snapshot,
                              ResetProc reset) override {
    if (testing::Journal* journal = KeptJournal())
      journal->registrations.push_back(
          {plugin, id, readWrite != nullptr, snapshot != nullptr, reset != nullptr});
    ObjectModel::Get().DeclareImplementation(plugin, id, {create, destroy, size, readWrite, snapshot, reset});
  }
  const ImplementationProcs* Find(ImplementationID id) const override {
    const ImplementationRecord* record = ObjectModel::Get().FindImplementation(id);
    return record ? &record->procs : nullptr;
  }
};

class ServiceRegistry final : public CKXUnknown<IServiceRegistry> {
 public:
  explicit ServiceRegistry(IBoss* boss) : CKXUnknown(boss) {}
  IKXUnknown* QueryServiceProviderByClassID(ServiceID service, ClassID cls) override {
    for (const auto& provider : ServiceProviders(service))
      if (Query<IBoss>(provider)->GetClass() == cls) return Ref<IKXUnknown>(provider).Detach();
    return nullptr;
  }
  IKXUnknown* QueryDefaultServiceProvider(ServiceID service) override {
    auto providers = ServiceProviders(service);
    return providers.empty() ? nullptr : providers.front().Detach();
  }
  std::vector<Ref<IKXUnknown>> QueryAllServiceProviders(ServiceID service) override {
    return ServiceProviders(service);
  }
};

class ConversionServices final : public CKXUnknown<IConversionServices> {
 public:
  explicit ConversionServices(IBoss* boss) : CKXUnknown(boss) {}
  IDataBase* GetDataBaseBeingConverted() const override { return DataBaseBeingConverted(); }
};

class Subject final : public CKXUnknown<ISubject> {
 public:
  explicit Subject(IBoss* boss) : CKXUnknown(boss) {}

  void AttachObserver(IObserver* observer, ProtocolID protocol, InterfaceID observerIID) override {
    if (!observer || Find(observer, protocol, observerIID) != observers_.end()) return;
    observers_.push_back({Ref<IObserver>(observer), protocol, observerIID});
  }
  void DetachObserver(IObserver* observer, ProtocolID protocol, InterfaceID observerIID) override {
    if (auto found = Find(observer, protocol, observerIID); found != observers_.end())
      observers_.erase(found);
  }
  void ModelChange(ChangeID change, ProtocolID protocol, void* changedBy,
                   ILazyNotificationData* data) override {
    Notify(change, protocol, changedBy, data);
  }
  void Change(ChangeID change, ProtocolID protocol, void* changedBy) override {
    Notify(change, protocol, changedBy, nullptr);
  }

 private:
  struct Attached {
    Ref<IObserver> observer;
    ProtocolID protocol;
    InterfaceID iid;
  };

  std::vector<Attached>::iterator Find(IObserver* observer, ProtocolID protocol, InterfaceID iid) {
    return std::find_if(observers_.begin(), observers_.end(), [&](const Attached& a) {
      return a.observer.get() == observer && a.protocol == protocol && a.iid == iid;
    });
  }

  // Observers may attach and detach while they hear the change: walk a copy, and skip those gone.
  void Notify(ChangeID change, ProtocolID protocol, void* changedBy, const ILazyNotificationData* data) {
    std::vector<Attached> hearing;
    for (const auto& attached : observers_)
      if (attached.protocol == protocol) hearing.push_back(attached);
    for (const auto& attached : hearing) {
      if (Find(attached.observer.get(), attached.protocol, attached.iid) == observers_.end()) continue;
      attached.observer->Update(change, this, protocol, changedBy);
      if (data) attached.observer->LazyUpdate(this, protocol, data);
    }
  }

  std::vector<Attached> observers_;
};

class ChangeBroadcast final : public CKXUnknown<IChangeBroadcastUtils> {
 public:
  explicit ChangeBroadcast(IBoss* boss) : CKXUnknown(boss) {}
  void BroadcastModelChange(IDataBase* database, ChangeID change, ProtocolID protocol, void* changedBy,
                            ILazyNotificationData* data) override {
    if (testing::Journal* journal = KeptJournal())
      journal->broadcasts.push_back({database, change, protocol, changedBy});
    Ref<ISubject> subject;
    if (database && database == SessionApplicationDataBase())
      subject = Query<ISubject>(Ref<IKXUnknown>::Adopt(SessionQueryApplication()));
    else if (database)
      subject = Query<ISubject>(UIDRef{database, database->GetRootUID()});
    if (subject) subject->ModelChange(change, protocol, changedBy, data);
    selection::ModelChanged(database, change, protocol);
  }
  UIDRef GetOwningObject(const IKXUnknown* hierarchy) const override {
    auto boss = Query<IBoss>(hierarchy);
    auto at = Query<IHierarchy>(hierarchy);
    if (!boss || !at || !boss->GetDataBase()) return UIDRef::gNull;
    const UIDRef parent{boss->GetDataBase(), at->GetParentUID()};
    if (Query<IGraphicFrame>(parent) || Query<ITextFrame>(parent)) return parent;
    return boss->GetUIDRef();
  }
};

class ModelMessagePosting final : public CKXUnknown<IM2MMessagePosting> {
 public:
  explicit ModelMessagePosting(IBoss* boss) : CKXUnknown(boss) {}
  void Post(const IKXUnknown* object, ProtocolID protocol) override {
    auto boss = Query<IBoss>(object);
    if (!boss) return;
    auto* concrete = static_cast<host::Boss*>(boss.get());
    DataBase* database = concrete->Database();
    CommandProcessor& processor = CommandProcessor::Get();
    if (database && database->Find(concrete->GetUID()) == concrete && processor.Records(*database))
      processor.Messages().Post(*database, *concrete, protocol);
  }
};

class ReferenceIteration final : public CKXUnknown<IReferenceIteration> {
 public:
  explicit ReferenceIteration(IBoss* boss) : CKXUnknown(boss) {}
  std::vector<std::pair<UID, ImplementationID>> GetReferrers(UID uid) const override {
    IDataBase* database = GetDataBase();
    return database ? database->GetReferrers(uid) : std::vector<std::pair<UID, ImplementationID>>{};
  }
};

class Workspace final : public CKXUnknown<IWorkspace> {
 public:
  explicit Workspace(IBoss* boss) : CKXUnknown(boss) {}
};

}  // namespace
}  // namespace host

TESSARYN_HOST_IMPLEMENTATION(host::SessionImpl, host::kSessionImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::ImplementationRegistry, host::kImplementationRegistryImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::ServiceRegistry, host::kServiceRegistryImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::ConversionServices, host::kConversionServicesImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::Subject, host::kSubjectImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::ChangeBroadcast, host::kChangeBroadcastImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::ModelMessagePosting, host::kModelMessagePostingImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::ReferenceIteration, host::kReferenceIterationImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(host::Workspace, host::kWorkspaceImpl.Get(), false)

namespace {

using host::InterfaceBinding;

const InterfaceBinding kSubject{ISubject::kDefaultIID, host::kSubjectImpl};
const InterfaceBinding kServices{IServiceRegistry::kDefaultIID, host::kServiceRegistryImpl};
const InterfaceBinding kWorkspace{IWorkspace::kDefaultIID, host::kWorkspaceImpl};
const InterfaceBinding kPosting{IM2MMessagePosting::kDefaultIID, host::kModelMessagePostingImpl};
const InterfaceBinding kReferences{IReferenceIteration::kDefaultIID, host::kReferenceIterationImpl};

::host::HostDeclaration sessionClasses{[] {
  host::DeclareDefaultImplementation(ISubject::kDefaultIID, host::kSubjectImpl);
  host::DeclareHostClass({host::kSessionClass,
                          kInvalidClass,
                          {{ISession::kDefaultIID, host::kSessionImpl},
                           {IImplementationRegistry::kDefaultIID, host::kImplementationRegistryImpl},
                           kServices,
                           {IConversionServices::kDefaultIID, host::kConversionServicesImpl}},
                          "session"});
  host::DeclareHostClass({host::kApplicationClass, kInvalidClass, {kSubject, kServices}, "application"});
  host::DeclareHostClass(
      {host::kApplicationWorkspaceClass, kInvalidClass, {kWorkspace, kSubject}, "application workspace"});
  host::DeclareHostClass(
      {host::kDocumentWorkspaceClass, kInvalidClass, {kWorkspace, kSubject}, "document workspace"});
  host::DeclareHostClass(
      {host::kApplicationRootClass, kInvalidClass, {kPosting, kReferences}, "application root"});
  host::DeclareHostClass({host::kUtilsClass,
                          kInvalidClass,
                          {{IChangeBroadcastUtils::kDefaultIID, host::kChangeBroadcastImpl}},
                          "utils"});
  // The document class itself belongs to the document model; every document root carries these.
  host::DeclareHostAddIn(host::kDocumentClass, {kSubject, kPosting, kReferences});
  host::DeclareHostAddIn(host::kEarlierDocumentClass, {kSubject, kPosting, kReferences});
}};

}  // namespace
