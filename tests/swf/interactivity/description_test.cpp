// The interactive description, read back through the host's parser.

#include "interactivity_test_util.h"
#include "lumapage/build_settings.h"
#include "lumapage/naming.h"
#include "support/test_host.h"
#include "tessaryn/page_item.h"

namespace lumapage::testing {
namespace {

// The ampersand, angle brackets and both kinds of quotation mark are what an XML attribute has to
// escape. The tests compare the value after parsing, so a character escaped twice or not at all
// would show up as a changed URL.
constexpr const char* kHostileURL = R"(http://example.com/a?x=1&y=<2>&z="3"'4')";

// An identifier contains the item's UID, known only once the document exists, so the expected
// names are computed here and not spelled out in the tests.
std::string Id(const char* prefix, const UIDRef& item) {
  return std::string(MakeIdentifierZOVString(AppendUIDToName(prefix, item)).view());
}

// Two spreads of one page; the first holds a button and a multi-state object of three states.
IDataBase* TwoSpreads() {
  // dump() escapes the double quotes of the URL and adds the surrounding ones, which is why the
  // JSON below has none of its own around the inserted text.
  const std::string url = nlohmann::json(kHostileURL).dump();
  return MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [
    {"pages": [{"items": [
      {"type": "button", "id": "btn", "states": {"up": [
        {"type": "rect", "x": 10, "y": 10, "width": 50, "height": 20, "fill": "#2050c0"}]},
       "actions": [{"on": "rolloff", "do": "url", "url": )" +
                      url + R"(},
                   {"on": "release", "do": "next-page"},
                   {"on": "release", "do": "last-page", "enabled": false},
                   {"on": "press", "do": "page", "page": 2}]},
      {"type": "states", "id": "mso", "states": [
        {"name": "a", "items": [{"type": "rect", "x": 0, "y": 100, "width": 10, "height": 10}]},
        {"name": "b", "items": [{"type": "rect", "x": 0, "y": 100, "width": 20, "height": 10}]},
        {"name": "c", "items": [{"type": "rect", "x": 0, "y": 100, "width": 30, "height": 10}]}]},
      {"type": "rect", "id": "plain", "x": 200, "y": 200, "width": 10, "height": 10}]}]},
    {"pages": [{"items": []}]}]})");
}

// Registers one item of each kind on frame 1, moves on to frame 2 and compares the parsed
// description piece by piece.
TEST_F(InteractivityTest, WritesButtonsStatesAndHyperlinksAsTheyReadBack) {
  IDataBase* document = TwoSpreads();
  ASSERT_TRUE(document);
  auto manager = Manager(document);
  // The first frame has to be opened before anything is added: the records expected below carry
  // f=1. The second call, after the additions, gives Frames its second child.
  manager->NextFrame();
  const UIDRef button = ItemByID(document, "btn");
  const UIDRef object = ItemByID(document, "mso");
  EXPECT_EQ(manager->AddButton(button).view(), Id("Btn", button));
  EXPECT_EQ(manager->AddMSO(object).view(), Id("MSO", object));
  // URL and page hyperlinks draw on one counter, so the URL takes HLnk1 and the page link after it
  // HLnk2.
  EXPECT_EQ(manager->AddURLHyperlink(KXString::FromUTF8(kHostileURL)).view(), "HLnk1");
  EXPECT_EQ(manager->AddPageHyperlink(PageOfSpread(document, 1))->view(), "HLnk2");
  manager->NextFrame();

  Element app = Describe(*manager);
  EXPECT_EQ(app.name, "App");
  // The size is the 800 by 600 that the fixture passes to the manager, not the document's page of
  // 400 by 300.
  EXPECT_EQ(app.AttributeText(), "l2r=t w=800 h=600 bgcolor=0xFFFFFF");
  // A whole-list comparison also proves absence: no Book and no ScaleMode appear with the
  // fixture's preferences and default options.
  EXPECT_EQ(app.ChildNames(), (std::vector<std::string>{"Frames", "Actions", "MSOs", "Transitions"}));
  const std::string frame = std::string(kRuntimePackage) + ".TsSWF_Frame_";
  ASSERT_TRUE(app.Child("Frames"));
  EXPECT_EQ(app.Child("Frames")->children.size(), 2u);
  // Children count from 0 and frame classes from 1, so index 1 is the class ending in 2.
  EXPECT_EQ(app.Child("Frames")->children[1].AttributeText(), "c=" + frame + "2");

  // Release before rolloff, whatever order the button keeps; the disabled action is left out.
  const std::string t = Id("Btn", button);
  // Flattening the actions to text lets one comparison check their order, their number and the
  // order of their attributes.
  std::vector<std::string> actions;
  for (const Element& action : app.Child("Actions")->children)
    actions.push_back(action.name + " " + action.AttributeText());
  // The button lists rolloff, release and press; they come back as release (e=u), press (e=d) and
  // rolloff (e=x). The hyperlinks follow under their own names, in the order they were added. Page
  // 2 of the press action and the page of the second spread both give i=2.
  EXPECT_EQ(actions, (std::vector<std::string>{
                         "Next f=1 t=" + t + " e=u",
                         "GoTo f=1 t=" + t + " e=d i=2",
                         "URL f=1 t=" + t + " e=x u=" + kHostileURL,
                         std::string("URL f=1 t=HLnk1 e=u u=") + kHostileURL,
                         "GoTo f=1 t=HLnk2 e=u i=2",
                     }));

  const Element& mso = app.Child("MSOs")->children.at(0);
  EXPECT_EQ(mso.AttributeText(), "t=" + Id("MSO", object) + " f=1");
  // The loop below indexes three children, so a wrong count has to end the test here.
  ASSERT_EQ(mso.children.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(mso.children[i].name, "State");
    // States are numbered from 0 in their order, so the object's a, b and c carry i=0, 1 and 2.
    EXPECT_EQ(mso.children[i].Attr("i"), std::to_string(i));
  }
  // SetUp removes the page transition, yet the element is still written, with f=-1.
  EXPECT_EQ(app.Child("Transitions")->children.at(0).AttributeText(), "f=-1");
}

