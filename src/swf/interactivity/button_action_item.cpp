/*
 * Translates a button's enabled behaviours into elements of the interactive description. Emit
 * walks the events in kEvents order and, within each event, the behaviours in the order the button
 * lists them. The behaviour's type selects the element, either through the small tables below or
 * through a branch of its own. A type that has no table row or branch writes nothing, and an
 * action whose target can't be resolved is dropped without failing the document.
 */
#include "button_action_item.h"

#include <algorithm>
#include <array>
#include <optional>

#include "element_scope.h"
#include "interactivity_manager.h"
#include "lumapage/naming.h"
#include "lumapage/public_utils.h"
#include "tessaryn/document.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"

namespace lumapage {

namespace {

// Pairs an event with the letter written as the "e" attribute of its actions. An event without a
// row in kEvents is never asked for, so its behaviours write nothing.
struct EventLetter {
  BehaviorEventID event;
  const char* letter;
};
// The order in which a button's events are written.
constexpr std::array kEvents{
    EventLetter{behavior_events::kRelease, "u"},  EventLetter{behavior_events::kPress, "d"},
    EventLetter{behavior_events::kRollover, "o"}, EventLetter{behavior_events::kRolloff, "x"},
    EventLetter{behavior_events::kFocus, "b"},    EventLetter{behavior_events::kBlur, "f"},
};

// These actions need no target: the element name alone tells the runtime where to go, so Emit adds
// nothing to the common attributes.
struct PageAction {
  BehaviorTypeID type;
  const char* element;
};
constexpr std::array kPageActions{
    PageAction{behavior_types::kFirstPage, "First"},
    PageAction{behavior_types::kLastPage, "Last"},
    PageAction{behavior_types::kNextPage, "Next"},
    PageAction{behavior_types::kPreviousPage, "Previous"},
};

// A stop-all action is recognised by type and operation together. The type finds the row, and a
// behaviour of that type with a different operation writes nothing here.
struct StopAllAction {
  BehaviorTypeID type;
  BehaviorOperation operation;
  const char* target;
};
constexpr std::array kStopAllActions{
    StopAllAction{behavior_types::kVideo, BehaviorOperation::kStopAll, "Video"},
    StopAllAction{behavior_types::kSound, BehaviorOperation::kPlayFromPoint, "Sound"},
    StopAllAction{behavior_types::kMotion, BehaviorOperation::kStopAll, "Motion"},
};

// The behaviour's destination lies in the document the button belongs to.
bool IsDestinationInDocument(const IBehavior& behavior, IDataBase* database) {
  if (!database) return false;
  std::optional<TsFile> file = database->GetSysFile();
  // Without a file of its own the document can't be compared with any path, so even an empty
  // destination path is refused.
  if (!file) return false;
  const KXString path = behavior.GetDestinationDocumentPath();
  // An empty path means the destination names no other document.
  return path.empty() || path.IsEqual(FileUtils::SysFileToKXString(*file));
}

// The page a destination names, when it is a page destination.
std::optional<UID> DestinationPage(IDataBase* database, UID destination) {
  std::optional<HyperlinkDestination> resolved = GetHyperlinkDestination(database, destination);
  // Destinations of other kinds carry no page, and Emit then leaves the action out.
  if (!resolved || resolved->kind != kGoToPage) return std::nullopt;
  return resolved->destination.uid;
}

void WriteGoTo(IXMLOutStream& out, Attributes& attributes, std::optional<std::uint32_t> frame) {
  // No frame means that the page isn't part of the movie, so there is nothing to go to and the
  // element is omitted.
  if (frame) WriteEmptyElement(out, "GoTo", attributes.Int("i", *frame));
}

}  // namespace

ErrorCode ButtonActionActiveItem::Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) {
  Ref<IBehaviorList> behaviors = Query<IBehaviorList>(button_);
  if (!behaviors) return kSuccess;
  IDataBase* database = button_.database;
  // The document's root holds the page list, which only the go-to-page branch uses. A missing list
  // drops those actions and leaves the others alone.
  Ref<IPageList> pages = Query<IPageList>(UIDRef{database, database->GetRootUID()});

  for (const EventLetter& event : kEvents) {
    for (UID uid : behaviors->GetBehaviorsOf(event.event)) {
      Ref<IBehavior> behavior = Query<IBehavior>(UIDRef{database, uid});
      if (!behavior || !behavior->IsEnabled()) continue;
      // Built afresh for each behaviour, because the branches append their own attributes to it.
      Attributes attributes;
      attributes.Int("f", frame_).Text("t", identifier_).Text("e", event.letter);
      const BehaviorTypeID type = behavior->GetType();

      if (auto page = std::ranges::find(kPageActions, type, &PageAction::type); page != kPageActions.end()) {
        WriteEmptyElement(out, page->element, attributes);
      } else if (type == behavior_types::kGoToURL) {
        WriteEmptyElement(out, "URL", attributes.Text("u", behavior->GetURL()));
      } else if (auto stop = std::ranges::find(kStopAllActions, type, &StopAllAction::type);
                 stop != kStopAllActions.end()) {
        // The row was found by type alone, so the operation still has to be compared.
        if (behavior->GetOperation() == stop->operation)
          WriteEmptyElement(out, "StopAll", attributes.Text("sat", stop->target));
      } else if (type == behavior_types::kShowHideFields) {
        const std::vector<FieldVisibility> fields = behavior->GetFieldVisibility();
        // Tested before the scopes open, since an opened scope always leaves its element in the
        // document.
        if (fields.empty()) continue;
        ElementScope show(out, "Show", attributes);
        ElementScope list(out, "Fields");
        for (const FieldVisibility& field : fields) {
          // State 1 shows the field ("s") and state 0 hides it ("h"); a field in any other state
          // is left out.
          if (field.state != 0 && field.state != 1) continue;
          WriteEmptyElement(out, "Field",
                            Attributes()
                                .Text("v", field.state == 1 ? "s" : "h")
                                .Text("n", AppendUIDToName("Btn", UIDRef{database, field.field})));
        }
      } else if (type == behavior_types::kGoToDestination) {
        if (!IsDestinationInDocument(*behavior, database)) continue;
        if (std::optional<UID> page = DestinationPage(database, behavior->GetDestinationUID()))
          WriteGoTo(out, attributes, manager.FrameOfPage(*page));
      } else if (type == behavior_types::kGoToPage) {
        const std::int32_t index = behavior->GetPageIndex();
        // Page indexes start at 0: in a document of three pages, 2 is the last page and 3 is
        // rejected.
        if (!pages || index < 0 || index >= pages->GetPageCount()) continue;
        WriteGoTo(out, attributes, manager.FrameOfPage(pages->GetNthPageUID(index)));
      }
    }
  }
  return kSuccess;
}

}  // namespace lumapage
