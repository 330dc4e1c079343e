// Command wrappers, data bosses, the engine motion of a page item and small path helpers.

#include "lumapage/motion/animation_helpers.h"

#include <cmath>

#include "lumapage/motion/i_glowsmith_data.h"
#include "lumapage/motion/i_motion_preset.h"
#include "lumapage/motion/motion_drawing.h"
#include "tessaryn/command.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// Runs animation edits on page items and rebuilds the motion an item plays. Edits go through
// ProcessAnimationCommand, which copies data into a command, points it at one item and runs it. In
// the other direction, BuildItemAnimationCore starts from the item's preset, overlays the item's
// own values and then adjusts frame rate, path and direction, while
// ApplyPresetTracksToAnimationData copies a preset's motion into a data record. The remaining
// functions compare paths and walk the hierarchy, and GetAnimatableItemRef builds on those walks
// to decide whether an item may be animated.
ErrorCode ProcessAnimationCommand(ClassID boss, const UIDRef& item, const IAnimationData* data,
                                  std::uint32_t mask) {
  Ref<ICommand> command = CmdUtils::CreateCommand(boss);
  if (!command) return kFailure;
  // Without data, as for a removal, the mask is not sent either. A command that lacks one of the
  // two interfaces is still processed, just without that part.
  if (data) {
    if (Ref<IAnimationCmdData> cmdData = Query<IAnimationCmdData>(command)) cmdData->SetUpdateMask(mask);
    if (Ref<IAnimationData> commandData = Query<IAnimationData>(command)) commandData->CopyFrom(data);
  }
  command->SetItemList(UIDList(item));
  CmdUtils::ProcessCommand(command);
  // The outcome is read from the global error state after processing, not from ProcessCommand.
  return ErrorUtils::KXGetGlobalErrorCode();
}

Ref<IMotionPresetUtils> PresetUtils() { return UtilsBoss::QueryUtils<IMotionPresetUtils>(); }

// An item without IBoss has no reference to give, so it yields the null reference.
UIDRef ItemRefOf(const IKXUnknown* item) {
  Ref<IBoss> boss = Query<IBoss>(item);
  return boss ? boss->GetUIDRef() : UIDRef::gNull;
}

}  // namespace

ErrorCode ProcessUpdateAnimationCmd(const UIDRef& item, const IAnimationData* data, std::uint32_t mask) {
  return ProcessAnimationCommand(kUpdateAnimationCmdBoss, item, data, mask);
}
ErrorCode ProcessAddAnimationCmd(const UIDRef& item, const IAnimationData* data, std::uint32_t mask) {
  return ProcessAnimationCommand(kAddAnimationCmdBoss, item, data, mask);
}
ErrorCode ProcessRemoveAnimationCmd(const UIDRef& item) {
  return ProcessAnimationCommand(kRemoveAnimationCmdBoss, item, nullptr, 0);
}

Ref<IAnimationData> CreateAnimationDataObject() { return CreateObject<IAnimationData>(kAnimationDataBoss); }

Ref<IAnimationData> QueryAnimationDataCopy(const IAnimationAttributeData* attribute) {
  return attribute ? attribute->CreateAnimationDataCopy() : nullptr;
}

// Copies through CopyFrom into a newly created object. Null comes back for a null source and when
// the object cannot be created, so callers must test the result.
Ref<IAnimationData> CloneAnimationDataObject(const IAnimationData* source) {
  if (!source) return nullptr;
  Ref<IAnimationData> clone = CreateAnimationDataObject();
  if (clone) clone->CopyFrom(source);
  return clone;
}

void AddAnimationCoreInterfaces(const UIDList& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    Ref<IAdornmentList> list = Query<IAdornmentList>(items.GetRef(i));
    if (!list) continue;
    // Asking first keeps a second call from registering the adornment twice.
    if (!list->HasAdornment(kMotionAdornmentBoss, 1)) list->AddAdornment(kMotionAdornmentBoss, 1);
    if (!list->HasHandleShape(kMotionPathHandleBoss, 2)) list->AddHandleShape(kMotionPathHandleBoss, 1);
  }
}

void RemoveAnimationCoreInterfaces(const UIDList& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const UIDRef item = items.GetRef(i);
    Ref<IAdornmentList> list = Query<IAdornmentList>(item);
    if (!list) continue;
    // A shader filter registers the same adornment: it stays while the item has bytecode.
    Ref<IGlowsmithData> shader = Query<IGlowsmithData>(item);
    const bool keepAdornment = shader && shader->HasBytecode();
    if (!keepAdornment && list->HasAdornment(kMotionAdornmentBoss, 1))
      list->RemoveAdornment(kMotionAdornmentBoss, 1);
    // The handle is decided apart from the adornment: it goes even when bytecode keeps the
    // adornment in place.
    if (list->HasHandleShape(kMotionPathHandleBoss, 2)) list->RemoveHandleShape(kMotionPathHandleBoss, 1);
  }
}

