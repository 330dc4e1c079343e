#pragma once
// Scripting: script objects, their values, requests and the providers that serve their properties
// and methods. The host finds a provider by (script class, element ID) in the script elements that
// the loaded resource files declare; it speaks no script language of its own.

#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/file.h"
#include "tessaryn/kx_string.h"

class IKXStream;
class IScriptRequestData;

// Script errors, as the host reports them.
inline constexpr ErrorCode kScriptReadOnlyError = 30474;
inline constexpr ErrorCode kScriptNoSuchObjectError = 30475;
inline constexpr ErrorCode kScriptBadValueError = 30477;
inline constexpr ErrorCode kScriptMissingError = 30479;
inline constexpr ErrorCode kScriptOutOfRangeError = 30481;
inline constexpr ErrorCode kScriptNotApplicableError = 30614;
inline constexpr ErrorCode kScriptNotApplicableNowError = 30615;
inline constexpr ErrorCode kScriptNotApplicableHereError = 30616;

// The script version of requests written for the current scripting model.
inline constexpr std::int32_t kRV5ScriptVersion = 5;

// Element IDs the host itself gives meaning to.
namespace script_ids {
inline constexpr ScriptID kCreate = MakeFourCC("crel");
inline constexpr ScriptID kDelete = MakeFourCC("delo");
inline constexpr ScriptID kMove = MakeFourCC("move");
inline constexpr ScriptID kDuplicate = MakeFourCC("dupe");
inline constexpr ScriptID kName = MakeFourCC("pnam");
inline constexpr ScriptID kLocation = MakeFourCC("kpos");
inline constexpr ScriptID kReference = MakeFourCC("kref");
inline constexpr ScriptID kBeginning = MakeFourCC("bgng");
inline constexpr ScriptID kEnd = MakeFourCC("end ");
inline constexpr ScriptID kBefore = MakeFourCC("befo");
inline constexpr ScriptID kAfter = MakeFourCC("afte");
inline constexpr ScriptID kUnknown = MakeFourCC("Unkn");
inline constexpr ScriptID kNothing = MakeFourCC("nada");
}  // namespace script_ids

class IScriptEngine {
 public:
  virtual bool AllowsUserInteraction() const = 0;

 protected:
  ~IScriptEngine() = default;
};

namespace ScriptInfo {
struct EngineContext {
  IScriptEngine* engine = nullptr;
  // May be null: a request made by the host itself has no engine.
  IScriptEngine* QueryScriptEngine() const { return engine; }
};
struct RequestContext : EngineContext {
  bool interchange = false;  // the request belongs to the host's interchange import or export
  bool reportUnset = false;  // properties without a value answer kScriptNotApplicableNowError
  bool interactive = false;
};
}  // namespace ScriptInfo

// How a script object names itself to the host.
struct ScriptObjectInfo {
  enum class Form : std::uint8_t { kSelf, kByIndex, kByID, kByName };
  ScriptID scriptClass;
  Form form = Form::kSelf;
  std::int32_t index = -1;
  UID id = kInvalidUID;
  KXString name;
};

class IScript : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7703};

  virtual ScriptID GetScriptClass(const ScriptInfo::RequestContext& context) const = 0;
  // The interface `iid` of the parent script object's boss, or null at the top.
  virtual IKXUnknown* QueryParent(InterfaceID iid, const ScriptInfo::RequestContext& context) const = 0;
  virtual IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const = 0;
  virtual ScriptObjectInfo GetObjectInfo(const ScriptInfo::RequestContext& context) const = 0;
  virtual bool HasBeenDeleted() const = 0;

  // A proxy stands for data of its parent; the host sets these when it makes one.
  virtual void SetProxy(IScript* parent, ScriptID scriptClass, std::int32_t index) = 0;
  virtual std::int32_t GetProxyIndex() const = 0;

 protected:
  ~IScript() = default;
};

inline Ref<IScript> QueryScriptParent(const IScript* script, const ScriptInfo::RequestContext& context) {
  if (!script) return {};
  return Ref<IScript>::Adopt(static_cast<IScript*>(script->QueryParent(IScript::kDefaultIID, context)));
}

