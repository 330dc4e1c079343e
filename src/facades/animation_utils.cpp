// The small shared services of animation and timing: event kinds, keys and script enumerations,
// display names of timing targets and a summary of an item's motion.

#include "lumapage/facades/animation_utils.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "lumapage/facades/animation_facade.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "lumapage/timing/dynamic_event_timing_mgr.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/document.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

using namespace id_literals;

// Translates event kinds between codes, script enumerations, text keys and behavior event ids, and
// works out which kinds, names and target items apply to an object in a document. The free
// functions at the end search one shared event table, while the key conversions inside the first
// class carry lists of their own. The targets class resolves an item to what it acts on before it
// asks the utilities, through UtilsBoss, for a display name. Neither class keeps state between
// calls, and the public methods that fill lists clear them first, so a refused request leaves them
// empty.
struct EventRow {
  std::int32_t code;
  FourCC scriptEnum;
  std::int32_t behaviorEvent;
};
// The lookups below answer the first row that matches, so codes and script enumerations must stay
// unique. The first four kinds have no behavior event and share kBehaviorNoEvent, which
// BehaviorEventIDToEventCode has to exclude. A new row reaches the four table lookups at once, but
// EventKeyToCode and EventCodeToKey need their own entry.
constexpr std::array kEvents{
    EventRow{kPageLoad, "tmPL"_id, kBehaviorNoEvent},
    EventRow{kPageClick, "tmPC"_id, kBehaviorNoEvent},
    EventRow{kSelfClick, "tSCl"_id, kBehaviorNoEvent},
    EventRow{kSelfRollover, "tSRf"_id, kBehaviorNoEvent},
    EventRow{kClick, "tmCl"_id, 0x15602},
    EventRow{kRelease, "tmRl"_id, 0x15603},
    EventRow{kRollover, "tmRv"_id, 0x15604},
    EventRow{kRolloff, "tmRf"_id, 0x15605},
};
// The position in the array is the mode number, so "amTo" is 1 and "amOf" is 2. Reordering would
// change the meaning of numbers already in use, and the first entry doubles as the fallback for
// unknown input.
constexpr std::array kAnimateModes{"amFm"_id, "amTo"_id, "amOf"_id};
// Ordered by easing number in the same way: "zEsO" stands at index 2, and index 0 is also the
// fallback.
constexpr std::array kEasings{"zNoE"_id, "zEsI"_id, "zEsO"_id, "zEIO"_id, "zERO"_id};

// A value that is not in the list answers 0, just as the first entry does, so a caller cannot tell
// the two apart.
template <std::size_t N>
std::int32_t IndexIn(const std::array<FourCC, N>& values, FourCC value) {
  const auto at = std::ranges::find(values, value);
  return at == values.end() ? 0 : std::int32_t(at - values.begin());
}

constexpr InterfaceID kSpreadIID{0x502};
constexpr ClassID kMultiStateObjectClass{0x145D8};

// The first and last values of a list of more than one.
void FirstAndLast(const std::vector<double>& values, std::vector<double>& out) {
  // Values are appended, so the caller must clear the output first. For example {0, 45, 90} adds 0
  // and 90, while {45} adds nothing.
  if (values.size() < 2) return;
  out.push_back(values.front());
  out.push_back(values.back());
}

class AnimationUtils : public CKXUnknown<IAnimationUtils> {
 public:
  using CKXUnknown::CKXUnknown;

