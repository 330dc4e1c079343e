/*
 * Answers two questions about references between objects by asking service providers: what a
 * copied reference becomes in another database, and whether an object counts as used. In both, the
 * first provider that handles the object's class decides alone.
 */
#include "tessaryn/reference_conversion.h"

#include "../object_model/host_classes.h"
#include "../object_model/host_registry.h"
#include "../session/session_state.h"
#include "tessaryn/session.h"

namespace host {

// Within one database the UID comes back unchanged, before any check of its validity.
UID ConvertCopiedReference(IDataBase* source, UID uid, IDataBase* destination, bool create) {
  if (source == destination) return uid;
  if (!source || !destination || uid == kInvalidUID || !source->IsValidUID(uid)) return kInvalidUID;
  const ClassID cls = source->GetClass(uid);
  // The first matching converter's answer is final, even if it is kInvalidUID; later ones aren't
  // asked. Provider order therefore matters when two handle one class.
  for (const auto& boss : ServiceProviders(kReferenceConverterService))
    if (Ref<IReferenceConverter> converter = Query<IReferenceConverter>(boss);
        converter && converter->HandlesClass(cls))
      return converter->ConvertReference(source, uid, destination, create);
  return kInvalidUID;
}

namespace {

inline constexpr ImplementationID kUsageUtilsImpl{0x7F3000F5};

class UsageUtils : public CKXUnknown<IUsageUtils> {
 public:
  explicit UsageUtils(IBoss* boss) : CKXUnknown(boss) {}
  bool IsUsed(IDataBase* database, UID uid) const override {
    if (!database || !database->IsValidUID(uid)) return false;
    const auto referrers = database->GetReferrers(uid);
    Ref<IRIDXNotifierHandler> handler = HandlerOf(database->GetClass(uid));
    // Without a handler for the class, one referrer of whatever kind is enough to make the object
    // used.
    if (!handler) return !referrers.empty();
    // With a handler, a referrer counts when it is classified as kUses, and the first such ends
    // the search.
    for (const auto& [holder, implementation] : referrers)
      if (handler->Classify(IRIDXNotifierHandler::kUsage, database, uid, {holder, implementation}) ==
          IRIDXNotifierHandler::kUses)
        return true;
    return false;
  }

 private:
  static Ref<IRIDXNotifierHandler> HandlerOf(ClassID cls) {
    for (const auto& boss : ServiceProviders(kReferenceNotifierService))
      if (Ref<IRIDXNotifierHandler> handler = Query<IRIDXNotifierHandler>(boss);
          handler && handler->HandlesClass(IRIDXNotifierHandler::kUsage, cls))
        return handler;
    return {};
  }
};
TESSARYN_HOST_IMPLEMENTATION(UsageUtils, kUsageUtilsImpl, false)

HostDeclaration usageUtils{[] {
  DeclareHostAddIn(kUtilsClass, {{IUsageUtils::kDefaultIID, kUsageUtilsImpl}});
}};

}  // namespace

}  // namespace host
