// A spread's transition as three script properties: its type, direction and speed.

#include "lumapage/factory_record.h"
#include "lumapage/timing/page_transition.h"
#include "tessaryn/document.h"
#include "tessaryn/script.h"

namespace lumapage {
namespace {

// Lets scripts read and write a spread's transition one property at a time, while the facade
// handles the transition as a whole. Each access reads the current class, direction and speed into
// this struct. A read converts one of them to a script enumerator; a write replaces one, fits the
// others to it where needed, and sets all three through the facade. A write that changes nothing
// ends without running a command.
struct Transition {
  ClassID kind = kInvalidClass;
  std::int32_t direction = 0;
  std::int32_t speed = kPageTransitionMedium;
};

// A stored speed that is neither slow nor fast is reported as medium, and EnumerationToSpeed falls
// back the same way for enumerators.
ScriptID SpeedToEnumeration(std::int32_t speed) {
  if (speed == kPageTransitionSlow) return kTransitionSlowValue;
  if (speed == kPageTransitionFast) return kTransitionFastValue;
  return kTransitionMediumValue;
}
std::int32_t EnumerationToSpeed(ScriptID value) {
  if (value == kTransitionSlowValue) return kPageTransitionSlow;
  if (value == kTransitionFastValue) return kPageTransitionFast;
  return kPageTransitionMedium;
}

// If the error service is missing the bare code is returned, so the script call still fails.
ErrorCode ReportBadValue(IScriptRequestData* request, ScriptID property) {
  auto errors = UtilsBoss::QueryUtils<IScriptErrorUtils>();
  return errors ? errors->SetError(request, property, kScriptBadValueError) : kScriptBadValueError;
}

class PageTransitionScriptProvider : public CScriptProvider {
 public:
  explicit PageTransitionScriptProvider(IBoss* boss) : CScriptProvider(boss) {}

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override {
    // Only the three transition properties are handled here; the rest go to the base provider.
    if (property != kTransitionTypeProperty && property != kTransitionDirectionProperty &&
        property != kTransitionSpeedProperty)
      return CScriptProvider::AccessProperty(property, request, target);
    return AccessTransition(property, request, target);
  }

 private:
  ErrorCode AccessTransition(ScriptID property, IScriptRequestData* request, IScript* target) {
    // A spread's script object is the spread's own boss.
    Ref<ISpread> spread = Query<ISpread>(target);
    if (!spread) return kFailure;
    const UIDRef spreadRef = Query<IBoss>(spread)->GetUIDRef();
    // The refusal comes before get and put are told apart, so in such a document reading is turned
    // down as well as writing.
    if (auto documents = UtilsBoss::QueryUtils<IDocumentUtils>();
        documents && documents->RefusesTransitionScripting(spreadRef))
      return ReportBadValue(request, property);

    auto facade = UtilsBoss::QueryUtils<Facade::IPageTransitionFacade>();
    if (!facade) return kFailure;
    Transition now;
    // Any code other than success ends the access here, so a spread without a transition record
    // fails for reads too.
    if (ErrorCode result = facade->GetPageTransition(spreadRef, &now.kind, &now.direction, &now.speed))
      return result;
    auto enumerations = UtilsBoss::QueryUtils<IScriptEnumerationUtils>();

    if (request->IsPropertyGet()) {
      ScriptID value;
      // Type and direction need the enumeration service and have fixed replies without it; speed
      // is converted locally and does not depend on it.
      if (property == kTransitionTypeProperty)
        value = enumerations ? enumerations->TransitionClassToEnumeration(now.kind) : MakeFourCC("none");
      else if (property == kTransitionDirectionProperty)
        value = enumerations ? enumerations->DirectionToEnumeration(now.direction) : MakeFourCC("ptNA");
      else
        value = SpeedToEnumeration(now.speed);
      return request->AppendReturnData(target, property, ScriptData(value));
    }
    // A request that is neither a get nor a put is refused before any data is extracted.
    if (!request->IsPropertyPut()) return kFailure;

    ScriptData data;
    ScriptID value;
    if (ErrorCode result = request->ExtractRequestData(property, data)) return result;
    if (ErrorCode result = data.GetEnumeration(value)) return result;
    const UIDList spreads(spreadRef);

    if (property == kTransitionTypeProperty) {
      const ClassID kind = enumerations ? enumerations->EnumerationToTransitionClass(value) : kInvalidClass;
      if (kind == now.kind) return kSuccess;
      std::int32_t direction = now.direction;
      // The old direction is kept if the new kind has it. Going from cover to push with kLeft
      // keeps kLeft; going from cover to box replaces it with kIn, the box kind's first. Direction
      // 0 is valid for every kind and so stays 0.
      if (!facade->IsValidDirection(kind, direction))
        if (Ref<IPageTransition> found = facade->GetTransition(kind))
          direction = found->GetDefaultDirection();
      return facade->SetPageTransition(spreads, kind, direction, now.speed);
    }
    if (property == kTransitionDirectionProperty) {
      const std::int32_t direction = enumerations ? enumerations->EnumerationToDirection(value) : 0;
      // The direction is judged against the kind set now, so a script that changes both must set
      // the type first. The test comes before the comparison with the present value, so an
      // unfitting direction is reported even when it is already stored.
      if (!facade->IsValidDirection(now.kind, direction)) return ReportBadValue(request, property);
      if (direction == now.direction) return kSuccess;
      return facade->SetPageTransition(spreads, now.kind, direction, now.speed);
    }
    // Speed does not depend on the kind, so there is nothing to validate.
    const std::int32_t speed = EnumerationToSpeed(value);
    if (speed == now.speed) return kSuccess;
    return facade->SetPageTransition(spreads, now.kind, now.direction, speed);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(PageTransitionScriptProvider, kPageTransitionScriptProviderImpl)

}  // namespace lumapage