namespace {

// The item's own values laid over the preset's motion.
void OverlayItemValues(const IKXUnknown* item, IAnimationCore& core, const IAnimationData& data,
                       std::uint32_t flags) {
  core.SetDuration(data.GetDuration());
  // 4 is what ApplyPresetTracksToAnimationData records when the preset brings its own easing, so
  // the core's easing is left as the preset set it.
  if (data.GetEasing() != 4) core.SetEasing(std::uint32_t(data.GetEasing()));
  // Rebasing works on this local copy; the item's stored point does not change.
  KXPoint reference = data.GetReferencePoint();
  if (flags & kRebaseReferencePoint) RebaseReferencePoint(item, &reference);
  core.SetTransformationPoint(reference);

  // A stored path wins over keyed points. With neither, the preset's path is cleared instead of
  // showing through on an item that has none.
  MotionPath path;
  bool isPath = false;
  data.GetMotionPath(path, isPath);
  if (isPath && !path.empty()) {
    core.SetMotionPath(path);
  } else {
    KeyedPathPoints points;
    data.GetKeyedPathPoints(points);
    if (!points.empty())
      core.SetKeyedPathPoints(points);
    else
      core.ClearMotionPath();
  }

  for (const AnimationTrackInfo& info : kAnimationTracks) {
    // A track for which the item has no keys is reset, not skipped.
    const std::int32_t n = data.GetKeyCount(info.track);
    if (n == 0) {
      core.ResetTrack(info.track);
      continue;
    }
    // The item's keys go in first: removing first could empty a property that then takes no key.
    for (std::int32_t i = 0; i < n; ++i) {
      std::uint32_t frame = 0;
      double value = 0;
      if (data.GetKeyAtIndex(info.track, i, frame, value)) core.SetKeyAtFrame(info.track, frame, value);
    }
    // Drops keys that only the preset had, going from the last index down so that a removal does
    // not shift the keys still to be visited. With preset keys at 0, 10 and 24 and item keys at 0
    // and 24, only 10 is removed. The value read into own is not used, just whether the item has a
    // key at that frame.
    for (std::uint32_t i = core.GetKeyCount(info.track); i-- > 0;) {
      std::uint32_t frame = 0;
      double value = 0, own = 0;
      if (core.GetKey(info.track, i, frame, value) && !data.GetValueOfKey(info.track, frame, own))
        core.RemoveKeyAtFrame(info.track, frame);
    }
  }
}

// The item's path without the item's own rotation, skew and scale.
void UntransformPath(const UIDRef& item, const IAnimationAttributeData& attribute, IAnimationCore& core) {
  MotionPath path;
  bool isPath = false;
  // An item without a path leaves the core as it is.
  if (!attribute.GetMotionPath(path, isPath)) return;
  Ref<ITransform> transform = Query<ITransform>(item);
  if (!transform) return;
  const KXMatrix m = transform->GetInnerToParentMatrix();
  // A scale close to zero has no usable inverse, so 1 stands in for it: a scale of 2 gives 0.5, a
  // scale of 0 gives 1.
  const double sx = std::fabs(m.GetXScale()) < 1e-8 ? 1 : 1 / m.GetXScale();
  const double sy = std::fabs(m.GetYScale()) < 1e-8 ? 1 : 1 / m.GetYScale();
  KXMatrix n;
  // Only rotation, skew and scale are undone; the translation of m is not carried into n.
  n.Rotate(-m.GetRotationAngle());
  n.SkewHorizontal(-m.GetXSkewAngle());
  n.Scale(sx, sy);
  if (n.IsIdentity()) return;
  // The points come from the attribute, not from the core, so the result replaces whatever path
  // the core was given earlier.
  for (KXPathPoint& point : path) point.TransformPoints(n);
  core.SetMotionPath(path);
}

}  // namespace

