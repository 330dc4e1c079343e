/*
 * Settles the references that could not be followed while items were still being made, turning
 * ids, names and page numbers into UIDs. ResolveLater handles hyperlinks to anchors, then links to
 * pages, then the waiting settings of behaviors, and last the text threads, which end in the
 * making of the stories. It reads lists and maps gathered earlier by the reader, so it must run
 * after the last item has been added to them. A name that leads nowhere ends in Fail with the
 * place where it was written.
 */
#include <cmath>

#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {

UID DocumentReader::Labelled(const std::string& id, const std::string& place) {
  auto found = labels_.find(id);
  if (found == labels_.end()) Fail(place, fmt::format("no item has the id \"{}\"", id));
  return found->second;
}

UID DocumentReader::PageNumbered(double number, const std::string& place) {
  // Page numbers count from 1, so 3 gives pages_[2]. Fractions are refused, and with no pages
  // every number is; the index below is then in range.
  if (number != std::floor(number) || number < 1 || number > double(pages_.size()))
    Fail(place, fmt::format("there is no page {}", number));
  return pages_[std::size_t(number) - 1];
}

// What refers to ids and pages is settled once every item is made.
void DocumentReader::ResolveLater() {
  for (const auto& [hyperlink, name, place] : anchorLinks_) {
    auto anchor = anchors_.find(name);
    if (anchor == anchors_.end()) Fail(place, fmt::format("no anchor is named \"{}\"", name));
    auto link = Query<IHyperlink>(UIDRef{db_, hyperlink});
    // The link was made with its source already known; that is passed back unchanged and only the
    // destination is new.
    link->Set(link->GetSourceUID(), anchor->second);
  }
  for (const auto& [item, page, place, look] : pageLinks_)
    SetLinkLook(MakeHyperlink(db_, item, {}, PageNumbered(page, place)), look);
  // The order of entries matters: "state" and "point" look inside the behavior's target, so its
  // "target" entry has to come before them.
  for (const Later& entry : later_) {
    auto data = Query<IBehavior>(UIDRef{db_, entry.behavior});
    if (entry.what == "page") {
      data->SetPageIndex(Query<IPageList>(UIDRef{db_, db_->GetRootUID()})
                             ->GetPageIndex(PageNumbered(entry.number, entry.place)));
    } else if (entry.what == "target") {
      UID target = Labelled(entry.text, entry.place);
      // The id names the frame, but these behaviors act on the media item inside it.
      if (data->GetType() == behavior_types::kVideo || data->GetType() == behavior_types::kSound)
        target = MediaOf(target, entry.place);
      if ((data->GetType() == behavior_types::kGoToState ||
           data->GetType() == behavior_types::kGoToNextState ||
           data->GetType() == behavior_types::kGoToPreviousState) &&
          !Query<IMultiStateObject>(UIDRef{db_, target}))
        Fail(entry.place, fmt::format("\"{}\" is not a multi-state object", entry.text));
      data->SetState(target, data->GetStateNumber());
    } else if (entry.what == "state") {
      auto object = Query<IMultiStateObject>(UIDRef{db_, data->GetTargetUID()});
      UID state;
      // The loop does not stop at a match, so of several states with the same name the last one
      // counts. Navigation points below are matched in the same way.
      for (UID candidate : object->GetStatesInOrder())
        if (Query<IStateName>(UIDRef{db_, candidate})->GetStateName() == KXString::FromUTF8(entry.text))
          state = candidate;
      if (!state.IsValid()) Fail(entry.place, fmt::format("no state is named \"{}\"", entry.text));
      data->SetState(data->GetTargetUID(), object->GetStateNumberOf(state));
    } else if (entry.what == "point") {
      auto points = Query<INavigationPoints>(UIDRef{db_, data->GetTargetUID()});
      std::int32_t id = -1;
      for (const NavigationPoint& point : points->GetPoints())
        if (point.name == KXString::FromUTF8(entry.text)) id = point.id;
      if (id < 0) Fail(entry.place, fmt::format("no navigation point is named \"{}\"", entry.text));
      data->SetNavigationPointID(id);
    } else {
      // Each entry adds one field to the list already stored, so a behavior can show some fields
      // and hide others.
      auto fields = data->GetFieldVisibility();
      fields.push_back({Labelled(entry.text, entry.place), entry.what == "show" ? 1 : 0});
      data->SetFieldVisibility(fields);
    }
  }
  ResolveThreads();
}

