// The listeners, driven by the host's own editing commands: deleting items and switching the
// page-load flag of media keep the spread's timing right, with undo.

#include "document/document_model.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/host_database.h"
#include "timing_fixture.h"

namespace lumapage {
namespace {

class TimingListenersTest : public lumapage::testing::TimingFixture {
 protected:
  void SetUp() override {
    TimingFixture::SetUp();
    content_ = Query<ISpreadDynamicContentMgr>(spread_);
    ASSERT_TRUE(content_);
    // Documents made from a description list no content; the video is listed as opening would.
    ASSERT_TRUE(content_->AddItem(Item("V")));
  }
  UIDList Items(const char* id) const { return UIDList(UIDRef{document_, Item(id)}); }
  Ref<ISpreadDynamicContentMgr> content_;
};

TEST_F(TimingListenersTest, MediaPageLoadFlagAddsAndRemovesItsGroup) {
  ASSERT_EQ(Add(kPageLoad, {"A"}), kSuccess);
  ASSERT_EQ(host::commands::SetPlayOnPageLoad(Items("V"), true), kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A|V");
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A");
  ASSERT_TRUE(host::Redo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A|V");
  ASSERT_EQ(host::commands::SetPlayOnPageLoad(Items("V"), false), kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A");
}

TEST_F(TimingListenersTest, DeletingATargetRemovesItsEntry) {
  ASSERT_EQ(Add(kPageLoad, {"A", "V", "B"}), kSuccess);
  host::testing::ClearRecorded();
  ASSERT_EQ(host::commands::DeleteItems(UIDList(lumapage::testing::ItemByID(document_, "V"))), kSuccess);
  EXPECT_EQ(Groups(kPageLoad), "A|B");
  EXPECT_EQ(content_->CountItems(), 0);
  ASSERT_TRUE(host::Undo(document_));
  EXPECT_EQ(Groups(kPageLoad), "A|V|B");
  EXPECT_EQ(content_->CountItems(), 1);
}

}  // namespace
}  // namespace lumapage