  // The state's name, else the item's own, else a media item's file name, else the default name.
  KXString GetTargetDisplayName(const UIDRef& item) override {
    KXString name;
    // The state's name is taken only when the item has a containing state; otherwise the name
    // stays empty and the later steps get their turn.
    if (Ref<IMultiStateUtils> states = UtilsBoss::QueryUtils<IMultiStateUtils>();
        states && states->GetContainerOf(item) != kInvalidUID)
      name = states->GetDisplayName(item);
    // The item's own name is queried only while the name is empty, so it cannot replace a state's
    // name. An empty own name lets the search go on.
    if (Ref<IItemName> own = name.IsEmpty() ? Query<IItemName>(item) : nullptr) name = own->GetName();
    const DynamicItemKind kind = GetDynamicItemKind(item);
    const bool media = kind == DynamicItemKind::kMediaA || kind == DynamicItemKind::kMediaB;
    // The frame's name is tried before the source, and both steps are limited to the two media
    // kinds. Each helper answers an empty string when it has nothing, which is what lets the next
    // step run.
    if (name.IsEmpty() && media) name = RelatedItemName(item);
    if (name.IsEmpty() && media) name = SourceName(item);
    if (Ref<IItemNameUtils> names = UtilsBoss::QueryUtils<IItemNameUtils>(); name.IsEmpty() && names)
      name = names->GetDefaultName(item);
    name.Translate();
    return name;
  }

  // A media item in a frame is known by the frame's name, the item the user sees.
  static KXString RelatedItemName(const UIDRef& media) {
    Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
    Ref<IMediaUtils> utils = UtilsBoss::QueryUtils<IMediaUtils>();
    // An empty answer here is no error: it sends GetTargetDisplayName on to SourceName.
    if (!tests || !utils || !tests->MediaHasRelatedItem(media)) return {};
    // The related item is looked up in the media item's own database, since a UID has meaning only
    // together with its database.
    Ref<IItemName> related = Query<IItemName>(UIDRef{media.database, utils->GetRelatedItem(media)});
    return related ? related->GetName() : KXString();
  }
  // Else by where it plays from: the last part of its URL, or its linked file's name.
  static KXString SourceName(const UIDRef& media) {
    Ref<IMediaData> data = Query<IMediaData>(media);
    // A URL wins over a linked file. The file is consulted when the URL is empty or when one of
    // the two interfaces is absent.
    if (Ref<IMediaUtils> utils = UtilsBoss::QueryUtils<IMediaUtils>();
        data && utils && !data->GetURL().IsEmpty())
      return utils->GetNameFromURL(data->GetURL());
    Ref<ILinkUtils> links = UtilsBoss::QueryUtils<ILinkUtils>();
    const std::optional<TsFile> file = links ? links->GetLinkedFile(media) : std::nullopt;
    if (!file) return {};
    KXString name = file->GetBaseName(true);
    // GetTargetDisplayName translates whatever name it ends up with. Without this mark a file
    // whose name happens to equal a string key could be shown as that key's translation.
    name.SetTranslatable(false);
    return name;
  }

  void GetEventKindsForOwner(const UIDRef& owner, std::vector<std::int32_t>& kinds) override {
    kinds.clear();
    // Membership in a state is tested before the item's own kind, so a form field inside a state
    // gets these three kinds and not the six of a form field.
    if (IsItemInMSOState(owner)) {
      kinds = {kPageLoad, kSelfClick, kSelfRollover};
      return;
    }
    switch (GetDynamicItemKind(owner)) {
      case DynamicItemKind::kAnimated: kinds = {kSelfClick, kSelfRollover}; return;
      case DynamicItemKind::kFormField:
        kinds = {kClick, kRollover, kRelease, kRolloff, kSelfClick, kSelfRollover};
        return;
      default: break;
    }
    // Only the presence of the interface matters. The reference from Instantiate is adopted by a
    // temporary, which releases it when the condition has been evaluated. An owner that fails this
    // last test keeps the empty list.
    if (Ref<IKXUnknown>::Adopt(owner.Instantiate(kSpreadIID))) kinds = {kPageLoad, kPageClick};
  }

