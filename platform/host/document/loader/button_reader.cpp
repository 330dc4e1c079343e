/*
 * Turns the JSON description of a button into state contents, an outline and behaviours on a
 * button item that already exists. ReadButton is a coroutine, because the items inside its states
 * are read as nested reads, and it hands each action to ReadAction, which makes one behaviour.
 * Names of events, actions and operations are looked up in the tables at the top. Pages, targets,
 * points, states and fields that an action refers to are not looked up here: they are queued in
 * later_ with their place in the text, and DocumentReader::Load has them resolved once the spreads
 * are read.
 */
#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {
namespace {

constexpr std::pair<const char*, BehaviorEventID> kEvents[] = {
    {"press", behavior_events::kPress},       {"release", behavior_events::kRelease},
    {"rollover", behavior_events::kRollover}, {"rolloff", behavior_events::kRolloff},
    {"focus", behavior_events::kFocus},       {"blur", behavior_events::kBlur},
};
// "video" and "swf" give the same type, so code that tests the type treats them alike.
constexpr std::pair<const char*, BehaviorTypeID> kActions[] = {
    {"first-page", behavior_types::kFirstPage},
    {"last-page", behavior_types::kLastPage},
    {"next-page", behavior_types::kNextPage},
    {"previous-page", behavior_types::kPreviousPage},
    {"url", behavior_types::kGoToURL},
    {"page", behavior_types::kGoToPage},
    {"video", behavior_types::kVideo},
    {"swf", behavior_types::kVideo},
    {"sound", behavior_types::kSound},
    {"motion", behavior_types::kMotion},
    {"show-hide", behavior_types::kShowHideFields},
    {"go-to-state", behavior_types::kGoToState},
    {"next-state", behavior_types::kGoToNextState},
    {"previous-state", behavior_types::kGoToPreviousState},
};
// "reverse" and "play-from-point" share one value, so after the lookup they cannot be told apart;
// ReadOperation therefore checks the name first.
constexpr std::pair<const char*, BehaviorOperation> kOperations[] = {
    {"play", BehaviorOperation::kPlay},
    {"stop", BehaviorOperation::kStop},
    {"pause", BehaviorOperation::kPause},
    {"resume", BehaviorOperation::kResume},
    {"play-from-point", BehaviorOperation::kPlayFromPoint},
    {"stop-all", BehaviorOperation::kStopAll},
    {"reverse", BehaviorOperation::kPlayFromPoint},
};

}  // namespace

NestedRead<void> DocumentReader::ReadButton(Fields& fields, const UIDRef& button) {
  Fields states(fields.Need("states"), fields.At("states"));
  static constexpr std::pair<const char*, const char*> kStates[] = {
      {"up", "Normal"}, {"over", "Rollover"}, {"down", "Click"}};
  // Only "up" is required; "over" and "down" may be left out.
  if (!states.Has("up")) Fail(fields.At("states"), "\"up\" is missing");
  // Without "d" the button keeps the paths it already has.
  if (fields.Has("d"))
    Query<IPathGeometry>(button)->SetPaths(ParsePathText(fields.Text("d"), fields.At("d")),
                                           FillRule::kNonZero);
  // States are read in the table's order, up, over, down, whatever their order in the JSON.
  for (auto [key, name] : kStates)
    if (const JSONValue* items = states.Find(key))
      co_await ReadState(*items, states.At(key), button.uid, name);
  Query<IFormFieldState>(button)->SetHidden(fields.Boolean("hidden", false));
  if (const JSONValue* actions = fields.Find("actions")) {
    if (!actions->IsArray()) Fail(fields.At("actions"), "is not a list");
    const JSONElements list(*actions);
    for (std::size_t i = 0; i < list.size(); ++i) ReadAction(list[i], Index(fields.At("actions"), i), button);
  }
}

