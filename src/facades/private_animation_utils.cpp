// What other modules of the host call when they replace, copy or remove animated items, when a
// document's presets fall out of use, and when tests apply presets.

#include "lumapage/facades/private_animation_utils.h"

#include <array>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/facades/animation_utils.h"
#include "lumapage/facades/motion_facade.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/motion/i_motion_preset.h"
#include "lumapage/motion/motion_preset_as_writer.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "lumapage/timing/dynamic_event_timing_mgr.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/command.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/database.h"
#include "tessaryn/interactive.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Reads motion from animated items, applies presets for tests and keeps timing consistent when
// items are replaced or deleted. Moving an animation follows a fixed path: copy the animation with
// its timing, copy the button behaviors that target the source, and remove the source's animation
// last, since the copying reads from it. If no item takes the animation, it stays where it was.
// Because host commands report through one global error, most of these methods clear it after
// their work and answer with their own result.
constexpr ClassID kItemDeletedChange{0x1560D};
// With all bits set, an added animation takes over all fields of the data it is given.
constexpr std::uint32_t kAllFields = 0xFFFFFFFF;

Ref<IAnimationCore> ItemCore(const UIDRef& item) {
  const std::int32_t rate = 24;
  // The adopted reference keeps the object alive while the core is built from it and releases it
  // on return.
  Ref<IKXUnknown> object =
      item.database ? Ref<IKXUnknown>::Adopt(item.Instantiate(IKXUnknown::kDefaultIID)) : nullptr;
  return BuildItemAnimationCore(object.get(), &rate, 0);
}

// The engine's property ids by the motion object's own property index.
constexpr std::array<std::u16string_view, 11> kMotionObjectProperties{
    u"Motion_X", u"Motion_Y",   u"Motion_Z",   u"Scale_X",    u"Scale_Y",   u"Skew_X",
    u"Skew_Y",   u"Rotation_Z", u"Rotation_X", u"Rotation_Y", u"Rotation_Z"};

// Holds the item's motion while the caller reads it.
class MotionObjectImpl : public Facade::IPrivateAnimationFacade::MotionObject {
 public:
  explicit MotionObjectImpl(IAnimationCore* core) : writer_(core) {}
  std::int32_t GetFrameCount() const override { return std::int32_t(writer_.GetFrameCount()); }
  bool Is3D() const override { return writer_.Is3D(); }
  bool HasTransformationPoint() const override { return writer_.HasTransformationPoint(); }
  bool GetTransformationPoint(double* x, double* y, double* z) const override {
    // Reading into locals lets the caller pass null for a coordinate it does not need, and leaves
    // the caller's variables untouched when there is no point.
    double px = 0, py = 0, pz = 0;
    if (!writer_.GetTransformationPoint(px, py, pz)) return false;
    if (x) *x = px;
    if (y) *y = py;
    if (z) *z = pz;
    return true;
  }
  bool GetValue(std::int32_t property, std::vector<double>& out) const override {
    out.clear();
    // The index is checked before the cast, so a negative one cannot wrap round to a large
    // position. Index 3 reads Scale_X and index 11 is refused with an empty list.
    if (property < 0 || property >= std::int32_t(kMotionObjectProperties.size())) return false;
    return writer_.GetPropertyFrameValues(WideString(kMotionObjectProperties[std::size_t(property)]), out);
  }

 private:
  MotionPresetASWriter writer_;
};

class PrivateAnimationFacade : public CKXUnknown<Facade::IPrivateAnimationFacade> {
 public:
  using CKXUnknown::CKXUnknown;
  // Answers a new object that passes to the caller, or null when the item has no animation or no
  // usable model.
  MotionObject* CreateMotionObject(const UIDRef& item) override {
    Ref<Facade::IAnimationFacade> animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
    if (!animation || !animation->HasAnimation(item)) return nullptr;
    Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(item);
    // The item's own frame rate decides how many frames the caller will see; 24 stands in when the
    // attribute is missing.
    const std::int32_t rate = attribute ? attribute->GetFrameRate() : 24;
    Ref<IKXUnknown> object = Ref<IKXUnknown>::Adopt(item.Instantiate(IKXUnknown::kDefaultIID));
    Ref<IAnimationCore> core = BuildItemAnimationCore(object.get(), &rate, kKeepPathForAnimateMode);
    // A core alone is not enough: without an engine model no motion object is made.
    if (!core || !core->GetEngineModel()) return nullptr;
    return new MotionObjectImpl(core.get());
  }
};

