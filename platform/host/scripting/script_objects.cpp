// The host's script objects and the bases of script providers.

#include "document/document_ids.h"
#include "object_model/host_registry.h"
#include "scripting/script_classes.h"
#include "tessaryn/document.h"
#include "tessaryn/host_database.h"
#include "tessaryn/page_item.h"
#include "tessaryn/script.h"
#include "tessaryn/session.h"

// Names the object by its UID. The class comes from the virtual GetScriptClass with the same
// context, so a subclass that overrides only that, as ItemScript does, gets a matching description
// without touching this method.
ScriptObjectInfo CScript::GetObjectInfo(const ScriptInfo::RequestContext& context) const {
  ScriptObjectInfo info;
  info.scriptClass = GetScriptClass(context);
  info.form = ScriptObjectInfo::Form::kByID;
  info.id = GetUIDRef().uid;
  return info;
}

// An object without a database does not count as deleted. With one, the answer follows the
// database: once the UID is no longer valid there, the script is dead even if it is still held.
bool CScript::HasBeenDeleted() const {
  const UIDRef ref = GetUIDRef();
  return ref.database && !ref.database->IsValidUID(ref.uid);
}

IKXUnknown* CProxyScript::QueryParent(InterfaceID iid, const ScriptInfo::RequestContext&) const {
  return parent_ ? parent_->QueryInterface(iid) : nullptr;
}

IDataBase* CProxyScript::GetDataBase(const ScriptInfo::RequestContext& context) const {
  return parent_ ? parent_->GetDataBase(context) : nullptr;
}

// The sign of the index picks the form: SetProxy with index 2 gives kByIndex and 2, while -1, the
// value AccessProperty passes for a preference, gives kSelf.
ScriptObjectInfo CProxyScript::GetObjectInfo(const ScriptInfo::RequestContext&) const {
  ScriptObjectInfo info;
  info.scriptClass = scriptClass_;
  info.form = index_ >= 0 ? ScriptObjectInfo::Form::kByIndex : ScriptObjectInfo::Form::kSelf;
  info.index = index_;
  return info;
}

// A proxy has no UID to check, so it is as alive as its parent; in a chain of proxies the question
// climbs to the first real object. Until SetProxy gives it a parent it counts as deleted.
bool CProxyScript::HasBeenDeleted() const { return !parent_ || parent_->HasBeenDeleted(); }

void CProxyScript::SetProxy(IScript* parent, ScriptID scriptClass, std::int32_t index) {
  parent_ = Ref<IScript>(parent);
  scriptClass_ = scriptClass;
  index_ = index;
}

// Stops at the first error and returns it; nothing here takes back the objects already appended to
// `out`. A count of zero is a success that leaves `out` as it was.
ErrorCode CScriptProvider::AppendAllObjects(const IScriptRequestData* request, IScript* parent,
                                            ScriptList& out) {
  const std::int32_t count = GetNumObjects(request, parent);
  for (std::int32_t i = 0; i < count; ++i)
    if (ErrorCode error = AppendNthObject(request, parent, i, out)) return error;
  return kSuccess;
}

// Duplicates are not checked: AccessProperty searches in the order of definition, so the first
// entry for a property wins.
void PrefsScriptProvider::DefinePreference(ScriptID objectClass, ScriptID property, ClassID proxyClass) {
  preferences_.push_back({objectClass, property, proxyClass});
}

// Preferences are looked up first, and any other property goes on to the base class. A preference
// can be read but not replaced: a set is refused before a proxy is made. Reading it creates a new
// proxy each time, with `target` as its parent.
ErrorCode PrefsScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* request,
                                              IScript* target) {
  for (const Preference& preference : preferences_) {
    if (preference.property != property) continue;
    if (!request->IsPropertyGet()) return kScriptReadOnlyError;
    auto utils = UtilsBoss::QueryUtils<IScriptUtils>();
    if (!utils) return kFailure;
    Ref<IScript> proxy = utils->CreateProxy(request->GetRequestContext(), preference.proxyClass,
                                            preference.objectClass, target, -1);
    if (!proxy) return kFailure;
    return request->AppendReturnData(target, property, ScriptData(proxy.get()));
  }
  return SingletonScriptProvider::AccessProperty(property, request, target);
}

namespace host {
namespace {

// The IScript of the application, documents, spreads and page items: the object's own boss.
class ItemScript : public CScript {
 public:
  explicit ItemScript(IBoss* boss) : CScript(boss) {}

  ScriptID GetScriptClass(const ScriptInfo::RequestContext&) const override {
    return ScriptClassOf(GetUIDRef(), GetClass());
  }

  IKXUnknown* QueryParent(InterfaceID iid, const ScriptInfo::RequestContext&) const override {
    const UIDRef self = GetUIDRef();
    // The application is the top of the chain. This test comes first because the steps below need
    // a database and a UID to compare.
    if (GetClass() == kApplicationClass || !self.database) return nullptr;
    if (self.uid == self.database->GetRootUID()) {
      // QueryApplication hands over a counted pointer, so it must be released here; `answer`
      // carries its own count from QueryInterface and stays valid after that.
      auto application = GetExecutionContextSession()->QueryApplication();
      IKXUnknown* answer = application ? application->QueryInterface(iid) : nullptr;
      if (application) application->Release();
      return answer;
    }
    // A spread answers with the document's root, so it has to be caught before the walk, which
    // would look for something above it in the hierarchy.
    if (Query<ISpread>(this)) return UIDRef{self.database, self.database->GetRootUID()}.Instantiate(iid);
    // An item's parent is the item that holds it, else its spread.
    for (Ref<IHierarchy> at = Query<IHierarchy>(this); at;) {
      // Nodes that are neither a spread nor named are passed over: for item, plain node, spread,
      // the answer is the spread. The first match ends the walk even if it lacks `iid`, and the
      // result is then null.
      Ref<IHierarchy> parent = at->QueryParent();
      if (!parent) break;
      if (Query<ISpread>(parent) || Query<IItemName>(parent)) return parent->QueryInterface(iid);
      at = parent;
    }
    return nullptr;
  }

  // The boss's own database comes first; an object that has none is answered with the
  // application's.
  IDataBase* GetDataBase(const ScriptInfo::RequestContext&) const override {
    IDataBase* database = Boss()->GetDataBase();
    return database ? database : ApplicationDataBase();
  }
};
TESSARYN_HOST_IMPLEMENTATION(ItemScript, impl::kItemScript, false)

// Proxies that the host makes for preferences.
class ProxyScript : public CProxyScript {
 public:
  explicit ProxyScript(IBoss* boss) : CProxyScript(boss) {}
};
TESSARYN_HOST_IMPLEMENTATION(ProxyScript, impl::kProxyScript, false)

HostDeclaration scriptClasses{[] {
  DeclareHostClass(
      {kPreferenceProxyScriptClass, kInvalidClass, {{IScript::kDefaultIID, impl::kProxyScript}}});
  DeclareHostAddIn(kApplicationClass, {{IScript::kDefaultIID, impl::kItemScript}});
}};

}  // namespace
}  // namespace host
