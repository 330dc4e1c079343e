// Writes the 47 built-in motion presets into a folder, one "<key>.xml" each, from the table below.
//
//   lumapage_motion_presets_gen FOLDER          write the files
//   lumapage_motion_presets_gen --plot FOLDER   also write one SVG of every preset's path and tracks
//
// Coordinates are points relative to the item's reference point, y downwards. Track times are
// fractions of the motion, so a preset keeps its shape at any length.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lumapage/animcore/vexal_animation_core.h"
#include "tessaryn/host_session.h"

namespace {

using AnimationCore::DataTypes::TimeValue;
using VexalMotion::CVexalAnimationCore;
using VexalMotion::MotionPathPoint;
namespace Mask = VexalMotion::Mask;

// Within a preset's list the keys run in rising time order, starting at 0 and ending at 1. The
// unit of `value` depends on the track that holds the list: alpha and scale count in percent, with
// 100 as fully opaque or natural size, and rotation counts in degrees.
struct Key {
  double at;  // fraction of the motion
  double value;
};
using Keys = std::vector<Key>;

// A path point: its anchor and the offsets of its incoming and outgoing handles.
struct PathPoint {
  double x, y;
  // Handles are offsets here, and Build adds the anchor to make them absolute. Left at zero, both
  // handles sit on the anchor itself, which is what the two points of Line rely on for a straight
  // flight.
  double inX = 0, inY = 0, outX = 0, outY = 0;
};
using Path = std::vector<PathPoint>;

// Build treats the values in two ways. Those up to kInOut are translated into an engine curve and
// a strength, while the larger ones are handed to the engine as curve numbers. A new enumerator
// must therefore stand on the right side of kInOut, and a number above it can't be picked freely.
enum class Easing : std::uint32_t {
  kNone = 0,     // constant speed
  kIn = 1,       // cubic, strength -100
  kOut = 2,      // cubic, strength 100
  kInOut = 3,    // dual cubic
  kBounce = 8,   // the engine's bounce curve
  kSpring = 10,  // an overshooting spring
  kSine = 11,    // a wave
  kDamped = 15,  // a wave that dies down
};

// The table fills this by position, so a field moved or inserted here shifts every row. An empty
// path or track means that the preset leaves that property alone, and rows may drop empty tracks
// at their end but must write {} for those in the middle.
struct Preset {
  std::string_view key;
  double seconds;
  Easing easing;
  Path path;
  Keys alpha, rotation, scaleX, scaleY, blur;
};

// A straight flight from (x, y) to the origin, or from the origin to (x, y).
Path Line(double x0, double y0, double x1, double y1) { return {{x0, y0}, {x1, y1}}; }

// Arcs through the given anchors whose handles rise `lift` above each span: hops of a bounce.
Path Hops(std::vector<std::pair<double, double>> anchors, std::vector<double> lifts) {
  // `lifts` needs one entry for each span, so one fewer than `anchors`; both handles of a span
  // take the same entry. In large-bounce the first span runs from x -300 to -100 with lift 300: a
  // third of it is 66.7, which puts the handles at (-233.3, -300) and (-166.7, -300). The lift is
  // negated because y grows downwards.
  Path path;
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    PathPoint p{anchors[i].first, anchors[i].second};
    // The first anchor has no span before it and the last none after it, so those handles stay at
    // zero and the index into `lifts` stays in range.
    if (i > 0) {
      const double dx = (anchors[i].first - anchors[i - 1].first) / 3;
      p.inX = -dx;
      p.inY = -lifts[i - 1];
    }
    if (i + 1 < anchors.size()) {
      const double dx = (anchors[i + 1].first - anchors[i].first) / 3;
      p.outX = dx;
      p.outY = -lifts[i];
    }
    path.push_back(p);
  }
  return path;
}

// A smooth curve through the anchors (handles along the neighbours' chord).
Path Smooth(std::vector<std::pair<double, double>> anchors) {
  Path path;
  for (std::size_t i = 0; i < anchors.size(); ++i) {
    PathPoint p{anchors[i].first, anchors[i].second};
    // An end anchor stands in for its missing neighbour, so its handle is a sixth of its single
    // span. A path that returns to its start, like dance, is still handled as open at both ends.
    const auto& prev = anchors[i > 0 ? i - 1 : i];
    const auto& next = anchors[i + 1 < anchors.size() ? i + 1 : i];
    // One sixth of the chord between the neighbours goes to each side, so the two handles lie on
    // one line and the curve has no corner. For the anchor (-40, -30) of dance the neighbours are
    // (0, 0) and (0, -50), which gives (0, -8.3): the incoming handle is at y -21.7 and the
    // outgoing one at -38.3.
    const double tx = (next.first - prev.first) / 6, ty = (next.second - prev.second) / 6;
    if (i > 0) p.inX = -tx, p.inY = -ty;
    if (i + 1 < anchors.size()) p.outX = tx, p.outY = ty;
    path.push_back(p);
  }
  return path;
}