class MotionTestUtils : public CKXUnknown<IMotionTestUtils> {
 public:
  using CKXUnknown::CKXUnknown;

  // Runs the apply command directly, so unlike ApplyPreset of the motion facade it adds no default
  // timing and opens no command sequence.
  bool ApplyPresetToItems(const UIDList& items, const UIDRef& preset, KXString* errorText) override {
    if (items.empty()) {
      if (errorText)
        *errorText = KXString("Need at least one selected page item.", KXString::Translation::kNone);
      return false;
    }
    Ref<ICommand> apply = CmdUtils::CreateCommand(kApplyMotionToPageItemCmdBoss);
    Ref<IApplyMotionToPageItemCmdData> data = Query<IApplyMotionToPageItemCmdData>(apply);
    // Starting from failure means that a command without the expected data interface is reported
    // as failed.
    ErrorCode result = kFailure;
    if (data) {
      data->SetPreset(preset, 0);
      apply->SetItemList(items);
      result = CmdUtils::ProcessCommand(apply);
    }
    // The text is fetched before the global error is cleared. After that line the return value and
    // this text are all that remains of the failure.
    if (result != kSuccess && errorText) *errorText = ErrorUtils::KXGetErrorString(result);
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    return result == kSuccess;
  }

  SharedBytes GetItemMotionDescription(const UIDRef& item, std::int64_t& length) override {
    length = 0;
    Ref<IAnimationCore> core = ItemCore(item);
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    WideString text;
    SharedBytes bytes;
    if (!core || !utils) {
      ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      return bytes;
    }
    // The description is made from the motion XML, so an item whose motion cannot be written as
    // XML gives empty bytes and a length of 0.
    if (core->GetMotionXml(text, 0)) utils->MotionXmlToDescription(text, bytes, length);
    return bytes;
  }

  // Reads the preset the item refers to and not the item's own animation data. The output may be
  // null when the caller only wants to know whether there is such XML, and it is left alone when
  // the answer is false.
  bool GetItemPresetMotionXml(const UIDRef& item, KXString* out) override {
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    if (!utils) return false;
    const UID preset = utils->GetItemPresetUID(item);
    // An invalid UID skips the core altogether. A valid one belongs to the item's database, which
    // is why the reference is put together from the two.
    Ref<IAnimationCore> core =
        preset.IsValid() ? utils->CreatePresetAnimationCore({item.database, preset}) : nullptr;
    WideString text;
    if (!core || !core->GetMotionXml(text, 0) || text.empty()) return false;
    if (out) *out = KXString(text);
    return true;
  }

  void TouchItemTiming(const UIDRef& item) override {
    if (Ref<IDynamicEventTimingMgr> manager = item.database ? Query<IDynamicEventTimingMgr>(item) : nullptr)
      item.database->GetClass(item.uid);
  }
};

class PrivateDynamicEventTimingUtils : public CKXUnknown<IPrivateDynamicEventTimingUtils> {
 public:
  using CKXUnknown::CKXUnknown;

  void RemoveItemFromOwnerTiming(const UIDRef& owner, const UID& item, const ClassID& change) override {
    Ref<IDynamicEventTimingMgr> manager = owner.database ? Query<IDynamicEventTimingMgr>(owner) : nullptr;
    // Other kinds of change are ignored, so the item keeps its place in the timing unless it was
    // deleted.
    if (!manager || change != kItemDeletedChange) return;
    manager->RemoveItemFromAllEvents(item);
    // Checks still waiting for the item go as well, so that none of them later refers to an item
    // that is gone.
    if (Ref<IPrivateDynamicEventStateData> state = Query<IPrivateDynamicEventStateData>(owner))
      state->DropPendingChecksForItem(item);
  }