// AddMSO is given a plain rectangle. The item is still declared with its identifier and frame,
// only without State children.
TEST_F(InteractivityTest, DeclaresAnObjectWithoutStateListWithoutStates) {
  IDataBase* document = TwoSpreads();
  auto manager = Manager(document);
  manager->NextFrame();
  const UIDRef plain = ItemByID(document, "plain");
  manager->AddMSO(plain);
  Element app = Describe(*manager);
  const Element& mso = app.Child("MSOs")->children.at(0);
  EXPECT_EQ(mso.AttributeText(), "t=" + Id("MSO", plain) + " f=1");
  EXPECT_TRUE(mso.children.empty());
}

TEST_F(InteractivityTest, WritesBookPreviewAndCategoriesInTheirOrder) {
  IDataBase* document = TwoSpreads();
  BookOptions book;
  // A percentage above 100 is limited when written: 150 is expected back as grabpct=100.
  book.grabPercent = 150;
  // These options replace the ones in which SetUp switched the book off, and the Book element
  // appears below as a result.
  Preferences()->SetBookOptions(book);
  Preferences()->SetTransparentBackground(true);
  auto manager = Manager(document);
  manager->NextFrame();
  // The additions run in a different order from the categories expected below: the blend mode
  // comes first here but BMs follows Actions, and the object comes before the button but MSOs
  // follows Actions.
  manager->AddBlendMode(1);
  manager->AddSymbolClass({}, 0);
  manager->AddMSO(ItemByID(document, "mso"));
  manager->AddButton(ItemByID(document, "btn"));
  // The parameter without values is left out, so the filter has one child. The two values of
  // radius come back as o=2, v0=2.5 and v1=1.
  manager->AddGZBFilter(zov::String("F1"), zov::String("p.BinaryData_1"),
                        {{"radius", {2.5, 1}}, {"none", {}}});
  manager->SetSpreadTransform({KXMatrix().Scale(0.5, 0.5), {}});

  // The three options come back as the ScaleMode element with mode=3, as pvw=t and as the file URL
  // in bu.
  DescriptionOptions options{3, true, TsFile(ScratchFolder() / "preview" / "movie.swf")};
  Element app = Describe(*manager, options);
  EXPECT_EQ(app.Attr("pvw"), "t");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. A
  // missing attribute becomes an empty string and fails it.
  EXPECT_EQ(app.Attr("bu").value_or("").rfind("file://", 0), 0u);
  EXPECT_EQ(app.Attr("xpbg"), "t");
  EXPECT_EQ(app.Attr("sx"), "0.5");
  EXPECT_EQ(app.ChildNames(), (std::vector<std::string>{"Frames", "Book", "Actions", "BMs", "GZBs", "MSOs",
                                                        "Transitions", "ScaleMode"}));
  EXPECT_EQ(app.Child("Book")->AttributeText(), "grab=c grabpct=100 tease=t slopeatrest=f");
  const Element& gzb = app.Child("GZBs")->children.at(0);
  EXPECT_EQ(gzb.AttributeText(), "f=1 t=F1 c=p.BinaryData_1");
  ASSERT_EQ(gzb.children.size(), 1u);
  EXPECT_EQ(gzb.children[0].AttributeText(), "t=f n=radius o=2 v0=2.5 v1=1");
  EXPECT_EQ(app.Child("BMs")->children.at(0).AttributeText(),
            "f=1 t=BM_Multiply c=" + std::string(kRuntimePackage) + ".BM_Multiply");
  EXPECT_EQ(app.Child("ScaleMode")->AttributeText(), "mode=3");
}

// A button that starts hidden tells the runtime so, each time it is drawn.
TEST_F(InteractivityTest, DeclaresAHiddenButtonOnEveryDrawing) {
  IDataBase* document =
      MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
    {"type": "button", "id": "shown", "states": {"up": [{"type": "rect", "x": 0, "y": 0, "width": 9, "height": 9}]}},
    {"type": "button", "id": "hidden", "hidden": true,
     "states": {"up": [{"type": "rect", "x": 20, "y": 0, "width": 9, "height": 9}]}}]}]}]})");
  ASSERT_TRUE(document);
  auto manager = Manager(document);
  manager->NextFrame();
  // The visible button is the counterpart: it must leave no ObjP among the lines compared below.
  manager->AddButton(ItemByID(document, "shown"));
  const std::string hidden(manager->AddButton(ItemByID(document, "hidden")).view());
  // Adding the same button again on the same frame must repeat the property, not merge it with the
  // first one.
  manager->AddButton(ItemByID(document, "hidden"));
  Element app = Describe(*manager);
  ASSERT_TRUE(app.Child("ObjPs"));
  std::vector<std::string> written;
  for (const Element& property : app.Child("ObjPs")->children)
    written.push_back(property.name + " " + property.AttributeText());
  EXPECT_EQ(written,
            (std::vector<std::string>{"ObjP n=" + hidden + " f=1 hi=t", "ObjP n=" + hidden + " f=1 hi=t"}));
}

}  // namespace
}  // namespace lumapage::testing