UID DocumentReader::MediaOf(UID frame, const std::string& place) {
  auto graphic = Query<IGraphicFrame>(UIDRef{db_, frame});
  // A target that is not a graphic frame gets the invalid UID here and is meant to fail the media
  // check on the next line.
  UID content = graphic ? graphic->GetContentUID() : kInvalidUID;
  if (!Query<IMediaData>(UIDRef{db_, content})) Fail(place, "names no video, sound or swf item");
  return content;
}

// Each run's linked item, named by id, in the order the runs were read.
void DocumentReader::ResolveLinkedItems() {
  std::size_t next = 0;
  for (Frame& frame : frames_)
    for (Paragraph& paragraph : frame.paragraphs)
      for (TextRun& run : paragraph.runs)
        if (run.linkedItem == kLinkPending) {
          // `next` moves on only at a pending run, so the nth such run takes the nth entry.
          // Walking frames, paragraphs or runs in another order would link the wrong items; `at`
          // throws if the entries run out.
          const auto& [label, place] = linkedItems_.at(next++);
          run.linkedItem = Labelled(label, place);
        }
}

void DocumentReader::ResolveThreads() {
  // This comes first because MakeStory below is handed the paragraphs, whose runs must hold real
  // UIDs by then.
  ResolveLinkedItems();
  std::map<UID, const Frame*> byUID;
  std::map<UID, UID> previous;
  // Filled completely before any link is followed, as a frame may go on in one listed after it.
  // The pointers lead into `frames_`, which must not grow meanwhile.
  for (const Frame& frame : frames_) byUID[frame.uid] = &frame;
  for (const Frame& frame : frames_) {
    if (frame.next.empty()) continue;
    UID next = Labelled(frame.next, frame.place);
    auto found = byUID.find(next);
    if (found == byUID.end()) Fail(frame.place, fmt::format("\"{}\" is not a text frame", frame.next));
    if (found->second->hasText)
      Fail(frame.place, fmt::format("\"{}\" goes on a story: it has no paragraphs", frame.next));
    // `previous` maps a frame to the one before it. emplace does not insert a second entry for the
    // same key, which shows that two frames go on in one.
    if (!previous.emplace(next, frame.uid).second)
      Fail(frame.place, fmt::format("\"{}\" goes on two stories", frame.next));
  }
  for (const Frame& frame : frames_) {
    // Only the first frame of a thread makes a story. For A to B to C, the walk from A collects
    // all three, and B and C are skipped here; a frame on its own makes a thread of one.
    if (previous.contains(frame.uid)) continue;
    UIDList thread(db_);
    for (const Frame* at = &frame; at;) {
      if (thread.Contains(at->uid)) Fail(at->place, "the thread goes round in a circle");
      thread.push_back(at->uid);
      // The first loop has already looked up every `next`, so both lookups find an entry and
      // neither operator[] adds one.
      at = at->next.empty() ? nullptr : byUID[labels_[at->next]];
    }
    MakeStory(db_, frame.paragraphs, thread);
  }
  // In a closed ring such as A to B to A each frame has one before it, so none began a story
  // above. The missing story is how the ring is noticed.
  for (const auto& [next, before] : previous)
    if (!Query<ITextFrame>(UIDRef{db_, next})->GetStoryUID().IsValid())
      Fail(byUID[before]->place, "the thread goes round in a circle");
}

}  // namespace host::loader
