// The navigation, URL, show/hide and stop-all actions of buttons.

#include "document/document_model.h"
#include "interactivity_test_util.h"
#include "lumapage/naming.h"
#include "support/test_host.h"
#include "tessaryn/host_database.h"
#include "tessaryn/interactive.h"
#include "tessaryn/media.h"

namespace lumapage::testing {
namespace {

// Nine actions on one button are expected to give eight elements: the jump to page 2 disappears
// because that page is not exported, and the one timed press action becomes a PlaySeq.
TEST_F(InteractivityTest, WritesEachKindOfButtonAction) {
  const std::filesystem::path folder = ScratchFolder() / "actions";
  // The contents are no real video or sound, so this test depends on the media not being decoded.
  WriteFile(folder / "clip.mp4", "video");
  WriteFile(folder / "tune.mp3", "sound");
  IDataBase* document = MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [
    {"pages": [{"items": [
      {"type": "rect", "id": "a", "x": 0, "y": 0, "width": 5, "height": 5},
      {"type": "rect", "id": "b", "x": 9, "y": 0, "width": 5, "height": 5},
      {"type": "video", "id": "clip", "file": "clip.mp4", "x": 10, "y": 10, "width": 80, "height": 60},
      {"type": "sound", "id": "tune", "file": "tune.mp3", "x": 100, "y": 10, "width": 10, "height": 10},
      {"type": "button", "id": "btn", "states": {"up": [{"type": "rect", "x": 0, "y": 50, "width": 9, "height": 9}]},
       "actions": [
         {"on": "blur", "do": "previous-page"},
         {"on": "focus", "do": "first-page"},
         {"on": "release", "do": "show-hide", "show": ["a"], "hide": ["b"]},
         {"on": "press", "do": "video", "target": "clip", "operation": "stop-all"},
         {"on": "press", "do": "video", "target": "clip", "operation": "play"},
         {"on": "press", "do": "sound", "target": "tune", "operation": "stop-all"},
         {"on": "press", "do": "motion", "target": "a", "operation": "stop-all"},
         {"on": "rollover", "do": "page", "page": 2},
         {"on": "rollover", "do": "page", "page": 1}]}]}]},
    {"pages": [{"items": []}]}]})",
                                     folder);
  ASSERT_TRUE(document);
  // Only the first spread is exported: a page action to the second writes nothing.
  UIDList first(document);
  first.push_back(Spreads(document)[0]);
  auto manager = Manager(first);
  // A frame is begun before the button is added, and the expected actions all carry its number as
  // f=1.
  manager->NextFrame();
  const UIDRef button = ItemByID(document, "btn");
  // AddButton returns the name that the actions carry as t=. It is copied out of the view so that
  // it does not depend on the storage behind it.
  const std::string t = std::string(manager->AddButton(button).view());
  Element app = Describe(*manager);
  // Child returns a pointer that is dereferenced below, so a description without actions has to
  // end the test here.
  ASSERT_TRUE(app.Child("Actions"));

  // The items to show or hide are expected under a "Btn" name with their UID appended, although
  // here they are plain rectangles. Using AppendUIDToName keeps the expectation independent of the
  // UIDs that the document hands out.
  auto name = [&](const char* id) { return AppendUIDToName("Btn", ItemByID(document, id)).GetUTF8String(); };
  std::vector<std::string> written;
  // The show and hide fields lie two levels below their action, inside a wrapper element whose own
  // name and attributes are not recorded.
  for (const Element& action : app.Child("Actions")->children) {
    written.push_back(action.name + " " + action.AttributeText());
    for (const Element& fields : action.children)
      for (const Element& field : fields.children) written.push_back("  " + field.AttributeText());
  }
  // The order follows the events and not the document: the release action leads although blur is
  // listed first there, and the timed sequence closes the list although it belongs to a press. A
  // stop-all names its kind of item in sat= and leaves out the target, since t= is the button.
  EXPECT_EQ(written, (std::vector<std::string>{
                         "Show f=1 t=" + t + " e=u",
                         "  v=s n=" + name("a"),
                         "  v=h n=" + name("b"),
                         "StopAll f=1 t=" + t + " e=d sat=Video",
                         "StopAll f=1 t=" + t + " e=d sat=Sound",
                         "StopAll f=1 t=" + t + " e=d sat=Motion",
                         "GoTo f=1 t=" + t + " e=o i=1",
                         "First f=1 t=" + t + " e=b",
                         "Previous f=1 t=" + t + " e=f",
                         // the press actions that play items are timed: one sequence plays them
                         "PlaySeq f=1 id=PI" + std::to_string(button.uid.Get()) + "_Seq_5 e=d" + " t=" + t,
                     }));
}