// Every preset. Names say what the motion does; the table is the one place to change one.
const std::vector<Preset>& Presets() {
  // Built on the first call and kept until the program ends, so references to the rows and views
  // of their keys stay valid for the whole run.
  static const std::vector<Preset> presets = {
      {"appear", 0.5, Easing::kNone, {}, {{0, 0}, {0.02, 100}, {1, 100}}},
      {"disappear", 0.5, Easing::kNone, {}, {{0, 100}, {0.98, 100}, {1, 0}}},
      {"fade-in", 1, Easing::kNone, {}, {{0, 0}, {1, 100}}},
      {"fade-out", 1, Easing::kNone, {}, {{0, 100}, {1, 0}}},
      {"fly-in-bottom", 1, Easing::kOut, Line(0, 400, 0, 0)},
      {"fly-in-left", 1, Easing::kOut, Line(-400, 0, 0, 0)},
      {"fly-in-right", 1, Easing::kOut, Line(400, 0, 0, 0)},
      {"fly-in-top", 1, Easing::kOut, Line(0, -400, 0, 0)},
      {"fly-in-blur-bottom", 1, Easing::kOut, Line(0, 400, 0, 0), {}, {}, {}, {}, {{0, 40}, {1, 0}}},
      {"fly-in-blur-left", 1, Easing::kOut, Line(-400, 0, 0, 0), {}, {}, {}, {}, {{0, 40}, {1, 0}}},
      {"fly-in-blur-right", 1, Easing::kOut, Line(400, 0, 0, 0), {}, {}, {}, {}, {{0, 40}, {1, 0}}},
      {"fly-in-blur-top", 1, Easing::kOut, Line(0, -400, 0, 0), {}, {}, {}, {}, {{0, 40}, {1, 0}}},
      {"fly-out-bottom", 1, Easing::kIn, Line(0, 0, 0, 400)},
      {"fly-out-left", 1, Easing::kIn, Line(0, 0, -400, 0)},
      {"fly-out-right", 1, Easing::kIn, Line(0, 0, 400, 0)},
      {"fly-out-top", 1, Easing::kIn, Line(0, 0, 0, -400)},
      {"grow", 1, Easing::kInOut, {}, {}, {}, {{0, 100}, {1, 150}}, {{0, 100}, {1, 150}}},
      {"grow-big", 1, Easing::kInOut, {}, {}, {}, {{0, 100}, {1, 300}}, {{0, 100}, {1, 300}}},
      {"move-left", 1, Easing::kInOut, Line(0, 0, -200, 0)},
      {"move-right", 1, Easing::kInOut, Line(0, 0, 200, 0)},
      {"move-left-grow",
       1,
       Easing::kInOut,
       Line(0, 0, -200, 0),
       {},
       {},
       {{0, 100}, {1, 150}},
       {{0, 100}, {1, 150}}},
      {"move-left-shrink",
       1,
       Easing::kInOut,
       Line(0, 0, -200, 0),
       {},
       {},
       {{0, 100}, {1, 50}},
       {{0, 100}, {1, 50}}},
      {"move-right-grow",
       1,
       Easing::kInOut,
       Line(0, 0, 200, 0),
       {},
       {},
       {{0, 100}, {1, 150}},
       {{0, 100}, {1, 150}}},
      {"move-right-shrink",
       1,
       Easing::kInOut,
       Line(0, 0, 200, 0),
       {},
       {},
       {{0, 100}, {1, 50}},
       {{0, 100}, {1, 50}}},
      {"rotate180cw", 1, Easing::kInOut, {}, {}, {{0, 0}, {1, 180}}},
      {"rotate90cw", 1, Easing::kInOut, {}, {}, {{0, 0}, {1, 90}}},
      {"rotate180ccw", 1, Easing::kInOut, {}, {}, {{0, 0}, {1, -180}}},
      {"rotate90ccw", 1, Easing::kInOut, {}, {}, {{0, 0}, {1, -90}}},
      {"shrink", 1, Easing::kInOut, {}, {}, {}, {{0, 100}, {1, 50}}, {{0, 100}, {1, 50}}},
      {"spring-left", 1.5, Easing::kSpring, Line(0, 0, -200, 0)},
      {"spring-right", 1.5, Easing::kSpring, Line(0, 0, 200, 0)},
      {"zoom-in-2D", 1, Easing::kOut, {}, {{0, 0}, {1, 100}}, {}, {{0, 0}, {1, 100}}, {{0, 0}, {1, 100}}},
      {"zoom-out-2D", 1, Easing::kIn, {}, {{0, 100}, {1, 0}}, {}, {{0, 100}, {1, 0}}, {{0, 100}, {1, 0}}},
      {"large-bounce", 2, Easing::kNone, Hops({{-300, 0}, {-100, 0}, {40, 0}, {120, 0}}, {300, 150, 60})},
      {"med-bounce", 1.5, Easing::kNone, Hops({{-200, 0}, {-60, 0}, {30, 0}, {80, 0}}, {160, 80, 30})},
      {"small-bounce", 1, Easing::kNone, Hops({{-100, 0}, {-30, 0}, {15, 0}, {40, 0}}, {80, 40, 15})},
      {"multiple-bounce", 2, Easing::kNone,
       Hops({{-300, 0}, {-180, 0}, {-80, 0}, {0, 0}, {60, 0}, {100, 0}}, {200, 150, 100, 60, 25})},
      {"bounce-smoosh",
       1,
       Easing::kBounce,
       Line(0, -300, 0, 0),
       {},
       {},
       {{0, 100}, {0.4, 100}, {0.5, 130}, {0.6, 100}, {1, 100}},
       {{0, 100}, {0.4, 100}, {0.5, 70}, {0.6, 100}, {1, 100}}},
      {"dance",
       2,
       Easing::kNone,
       Smooth({{0, 0}, {-40, -30}, {0, -50}, {40, -30}, {0, 0}}),
       {},
       {{0, 0}, {0.25, -15}, {0.5, 0}, {0.75, 15}, {1, 0}}},
      {"flyin-pause-flyout", 3, Easing::kNone, Path{{-400, 0}, {0, 0}, {0, 0}, {400, 0}}},
      {"flyin-stop-flyout", 3, Easing::kNone, Path{{-400, 0}, {0, 0}, {0, 0}, {0, 0}, {400, 0}}},
      {"gallop",
       1.5,
       Easing::kNone,
       Hops({{-240, 0}, {-120, 0}, {0, 0}}, {60, 60}),
       {},
       {{0, 0}, {0.25, -10}, {0.5, 0}, {0.75, -10}, {1, 0}}},
      {"pulse",
       1,
       Easing::kSine,
       {},
       {},
       {},
       {{0, 100}, {0.5, 120}, {1, 100}},
       {{0, 100}, {0.5, 120}, {1, 100}}},
      {"smoke",
       2,
       Easing::kOut,
       Smooth({{0, 0}, {20, -60}, {-10, -120}, {10, -180}}),
       {{0, 100}, {1, 0}},
       {},
       {{0, 100}, {1, 200}},
       {{0, 100}, {1, 200}}},
      {"twirl",
       1,
       Easing::kInOut,
       {},
       {{0, 0}, {1, 100}},
       {{0, -720}, {1, 0}},
       {{0, 0}, {1, 100}},
       {{0, 0}, {1, 100}}},
      {"swoosh",
       1,
       Easing::kOut,
       Path{{-400, 100, 0, 0, 150, -150}, {0, 0, -100, 0, 0, 0}},
       {{0, 0}, {0.5, 100}, {1, 100}},
       {},
       {{0, 150}, {1, 100}},
       {{0, 70}, {1, 100}}},
      {"wave", 2, Easing::kNone, Smooth({{0, 0}, {50, -30}, {100, 0}, {150, 30}, {200, 0}}), {}, {}},
  };
  return presets;
}