  void GetEventKindsForTarget(const UIDRef& owner, const UIDRef& item,
                              std::vector<std::int32_t>& kinds) override {
    GetEventKindsForOwner(owner, kinds);
    const DynamicItemKind kind = GetDynamicItemKind(item);
    // At most one kind is dropped, and the media test comes first: a media item inside a state
    // loses kPageClick, not kPageLoad. For a spread with {kPageLoad, kPageClick}, a media target
    // leaves {kPageLoad}.
    const std::int32_t drop = kind == DynamicItemKind::kMediaA || kind == DynamicItemKind::kMediaB
                                  ? kPageClick
                              : IsItemInMSOState(item) ? kPageLoad
                                                       : kNoEvent;
    // The kind to drop may be absent from the owner's list, and erasing the end iterator would be
    // undefined behaviour, hence the second test.
    if (auto at = std::ranges::find(kinds, drop); drop != kNoEvent && at != kinds.end()) kinds.erase(at);
  }

  // Page load and state load share code 1, so turning the code back into the right key needs the
  // owner kind that EventCodeToKey takes. An unknown key answers 0.
  std::int32_t EventKeyToCode(const KXString& key) override {
    constexpr std::pair<std::string_view, std::int32_t> kKeys[] = {
        {"kOnPageLoad", 1}, {"kOnStateLoad", 1},    {"kOnPageClick", 2},
        {"kOnClick", 5},    {"kOnSelfClick", 3},    {"kOnRelease", 6},
        {"kOnRollover", 7}, {"kOnSelfRollover", 4}, {"kOnRolloff", 8}};
    for (auto [text, code] : kKeys)
      if (key == KXString::FromUTF8(text)) return code;
    return 0;
  }

  // The code alone does not decide the key: code 1 with owner kind 4 gives "kOnStateLoad", and
  // code 5 gives "kOnClick" or, with buttonEvents set, "kOnButtonEvent". That shared key cannot be
  // turned back, because EventKeyToCode has no entry for it and answers 0.
  KXString EventCodeToKey(const std::int32_t& code, const std::int32_t& ownerKind,
                          bool buttonEvents) override {
    switch (code) {
      case 1: return ownerKind == 4 ? "kOnStateLoad" : "kOnPageLoad";
      case 2: return "kOnPageClick";
      case 3: return buttonEvents ? "kOnButtonEvent" : "kOnSelfClick";
      case 4: return "kOnSelfRollover";
      case 5: return buttonEvents ? "kOnButtonEvent" : "kOnClick";
      case 6: return buttonEvents ? "kOnButtonEvent" : "kOnRelease";
      case 7: return buttonEvents ? "kOnButtonEvent" : "kOnRollover";
      case 8: return "kOnRolloff";
      default: return {};
    }
  }

  // Reduces the motion to its first and last frame. After success the scale list holds exactly two
  // pairs, whereas the other lists are empty when their track has fewer than two values. After
  // false all four are empty.
  bool BuildTrackLists(const UIDRef& item, std::vector<std::pair<double, double>>& motion,
                       std::vector<std::pair<double, double>>& scale, std::vector<double>& rotation,
                       std::vector<double>& opacity) override {
    motion.clear();
    scale.clear();
    rotation.clear();
    opacity.clear();
    const std::int32_t rate = 24;
    Ref<IKXUnknown> object = Ref<IKXUnknown>::Adopt(item.Instantiate(IKXUnknown::kDefaultIID));
    Ref<IAnimationCore> core = BuildItemAnimationCore(object.get(), &rate, 0);
    // An item that yields no core of its own is summed up from the preset it refers to, so the
    // lists can describe a preset's motion.
    if (!core) {
      Ref<Facade::IAnimationFacade> facade = UtilsBoss::QueryUtils<Facade::IAnimationFacade>();
      Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
      if (facade && utils) core = utils->CreatePresetAnimationCore(facade->GetPresetRef(item));
    }
    if (!core) return false;
    MotionPath path;
    core->GetMotionPath(path, nullptr);
    std::vector<double> xs, ys, sx, sy, r, a;
    // A path with fewer than two points describes no movement, so xs and ys stay empty and so does
    // the motion list.
    if (path.size() > 1) core->GetPathValuesPerFrame(xs, ys);
    core->GetRotationValuesPerFrame(r);
    core->GetScaleValuesPerFrame(sx, sy);
    core->GetAlphaValuesPerFrame(a);
    if (xs.size() > 1 && ys.size() > 1) motion = {{xs.front(), ys.front()}, {xs.back(), ys.back()}};
    // Full size is the starting assumption, and each axis is overwritten on its own. If sx runs
    // from 100 to 150 and sy has one value, the result is {100, 100} and {150, 100}.
    scale = {{100, 100}, {100, 100}};
    if (sx.size() > 1) scale[0].first = sx.front(), scale[1].first = sx.back();
    if (sy.size() > 1) scale[0].second = sy.front(), scale[1].second = sy.back();
    FirstAndLast(r, rotation);
    FirstAndLast(a, opacity);
    return true;
  }

