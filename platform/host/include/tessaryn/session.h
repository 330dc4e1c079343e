#pragma once
// The session: the running application, its database and workspace, its registries and services.

#include <cstdint>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/kx_string.h"

class IKXStream;

// The procedures of one implementation, as a plug-in hands them to the host.
using CreateProc = IKXUnknown* (*)(void* memory, IBoss* boss);
using DestroyProc = void (*)(IKXUnknown* object);
using SizeProc = std::size_t (*)();
using ReadWriteProc = void (*)(IKXUnknown* object, IKXStream* stream, ImplementationID implementation);
// Extra state that a selection suite keeps across undo: written (stream writing) and later read.
using SnapshotProc = void (*)(IKXUnknown* object, IKXStream* stream);
// Called at undo with the implementation being reset.
using ResetProc = void (*)(IKXUnknown* object, ImplementationID implementation);

struct ImplementationProcs {
  CreateProc create = nullptr;
  DestroyProc destroy = nullptr;
  SizeProc size = nullptr;
  ReadWriteProc readWrite = nullptr;  // none for implementations that are not persistent
  SnapshotProc snapshot = nullptr;
  ResetProc reset = nullptr;
};

class IImplementationRegistry : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x104};
  virtual void RegisterImplementation(PluginID plugin, ImplementationID id, CreateProc create,
                                      DestroyProc destroy, SizeProc size, ReadWriteProc readWrite,
                                      SnapshotProc snapshot, ResetProc reset) = 0;
  virtual const ImplementationProcs* Find(ImplementationID id) const = 0;

 protected:
  ~IImplementationRegistry() = default;
};

class IServiceRegistry : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x120};
  // The provider boss of `service` whose class is `cls`.
  virtual IKXUnknown* QueryServiceProviderByClassID(ServiceID service, ClassID cls) = 0;
  virtual IKXUnknown* QueryDefaultServiceProvider(ServiceID service) = 0;
  // Every provider of a service, in declaration order.
  virtual std::vector<Ref<IKXUnknown>> QueryAllServiceProviders(ServiceID service) = 0;

 protected:
  ~IServiceRegistry() = default;
};

// A service provider boss says what it provides.
class IQ9ServiceProvider : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000201};
  virtual KXString GetName() = 0;
  virtual ServiceID GetServiceID() = 0;

 protected:
  ~IQ9ServiceProvider() = default;
};

class CServiceProvider : public CKXUnknown<IQ9ServiceProvider> {
 public:
  CServiceProvider(IBoss* boss, ServiceID service, KXString name = {})
      : CKXUnknown(boss), service_(service), name_(std::move(name)) {}
  KXString GetName() override { return name_; }
  ServiceID GetServiceID() override { return service_; }

 private:
  ServiceID service_;
  KXString name_;
};

// Services. The published numbers are the host's; the others lie in its private range.
inline constexpr ServiceID kStartupShutdownService{0x107};
inline constexpr ServiceID kXMLParserService{0x17C05};
inline constexpr ServiceID kBehaviorProviderService{0x15602};
inline constexpr ServiceID kPanelService{0x16303};
inline constexpr ServiceID kFallbackHyphenationService{0x2D01};
inline constexpr ServiceID kErrorStringService{0x7F000205};
inline constexpr ServiceID kConversionService{0x7F000206};
inline constexpr ServiceID kResponderService{0x7F000207};
inline constexpr ServiceID kModelMessageListenerService{0x7F000208};
inline constexpr ServiceID kExportProviderService{0x7F000209};
inline constexpr ServiceID kDocIterationService{0x7F00020A};
inline constexpr ServiceID kReferenceConverterService{0x7F00020B};
inline constexpr ServiceID kReferenceNotifierService{0x7F00020C};
inline constexpr ServiceID kScriptProviderService{0x7F00020D};

class IStartupShutdownService : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000202};
  virtual void Startup() = 0;
  virtual void Shutdown() = 0;

 protected:
  ~IStartupShutdownService() = default;
};

class ISubject;

// Data handed on with a change, read on demand.
class ILazyNotificationData {
 public:
  virtual ~ILazyNotificationData() = default;
};

// Hears a subject's notifications for the protocols it attached with.
class IObserver : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000203};
  virtual void Update(ChangeID change, ISubject* subject, ProtocolID protocol, void* changedBy) = 0;
  // After Update, when the change came with lazy data.
  virtual void LazyUpdate(ISubject* /*subject*/, ProtocolID /*protocol*/,
                          const ILazyNotificationData* /*data*/) {}

 protected:
  ~IObserver() = default;
};

class ISubject : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x119};
  virtual void AttachObserver(IObserver* observer, ProtocolID protocol, InterfaceID observerIID) = 0;
  virtual void DetachObserver(IObserver* observer, ProtocolID protocol, InterfaceID observerIID) = 0;
  virtual void ModelChange(ChangeID change, ProtocolID protocol, void* changedBy = nullptr,
                           ILazyNotificationData* data = nullptr) = 0;
  virtual void Change(ChangeID change, ProtocolID protocol, void* changedBy = nullptr) = 0;

 protected:
  ~ISubject() = default;
};

class ISession : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000001};

  virtual IDataBase* GetApplicationDataBase() const = 0;
  // The application boss (its subject, dialog manager, font manager...).
  virtual IKXUnknown* QueryApplication() const = 0;
  // The application workspace: the session's preferences and preset managers.
  virtual UIDRef GetWorkspace() const = 0;
  // The active context: the front document and its layout view, or none.
  virtual IKXUnknown* QueryActiveContext() const = 0;
  virtual IDataBase* GetActiveDocument() const = 0;
  // The data of the export that is running (the command that the session is doing, the innermost
  // of nested ones), or null.
  virtual IKXUnknown* QueryRunningExport() const = 0;

 protected:
  ~ISession() = default;
};

ISession* GetExecutionContextSession();

// An interface of the application workspace.
IKXUnknown* QuerySessionPreferencesRaw(InterfaceID iid);
template <class T>
Ref<T> QuerySessionPreferences(InterfaceID iid = T::kDefaultIID) {
  return Ref<T>::Adopt(static_cast<T*>(QuerySessionPreferencesRaw(iid)));
}

// The utility boss: stateless services of the host and of plug-ins.
namespace UtilsBoss {
IKXUnknown* QueryUtilsRaw(InterfaceID iid);
template <class T>
Ref<T> QueryUtils(InterfaceID iid = T::kDefaultIID) {
  return Ref<T>::Adopt(static_cast<T*>(QueryUtilsRaw(iid)));
}
}  // namespace UtilsBoss

// Turns a plug-in's error codes into user texts from one of its string tables.
class IErrorStringService : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F000204};
  virtual bool HasErrorString(ErrorCode code) = 0;
  virtual KXString GetErrorString(ErrorCode code) = 0;
  virtual bool HasErrorDescription(ErrorCode code) = 0;
  virtual KXString GetErrorDescription(ErrorCode code) = 0;

 protected:
  ~IErrorStringService() = default;
};
class CErrorStringService : public CKXUnknown<IErrorStringService> {
 public:
  CErrorStringService(IBoss* boss, PluginID plugin, StringTableID table)
      : CKXUnknown(boss), plugin_(plugin), table_(table) {}
  bool HasErrorString(ErrorCode code) override;
  KXString GetErrorString(ErrorCode code) override;
  bool HasErrorDescription(ErrorCode code) override { return HasErrorString(code); }
  KXString GetErrorDescription(ErrorCode code) override { return GetErrorString(code); }

 private:
  PluginID plugin_;
  StringTableID table_;
};