  // A preset that an animation still names is in use, whatever the host's usage lists say.
  void RemoveUnusedDocumentPresets(IDataBase* database) override {
    // Restricts the cleanup to documents; the application's presets stay even when nothing uses
    // them.
    if (!IsDocumentDataBase(database)) return;
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IMotionPresetMgr> presets = utils ? utils->GetMotionPresetMgr(database) : nullptr;
    if (!presets) return;
    // The presets are gathered first and removed in a second loop. Removing inside the first would
    // change the count and the positions it walks over: with A, B and C, dropping A at index 0
    // could move B there just as the loop goes on to index 1.
    UIDList unused(database);
    for (std::int32_t i = 0; i < presets->GetPresetCount(); ++i)
      if (const UID uid = presets->GetNthPresetUID(i); !IsMotionPresetInUse({database, uid}))
        unused.push_back(uid);
    // One command for each preset, so a preset that cannot be removed does not hold back the
    // others.
    for (std::size_t i = 0; i < unused.size(); ++i) ProcessRemoveMotionPresetCmd(UIDList(unused.GetRef(i)));
  }

  // A path item that is no motion path hands its page-event places to the item; a motion path is
  // unmarked.
  void LinkOrUnmarkPathItem(const UIDRef& pathItem, const UIDRef& item) override {
    Ref<Facade::IAnimationFacade> animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
    if (!animation) return;
    if (animation->IsMotionPathCandidate(pathItem)) return UnmarkMotionPathItem(item);
    if (Ref<IPrivateDynamicEventStateData> state = Query<IPrivateDynamicEventStateData>(item))
      state->CopyPageEventReferences(pathItem);
  }

  // The item becomes an ordinary path again: it accepts every attribute and its stroke loses the
  // motion path's marks, hairline and colour.
  static void UnmarkMotionPathItem(const UIDRef& item) {
    MarkMotionPathItem(item, false);
    Ref<IPageItemStyleUtils> styles = UtilsBoss::QueryUtils<IPageItemStyleUtils>();
    // Without the style utilities the mark is still gone, but the stroke keeps its look.
    if (!styles) return;
    const UIDList items(item);
    for (ClassID kind : {IPageItemStyleUtils::kStrokeStartKind, IPageItemStyleUtils::kStrokeEndKind,
                         IPageItemStyleUtils::kStrokeDashKind})
      styles->ClearStrokeAttribute(items, kind);
    constexpr double kPlainStrokeWidth = 1.0;
    // Width and paint are given definite values, while the start, end and dash attributes above
    // are merely cleared.
    styles->SetStrokeWidth(items, kPlainStrokeWidth);
    styles->SetStrokePaint(items, styles->GetDefaultStrokePaint(item.database));
  }

  ErrorCode TransferAnimation(const UIDRef& from, const UIDRef& to) override {
    Ref<Facade::IAnimationFacade> animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
    // Nothing to move counts as success. The test can pass although the source itself has no
    // animation; then the copy below is skipped and the behaviors alone are carried over.
    if (!animation || !animation->CollectAnimatedItems(from, nullptr)) return kSuccess;
    if (animation->HasAnimation(from)) {
      const Copied copied = CopyAnimationAndTiming(*animation, from, UIDList(to));
      // The copy's error is already held in the result, so the global one can be cleared before
      // that result is examined.
      ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      if (copied.error != kSuccess) return copied.error;
      // Nobody took the animation (a spread, a stale UID): it stays where it is.
      if (copied.taken == 0) return kSuccess;
    }
    // The result is not used: a behavior that cannot be copied does not stop the transfer, which
    // still removes the source's animation and reports success.
    CopyBehaviorsToItem(from, to, SpreadButtons(from));
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    // Comes last, so that the early returns above leave the source as it was.
    animation->RemoveAnimationFromItems(from);
    return kSuccess;
  }