// Build sets this rate on the core and FrameAt counts in it. The two must agree, or keys would
// land at other times than their fractions say.
constexpr double kFps = 24;

// The core's duration must be set before this is called, since the fraction is measured against
// it.
TimeValue FrameAt(const CVexalAnimationCore& core, double fraction) {
  // Frames count from 0, so fraction 1 is the last frame and not the one after it. In a motion of
  // 24 frames the last is 23, and fraction 0.5 gives 11.5, which rounds to frame 12. The lower
  // limit of 0 keeps a motion without whole frames from giving a negative frame.
  const std::int32_t last = std::max(0, core.GetDuration().ToWholeFrames() - 1);
  return TimeValue::FromFrame(std::int32_t(std::lround(fraction * last)), kFps);
}

// `mask` and `set` must name the same property: the first creates the keyframe and the second
// gives it its value. An empty list changes nothing, so Build can call this for tracks that a
// preset doesn't have.
void SetKeys(CVexalAnimationCore& core, const Keys& keys, std::uint32_t mask,
             bool (CVexalAnimationCore::*set)(TimeValue, double)) {
  for (const Key& key : keys) {
    const TimeValue t = FrameAt(core, key.at);
    // A keyframe may already be there, either from the core's own setup or from an earlier key
    // that rounded to the same frame. It is then reused, and the value set last is this key's.
    if (!core.HasKeyframeAtTime(mask, t)) core.AddKeyframesAtTime(mask, t);
    (core.*set)(t, key.value);
  }
}