// A go-to-destination action goes to the page of a page destination of its own document, when that
// page is exported; a destination in another document, or one that is no page, writes nothing.
TEST_F(InteractivityTest, GoesToADestinationOnlyInsideItsOwnDocument) {
  const std::filesystem::path folder = ScratchFolder() / "destinations";
  std::filesystem::create_directories(folder);
  // The three links serve to make MakeDocument create destinations, which the button's actions
  // then borrow. The button itself starts without actions.
  IDataBase* loaded = MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [
    {"pages": [{"items": [
      {"type": "rect", "id": "to-second", "x": 0, "y": 0, "width": 5, "height": 5, "link": {"page": 2}},
      {"type": "rect", "id": "to-third", "x": 9, "y": 0, "width": 5, "height": 5, "link": {"page": 3}},
      {"type": "rect", "id": "to-web", "x": 19, "y": 0, "width": 5, "height": 5, "link": {"url": "http://x.org"}},
      {"type": "button", "id": "btn", "states": {"up": [{"type": "rect", "x": 0, "y": 50, "width": 9, "height": 9}]}}]}]},
    {"pages": [{"items": []}]}, {"pages": [{"items": []}]}]})",
                                   folder);
  ASSERT_TRUE(loaded);
  // Only a document with a file knows where its destinations lie.
  const std::filesystem::path stored = folder / "doc.vxd";
  ASSERT_TRUE(host::SaveDataBase(loaded, stored));
  // From here on the reopened document is used and not the one first made, so the ids given in the
  // description must survive the save.
  IDataBase* document = host::OpenDocument(stored).database;
  ASSERT_TRUE(document && document->GetSysFile());
  const KXString here = FileUtils::SysFileToKXString(*document->GetSysFile());

  // Follows the chain from the item to its hyperlink source, on to the hyperlink and then to the
  // destination, all by UIDs within the same document. It expects an item that has a link, as
  // nothing is checked on the way.
  auto destination = [&](const char* id) {
    const UID source = Query<IHyperlinkSourceRef>(ItemByID(document, id))->GetSourceUID();
    const UID hyperlink = Query<IHyperlinkSource>(UIDRef{document, source})->GetHyperlinkUID();
    return Query<IHyperlink>(UIDRef{document, hyperlink})->GetDestinationUID();
  };
  const UIDRef button = ItemByID(document, "btn");
  // The third entry uses the same destination as the first two, one that does exist in this
  // document, so nothing but the foreign path can be what rules it out.
  const std::pair<KXString, const char*> actions[] = {
      {KXString(), "to-second"},  // this document: frame 2
      {here, "to-second"},        // this document by its path: frame 2
      {KXString("/elsewhere/other.vxd"), "to-second"},
      {KXString(), "to-third"},  // a page that is not exported
      {KXString(), "to-web"},    // no page
  };
  for (const auto& [path, id] : actions) {
    // Five behaviours gather on the same button and event, and they must be in place before
    // AddButton is called below.
    const UID behaviour =
        host::MakeBehavior(document, button.uid, behavior_events::kRelease, behavior_types::kGoToDestination);
    Query<IBehavior>(UIDRef{document, behaviour})->SetDestination(path, destination(id));
  }

  // Two of the three spreads are exported, which leaves the page behind "to-third" without a
  // frame.
  UIDList exported(document);
  for (std::size_t i = 0; i < 2; ++i) exported.push_back(Spreads(document)[i]);
  auto manager = Manager(exported);
  manager->NextFrame();
  const std::string t(manager->AddButton(button).view());
  Element app = Describe(*manager);
  ASSERT_TRUE(app.Child("Actions"));
  std::vector<std::string> written;
  for (const Element& action : app.Child("Actions")->children)
    written.push_back(action.name + " " + action.AttributeText());
  // Of the five behaviours the first two remain, and they read alike: an empty path and the
  // document's own path mean the same thing, and page 2 is frame i=2.
  EXPECT_EQ(written,
            (std::vector<std::string>{"GoTo f=1 t=" + t + " e=u i=2", "GoTo f=1 t=" + t + " e=u i=2"}));
  host::CloseDocument(document);
}

}  // namespace
}  // namespace lumapage::testing
