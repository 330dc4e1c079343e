/*
 * Declares the item-free counterpart of the animation facade: no method names a page item, since
 * the current selection decides what is read or changed. Values come back through pointers,
 * leaving the return free to answer for the call itself. Tracks and events are plain integers
 * here, and lists of keys or events are read by asking for the count and then for each index.
 * Because the selection can change between calls, answers gathered earlier may not describe what a
 * later call acts on.
 */
#pragma once
// The selection suite through which panels read and edit the animation, preset and event timing of
// what the user has selected. The abstract selection forwards each call to the one concrete suite
// of the current selection: the layout selection's items, or the default selection when there is
// none.

#include <cstdint>
#include <map>
#include <vector>

#include "lumapage/motion/animation_data.h"
#include "tessaryn/file.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace lumapage {

// Shares 0x20522 with kSelectionDrawEventHandlerImpl, which is an ImplementationID and so a
// separate number space.
inline constexpr InterfaceID kAnimationAttributeSuiteIID{0x20522};
// One ASB number stands for the forwarding side, while Default and Layout have a CSB and an Ext
// number each, so a change to one concrete side usually needs a look at its twin.
inline constexpr ImplementationID kAnimationAttrSuiteASBImpl{0x20544};
inline constexpr ImplementationID kAnimationAttrSuiteDefaultCSBImpl{0x20545};
inline constexpr ImplementationID kAnimationAttrSuiteLayoutCSBImpl{0x20546};
inline constexpr ImplementationID kAnimationAttrSuiteDefaultExtImpl{0x20548};
inline constexpr ImplementationID kAnimationAttrSuiteLayoutExtImpl{0x20549};

// Tracks by number: 0 Alpha_Amount, 1 Rotation_Z, 2 Scale_X, 3 Scale_Y.
class IAnimationAttributeSuite : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kAnimationAttributeSuiteIID;

  virtual bool IsMultipleSelection() = 0;
  // A nil preset removes the animations.
  virtual ErrorCode ApplyPreset(const UIDRef& preset) = 0;
  virtual bool HasSelection() = 0;
  // Gives a bare UID, whereas ApplyPreset wants a UIDRef, so the result can't be handed straight
  // back to it.
  virtual bool GetPresetUID(UID* out) = 0;
  virtual bool HasTimingSelection() = 0;
  virtual bool GetPresetName(KXString* out) = 0;
  virtual bool IsOwnedByState(bool* several) = 0;
  // The return alone can't describe items that disagree; a caller that ignores `mixed` loses that
  // case.
  virtual bool HasAnimation(bool* mixed) = 0;
  virtual bool IsAnimationCustomized(bool* mixed) = 0;
  virtual void SetProxyVisible(bool visible) = 0;
  virtual bool IsProxyVisible() = 0;
  virtual bool GetItemName(KXString* out) = 0;
  virtual bool SetItemName(const KXString& name) = 0;
  virtual bool GetMinhFlag(bool* out) = 0;
  virtual bool SetMinhFlag(bool on) = 0;
  virtual bool GetAmHaFlag(bool* out) = 0;
  virtual bool SetAmHaFlag(bool on) = 0;
  virtual bool GetDuration(double* seconds) = 0;
  virtual bool SetDuration(const double& seconds) = 0;
  virtual bool SetPlayCount(const std::int32_t& count) = 0;
  virtual bool GetPlayCount(std::int32_t* out) = 0;
  virtual bool GetLoop(bool* out) = 0;
  virtual bool SetLoop(bool on) = 0;
  virtual bool GetAvailableEvents(std::vector<std::int32_t>* out) = 0;
  virtual bool CountSelectionEvents(std::int32_t* count) = 0;
  // Yields an event code of the kind that AddToEvent and RemoveFromEvent take, not a position;
  // removing an event can make indexes read earlier stale.
  virtual bool GetNthSelectionEvent(std::int32_t index, std::int32_t* event) = 0;
  virtual bool AddToEvent(const std::int32_t& event) = 0;
  virtual bool RemoveFromEvent(const std::int32_t& event) = 0;
  virtual bool IsRolloverEvent(const std::int32_t& event) = 0;
  virtual bool GetRolloverOption(const std::int32_t& event, bool* out) = 0;
  virtual bool SetRolloverOption(const std::int32_t& event, bool on) = 0;
  // An integer code; ScriptEnumToAmAOMode and AmAOModeToScriptEnum translate it for scripting, so
  // a new mode has to be known there too.
  virtual bool GetAmAOMode(std::int32_t* out) = 0;
  virtual bool SetAmAOMode(const std::int32_t& mode) = 0;
  virtual bool GetEasing(std::int32_t* out) = 0;
  virtual bool SetEasing(const std::int32_t& easing) = 0;
  virtual bool GetReferencePoint(KXPoint* out) = 0;
  virtual bool SetReferencePoint(const KXPoint& point) = 0;
  virtual bool GetMotionPath(MotionPath* out) = 0;
  virtual bool GetKeyedPathPoints(KeyedPathPoints* out) = 0;
  virtual bool SetMotionPath(const MotionPath& path) = 0;
  virtual bool SetKeyedPathPoints(const KeyedPathPoints& points) = 0;
  // Takes no argument and so speaks for the selection at the moment of the call; ask again right
  // before EditMotionPath instead of keeping the answer.
  virtual bool CanEditMotionPath() = 0;
  virtual bool EditMotionPath() = 0;
  virtual bool CanApplyPathToTarget() = 0;
  virtual bool ApplyPathToTarget() = 0;
  // Counts frames, the unit in which track keys are placed, where GetDuration gives seconds.
  virtual bool GetDurationFrames(std::int32_t* frames) = 0;
  virtual bool CountTrackKeys(const std::int32_t& track, std::int32_t* count) = 0;
  // `index` picks one of the keys and `frame` reports where it lies: with keys on frames 0, 12 and
  // 24 there are three indexes, but GetTrackValueAtKey is asked with 0, 12 or 24.
  virtual bool GetTrackKeyAtIndex(const std::int32_t& track, std::int32_t index, std::int32_t* frame,
                                  double* value) = 0;
  virtual bool GetTrackValueAtKey(const std::int32_t& track, std::int32_t frame, double* value) = 0;
  // Frame -1 is the last frame.
  virtual bool SetTrackKey(const std::int32_t& track, std::int32_t frame, const double& value) = 0;
  virtual bool RemoveTrackKey(const std::int32_t& track, std::int32_t frame) = 0;
  virtual bool ClearTrack(const std::int32_t& track) = 0;
  virtual bool CanSaveAsPreset() = 0;
  // Only a bool comes back; the facade's SaveAsPreset also hands out the new preset's reference
  // and an error code.
  virtual bool SaveAsPreset(const KXString& name) = 0;
  virtual bool CanExportPreset() = 0;
  virtual bool ExportPreset(const TsFile& file) = 0;
  virtual bool CanDeletePreset() = 0;
  virtual bool DeletePreset() = 0;

 protected:
  // Protected, so a holder of the interface pointer can't delete the object through it.
  ~IAnimationAttributeSuite() = default;
};

}  // namespace lumapage