  ErrorCode MoveAnimationToItems(const UIDRef& from, const UIDList& to) override {
    Ref<Facade::IAnimationFacade> animation = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
    if (!animation || !animation->HasAnimation(from)) return kSuccess;
    const Copied copied = CopyAnimationAndTiming(*animation, from, to);
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    if (copied.error != kSuccess) return copied.error;
    // An empty list or items that cannot carry it: the animation stays where it is.
    if (copied.taken == 0) return kSuccess;
    // Button behaviors follow the animation only when there is exactly one destination. With three
    // items of which one can carry the animation, that one takes it, the source loses it and no
    // behavior is copied.
    if (to.size() == 1) {
      CopyBehaviorsToItem(from, to.GetRef(0), SpreadButtons(from));
      ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    }
    animation->RemoveAnimation(from);
    return kSuccess;
  }

 private:
  // The buttons and form fields of the spread of `item`: the owners whose behaviours may target it.
  static UIDList SpreadButtons(const UIDRef& item) {
    UIDList buttons(item.database);
    const UID spread = item.database ? GetItemSpreadUID(item) : kInvalidUID;
    if (Ref<ISpreadDynamicContentMgr> content =
            spread.IsValid() ? Query<ISpreadDynamicContentMgr>(UIDRef{item.database, spread}) : nullptr)
      content->GetFormFields(buttons);
    return buttons;
  }

  // Links an original behavior with its copy and their event, so that the second pass of
  // CopyBehaviorsToItem can find the original's place in the timing.
  struct CopiedBehavior {
    UID old;
    BehaviorEventID event;
    UIDRef made;
  };