  bool HasAnimatableItem(const UIDRef& item) override {
    UIDRef found;
    // The item found is discarded; the caller learns only that there is one.
    return GetAnimatableItemRef(item, found);
  }
  // The namespace qualifier is needed here and in the next method: without it the name would
  // resolve to the member itself and the call would never end.
  UID GetItemSpreadUID(const UIDRef& item) override { return lumapage::GetItemSpreadUID(item); }
  UID GetDynamicEventOwnerUID(const UIDRef& item) override { return lumapage::GetDynamicEventOwnerUID(item); }
};

// What counts as the target of an item and which items an owner's timing may hold.
class DynamicTargetsFacade : public CKXUnknown<Facade::IDynamicTargetsFacade> {
 public:
  using CKXUnknown::CKXUnknown;

  UIDRef GetTarget(const UIDRef& item) override {
    // For an item that is a behavior this gives what the behavior acts on. An invalid answer means
    // there is no such target, and the item then stands for itself.
    const UID behaviorTarget = GetBehaviorTargetUID(item);
    return UIDRef{item.database, behaviorTarget.IsValid() ? behaviorTarget : item.uid};
  }
  KXString GetDisplayName(const UIDRef& item) override {
    Ref<IAnimationUtils> utils = UtilsBoss::QueryUtils<IAnimationUtils>();
    return utils ? utils->GetTargetDisplayName(GetTarget(item)) : KXString();
  }
  bool GetContainingState(const UIDRef& item, UIDRef& state) override {
    // The output is written in both cases, so after false it holds an invalid reference and not
    // the caller's earlier value.
    state = GetContainingMSOStateRef(item);
    return state.IsValid();
  }

