#pragma once
// The per-frame values of a motion as numbers, one property at a time, over the same frames as its
// "TsMotion" description: frame 0 to the last whole frame, one frame apart.

#include <cstdint>
#include <memory>
#include <vector>

#include "tessaryn/wide_string.h"

namespace lumapage {

class IAnimationCore;

class MotionPresetASWriter {
 public:
  // Holds the motion behind `core` while it lives; without one every answer is 0, false or empty.
  explicit MotionPresetASWriter(IAnimationCore* core);
  MotionPresetASWriter(const MotionPresetASWriter&) = delete;
  MotionPresetASWriter& operator=(const MotionPresetASWriter&) = delete;
  ~MotionPresetASWriter();

  std::uint32_t GetFrameCount() const;
  bool Is3D() const;
  bool HasTransformationPoint() const;
  bool GetTransformationPoint(double& x, double& y, double& z) const;
  // "Motion_X", "Rotation_Z", ...; true when at least one value came out.
  bool GetPropertyFrameValues(const WideString& id, std::vector<double>& out) const;

 private:
  struct Frames;
  std::unique_ptr<Frames> frames_;
};

}  // namespace lumapage