  // Every behaviour of the buttons that targets `from` gets a copy that targets `to`, placed in
  // the button's timing right after the original. Answers the first failure to copy.
  static ErrorCode CopyBehaviorsToItem(const UIDRef& from, const UIDRef& to, const UIDList& buttons) {
    ErrorCode first = kSuccess;
    std::vector<CopiedBehavior> copied;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      const UIDRef button = buttons.GetRef(i);
      Ref<IBehaviorList> behaviors = Query<IBehaviorList>(button);
      if (!behaviors) continue;
      for (const auto& [event, behavior] : behaviors->GetAll()) {
        // Behaviors of the same button that act on other items are left as they are.
        if (GetBehaviorTargetUID(UIDRef{button.database, behavior}) != from.uid) continue;
        UIDRef made = UIDRef::gNull;
        const ErrorCode error =
            DuplicateBehaviorForItem(button, event, {button.database, behavior}, to, made);
        // Keeps the earliest failure for the answer, while the global error is cleared so that the
        // next behavior starts afresh.
        if (first == kSuccess) first = error;
        ErrorUtils::KXSetGlobalErrorCode(kSuccess);
        if (made.IsValid()) copied.push_back({behavior, event, made});
      }
    }
    auto timing = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    // Each button is checked against all the records, including those of other buttons. For those
    // the original is not found in this button's timing, and the record is skipped.
    for (std::size_t i = 0; i < buttons.size() && timing; ++i) {
      const UIDRef button = buttons.GetRef(i);
      Ref<IDynamicEventTimingMgr> manager = Query<IDynamicEventTimingMgr>(button);
      if (!manager) continue;
      for (const CopiedBehavior& record : copied) {
        // The entries in a button's timing are made from the behaviors' UIDs, not from the item
        // they animate, so both lookups use the behavior.
        TargetRef oldTarget =
            manager->CreateTarget(record.old, TimingTargetKind::kOther, kDefaultTargetAction);
        TargetRef newTarget =
            manager->CreateTarget(record.made.uid, TimingTargetKind::kOther, kDefaultTargetAction);
        if (!oldTarget || !newTarget) continue;
        // The record holds a behavior event id, while the timing works with event codes: 0x15602
        // becomes kClick.
        const std::int32_t kind = BehaviorEventIDToEventCode(record.event.Get());
        TargetList group;
        // Attaching the copy already gave it a group of its own: it leaves that group for its place
        // beside the original, which would otherwise refuse it as already in the event.
        if (const std::int32_t placed = manager->FindTargetGroup(kind, *newTarget, group, nullptr);
            placed >= 0)
          timing->RemoveTarget(button, kind, newTarget, placed);
        std::int32_t index = -1;
        // The original is looked up after the copy has been taken out, because removing a group
        // can change the numbers of the groups behind it.
        const std::int32_t at = manager->FindTargetGroup(kind, *oldTarget, group, &index);
        if (at < 0) continue;
        // The target created above carries default values. The stored one has the real delay and
        // settings, which the copy has to take over before it is added.
        if (TargetRef stored = manager->GetTarget(kind, *oldTarget, at))
          CopyTargetSettings(*stored, *newTarget);
        if (timing->AddTarget(button, kind, newTarget, at))
          timing->MoveTargetIntoGroup(button, kind, newTarget, at, at, index + 1);
        ErrorUtils::KXSetGlobalErrorCode(kSuccess);
      }
    }
    return first;
  }

  // A copy of `behavior` under `event` of `button` that targets `target`.
  static ErrorCode DuplicateBehaviorForItem(const UIDRef& button, BehaviorEventID event,
                                            const UIDRef& behavior, const UIDRef& target, UIDRef& made) {
    made = UIDRef::gNull;
    Ref<IServiceRegistry> services = Query<IServiceRegistry>(GetExecutionContextSession());
    auto provider = services ? Ref<IKXUnknown>::Adopt(services->QueryServiceProviderByClassID(
                                   kBehaviorProviderServiceID, kMotionBehaviorProviderClass))
                             : Ref<IKXUnknown>();
    Ref<IBehavior> values = Query<IBehavior>(provider);
    Ref<IBehaviorCommandFactory> factory = Query<IBehaviorCommandFactory>(provider);
    Ref<IBehavior> old = Query<IBehavior>(behavior);
    // A missing provider shows up here as well, since the queries made on it then yield nothing.
    if (!values || !factory || !old) return kFailure;
    // The provider's behavior serves as a template. It must be filled and given its new target
    // before the factory of the same provider is asked for the command.
    values->CopyFrom(old.get());
    values->SetTargetUID(target.uid);
    Ref<ICommand> create = factory->CreateNewBehaviorCommand();
    if (!create) return kFailure;
    create->SetItemList(UIDList(button));
    ErrorCode error = CmdUtils::ProcessCommand(create);
    // The command's item list holds the button going in and the new behavior coming out, so it is
    // read only after processing.
    const UIDList created = create->GetItemList();
    // A command that succeeds without making exactly one behavior returns success with the output
    // still null; the caller therefore tests the output and not just the code.
    if (error != kSuccess || created.size() != 1) return error;
    Ref<ICommand> attach = CmdUtils::CreateCommand(kAttachBehaviorCmdBoss);
    Ref<IBehaviorEventData> eventData = Query<IBehaviorEventData>(attach);
    Ref<IUIDRefData> owner = Query<IUIDRefData>(attach);
    if (!attach || !eventData || !owner) return kFailure;
    eventData->SetEvent(event);
    owner->Set(button);
    attach->SetItemList(created);
    error = CmdUtils::ProcessCommand(attach);
    // Set only after attaching, so a behavior that was created but not attached to the button is
    // not reported.
    if (error == kSuccess) made = created.GetRef(0);
    return error;
  }

  // The delay is copied separately from the keyed settings. Settings that the destination has and
  // the source lacks are kept.
  static void CopyTargetSettings(const DynamicTarget& from, DynamicTarget& to) {
    to.SetDelay(from.GetDelay());
    std::vector<std::int32_t> keys;
    if (from.GetSettingKeys(&keys))
      for (std::int32_t key : keys)
        if (ScriptData value; from.GetSetting(key, value)) to.SetSetting(key, value);
  }

  // Each item gets the animation of `from`, its self event and its place in the page events; only
  // the first takes that place, since `from` is no longer found there afterwards.
  struct Copied {
    ErrorCode error = kSuccess;
    std::size_t taken = 0;  // the items that took the animation
  };
  static Copied CopyAnimationAndTiming(Facade::IAnimationFacade& animation, const UIDRef& from,
                                       const UIDList& items) {
    auto timing = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    Ref<IAnimationAttributeData> attribute = from.database ? Query<IAnimationAttributeData>(from) : nullptr;
    // The default result means success with nothing taken, which both callers read as a reason to
    // leave the source alone.
    if (!timing || !attribute) return {};
    // The source's events, self event and target are read before the loop, which changes the
    // owner's timing as it goes.
    std::vector<std::int32_t> kinds;
    timing->IsTargetOfPageEvent(from, &kinds);
    const std::int32_t self = timing->GetSelfEventKind(from);
    TargetRef selfTarget = timing->GetSelfEventTarget(from);
    const UIDRef owner{from.database, GetDynamicEventOwnerUID(from)};
    TargetRef fromTarget =
        timing->CreateTargetForOwner(owner, from, TimingTargetKind::kOther, kDefaultTargetAction);
    // One copy of the animation data is made up front and given to each item in turn.
    Ref<IAnimationData> copy = QueryAnimationDataCopy(attribute.get());
    ErrorCode error = kSuccess;
    std::size_t taken = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const UIDRef item = items.GetRef(i);
      // The add does nothing, and answers success, for an item that cannot carry an animation.
      if (animation.AddAnimation(item, copy.get(), kAllFields, true) != kSuccess ||
          !animation.HasAnimation(item))
        continue;
      ++taken;
      // Zero means that the source does not start by an event on itself. Otherwise the event is
      // set first, and the item's target is then updated with the source's delay and settings.
      if (self != 0) {
        timing->SetSelfEvent(item, self);
        TargetRef own = timing->CreateTarget(item, TimingTargetKind::kOther, kDefaultTargetAction);
        if (own && selfTarget) CopyTargetSettings(*selfTarget, *own);
        if (own) timing->UpdateSelfEventTarget(item, own);
        // The results of the timing calls above are not looked at, so the global error is read to
        // learn whether one failed.
        error = ErrorUtils::KXGetGlobalErrorCode();
      }
      for (std::int32_t kind : kinds) {
        if (error != kSuccess || !fromTarget) break;
        TargetList group;
        // If the source is in group 2 of page load and the items are A and B, A is put in that
        // group in its place. For B the search then answers a negative number, and B gets no page
        // event.
        const std::int32_t at = timing->FindTargetGroup(owner, kind, *fromTarget, group, nullptr);
        if (at < 0) continue;
        TargetRef fresh =
            timing->CreateTargetForOwner(owner, item, TimingTargetKind::kOther, kDefaultTargetAction);
        // The target made before the loop serves to find the source in the timing; the stored one
        // holds the settings to carry over.
        TargetRef stored = timing->GetTarget(owner, kind, fromTarget, at);
        if (!fresh) continue;
        if (stored) CopyTargetSettings(*stored, *fresh);
        timing->ReplaceTarget(owner, kind, fromTarget, fresh, at);
        error = ErrorUtils::KXGetGlobalErrorCode();
      }
    }
    return {error, taken};
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(PrivateAnimationFacade, kPrivateAnimationFacadeImpl)
LUMAPAGE_IMPLEMENTATION(MotionTestUtils, kMotionTestUtilsImpl)
LUMAPAGE_IMPLEMENTATION(PrivateDynamicEventTimingUtils, kPrivateDynamicEventTimingUtilsImpl)

}  // namespace lumapage