  // The spread's dynamic content of that kind that may play in the owner's timing: what lies in the
  // owner's own state, or for the spread what lies in no state.
  // With master items, those of the master spreads drawn on the spread's pages come first; a UID
  // that two masters list is offered twice.
  bool CollectDynamicTargets(const UIDRef& owner, const std::int32_t& itemKind, std::vector<UID>& out,
                             bool includeMasterItems) override {
    out.clear();
    // The owner may be the spread itself, recognised by carrying the content manager; any other
    // owner is traced to its spread.
    const UID spread = Query<ISpreadDynamicContentMgr>(owner) ? owner.uid : lumapage::GetItemSpreadUID(owner);
    Ref<ISpreadDynamicContentMgr> content =
        spread.IsValid() ? Query<ISpreadDynamicContentMgr>(UIDRef{owner.database, spread}) : nullptr;
    if (!content) return false;
    // The spread's own items are read before the masters, because the master loop needs them to
    // skip UIDs already present. With own items {7, 9} and master items {5, 7} the candidates
    // become {5, 7, 9}.
    UIDList own(owner.database);
    content->GetItemsOfKind(itemKind, own);
    UIDList candidates(owner.database);
    if (includeMasterItems)
      for (const UIDRef& master : MastersShownOn(UIDRef{owner.database, spread})) {
        Ref<ISpreadDynamicContentMgr> masterContent = Query<ISpreadDynamicContentMgr>(master);
        UIDList items(owner.database);
        if (masterContent) masterContent->GetItemsOfKind(itemKind, items);
        for (UID item : items.Values())
          if (std::ranges::find(own.Values(), item) == own.Values().end()) candidates.push_back(item);
      }
    for (UID item : own.Values()) candidates.push_back(item);
    const UIDRef ownerState = GetContainingMSOStateRef(owner);
    const bool qualifies = OwnerQualifies(owner);
    const bool isSpread = owner.uid == spread;
    const bool isContainer = owner.database && owner.database->GetClass(owner.uid) == kMultiStateObjectClass;
    const UIDRef shownState = isContainer ? ActiveStateOf(owner) : UIDRef::gNull;
    // Four owners are told apart, and the order counts. An owner inside a state takes items of
    // that same state, even if it is itself a multi-state object. An ordinary page item outside
    // states takes all candidates. A multi-state object takes those of its active state, and the
    // spread takes those in no state.
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      const UIDRef state = GetContainingMSOStateRef(candidates.GetRef(i));
      bool stays = false;
      if (ownerState.IsValid())
        stays = state == ownerState;
      else if (!isSpread && !isContainer)
        stays = qualifies;
      else if (isContainer)
        stays = state.IsValid() && state == shownState;
      else
        stays = !state.IsValid();
      if (stays) out.push_back(candidates[i]);
    }
    // A state's timing may also play the multi-state object it lies in.
    UIDRef object;
    if (ownerState.IsValid() && qualifies && itemKind == std::int32_t(DynamicItemKind::kMSOState))
      if (auto states = UtilsBoss::QueryUtils<IMultiStateUtils>();
          states && states->FindEnclosing(owner, kMultiStateObjectClass, object))
        out.push_back(object.uid);
    // True means that the spread's content could be read; the list may still be empty.
    return true;
  }

 private:
  // Only a page item's timing plays other items; a multi-state object's own is its shown state's.
  static bool OwnerQualifies(const UIDRef& owner) {
    Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
    return tests && tests->IsPageItem(owner) && !tests->IsMultiStateObject(owner);
  }
  // The null answer makes a multi-state object collect nothing: the caller also requires a
  // candidate's state to be valid, so items in no state do not match it.
  static UIDRef ActiveStateOf(const UIDRef& object) {
    Ref<IMultiStateObject> states = Query<IMultiStateObject>(object);
    return states ? UIDRef{object.database, states->GetActiveState()} : UIDRef::gNull;
  }

  // The master spreads of what the walk over a spread reaches, each once, in the order reached.
  class MasterSpreadCollector final : public ICallback {
   public:
    explicit MasterSpreadCollector(std::vector<UIDRef>& masters) : masters_(masters) {}
    // Climbs to the root of the visited object's hierarchy and keeps it if it is a master spread.
    // Objects that belong to the document spread itself end at another root and are ignored.
    void Visit(const UIDRef& object) override {
      Ref<IHierarchy> hierarchy = Query<IHierarchy>(object);
      Ref<IHierarchy> top = hierarchy ? hierarchy->QueryRoot() : nullptr;
      if (!top || !Query<IMasterSpreadState>(top)) return;
      const UIDRef master = Query<IBoss>(top)->GetUIDRef();
      if (std::ranges::find(masters_, master) == masters_.end()) masters_.push_back(master);
    }

   private:
    // Refers to the caller's list, which must outlive the collector.
    std::vector<UIDRef>& masters_;
  };
  static constexpr std::int32_t kShownItems = ISpreadIterator::kPageItems | ISpreadIterator::kMasterItems;

  static std::vector<UIDRef> MastersShownOn(const UIDRef& spread) {
    std::vector<UIDRef> masters;
    Ref<ISpreadIterator> walk = CreateObject<ISpreadIterator>(kSpreadIteratorClass);
    MasterSpreadCollector collector(masters);
    if (walk) walk->Iterate(spread, &collector, kShownItems);
    return masters;
  }
};

}  // namespace