// Returns null when the item has no animation or no core can be made. A null frameRate leaves the
// core's rate alone.
Ref<IAnimationCore> BuildItemAnimationCore(const IKXUnknown* item, const std::int32_t* frameRate,
                                           std::uint32_t flags) {
  Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(item);
  if (!attribute || !attribute->HasAnimation()) return nullptr;
  const UIDRef itemRef = ItemRefOf(item);
  const UID presetUID = attribute->GetPresetUID();
  // The preset is looked up in the item's own database. Without a preset UID the null reference is
  // passed on, and the core made for it becomes the base.
  const UIDRef preset = presetUID != kInvalidUID ? UIDRef{itemRef.database, presetUID} : UIDRef::gNull;
  Ref<IMotionPresetUtils> utils = PresetUtils();
  Ref<IAnimationCore> core = utils ? utils->CreatePresetAnimationCore(preset) : nullptr;
  if (!core) return nullptr;

  // Without custom values the preset's motion stands as it is, apart from the adjustments below.
  if (attribute->HasCustom())
    if (Ref<IAnimationData> own = attribute->CreateSharedAnimationData())
      OverlayItemValues(item, *core, *own, flags);
  // A rate of 24 needs no change. For another rate the duration is set after the rate, so the
  // item's own duration stands whatever the rate change did to it.
  if (frameRate && *frameRate != 24) {
    core->SetFrameRate(*frameRate);
    core->SetDuration(attribute->GetDuration());
  }
  // Has to come before the move or reversal, because setting the path afterwards would overwrite
  // their result.
  if (flags & kUntransformPath) UntransformPath(itemRef, *attribute, *core);
  // Mode 2 takes precedence: when it moves the path, kReverseMotion is ignored. With
  // kKeepPathForAnimateMode set, the mode is not looked at and kReverseMotion decides.
  if (!(flags & kKeepPathForAnimateMode) && attribute->GetAnimateMode() == 2)
    core->MovePathEndToStart();
  else if (flags & kReverseMotion)
    core->Reverse();
  return core;
}

void ApplyPresetTracksToAnimationData(const UIDRef* preset, const AnimationDataPtr& record) {
  // Nothing here clears the record first, so pass a fresh one if it must hold the preset's motion
  // alone.
  if (!preset || !record) return;
  Ref<IMotionPresetUtils> utils = PresetUtils();
  Ref<IAnimationCore> core = utils ? utils->CreatePresetAnimationCore(*preset) : nullptr;
  if (!core) return;
  record->SetDuration(core->GetDuration());
  record->SetFrameRate(core->GetFrameRate());
  record->SetReferencePoint(core->GetTransformationPoint());
  // Marks the easing as the preset's own; OverlayItemValues then leaves the core's easing
  // untouched when it meets this value.
  if (core->HasEasing()) record->SetEasing(4);

  MotionPath path;
  bool isPath = false;
  core->GetMotionPath(path, &isPath);
  // Keyed points are tried only when the core reports no path, not when it reports an empty one.
  if (isPath) {
    if (!path.empty()) record->SetMotionPath(path);
  } else {
    KeyedPathPoints points;
    if (core->GetKeyedPathPoints(points) && !points.empty()) record->SetKeyedPathPoints(points);
  }
  for (const AnimationTrackInfo& info : kAnimationTracks) {
    for (std::uint32_t i = 0; i < core->GetKeyCount(info.track); ++i) {
      std::uint32_t frame = 0;
      double value = 0;
      if (core->GetKey(info.track, i, frame, value)) record->SetKey(info.track, frame, value);
    }
  }
}

void RebaseReferencePoint(const IKXUnknown* item, KXPoint* point) {
  Ref<IGeometry> geometry = Query<IGeometry>(item);
  if (!geometry || !point) return;
  // The point is a fraction of the first box and becomes a fraction of the second. With left 10
  // and width 100 in the first, left 0 and width 200 in the second, x = 0.5 lies at 60 and becomes
  // 60 / 200 = 0.3.
  const KXRect a = geometry->GetInnerBounds();
  const KXRect b = geometry->GetBoundingBox(KXMatrix());
  if (a == b) return;
  // A flat extent in the second box keeps its coordinate.
  if (b.Width() != 0) point->x = ((a.left - b.left) + a.Width() * point->x) / b.Width();
  if (b.Height() != 0) point->y = ((a.top - b.top) + a.Height() * point->y) / b.Height();
}

bool MotionPathDiffersFromItem(const UIDRef& item, const MotionPath& path) {
  Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(item);
  // An item without animation attributes counts as not different.
  if (!attribute) return false;
  MotionPath own;
  bool isPath = false;
  // Only the points are compared; isPath is not consulted.
  attribute->GetMotionPath(own, isPath);
  return own != path;
}

