// The script forms of an animation's preset, path, keyed points and tracks.

#include <cmath>

#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/database.h"
#include "tessaryn/session.h"
#include "tessaryn/ui.h"

namespace lumapage {
namespace {

using namespace id_literals;

// A list of exactly three lists of exactly two numbers: anchor, left and right direction.
ErrorCode ScriptDataToPathPoint(const ScriptData& value, KXPathPoint& point) {
  ScriptData::List parts;
  if (value.GetList(parts) != kSuccess || parts.size() != 3) return kScriptWrongShapeError;
  // The order matches PathPointToScriptData, so a point written out reads back unchanged.
  // Coordinates are stored as they are read, so after an error the point may be half filled and
  // must be dropped, as both callers here do.
  KXPoint* targets[] = {&point.anchor, &point.left, &point.right};
  for (std::size_t i = 0; i < 3; ++i) {
    ScriptData::List xy;
    if (parts[i].GetList(xy) != kSuccess || xy.size() != 2) return kScriptWrongShapeError;
    if (xy[0].GetKXReal(targets[i]->x) != kSuccess || xy[1].GetKXReal(targets[i]->y) != kSuccess)
      return kScriptWrongShapeError;
  }
  return kSuccess;
}

// A missing property and a value that is not a list each return the error of the call that failed,
// not the wrong-shape error.
ErrorCode ReadList(IScriptRequestData* request, ScriptID id, ScriptData::List& out) {
  ScriptData value;
  if (ErrorCode error = request->ExtractRequestData(id, value); error != kSuccess) return error;
  return value.GetList(out);
}

}  // namespace

ErrorCode GetPresetRefFromScriptData(IScriptRequestData* request, UIDRef& preset) {
  ScriptData value;
  if (ErrorCode error = request->ExtractRequestData("Amps"_id, value); error != kSuccess) return error;
  // Scripts may pass the preset as an object or by name. An object without IBoss ends up as the
  // null reference and so as a wrong-shape error.
  if (value.IsObject()) {
    Ref<IBoss> boss = Query<IBoss>(value.QueryObject());
    preset = boss ? boss->GetUIDRef() : UIDRef::gNull;
  } else if (KXString name; value.GetKXString(name) == kSuccess) {
    Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IMotionPresetMgr> presets = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
    // FindPresetByUserName also matches the translated names of built-in presets, so a script can
    // use the name shown to the user.
    const std::int32_t index = presets ? FindPresetByUserName(*presets, name, true) : -1;
    if (index >= 0) preset = {presets->GetPresetDataBase(), presets->GetNthPresetUID(index)};
  }
  return preset == UIDRef::gNull ? kScriptWrongShapeError : kSuccess;
}

ErrorCode ValidateCustomPresetName(IScriptRequestData* request, KXString& name, bool required) {
  // Cleared first, so a failure before the value is read does not leave the caller's old name
  // behind.
  name = KXString();
  ScriptData value;
  if (request->ExtractRequestData("pnam"_id, value) != kSuccess)
    return required ? kScriptMissingValueError : kSuccess;
  if (value.IsEmpty()) return kSuccess;
  if (ErrorCode error = value.GetKXString(name); error != kSuccess) return error;
  // For an optional name, an empty string counts as no name given and skips the name check.
  if (name.IsEmpty() && !required) return kSuccess;
  Ref<IMotionPresetUtils> utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
  if (!utils) return kFailure;
  const ErrorCode checked = utils->CheckPresetName(utils->GetMotionPresetMgr(nullptr).get(), name);
  // Only a clash with an existing custom preset is open to a decision by the user; success and the
  // other errors are returned at once.
  if (checked != kCustomPresetExistsError) return checked;
  IScriptEngine* engine = request->GetRequestContext().QueryScriptEngine();
  // A script that may not show dialogs cannot ask, so the clash becomes an error.
  if (!engine || !engine->AllowsUserInteraction()) return kReservedPresetNameError;
  const int answer = CAlert::ModalAlert(KXString::Translated("kMotion_CustomPresetNameAlreadyExistsError"),
                                        KXString::Translated("OK"), KXString::Translated("Cancel"), {}, 2, 2);
  // Button 2 is Cancel. Another answer returns success although the name exists, which tells the
  // caller that the user agreed to it.
  return answer == 2 ? kCancel : kSuccess;
}

ErrorCode ReadMotionPathScriptValue(IScriptRequestData* request, MotionPath& path) {
  ScriptData::List value;
  if (ErrorCode error = ReadList(request, "AmPp"_id, value); error != kSuccess) return error;
  // Cleared only once the value is known to be a list; before that, an error leaves the caller's
  // path as it was.
  path.clear();
  ScriptData::List points;
  // A malformed value must not pass as an empty path, which would wipe the item's.
  if (value.empty() || value[0].GetList(points) != kSuccess) return kScriptWrongShapeError;
  // The value is a list of points followed by an optional flag. Without the flag the path counts
  // as open.
  bool open = true;
  if (value.size() > 1) value[1].GetBoolean(open);
  ErrorCode result = kSuccess;
  for (const ScriptData& entry : points) {
    KXPathPoint point;
    // A bad point ends the loop but not the function: path keeps the points before it, so it is
    // meaningful only when the result is success.
    if ((result = ScriptDataToPathPoint(entry, point)) != kSuccess) break;
    path.push_back(point);
  }
  // A closed path is stored by repeating its first point: A, B, C becomes A, B, C, A. A path that
  // already ends where it starts gets no second copy.
  if (!open && !path.empty() && path.back() != path.front()) path.push_back(path.front());
  return result;
}

ErrorCode ReadKeyedPointsScriptValue(IScriptRequestData* request, KeyedPathPoints& points) {
  ScriptData::List value;
  if (ErrorCode error = ReadList(request, "AmPh"_id, value); error != kSuccess) return error;
  points.clear();
  for (const ScriptData& entry : value) {
    ScriptData::List pair;
    std::int32_t frame = 0;
    KXPathPoint point;
    // Each entry needs a frame of zero or more and a point; values beyond the second are ignored.
    if (entry.GetList(pair) != kSuccess || pair.size() < 2 || pair[0].GetInt32(frame) != kSuccess ||
        frame < 0)
      return kScriptWrongShapeError;
    if (ErrorCode error = ScriptDataToPathPoint(pair[1], point); error != kSuccess) return error;
    // When a frame occurs twice, the later entry replaces the earlier one.
    points[std::uint32_t(frame)] = point;
  }
  return kSuccess;
}

void PathPointToScriptData(const KXPathPoint& point, ScriptData::List& out) {
  // Appends three pairs to out without clearing it, so callers pass an empty list for each point.
  for (const KXPoint& p : {point.anchor, point.left, point.right})
    out.push_back(ScriptData(ScriptData::List{ScriptData(KXReal(p.x)), ScriptData(KXReal(p.y))}));
}

void MakeKeyedPointsScriptValue(const KeyedPathPoints& points, ScriptData::List& out) {
  for (const auto& [frame, point] : points) {
    ScriptData::List coordinates;
    PathPointToScriptData(point, coordinates);
    out.push_back(
        ScriptData(ScriptData::List{ScriptData(std::int32_t(frame)), ScriptData(std::move(coordinates))}));
  }
}

void MakeMotionPathScriptValue(const MotionPath& path, ScriptData::List& out) {
  // The points are gathered into one list, so out gains exactly two entries: that list and the
  // flag.
  ScriptData::List points;
  for (const KXPathPoint& point : path) {
    ScriptData::List coordinates;
    PathPointToScriptData(point, coordinates);
    points.push_back(ScriptData(std::move(coordinates)));
  }
  out.push_back(ScriptData(std::move(points)));
  // Written as open because a closed path already carries its repeated first point: A, B, C, A
  // reads back as the same four points.
  out.push_back(ScriptData(true));
}

void TrackToScriptData(const IAnimationData* source, AnimationTrack track, ScriptData::List& out) {
  if (!source) return;
  // Keys are collected apart from out, so a key that cannot be read leaves out untouched.
  ScriptData::List keys;
  for (std::int32_t i = 0; i < source->GetKeyCount(track); ++i) {
    std::uint32_t frame = 0;
    double value = 0;
    // Every key or none.
    if (!source->GetKeyAtIndex(track, i, frame, value)) return;
    keys.push_back(ScriptData(ScriptData::List{ScriptData(std::int32_t(frame)), ScriptData(KXReal(value))}));
  }
  out.insert(out.end(), keys.begin(), keys.end());
}

ErrorCode ScriptDataToTrack(ScriptID property, IScriptRequestData* request, std::vector<TrackEntry>& out) {
  ScriptData value;
  if (ErrorCode error = request->ExtractRequestData(property, value); error != kSuccess) return error;
  // The property ID itself selects the track; an ID that belongs to no track is reported as a
  // wrong shape.
  const std::optional<AnimationTrack> track = FindTrack(property);
  if (!track) return kScriptWrongShapeError;
  ScriptData::List entries;
  if (ErrorCode error = value.GetList(entries); error != kSuccess) return error;
  // Errors up to here leave the caller's entries alone. Later ones may leave part of the new list
  // behind, so use out only on success.
  out.clear();
  const AnimationTrackInfo& info = TrackInfo(*track);
  for (const ScriptData& entry : entries) {
    ScriptData::List pair;
    std::int32_t frame = 0;
    double number = 0;
    if (entry.GetList(pair) != kSuccess || pair.size() < 2 || pair[0].GetInt32(frame) != kSuccess)
      return kScriptWrongShapeError;
    // An entry with a negative frame is dropped without its value being checked, whereas
    // ReadKeyedPointsScriptValue refuses the whole list for one.
    if (frame < 0) continue;
    if (pair[1].GetKXReal(number) != kSuccess) return kScriptWrongShapeError;
    // NaN is outside every range.
    if (!(number >= info.min - 1e-8 && number <= info.max + 1e-8)) return kScriptOutOfRangeError;
    // The value is kept as given, not clamped: with a maximum of 1, 1.000000005 is within the
    // tolerance and is stored unchanged. Entries that share a frame are all kept, in script order.
    out.push_back({std::uint32_t(frame), number});
  }
  return kSuccess;
}

}  // namespace lumapage