// The script object of a persistent boss: it is the boss's own IScript.
class CScript : public CKXUnknown<IScript> {
 public:
  explicit CScript(IBoss* boss) : CKXUnknown(boss) {}
  IKXUnknown* QueryParent(InterfaceID, const ScriptInfo::RequestContext&) const override { return nullptr; }
  IDataBase* GetDataBase(const ScriptInfo::RequestContext&) const override { return Boss()->GetDataBase(); }
  ScriptObjectInfo GetObjectInfo(const ScriptInfo::RequestContext& context) const override;
  bool HasBeenDeleted() const override;
  void SetProxy(IScript*, ScriptID, std::int32_t) override {}
  std::int32_t GetProxyIndex() const override { return -1; }
};

// A script object made for data of its parent (preferences, timing lists...). It keeps its parent
// alive.
class CProxyScript : public CKXUnknown<IScript> {
 public:
  explicit CProxyScript(IBoss* boss) : CKXUnknown(boss) {}
  ScriptID GetScriptClass(const ScriptInfo::RequestContext&) const override { return scriptClass_; }
  IKXUnknown* QueryParent(InterfaceID iid, const ScriptInfo::RequestContext&) const override;
  IDataBase* GetDataBase(const ScriptInfo::RequestContext& context) const override;
  ScriptObjectInfo GetObjectInfo(const ScriptInfo::RequestContext& context) const override;
  bool HasBeenDeleted() const override;
  void SetProxy(IScript* parent, ScriptID scriptClass, std::int32_t index) override;
  std::int32_t GetProxyIndex() const override { return index_; }

 private:
  Ref<IScript> parent_;
  ScriptID scriptClass_;
  std::int32_t index_ = -1;
};

using KXReal = double;

class ScriptData {
 public:
  enum class Type : std::uint8_t {
    kEmpty = 0,
    kBoolean,
    kInt16,
    kInt32,
    kReal,
    kEnumeration,
    kString,
    kList,
    kFile,
    kObject,
  };
  using List = std::vector<ScriptData>;

  ScriptData() = default;
  explicit ScriptData(bool value) : value_(value) {}
  explicit ScriptData(std::int16_t value) : value_(value) {}
  explicit ScriptData(std::int32_t value) : value_(value) {}
  explicit ScriptData(KXReal value) : value_(value) {}
  explicit ScriptData(ScriptID enumeration) : value_(enumeration) {}
  explicit ScriptData(const KXString& text) : value_(text) {}
  explicit ScriptData(List list) : value_(std::move(list)) {}
  explicit ScriptData(const TsFile& file) : value_(file) {}
  // An object value; null is the empty object value.
  explicit ScriptData(IScript* object) : value_(Object{Ref<IScript>(object)}) {}

  Type GetType() const { return Type(value_.index()); }
  bool IsEmpty() const { return GetType() == Type::kEmpty; }

  void SetBoolean(bool value) { value_ = value; }
  void SetInt16(std::int16_t value) { value_ = value; }
  void SetInt32(std::int32_t value) { value_ = value; }
  void SetKXReal(KXReal value) { value_ = value; }
  void SetEnumeration(ScriptID value) { value_ = value; }
  void SetKXString(const KXString& value) { value_ = value; }
  void SetList(List value) { value_ = std::move(value); }
  void SetFile(const TsFile& file) { value_ = file; }
  void SetObject(IScript* object) { value_ = Object{Ref<IScript>(object)}; }

  // Each answers 0 and fills `out`, or kScriptBadValueError and leaves `out` alone. A real also
  // reads an integer and an integer a whole real; nothing else converts.
  ErrorCode GetBoolean(bool& out) const;
  ErrorCode GetInt16(std::int16_t& out) const;
  ErrorCode GetInt32(std::int32_t& out) const;
  ErrorCode GetKXReal(KXReal& out) const;
  ErrorCode GetEnumeration(ScriptID& out) const;
  ErrorCode GetKXString(KXString& out) const;
  ErrorCode GetList(List& out) const;
  // A file value, or a string read as a path.
  ErrorCode GetFile(TsFile& out, const ScriptInfo::RequestContext* context = nullptr, int flags = 0) const;
  // The object of an object value (null for the empty object value), or null.
  Ref<IScript> QueryObject() const;
  bool IsObject() const { return GetType() == Type::kObject; }

