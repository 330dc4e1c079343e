// A spread's dynamic content: which items are listed, and which no timing places.

#include <cstring>
#include <string>

#include "lumapage/motion/motion_ids.h"
#include "lumapage/timing/spread_dynamic_content_mgr.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"
#include "timing_fixture.h"

namespace lumapage {
namespace {

class SpreadDynamicContentTest : public lumapage::testing::TimingFixture {
 protected:
  void SetUp() override {
    TimingFixture::SetUp();
    content_ = Query<ISpreadDynamicContentMgr>(spread_);
    ASSERT_TRUE(content_);
  }
  std::string Listed(const UIDList& list) const {
    std::string text;
    for (UID uid : list) text += (text.empty() ? "" : " ") + Name(uid);
    return text;
  }
  Ref<ISpreadDynamicContentMgr> content_;
};

TEST_F(SpreadDynamicContentTest, ListsWhatCanPlay) {
  // Loading lists what can play, as placing the items one by one would.
  UIDList out;
  content_->GetItemsOfKind(0, out);
  EXPECT_EQ(Listed(out), "V mso");
  ASSERT_TRUE(content_->UpdateItem(Item("V")));
  const struct {
    const char* id;
    bool added;
  } cases[] = {{"A", false}, {"V", true}, {"V", false}, {"btn", true}, {"mso", false}};
  for (const auto& c : cases) EXPECT_EQ(content_->AddItem(Item(c.id)), c.added) << c.id;
  EXPECT_EQ(content_->CountItems(), 2);  // a form field without an animation is only a form field
  EXPECT_EQ(content_->GetNthItemKind(0), 4);
  EXPECT_EQ(content_->GetNthItemKind(1), 3);
  EXPECT_EQ(content_->CountFormFields(), 1);
  content_->GetItemsOfKind(5, out);
  EXPECT_EQ(Listed(out), "btn");
  content_->GetItemsOfKind(0, out);
  EXPECT_EQ(Listed(out), "mso V");

  // A state without an animation is never unassigned; a target of page load is assigned.
  content_->GetUnassignedItems(out);
  EXPECT_EQ(Listed(out), "V");
  ASSERT_EQ(Add(kPageLoad, {"V"}), kSuccess);
  content_->GetUnassignedItems(out);
  EXPECT_EQ(Listed(out), "");

  // Leaving with its flag unchanged drops the record.
  EXPECT_TRUE(content_->UpdateItem(Item("V")));
  EXPECT_EQ(content_->IndexOfItem(Item("V")), -1);
  EXPECT_FALSE(content_->UpdateItem(Item("A")));
}

TEST_F(SpreadDynamicContentTest, StoredFormReadsBack) {
  content_->AddItem(Item("V"));
  content_->AddItem(Item("mso"));
  content_->AddItem(Item("btn"));
  auto registry = Query<IImplementationRegistry>(GetExecutionContextSession());
  ReadWriteProc readWrite = registry->Find(kSpreadDynamicContentMgrImpl)->readWrite;
  auto xfer = std::make_unique<MemXferBytes>();
  MemXferBytes* bytes = xfer.get();
  Ref<IKXStream> writing = StreamUtil::CreateMemoryStreamWrite(std::move(xfer));
  readWrite(content_.get(), writing.get(), kSpreadDynamicContentMgrImpl);
  const std::vector<std::uint8_t> stored = bytes->Bytes();
  ASSERT_EQ(stored.size(), 4u + 2 * 10 + 4 + 4);
  content_->UpdateItem(Item("V"));
  std::vector<std::uint8_t> damaged = stored;
  damaged[0] = 0xFF;  // a huge record count
  damaged[1] = damaged[2] = 0xFF;
  damaged[3] = 0x7F;
  readWrite(content_.get(), StreamUtil::CreateMemoryStreamRead(std::make_unique<MemXferBytes>(damaged)).get(),
            kSpreadDynamicContentMgrImpl);
  // The two whole records are read; the form-field bytes after them make no third one.
  UIDList partial;
  content_->GetItemsOfKind(0, partial);
  EXPECT_EQ(Listed(partial), "V mso");
  EXPECT_EQ(content_->CountItems(), 2);
  readWrite(content_.get(), StreamUtil::CreateMemoryStreamRead(std::make_unique<MemXferBytes>(stored)).get(),
            kSpreadDynamicContentMgrImpl);
  UIDList out;
  content_->GetItemsOfKind(0, out);
  EXPECT_EQ(Listed(out), "V mso");
  EXPECT_EQ(content_->GetNthFormField(0), Item("btn"));
}

TEST_F(SpreadDynamicContentTest, DamagedStoredFormsKeepOnlyWholeRecords) {
  for (const char* id : {"V", "mso", "btn"}) content_->AddItem(Item(id));
  // The manager's one routine for both directions.
  const ReadWriteProc transfer = Query<IImplementationRegistry>(GetExecutionContextSession())
                                     ->Find(kSpreadDynamicContentMgrImpl)
                                     ->readWrite;
  MemXferBytes written;
  transfer(content_.get(), StreamUtil::CreateMemoryStreamWrite(&written).get(), kSpreadDynamicContentMgrImpl);
  const std::vector<std::uint8_t> stored = written.Bytes();
  constexpr std::size_t kRecord = 4 + 4 + 2;  // UID reference, kind, animated flag
  ASSERT_EQ(stored.size(), 4 + 2 * kRecord + 4 + 4);
  auto read = [&](std::vector<std::uint8_t> from) {
    MemXferBytes bytes(std::move(from));
    transfer(content_.get(), StreamUtil::CreateMemoryStreamRead(&bytes).get(), kSpreadDynamicContentMgrImpl);
  };
  // Records as "id:kind:animated", then "|" and the form fields.
  auto lists = [&] {
    std::string text;
    for (std::int32_t n = 0; n < content_->CountItems(); ++n)
      text += Name(content_->GetNthItem(n)) + ":" + std::to_string(content_->GetNthItemKind(n)) + ":" +
              (content_->GetNthItemAnimated(n) ? "1 " : "0 ");
    text += "|";
    for (std::int32_t n = 0; n < content_->CountFormFields(); ++n)
      text += " " + Name(content_->GetNthFormField(n));
    return text;
  };
  const std::string whole = lists();
  EXPECT_EQ(whole, "V:3:0 mso:4:0 | btn");

  // Reading replaces what the manager held.
  content_->UpdateItem(Item("V"));
  content_->RemoveFormField(Item("btn"));
  ASSERT_EQ(content_->AddItem(Item("V")), true);
  read(stored);
  EXPECT_EQ(lists(), whole);

  // A damaged stream keeps the records read whole before the damage, and nothing made up of what follows.
  auto withCount = [&](std::uint32_t count) {
    std::vector<std::uint8_t> damaged = stored;
    std::memcpy(damaged.data(), &count, 4);
    return damaged;
  };
  auto cutAt = [&](std::size_t size) {
    return std::vector<std::uint8_t>(stored.begin(), stored.begin() + size);
  };
  const struct {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* lists;
  } cases[] = {
      {"a huge record count", withCount(0x7FFFFFFF), "V:3:0 mso:4:0 |"},
      {"a negative record count", withCount(0xFFFFFFFF), "|"},
      {"cut inside the second record", cutAt(4 + kRecord + 5), "V:3:0 |"},
      {"cut inside the form fields", cutAt(stored.size() - 2), "V:3:0 mso:4:0 |"},
      {"empty", {}, "|"},
  };
  for (const auto& c : cases) {
    read(stored);
    read(c.bytes);
    EXPECT_EQ(lists(), c.lists) << c.what;
  }
}

}  // namespace
}  // namespace lumapage