bool IsValueInRange(const double& value, const double& low, const double& high) {
  return low - 1e-8 <= value && value <= high + 1e-8;
}
bool IsSelfEventCode(const std::int32_t& code) { return code == kSelfClick || code == kSelfRollover; }

std::int32_t EventCodeToBehaviorEventID(std::int32_t code) {
  for (const EventRow& row : kEvents)
    if (row.code == code) return row.behaviorEvent;
  return kBehaviorNoEvent;
}
// Without the test against kBehaviorNoEvent, that id would match the first row and be reported as
// a page load. As written, 0x15604 gives kRollover and the no-event id gives kNoEvent.
std::int32_t BehaviorEventIDToEventCode(std::int32_t id) {
  for (const EventRow& row : kEvents)
    if (row.behaviorEvent == id && id != kBehaviorNoEvent) return row.code;
  return kNoEvent;
}
// An unknown code becomes "tmNv", which has no row in the table, so ScriptEnumToEventCode turns it
// back into kNoEvent.
ScriptID EventCodeToScriptEnum(std::int32_t code) {
  for (const EventRow& row : kEvents)
    if (row.code == code) return row.scriptEnum;
  return "tmNv"_id;
}
std::int32_t ScriptEnumToEventCode(const ScriptID& value) {
  for (const EventRow& row : kEvents)
    if (row.scriptEnum == value) return row.code;
  return kNoEvent;
}
std::int32_t ScriptEnumToAmAOMode(const ScriptID& value) { return IndexIn(kAnimateModes, value); }
ScriptID AmAOModeToScriptEnum(const std::int32_t& mode) {
  // The sign is tested before the cast, since a negative number would become a huge index. Mode 3
  // is past the end and gives "amFm".
  return mode >= 0 && mode < std::int32_t(kAnimateModes.size()) ? kAnimateModes[std::size_t(mode)]
                                                                : kAnimateModes[0];
}
std::int32_t ScriptEnumToEasing(const ScriptID& value) { return IndexIn(kEasings, value); }
ScriptID EasingToScriptEnum(const std::int32_t& easing) {
  return easing >= 0 && easing < std::int32_t(kEasings.size()) ? kEasings[std::size_t(easing)] : kEasings[0];
}

bool SetTrackKeyByScriptID(const ScriptID& property, std::uint32_t& mask, IAnimationData* data,
                           std::int32_t frame, const double& value) {
  const std::optional<AnimationTrack> track = FindTrack(property);
  if (!track || !data) return false;
  // The mask collects tracks over several calls, so the bit is added to what is there. It is set
  // before the frame is tested: a negative frame still marks the track although no key is written
  // and the answer is false.
  mask |= TrackInfo(*track).mask;
  return frame >= 0 && data->SetKey(*track, std::uint32_t(frame), value);
}

// Tries p3, then p2, and falls back to p1 without testing it, so the result can still coincide
// with p4. With p4 and p3 both at (10, 10) and p2 at (10, 4), the answer is p2.
KXPoint PickDistinctPoint(KXPoint p1, KXPoint p2, KXPoint p3, KXPoint p4) {
  // A difference on one axis is enough for two points to count as apart.
  auto apart = [&](KXPoint p) { return std::fabs(p.x - p4.x) >= 1e-8 || std::fabs(p.y - p4.y) >= 1e-8; };
  if (apart(p3)) return p3;
  if (apart(p2)) return p2;
  return p1;
}

LUMAPAGE_IMPLEMENTATION(AnimationUtils, kAnimationUtilsImpl.Get())
LUMAPAGE_IMPLEMENTATION(DynamicTargetsFacade, kDynamicTargetsFacadeImpl)

}  // namespace lumapage
