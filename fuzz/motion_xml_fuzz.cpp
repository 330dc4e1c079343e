// Motion XML from anywhere: reading it, and using what was read, must end cleanly.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_host.h"
#include "lumapage/animcore/vexal_animation_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!lumapage::fuzzing::StartHost()) return 0;
  using AnimationCore::DataTypes::TimeValue;
  VexalMotion::CVexalAnimationCore core;
  core.SetFrameRate(24);
  core.BuildDefaultProperties();
  core.AddDefaultTimeMap(0);
  const WideString text = WideString::FromUTF8(std::string_view(reinterpret_cast<const char*>(data), size));
  // The parity of the input's length picks the flag, so both settings are tried without spending a
  // byte of the XML.
  if (!core.ReadXml(text, size % 2 == 0)) return 0;
  const TimeValue end = core.GetDuration();
  std::vector<double> samples;
  if (auto* rotation = core.GetRotationZProperty()) {
    rotation->SetTimeMapIndex(0);
    // Samples the last 4000 ticks in steps of 1000, in the time scale of the duration just read. A
    // duration of 3000 ticks makes the range start at -1000, so times before zero are tried too.
    rotation->SampleValues(TimeValue::Subtract(end, TimeValue(4000, end.GetTimeScale())), end,
                           TimeValue(1000, end.GetTimeScale()), samples);
  }
  double x, y;
  core.PathManager().GetPositionAtTime(TimeValue(1500, end.GetTimeScale()), x, y);
  WideString written;
  core.WriteXml(written);
  return 0;
}
