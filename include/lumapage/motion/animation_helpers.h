#pragma once
// Functions that the animation model shares with the exports, event timing, the facades and
// scripting: command wrappers, data bosses, engine motions of page items, path comparisons, the
// timing look-ups of page items and the script forms of animation values.

#include <cstdint>
#include <vector>

#include "lumapage/motion/animation_data.h"
#include "lumapage/motion/i_animation_core.h"
#include "lumapage/motion/i_animation_data.h"
#include "tessaryn/script.h"
#include "tessaryn/uid.h"

class IDataBase;

namespace lumapage {

class IDynamicEventTimingMgr;

// Commands for one item; each answers the global error code after processing.
ErrorCode ProcessUpdateAnimationCmd(const UIDRef& item, const IAnimationData* data, std::uint32_t mask);
ErrorCode ProcessAddAnimationCmd(const UIDRef& item, const IAnimationData* data, std::uint32_t mask);
ErrorCode ProcessRemoveAnimationCmd(const UIDRef& item);

// Copies the fields that the mask names through the target's setters.
bool CopyAnimationFieldsByMask(IAnimationAttributeData& target, const IAnimationData& source,
                               std::uint32_t mask);

Ref<IAnimationData> CreateAnimationDataObject();
Ref<IAnimationData> QueryAnimationDataCopy(const IAnimationAttributeData* attribute);
Ref<IAnimationData> CloneAnimationDataObject(const IAnimationData* source);

// The engine's interfaces on items, through their adornment lists.
void AddAnimationCoreInterfaces(const UIDList& items);
void RemoveAnimationCoreInterfaces(const UIDList& items);

enum ItemAnimationCoreFlags : std::uint32_t {
  kKeepPathForAnimateMode = 0x1,  // do not move the path for animate mode 2; reversing allowed
  kRebaseReferencePoint = 0x2,
  kReverseMotion = 0x4,
  kUntransformPath = 0x8,  // the item's path without its rotation, skew and scale
};
// The item's preset motion with the item's own values laid over it, or null.
Ref<IAnimationCore> BuildItemAnimationCore(const IKXUnknown* item, const std::int32_t* frameRate,
                                           std::uint32_t flags);
void ApplyPresetTracksToAnimationData(const UIDRef* preset, const AnimationDataPtr& record);
// Fractions of one box of the item to fractions of its other box; a flat extent keeps its value.
void RebaseReferencePoint(const IKXUnknown* item, KXPoint* point);
bool MotionPathDiffersFromItem(const UIDRef& item, const MotionPath& path);
bool KeyedPathPointsDifferFromItem(const UIDRef& item, const KeyedPathPoints& points);
bool GetAnimatableItemRef(const UIDRef& item, UIDRef& out);
UIDRef GetParentLinkedItemRef(const UIDRef& item);
UIDRef GetSoleDescendantRef(const UIDRef& item);
UIDRef GetSoleMediaItemRef(const UIDRef& item);

// Timing look-ups of page items.
enum class DynamicItemKind : std::int32_t {
  kNone = 0,
  kAnimated = 1,
  kMediaB = 2,  // host class 0x14F01
  kMediaA = 3,  // host class 0x14801
  kMSOState = 4,
  kFormField = 5,
};
UID GetItemSpreadUID(const UIDRef& item);
UID GetDynamicEventOwnerUID(const UIDRef& item);
UID GetLastChainMSOUID(const UIDRef& item);
UIDRef GetContainingMSOStateRef(const UIDRef& item);
bool IsItemInMSOState(const UIDRef& item);
void FilterUIDListByInterface(UIDList& list, InterfaceID iid);
bool IsEventKindAllowedForOwner(const UIDRef& owner, std::int32_t kind);
bool IsMediaOrMotionBehavior(const UIDRef& item);
UID GetBehaviorTargetUID(const UIDRef& item);
bool ClearBehaviorTarget(const UIDRef& behavior);
bool SetMediaBehaviorValue(const UIDRef& item, bool value);
ErrorCode ProcessItemTrueFlagCmd(const UIDRef& item);
bool ProcessItemFlagCmdForEach(const UIDList& items, bool flag);
std::int32_t GetBehaviorTriggerEvent(const UIDRef& behavior);
bool IsTargetOnSameOwner(const UIDRef& owner, const UIDRef& target, bool deep);
bool IsTargetInSameMSOStateAsOwner(const UIDRef& owner, const UIDRef& target);
DynamicItemKind GetDynamicItemKind(const UIDRef& item, bool* hasAnimation = nullptr);
void PruneInvalidTargetUIDs(IDataBase* database, std::vector<UID>& uids);
void PruneShowHideFieldTargets(const UIDRef& formField);
// The event kinds of the buttons' timing lists that play the item; true when there is one.
bool FindTimingReferencesToItem(const UIDRef& item, std::vector<std::int32_t>& kinds);

// Script forms of animation values. Each answers 0 or a script error; partial results are the
// caller's to drop.
ErrorCode GetPresetRefFromScriptData(IScriptRequestData* request, UIDRef& preset);
ErrorCode ValidateCustomPresetName(IScriptRequestData* request, KXString& name, bool required);
ErrorCode ReadMotionPathScriptValue(IScriptRequestData* request, MotionPath& path);
ErrorCode ReadKeyedPointsScriptValue(IScriptRequestData* request, KeyedPathPoints& points);
void MakeKeyedPointsScriptValue(const KeyedPathPoints& points, ScriptData::List& out);
void MakeMotionPathScriptValue(const MotionPath& path, ScriptData::List& out);
void PathPointToScriptData(const KXPathPoint& point, ScriptData::List& out);
// Every key of the track, or nothing when a key does not read.
void TrackToScriptData(const IAnimationData* source, AnimationTrack track, ScriptData::List& out);
struct TrackEntry {
  std::uint32_t frame;
  double value;
};
ErrorCode ScriptDataToTrack(ScriptID property, IScriptRequestData* request, std::vector<TrackEntry>& out);

// The motion property table.
void EnsureMotionPropertyTable();
void ClearMotionPropertyTable();
std::uint32_t GetMotionPropertyMask(const WideString& id);
void GetMotionPropertyScriptName(const WideString& id, WideString& out);
void GetMotionPropertyType(const WideString& id, WideString& out);

}  // namespace lumapage