void AddBlur(CVexalAnimationCore& core, const Keys& keys) {
  auto* filters = core.GetFiltersContainer();
  // Leaving before the container is added keeps the filter out of presets that have no blur track.
  if (!filters || keys.empty()) return;
  auto* blur = filters->AddContainer(u"Blur_Filter");
  // The new container gets its properties from the engine's own property table, picking the rows
  // that belong to this filter. They have to exist before the loop below asks for two of them by
  // id.
  for (const auto& row : VexalMotion::Properties())
    if (row.container == u"Blur_Filter") blur->AddProperty(WideString(row.id));
  // The filter just added is the last one, so its index is the count less one. Reading the count
  // before adding it would point one too low.
  const std::uint32_t index = core.GetFilterCount() - 1;
  core.ApplyBlurRanges(index);
  // The reset comes before the keyframes, so the preset's values are the last ones written.
  core.ResetFilter(blur);
  // Both axes get the same keys, which keeps the blur equally strong across and down.
  for (std::u16string_view id : {u"Blur_BlurX", u"Blur_BlurY"}) {
    auto* property = core.GetFilterBezierProperty(index, id);
    for (const Key& key : keys) {
      const TimeValue t = FrameAt(core, key.at);
      property->AddKeyframeAtTime(t);
      property->SetValueAtTime(t, key.value, false);
    }
  }
}

// The order of the steps matters: default properties come first, then the duration, because every
// key's frame is worked out from it, and then the tracks. The caller owns the result.
std::unique_ptr<CVexalAnimationCore> Build(const Preset& preset) {
  auto core = std::make_unique<CVexalAnimationCore>();
  core->SetFrameRate(kFps);
  core->BuildDefaultProperties();
  core->SetLanguage(u"en");
  core->SetName(WideString::FromUTF8(preset.key));
  // The duration is counted in ticks of the core's own time scale. With 1000 ticks to the second,
  // 1.5 seconds would be 1500; a fraction of a tick is cut off.
  const std::uint32_t scale = core->GetTimeScale();
  core->SetDuration(TimeValue(std::int32_t(preset.seconds * scale), scale), false);
  if (preset.easing != Easing::kNone) {
    // Gives the engine's curve number and strength. kIn and kOut share curve 1 and differ only in
    // the sign of the strength, kInOut becomes curve 5 with strength 50, and the rest keep their
    // own number, so kBounce gives {8, 0}.
    const auto [kind, strength] = [&]() -> std::pair<std::uint32_t, std::int32_t> {
      switch (preset.easing) {
        case Easing::kIn: return {1, -100};
        case Easing::kOut: return {1, 100};
        case Easing::kInOut: return {5, 50};
        default: return {std::uint32_t(preset.easing), 0};
      }
    }();
    std::uint32_t index = 0;
    // The second argument is true just for the easings numbered above kInOut. The index is used
    // only when the call reports success.
    if (core->AddTimeMap(kind, preset.easing > Easing::kInOut, strength, index))
      core->SetTimeMapIndexForAll(index);
  } else {
    core->AddDefaultTimeMap(0);
  }
  if (!preset.path.empty()) {
    std::vector<MotionPathPoint> points;
    // The engine takes absolute positions in the order incoming handle, anchor, outgoing handle.
    // The first point of swoosh, (-400, 100) with the outgoing offset (150, -150), gives (-400,
    // 100), (-400, 100) and (-250, -50).
    for (const PathPoint& p : preset.path)
      points.push_back({p.x + p.inX, p.y + p.inY, p.x, p.y, p.x + p.outX, p.y + p.outY});
    core->SetMotionPath(points);
  }
  if (!preset.alpha.empty()) {
    // The colour effect is chosen before its keys are set, and only for presets with an alpha
    // track, so the others carry no colour effect.
    core->SetColorEffect(u"Alpha_ColorXform");
    SetKeys(*core, preset.alpha, Mask::kAlpha, &CVexalAnimationCore::SetAlphaAmountAtTime);
  }
  SetKeys(*core, preset.rotation, Mask::kRotationZ, &CVexalAnimationCore::SetRotationZAtTime);
  SetKeys(*core, preset.scaleX, Mask::kScaleX, &CVexalAnimationCore::SetScaleXAtTime);
  SetKeys(*core, preset.scaleY, Mask::kScaleY, &CVexalAnimationCore::SetScaleYAtTime);
  AddBlur(*core, preset.blur);
  // The colour effect and the blur filter were added after the easing was first assigned, so the
  // map is assigned once more with everything in place.
  if (core->GetTimeMapCount() > 0) core->SetTimeMapIndexForAll(0);
  return core;
}

