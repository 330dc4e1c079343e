// The script utilities and script error utilities of the utility boss.

#include "document/document_ids.h"
#include "object_model/host_registry.h"
#include "scripting/script_dispatcher.h"
#include "tessaryn/script.h"

namespace host {
namespace {

class ScriptUtils : public CKXUnknown<IScriptUtils> {
 public:
  explicit ScriptUtils(IBoss* boss) : CKXUnknown(boss) {}
  Ref<IScript> QueryDefaultObject() const override {
    Ref<IKXUnknown> application = Ref<IKXUnknown>::Adopt(GetExecutionContextSession()->QueryApplication());
    return Query<IScript>(application);
  }
  bool AllowsSizeWithSelectionRange(const ScriptInfo::RequestContext& context) const override {
    return context.interchange;
  }
  Ref<IScript> QueryOwningObject(IScript* script, const ScriptInfo::RequestContext& context) const override {
    Ref<IScript> at(script);
    while (at) {
      auto boss = Query<IBoss>(at);
      if (boss && (boss->GetUIDRef().IsValid() || boss->GetClass() == kApplicationClass)) return at;
      at = QueryScriptParent(at.get(), context);
    }
    return {};
  }
  bool IsInterchange(const ScriptInfo::RequestContext& context) const override { return context.interchange; }
  bool IsInterchangeInProgress() const override { return InterchangeInProgress(); }
  bool IsReportUnset(const ScriptInfo::RequestContext& context) const override { return context.reportUnset; }
  bool IsNothing(const ScriptData& value) const override {
    ScriptID id;
    return value.GetEnumeration(id) == kSuccess && id == script_ids::kNothing;
  }
  Ref<IScript> CreateProxy(const ScriptInfo::RequestContext&, ClassID bossClass, ScriptID scriptClass,
                           IScript* parent, std::int32_t index) const override {
    Ref<IScript> proxy = CreateObject<IScript>(bossClass);
    if (proxy) proxy->SetProxy(parent, scriptClass, index);
    return proxy;
  }
  ErrorCode ParseMoveLocation(const IScriptRequestData* request, ScriptID& location,
                              Ref<IScript>& reference) const override {
    location = script_ids::kEnd;
    reference.reset();
    ScriptData value;
    if (request->ExtractRequestData(script_ids::kLocation, value) == kSuccess) {
      ScriptID given;
      if (value.GetEnumeration(given) != kSuccess) return kScriptBadValueError;
      if (given != script_ids::kUnknown) location = given;
    }
    if (request->ExtractRequestData(script_ids::kReference, value) == kSuccess) {
      if (!value.IsObject()) return kScriptBadValueError;
      reference = value.QueryObject();
    }
    return kSuccess;
  }
};
TESSARYN_HOST_IMPLEMENTATION(ScriptUtils, impl::kScriptUtils, false)

class ScriptErrorUtils : public CKXUnknown<IScriptErrorUtils> {
 public:
  explicit ScriptErrorUtils(IBoss* boss) : CKXUnknown(boss) {}
  ErrorCode SetMissingParameterError(IScriptRequestData* request, ScriptID id) const override {
    return SetError(request, id, kScriptMissingError);
  }
  ErrorCode SetError(IScriptRequestData* request, ScriptID id, ErrorCode code) const override {
    if (request) request->RecordError(id, code);
    return code;
  }
  ErrorCode SetOutOfRangeError(IScriptRequestData* request, ScriptID id, const ScriptData&) const override {
    return SetError(request, id, kScriptOutOfRangeError);
  }
};
TESSARYN_HOST_IMPLEMENTATION(ScriptErrorUtils, impl::kScriptErrorUtils, false)

HostDeclaration scriptUtilities{[] {
  DeclareHostAddIn(kUtilsClass, {{IScriptUtils::kDefaultIID, impl::kScriptUtils},
                                 {IScriptErrorUtils::kDefaultIID, impl::kScriptErrorUtils}});
}};

}  // namespace
}  // namespace host