// The host numbers a sound's "stop all" as a video's "play from a point" and a motion's "reverse";
// each kind of action takes the names of its own operations only.
BehaviorOperation DocumentReader::ReadOperation(Fields& fields, BehaviorTypeID type) {
  const std::string name = fields.Text("operation", "play");
  const bool sound = type == behavior_types::kSound;
  // Works on the name, before the lookup merges names. The message needs only two kinds, because a
  // motion never fails this test.
  if ((name == "reverse" && type != behavior_types::kMotion) || (name == "play-from-point" && sound))
    Fail(fields.At("operation"),
         fmt::format("\"{}\" is no operation of a {} action", name, sound ? "sound" : "video"));
  const BehaviorOperation operation = Choose(name, kOperations, fields.At("operation"));
  // For a sound, "stop-all" is looked up as kStopAll and returned as kPlayFromPoint; for a video
  // it stays kStopAll.
  return sound && operation == BehaviorOperation::kStopAll ? BehaviorOperation::kPlayFromPoint : operation;
}

void DocumentReader::ReadAction(JSONValue value, const std::string& place, const UIDRef& button) {
  Fields fields(value, place);
  const BehaviorEventID event = Choose(fields.Text("on"), kEvents, fields.At("on"));
  const std::string action = fields.Text("do");
  const BehaviorTypeID type = Choose(action, kActions, fields.At("do"));
  // The behaviour exists from here on, before its other fields are read. If one of them fails, it
  // is left in the database, which BuildDocument closes on a failure.
  UID behavior = MakeBehavior(db_, button.uid, event, type);
  auto data = Query<IBehavior>(UIDRef{db_, behavior});
  data->SetEnabled(fields.Boolean("enabled", true));
  if (type == behavior_types::kGoToURL) data->SetURL(KXString::FromUTF8(fields.Text("url")));
  // Queued because the page may belong to a spread that has not been read yet.
  if (type == behavior_types::kGoToPage)
    later_.push_back({behavior, "page", fields.Number("page"), {}, fields.At("page")});
  // Show and hide actions are left out, since they name lists of fields instead of one target.
  const bool targeted = type == behavior_types::kVideo || type == behavior_types::kSound ||
                        type == behavior_types::kMotion || type == behavior_types::kGoToState ||
                        type == behavior_types::kGoToNextState || type == behavior_types::kGoToPreviousState;
  if (targeted) later_.push_back({behavior, "target", 0, fields.Text("target"), fields.At("target")});
  if (type == behavior_types::kVideo || type == behavior_types::kSound || type == behavior_types::kMotion)
    data->SetOperation(ReadOperation(fields, type));
  // Optional, and looked at only for videos.
  if (type == behavior_types::kVideo && fields.Has("point"))
    later_.push_back({behavior, "point", 0, fields.Text("point"), fields.At("point")});
  if (type == behavior_types::kMotion) data->SetReverseOnRollOff(fields.Boolean("reverseOnRollOff", false));
  if (type == behavior_types::kGoToState)
    later_.push_back({behavior, "state", 0, fields.Text("state"), fields.At("state")});
  if (type == behavior_types::kGoToNextState || type == behavior_types::kGoToPreviousState) {
    data->SetLoop(fields.Boolean("loop", false));
    data->SetStopAtEnd(fields.Boolean("stopAtEnd", false));
  }
  if (type == behavior_types::kShowHideFields) {
    // Each id becomes an entry of its own, with the key telling show from hide and a place that
    // points at the single list element, so a bad id can be reported exactly.
    for (const char* key : {"show", "hide"}) {
      const JSONValue* ids = fields.Find(key);
      if (!ids) continue;
      if (!ids->IsArray()) Fail(fields.At(key), "is a list of ids");
      const JSONElements list(*ids);
      for (std::size_t i = 0; i < list.size(); ++i)
        later_.push_back(
            {behavior, key, 0, Fields::AsText(list[i], Index(fields.At(key), i)), Index(fields.At(key), i)});
    }
  }
}

}  // namespace host::loader