// One small picture per preset: the path sampled at every frame, dots at each frame.
void Plot(const std::vector<std::pair<std::string_view, std::unique_ptr<CVexalAnimationCore>>>& cores,
          const std::filesystem::path& file) {
  std::ofstream svg(file);
  const int columns = 6, cell = 220;
  // Rounds up, so a partly filled last row still gets its height: 47 presets in 6 columns give 52
  // / 6, which is 8 rows.
  const int rows = int((cores.size() + columns - 1) / columns);
  svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << columns * cell << "' height='" << rows * cell
      << "'>\n";
  for (std::size_t i = 0; i < cores.size(); ++i) {
    const auto& [key, core] = cores[i];
    const double half = cell / 2.0;
    const std::size_t row = i / columns, column = i % columns;
    // The motion's origin goes to the middle of its cell. Preset 7, counting from 0, is in row 1
    // and column 1, so its origin is at (330, 330).
    const double ox = double(column) * cell + half, oy = double(row) * cell + half;
    svg << "<text x='" << ox - half + 4 << "' y='" << oy - half + 14 << "' font-size='12'>" << key
        << "</text>\n";
    const TimeValue step = TimeValue::FrameDurationAtScale(core->GetTimeScale());
    std::vector<double> xs, ys, scales;
    core->GetMotionXProperty()->SampleValues(TimeValue(0, core->GetTimeScale()), core->GetDuration(), step,
                                             xs);
    core->GetMotionYProperty()->SampleValues(TimeValue(0, core->GetTimeScale()), core->GetDuration(), step,
                                             ys);
    // Positions are drawn at a quarter of their size, so a flight of 400 points takes 100 units
    // and stays inside the 110 between the middle and the edge of a cell. A frame without a y
    // sample is drawn at y 0.
    for (std::size_t f = 0; f < xs.size(); ++f)
      svg << "<circle cx='" << ox + xs[f] / 4 << "' cy='" << oy + (f < ys.size() ? ys[f] : 0) / 4
          << "' r='1.5'/>\n";
  }
  svg << "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  // The option is accepted only as the first of two arguments; the folder is the last argument in
  // both forms.
  const bool plot = argc == 3 && std::string_view(argv[1]) == "--plot";
  if (argc != 2 && !plot) {
    std::fprintf(stderr, "usage: lumapage_motion_presets_gen [--plot] FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder(argv[argc - 1]);
  std::filesystem::create_directories(folder);
  // The engine writes through the host's XML services.
  if (const host::Status started = host::Session::Start({}); !started) {
    std::fprintf(stderr, "the host did not start: %s\n", started.message.c_str());
    return 1;
  }
  // The cores are kept after their files are written because Plot samples them. The keys are views
  // into the table.
  std::vector<std::pair<std::string_view, std::unique_ptr<CVexalAnimationCore>>> cores;
  for (const Preset& preset : Presets()) {
    auto core = Build(preset);
    WideString text;
    if (!core->WriteXml(text)) {
      std::fprintf(stderr, "%.*s: the motion could not be written\n", int(preset.key.size()),
                   preset.key.data());
      host::Session::Stop();
      return 1;
    }
    // Each text is read into a fresh core, set up like the one that wrote it, before its file is
    // written. This checks that the engine accepts the text; it doesn't compare values.
    CVexalAnimationCore check;
    check.SetFrameRate(kFps);
    check.BuildDefaultProperties();
    if (!check.ReadXml(text, false)) {
      std::fprintf(stderr, "%.*s: the motion does not read back\n", int(preset.key.size()),
                   preset.key.data());
      host::Session::Stop();
      return 1;
    }
    // Binary mode keeps the line ends as the engine wrote them. The stream is a temporary, so the
    // file is closed at the end of this statement.
    std::ofstream(folder / (std::string(preset.key) + ".xml"), std::ios::binary) << text.ToUTF8();
    cores.emplace_back(preset.key, std::move(core));
  }
  if (plot) Plot(cores, folder / "presets.svg");
  // The cores go before the host stops. Left to the end of main, the vector would destroy them
  // after it.
  cores.clear();
  host::Session::Stop();
  return 0;
}
