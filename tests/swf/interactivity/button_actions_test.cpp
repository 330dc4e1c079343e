// The navigation, URL, show/hide and stop-all actions of buttons.

#include "interactivity_test_util.h"
#include "lumapage/naming.h"
#include "support/test_host.h"

namespace lumapage::testing {
namespace {

TEST_F(InteractivityTest, WritesEachKindOfButtonAction) {
  const std::filesystem::path folder = ScratchFolder() / "actions";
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
         {"on": "press", "do": "sound", "target": "tune", "operation": "play-from-point"},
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
  manager->NextFrame();
  const UIDRef button = ItemByID(document, "btn");
  const std::string t = std::string(manager->AddButton(button).view());
  Element app = Describe(*manager);
  ASSERT_TRUE(app.Child("Actions"));

  auto name = [&](const char* id) { return AppendUIDToName("Btn", ItemByID(document, id)).GetUTF8String(); };
  std::vector<std::string> written;
  for (const Element& action : app.Child("Actions")->children) {
    written.push_back(action.name + " " + action.AttributeText());
    for (const Element& fields : action.children)
      for (const Element& field : fields.children) written.push_back("  " + field.AttributeText());
  }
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
                     }));
}

}  // namespace
}  // namespace lumapage::testing
