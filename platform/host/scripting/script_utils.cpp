// The script utilities and script error utilities of the utility boss.

#include <nlohmann/json.hpp>

#include "document/document_ids.h"
#include "object_model/host_registry.h"
#include "object_model/resource_file.h"
#include "scripting/script_dispatcher.h"
#include "scripting/script_elements.h"
#include "tessaryn/script.h"

namespace host {
namespace {

// Keeps no state: the answers come from the request context, the session or the objects passed in,
// so one instance can serve every request.
class ScriptUtils : public CKXUnknown<IScriptUtils> {
 public:
  explicit ScriptUtils(IBoss* boss) : CKXUnknown(boss) {}
  Ref<IScript> QueryDefaultObject() const override {
    // The application arrives already counted, so it is adopted; wrapping it in a plain Ref would
    // add a count that nobody gives back.
    Ref<IKXUnknown> application = Ref<IKXUnknown>::Adopt(GetExecutionContextSession()->QueryApplication());
    return Query<IScript>(application);
  }
  bool AllowsSizeWithSelectionRange(const ScriptInfo::RequestContext& context) const override {
    return context.interchange;
  }
  // Climbs from `script` itself, so an object with a valid UID is returned as it is, while a proxy
  // leads to the object it hangs from. The application is accepted by its class and needs no valid
  // UID. A null script, or a chain that ends early, gives an empty Ref.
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
    // The order matters: `id` means something only after GetEnumeration succeeds. A value of
    // another kind is simply not "nothing".
    return value.GetEnumeration(id) == kSuccess && id == script_ids::kNothing;
  }
  // The boss class must offer IScript, otherwise the result is empty and the caller has to check
  // for it. The parent is set before the proxy is handed out, because a proxy without one reports
  // itself deleted.
  Ref<IScript> CreateProxy(const ScriptInfo::RequestContext&, ClassID bossClass, ScriptID scriptClass,
                           IScript* parent, std::int32_t index) const override {
    Ref<IScript> proxy = CreateObject<IScript>(bossClass);
    if (proxy) proxy->SetProxy(parent, scriptClass, index);
    return proxy;
  }
  // Both outputs get their defaults first, so a request with neither parameter succeeds with kEnd
  // and no reference. A request with only a reference gives kEnd and that reference; whether the
  // pair makes sense is left to the caller.
  ErrorCode ParseMoveLocation(const IScriptRequestData* request, ScriptID& location,
                              Ref<IScript>& reference) const override {
    location = script_ids::kEnd;
    reference.reset();
    ScriptData value;
    if (request->ExtractRequestData(script_ids::kLocation, value) == kSuccess) {
      ScriptID given;
      if (value.GetEnumeration(given) != kSuccess) return kScriptBadValueError;
      // An explicit kUnknown is treated like a missing location and keeps kEnd.
      if (given != script_ids::kUnknown) location = given;
    }
    if (request->ExtractRequestData(script_ids::kReference, value) == kSuccess) {
      // On this error `location` may already hold the value from the request, so callers should
      // use the outputs only after kSuccess.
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
  // Returns the code it was given, so a provider can record an error and return it in one
  // statement. A null request records nothing but still yields the code.
  ErrorCode SetError(IScriptRequestData* request, ScriptID id, ErrorCode code) const override {
    if (request) request->RecordError(id, code);
    return code;
  }
  // The offending value is not recorded, only the ID and the code.
  ErrorCode SetOutOfRangeError(IScriptRequestData* request, ScriptID id, const ScriptData&) const override {
    return SetError(request, id, kScriptOutOfRangeError);
  }
};
TESSARYN_HOST_IMPLEMENTATION(ScriptErrorUtils, impl::kScriptErrorUtils, false)

// The numbered values of one enumeration, gathered from every loaded resource file.
std::vector<std::pair<std::int64_t, ScriptID>> NumberedValues(ScriptID enumeration) {
  std::vector<std::pair<std::int64_t, ScriptID>> values;
  for (const ScriptElementTable& table : ScriptElementTables()) {
    // Exceptions are off for the parse: malformed text gives a discarded value, which is not an
    // object, so the table is skipped below. Nothing is cached, and each call parses the tables
    // again.
    const nlohmann::json parsed = nlohmann::json::parse(table.json, nullptr, false);
    const auto found = parsed.is_object() ? parsed.find("enumerations") : parsed.end();
    if (found == parsed.end() || !found->is_array()) continue;
    for (const nlohmann::json& entry : *found) {
      // A text that is no four-character ID parses to none, which never equals an ID, so such
      // entries drop out here. An enumeration declared in several tables collects the values of
      // them all, in table order.
      if (!entry.contains("id") || ParseFourCC(entry["id"].get<std::string>()) != enumeration) continue;
      for (const nlohmann::json& value : entry.value("values", nlohmann::json::array())) {
        if (!value.contains("value")) continue;
        const nlohmann::json& number = value["value"];
        // Numbers may be given as strings because JSON has no hexadecimal. Base 0 reads the
        // prefix: "0x1F" is 31, "31" is 31, and "010" is octal, so 8.
        std::int64_t n = number.is_string() ? std::stoll(number.get<std::string>(), nullptr, 0)
                                            : number.get<std::int64_t>();
        if (auto id = ParseFourCC(value["id"].get<std::string>())) values.emplace_back(n, *id);
      }
    }
  }
  return values;
}

// Translates both ways between the host's numbers and script enumeration values, using the numbers
// in the resource tables. A new transition or direction therefore needs a table entry, not a
// change here.
class ScriptEnumerationUtils : public CKXUnknown<IScriptEnumerationUtils> {
 public:
  explicit ScriptEnumerationUtils(IBoss* boss) : CKXUnknown(boss) {}
  ScriptID TransitionClassToEnumeration(ClassID cls) const override {
    return ToEnumeration(kTransitionKinds, cls.Get());
  }
  ClassID EnumerationToTransitionClass(ScriptID value) const override {
    // A value without a number comes back from FromEnumeration as 0 and so becomes ClassID 0.
    return ClassID(std::uint32_t(FromEnumeration(kTransitionKinds, value)));
  }
  ScriptID DirectionToEnumeration(std::int32_t direction) const override {
    return ToEnumeration(kTransitionDirections, direction);
  }
  std::int32_t EnumerationToDirection(ScriptID value) const override {
    return std::int32_t(FromEnumeration(kTransitionDirections, value));
  }

 private:
  // The first match wins: if two values carry the number 5, the one declared earlier is returned.
  // A number that is not listed gives kUnknown.
  static ScriptID ToEnumeration(ScriptID enumeration, std::int64_t number) {
    for (const auto& [n, id] : NumberedValues(enumeration))
      if (n == number) return id;
    return script_ids::kUnknown;
  }
  // The result 0 stands both for a value numbered 0 and for one that is not found.
  static std::int64_t FromEnumeration(ScriptID enumeration, ScriptID value) {
    for (const auto& [n, id] : NumberedValues(enumeration))
      if (id == value) return n;
    return 0;
  }
};
TESSARYN_HOST_IMPLEMENTATION(ScriptEnumerationUtils, impl::kScriptEnumerationUtils, false)

HostDeclaration scriptUtilities{[] {
  DeclareHostAddIn(kUtilsClass, {{IScriptUtils::kDefaultIID, impl::kScriptUtils},
                                 {IScriptErrorUtils::kDefaultIID, impl::kScriptErrorUtils},
                                 {IScriptEnumerationUtils::kDefaultIID, impl::kScriptEnumerationUtils}});
}};

}  // namespace
}  // namespace host