bool KeyedPathPointsDifferFromItem(const UIDRef& item, const KeyedPathPoints& points) {
  Ref<IAnimationAttributeData> attribute = Query<IAnimationAttributeData>(item);
  if (!attribute) return false;
  if (attribute->HasMotionPath()) {
    // Keyed points of any kind differ from a stored path; none differ when the path is there.
    if (!points.empty()) return true;
    MotionPath own;
    bool isPath = false;
    attribute->GetMotionPath(own, isPath);
    return !own.empty();
  }
  KeyedPathPoints own;
  // Failing to read the item's points counts as no difference.
  if (!attribute->GetKeyedPathPoints(own)) return false;
  return own != points;
}

// A frame's: the frame that holds its parent, or the null reference; anything else's: itself.
UIDRef GetParentLinkedItemRef(const UIDRef& item) {
  if (!Query<IGraphicFrame>(item)) return item;
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
  Ref<IHierarchy> parent = hierarchy ? hierarchy->QueryParent() : nullptr;
  Ref<IDocumentUtils> utils = UtilsBoss::QueryUtils<IDocumentUtils>();
  // The search starts at the parent, so the item's own frame is not where it begins.
  auto frame = parent && utils ? Ref<IGraphicFrame>::Adopt(static_cast<IGraphicFrame*>(
                                     utils->QueryEnclosingFrame(parent.get(), IGraphicFrame::kDefaultIID)))
                               : nullptr;
  auto boss = frame ? Query<IBoss>(frame) : nullptr;
  return boss ? boss->GetUIDRef() : UIDRef::gNull;
}

UIDRef GetSoleDescendantRef(const UIDRef& item) {
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
  if (!hierarchy) return UIDRef::gNull;
  const UIDList found = hierarchy->GetDescendants(InterfaceID(0x1450A));
  // Several matches are treated like none, since no single one could be chosen.
  return found.size() == 1 ? found.GetRef(0) : UIDRef::gNull;
}

UIDRef GetSoleMediaItemRef(const UIDRef& item) {
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
  if (!hierarchy) return UIDRef::gNull;
  const InterfaceID media{0x14008};
  UIDList found = hierarchy->GetDescendants(media);
  if (found.size() == 1) {
    // Despite its name, `parent` is the hierarchy of the media item found, and parentOfFound is
    // its holder. The media item counts only as a direct child of the given item, which must be a
    // frame; one nested deeper gives the null reference.
    Ref<IHierarchy> parent = Query<IHierarchy>(found.GetRef(0));
    Ref<IHierarchy> parentOfFound = parent ? parent->QueryParent() : nullptr;
    if (parentOfFound && Query<IGraphicFrame>(parentOfFound) && parent->GetParentUID() == item.uid)
      return found.GetRef(0);
    return UIDRef::gNull;
  }
  if (found.empty()) {
    // With no media below the item, the frame around it is searched, so an item is matched with
    // the sole media item under the same frame.
    Ref<IHierarchy> parent = hierarchy->QueryParent();
    if (parent && Query<IGraphicFrame>(parent)) {
      found = parent->GetDescendants(media);
      if (found.size() == 1) return found.GetRef(0);
    }
  }
  return UIDRef::gNull;
}

bool GetAnimatableItemRef(const UIDRef& item, UIDRef& out) {
  // Cleared before any test, so a false result leaves the null reference in out.
  out = UIDRef::gNull;
  if (!item.database || item.uid == kInvalidUID || !item.database->IsValidUID(item.uid)) return false;
  Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
  if (!tests || !tests->CanBeAnimated(item) || tests->IsState(item)) return false;
  auto answer = [&](bool yes) {
    if (yes) out = item;
    return yes;
  };
  auto isMediaOfKind2 = [&](const UIDRef& m) {
    return m != UIDRef::gNull && GetDynamicItemKind(m) == DynamicItemKind::kMediaB;
  };
  Ref<IHierarchy> hierarchy = Query<IHierarchy>(item);
  const bool linked = Query<IGraphicFrame>(item) != nullptr;
  if (linked) {
    // A frame whose sole media item is of kind kMediaB is refused before its other content is
    // looked at.
    if (isMediaOfKind2(GetSoleMediaItemRef(item))) return answer(false);
    const UIDRef sole = GetSoleDescendantRef(item);
    // Without a single descendant of the kind sought, a frame qualifies only if no frame encloses
    // it.
    if (sole == UIDRef::gNull) return answer(GetParentLinkedItemRef(item) == UIDRef::gNull);
    // The sole descendant rules the frame out only when it is a media item and not also a page
    // item.
    return answer(tests->IsPageItem(sole) || !tests->IsMediaItem(sole));
  }
  // Items that are neither frames nor containers qualify here; a container is refused only for
  // sole media of kind kMediaB.
  if (!tests->IsContainer(item)) return answer(true);
  return answer(!isMediaOfKind2(GetSoleMediaItemRef(item)));
}

}  // namespace lumapage