  bool operator==(const ScriptData& other) const = default;

  // The type, then the value; a list holds its count and its elements. An object is stored as its
  // database's UID and reads back as the empty object value. `flag` is kept for the callers: both
  // forms are the same.
  void ReadWrite(IKXStream* stream, bool flag = true);

 private:
  struct Object {
    Ref<IScript> script;
    bool operator==(const Object& other) const { return script == other.script; }
  };
  std::variant<std::monostate, bool, std::int16_t, std::int32_t, KXReal, ScriptID, KXString, List, TsFile,
               Object>
      value_;
};

// One request against one target: the values given and the results appended.
class IScriptRequestData {
 public:
  // The value given for a property or parameter; kScriptMissingError when there is none.
  virtual ErrorCode ExtractRequestData(ScriptID id, ScriptData& out) const = 0;
  virtual bool HasRequestData(ScriptID id) const = 0;
  // A result: a property's value or a method's return value, for `object`.
  virtual ErrorCode AppendReturnData(IScript* object, ScriptID id, const ScriptData& value) = 0;
  virtual bool IsPropertyGet() const = 0;
  virtual bool IsPropertyPut() const = 0;
  virtual const ScriptInfo::RequestContext& GetRequestContext() const = 0;
  // The ID under which a method's or a by-name lookup's result is appended.
  virtual ScriptID GetResultID() const = 0;
  // The name asked for by a by-name lookup.
  virtual const KXString& GetRequestedName() const = 0;
  virtual std::int32_t GetScriptVersion() const = 0;
  // Kept by the error utilities: the element that a failure was about.
  virtual void RecordError(ScriptID id, ErrorCode code) = 0;

 protected:
  ~IScriptRequestData() = default;
};

using ScriptList = std::vector<Ref<IScript>>;

// Serves properties, methods and collections of script classes.
class IScriptProvider : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F001101};

  // A preference is a child object of its parent, reached through a property of the parent.
  struct Preference {
    ScriptID objectClass;
    ScriptID property;
    ClassID proxyClass;
  };

  virtual ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) = 0;
  // One property: open, access, close. Several: the plural open, that triple for each, the plural
  // close, all with one request. A successful open is always closed.
  virtual ErrorCode PreAccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode PostAccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode PreAccessProperties(IScriptRequestData* request, IScript* target) = 0;
  virtual ErrorCode PostAccessProperties(IScriptRequestData* request, IScript* target) = 0;
  // Collections of the provider's class under `parent`.
  virtual std::int32_t GetNumObjects(const IScriptRequestData* request, IScript* parent) = 0;
  virtual ErrorCode AppendNthObject(const IScriptRequestData* request, IScript* parent, std::int32_t n,
                                    ScriptList& out) = 0;
  virtual ErrorCode AppendAllObjects(const IScriptRequestData* request, IScript* parent, ScriptList& out) = 0;
  // Appends the object named by the request under its result ID.
  virtual ErrorCode GetObjectByName(IScriptRequestData* request, IScript* parent) = 0;
  virtual const std::vector<Preference>& GetPreferences() const = 0;

 protected:
  ~IScriptProvider() = default;
};

class CScriptProvider : public CKXUnknown<IScriptProvider> {
 public:
  explicit CScriptProvider(IBoss* boss) : CKXUnknown(boss) {}

  ErrorCode AccessProperty(ScriptID, IScriptRequestData*, IScript*) override {
    return kScriptNotApplicableError;
  }
  ErrorCode HandleMethod(ScriptID, IScriptRequestData*, IScript*) override {
    return kScriptNotApplicableError;
  }
  ErrorCode PreAccessProperty(ScriptID, IScriptRequestData*, IScript*) override { return kSuccess; }
  ErrorCode PostAccessProperty(ScriptID, IScriptRequestData*, IScript*) override { return kSuccess; }
  ErrorCode PreAccessProperties(IScriptRequestData*, IScript*) override { return kSuccess; }
  ErrorCode PostAccessProperties(IScriptRequestData*, IScript*) override { return kSuccess; }
  std::int32_t GetNumObjects(const IScriptRequestData*, IScript*) override { return 0; }
  ErrorCode AppendNthObject(const IScriptRequestData*, IScript*, std::int32_t, ScriptList&) override {
    return kScriptNoSuchObjectError;
  }
  ErrorCode AppendAllObjects(const IScriptRequestData* request, IScript* parent, ScriptList& out) override;
  ErrorCode GetObjectByName(IScriptRequestData*, IScript*) override { return kScriptNoSuchObjectError; }
  const std::vector<Preference>& GetPreferences() const override { return preferences_; }

