#pragma once
// The four keyed tracks of an animation. Every track operation, in the record, on the interfaces,
// in the commands, the engine wrapper, the facades and scripting, goes through this one table.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tessaryn/ids.h"

namespace lumapage {

// The fields that an animation update copies.
enum AnimationUpdateMask : std::uint32_t {
  kUpdatePreset = 0x1,
  kUpdateDuration = 0x2,
  kUpdateReferencePoint = 0x4,
  kUpdatePath = 0x8,
  kUpdateAlphaTrack = 0x10,
  kUpdateRotationTrack = 0x20,
  kUpdateScaleXTrack = 0x40,
  kUpdateScaleYTrack = 0x80,
  kUpdatePlayCount = 0x100,
  kUpdateEasing = 0x200,
  kUpdateLoop = 0x400,
  kUpdateAnimateMode = 0x800,
  kUpdateHideInitially = 0x1000,
  kUpdateHideAfter = 0x2000,
  kUpdateEverything = 0xFFFFFFFF,
};

enum class AnimationTrack : std::uint8_t { kAlpha = 0, kRotation = 1, kScaleX = 2, kScaleY = 3 };

struct AnimationTrackInfo {
  AnimationTrack track;
  std::u16string_view name;  // the engine's property id and the record's map key
  AnimationUpdateMask mask;
  ScriptID scriptID;
  double min, max;  // the range scripts may set
  double neutral;   // the value of an unanimated property: a list of just this is no motion
};

inline constexpr std::array<AnimationTrackInfo, 4> kAnimationTracks{{
    {AnimationTrack::kAlpha, u"Alpha_Amount", kUpdateAlphaTrack, FourCC{0x416D4F70} /*AmOp*/, 0, 100, 100},
    {AnimationTrack::kRotation, u"Rotation_Z", kUpdateRotationTrack, FourCC{0x416D5274} /*AmRt*/, -72000,
     72000, 0},
    {AnimationTrack::kScaleX, u"Scale_X", kUpdateScaleXTrack, FourCC{0x416D5378} /*AmSx*/, 0, 7200, 100},
    {AnimationTrack::kScaleY, u"Scale_Y", kUpdateScaleYTrack, FourCC{0x416D5379} /*AmSy*/, 0, 7200, 100},
}};

inline constexpr const AnimationTrackInfo& TrackInfo(AnimationTrack track) {
  return kAnimationTracks[std::size_t(track)];
}
inline constexpr std::optional<AnimationTrack> FindTrack(std::u16string_view name) {
  for (const auto& info : kAnimationTracks)
    if (info.name == name) return info.track;
  return std::nullopt;
}
inline constexpr std::optional<AnimationTrack> FindTrack(ScriptID scriptID) {
  for (const auto& info : kAnimationTracks)
    if (info.scriptID == scriptID) return info.track;
  return std::nullopt;
}

}  // namespace lumapage
