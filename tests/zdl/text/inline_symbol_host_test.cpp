// An inline item's symbol on a ZDL port, with a real frame of a host document: its end closes what
// was opened inside it, and never a symbol that encloses it.

#include <gtest/gtest.h>

#include "support/test_host.h"
#include "tessaryn/text.h"
#include "zdl/zdl_fixture.h"

namespace lumapage::zdl::testing {
namespace {

class InlineSymbol : public ZDLPackageTest {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    ZDLPackageTest::SetUp();
  }
};

TEST_F(InlineSymbol, ItsEndClosesOnlyWhatItsBeginOpened) {
  IDataBase* db = lumapage::testing::MakeDocumentWithItems(R"([
    {"type": "text", "id": "frame", "x": 40, "y": 40, "width": 300, "height": 100, "paragraphs": [
      {"runs": [{"text": "Before "},
                {"inline": {"type": "rect", "id": "box", "x": 0, "y": 0, "width": 16, "height": 10}},
                {"text": " after"}]}]}])");
  ASSERT_TRUE(db);
  const UIDRef frame = lumapage::testing::ItemByID(db, "frame");
  const UIDRef box = lumapage::testing::ItemByID(db, "box");
  const UID story = Query<ITextFrame>(frame)->GetStoryUID();
  struct Case {
    const char* what;
    UIDRef item;          // the item that BeginInline is given
    float insideAlpha;    // the opacity of the paint inside it
    bool grouped;         // drawn as a transparency group, as the host draws a translucent item
    std::size_t inline_;  // the inline symbols written
    std::size_t blends;   // the blend symbols written
  };
  // A blend symbol opened by a transparency group inside the item ends inside it; an inline item
  // that opened no symbol ends none, so the page stays open for the paint after it. A paint of live
  // text opens none: its opacity is its fill's.
  const Case cases[] = {{"a blend symbol above the inline symbol", box, 0.5f, true, 1, 1},
                        {"a translucent paint in live text", box, 0.5f, false, 1, 0},
                        {"nothing opened", UIDRef{db, kInvalidUID}, 1.0f, false, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    port_->BeginDocument({}, 800, 600, {});
    ASSERT_FALSE(port_->BeginPage({}, false, false));
    Drawing d;
    ASSERT_FALSE(port_->BeginTextFrame(db, story, frame.uid, d.state()));
    ASSERT_FALSE(port_->BeginInline(c.item, 16, 10, d.state()));
    Drawing inside;
    inside.procs().SetAlpha(inside.port.get(), c.insideAlpha, false);
    if (c.grouped) {
      ASSERT_FALSE(port_->StartTransparencyGroup({0, 0, 16, 10}, nullptr, false, false, inside.state()));
      inside.procs().SetAlpha(inside.port.get(), 1.0f, false);
    }
    inside.Rect(0, 0, 16, 10).Color(0, 0, 1);
    ASSERT_FALSE(port_->Fill(inside.state()));
    if (c.grouped) {
      ASSERT_FALSE(port_->EndTransparencyGroup(inside.state()));
    }
    ASSERT_FALSE(port_->EndInline(d.state()));
    Drawing after;
    after.Rect(400, 400, 20, 20).Color(1, 0, 0);
    ASSERT_FALSE(port_->Fill(after.state()));
    ASSERT_FALSE(port_->EndTextFrame(d.state()));
    ASSERT_FALSE(port_->EndPage());
    ASSERT_FALSE(port_->EndDocument());
    ASSERT_EQ(Close(), nullptr);
    const std::string page = Entry("entries/Spread_.xml");
    const std::string inlineText = Entry("entries/InlineText.xml");
    EXPECT_EQ(Count(page, "<Shape "), c.inline_ ? 1u : 2u) << page;
    if (c.inline_) {
      const std::string blend = Entry("entries/NormalBlendMode.xml");
      EXPECT_EQ(Count(inlineText, R"(<SymbolInstance a1="NormalBlendMode")"), c.blends) << inlineText;
      EXPECT_EQ(Count(inlineText, "<Shape ") + Count(blend, "<Shape ") +
                    Count(Entry("entries/IsolatedXPGroup.xml"), "<Shape "),
                1u);
      EXPECT_EQ(blend.empty(), c.blends == 0) << blend;
    } else {
      EXPECT_TRUE(inlineText.empty());
    }
  }
}

}  // namespace
}  // namespace lumapage::zdl::testing