 protected:
  std::vector<Preference> preferences_;
};

// Represents objects that exist in their own right (items, presets): deleting one is `delo`.
class RepresentScriptProvider : public CScriptProvider {
 public:
  using CScriptProvider::CScriptProvider;
};

// Represents an object of which its parent has exactly one.
class SingletonScriptProvider : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;
  std::int32_t GetNumObjects(const IScriptRequestData*, IScript*) override { return 1; }
};

// Represents preferences: objects reached through a property of their parent.
class PrefsScriptProvider : public SingletonScriptProvider {
 public:
  using SingletonScriptProvider::SingletonScriptProvider;
  // The object of class `objectClass` is its parent's property `property`; its script objects are
  // proxies of boss class `proxyClass`, made for the parent.
  void DefinePreference(ScriptID objectClass, ScriptID property, ClassID proxyClass);
  // A get of a defined preference's property answers the preference object.
  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override;
};

// On the utility boss.
class IScriptUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7715};

  // The application's script object.
  virtual Ref<IScript> QueryDefaultObject() const = 0;
  // True allows the output size to be set while the export's page range is the selection.
  virtual bool AllowsSizeWithSelectionRange(const ScriptInfo::RequestContext& context) const = 0;
  // The script object of the object that `script` belongs to: the nearest that is no proxy.
  virtual Ref<IScript> QueryOwningObject(IScript* script,
                                         const ScriptInfo::RequestContext& context) const = 0;
  virtual bool IsInterchange(const ScriptInfo::RequestContext& context) const = 0;
  virtual bool IsInterchangeInProgress() const = 0;
  virtual bool IsReportUnset(const ScriptInfo::RequestContext& context) const = 0;
  // The value that stands for nothing (the enumeration 'nada').
  virtual bool IsNothing(const ScriptData& value) const = 0;
  virtual Ref<IScript> CreateProxy(const ScriptInfo::RequestContext& context, ClassID bossClass,
                                   ScriptID scriptClass, IScript* parent, std::int32_t index) const = 0;
  // The parameters of a `move`: its location ('kpos', default 'end ') and the optional reference
  // object ('kref').
  virtual ErrorCode ParseMoveLocation(const IScriptRequestData* request, ScriptID& location,
                                      Ref<IScript>& reference) const = 0;

 protected:
  ~IScriptUtils() = default;
};

// On the utility boss. Each report records the element in the request and answers the code.
class IScriptErrorUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x770C};
  virtual ErrorCode SetMissingParameterError(IScriptRequestData* request, ScriptID id) const = 0;
  virtual ErrorCode SetError(IScriptRequestData* request, ScriptID id, ErrorCode code) const = 0;
  virtual ErrorCode SetOutOfRangeError(IScriptRequestData* request, ScriptID id,
                                       const ScriptData& value) const = 0;

 protected:
  ~IScriptErrorUtils() = default;
};

// On the utility boss; may be absent. Page-transition kinds (their class IDs) and direction codes as
// script enumerations: the values of the enumerations 'PgTT' and 'PgTD' that a resource file
// declares, each with its number under "value".
class IScriptEnumerationUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x25A9};
  static constexpr ScriptID kTransitionKinds = MakeFourCC("PgTT");
  static constexpr ScriptID kTransitionDirections = MakeFourCC("PgTD");
  // The value of a class (kInvalidClass included, when a value says 0); 'Unkn' when none does.
  virtual ScriptID TransitionClassToEnumeration(ClassID cls) const = 0;
  // kInvalidClass for a value that names no class.
  virtual ClassID EnumerationToTransitionClass(ScriptID value) const = 0;
  virtual ScriptID DirectionToEnumeration(std::int32_t direction) const = 0;
  // 0 for a value that names no direction.
  virtual std::int32_t EnumerationToDirection(ScriptID value) const = 0;

 protected:
  ~IScriptEnumerationUtils() = default;
};
