#pragma once
// A document with a few items on one spread, and short ways to run the timing commands on it.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lumapage/motion/motion_ids.h"
#include "lumapage/timing/timing_commands.h"
#include "support/test_host.h"
#include "tessaryn/command.h"
#include "tessaryn/document.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage::testing {

// Little-endian 32-bit words, as a stored form holds them.
inline std::vector<std::uint8_t> Words(std::initializer_list<std::int32_t> words) {
  std::vector<std::uint8_t> bytes;
  for (std::int32_t word : words) {
    std::uint8_t raw[4];
    std::memcpy(raw, &word, 4);
    bytes.insert(bytes.end(), raw, raw + 4);
  }
  return bytes;
}

// Reads a stored form into a timing list through the host's registry, as opening a document does.
inline void ReadStoredTiming(IDynamicEventTimingMgr* manager, std::vector<std::uint8_t> bytes) {
  auto registry = Query<IImplementationRegistry>(GetExecutionContextSession());
  Ref<IKXStream> stream =
      StreamUtil::CreateMemoryStreamRead(std::make_unique<MemXferBytes>(std::move(bytes)));
  registry->Find(kDynamicEventTimingMgrImpl)->readWrite(manager, stream.get(), kDynamicEventTimingMgrImpl);
}

class TimingFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    document_ = MakeDocumentWithItems(R"([
      {"type": "rect", "id": "A", "x": 0, "y": 0, "width": 10, "height": 10},
      {"type": "rect", "id": "B", "x": 20, "y": 0, "width": 10, "height": 10},
      {"type": "rect", "id": "C", "x": 40, "y": 0, "width": 10, "height": 10},
      {"type": "rect", "id": "D", "x": 60, "y": 0, "width": 10, "height": 10},
      {"type": "video", "id": "V", "file": "clip.mp4", "x": 0, "y": 100, "width": 10, "height": 10},
      {"type": "button", "id": "btn", "states": {"up": [{"type": "rect", "x": 0, "y": 200, "width": 9, "height": 9}]}},
      {"type": "states", "id": "mso", "states": [{"name": "one", "items": [
        {"type": "rect", "id": "S1", "x": 0, "y": 300, "width": 9, "height": 9}]}]}])");
    ASSERT_TRUE(document_);
    auto spreads = Query<ISpreadList>(UIDRef{document_, document_->GetRootUID()});
    spread_ = {document_, spreads->GetNthSpreadUID(0)};
    manager_ = Query<IDynamicEventTimingMgr>(spread_);
    ASSERT_TRUE(manager_);
  }

  // A media item is the content of the frame that carries its id.
  UID Item(const char* id) const {
    const UIDRef item = ItemByID(document_, id);
    if (std::string_view(id) != "V") return item.GetUID();
    return Query<IHierarchy>(item)->GetChildUID(0);
  }
  TargetRef Target(const char* id) const {
    return manager_->CreateTarget(Item(id), TimingTargetKind::kOther, kDefaultTargetAction);
  }

  // Runs one timing command on the spread; `fill` sets its data beyond the owner and kind.
  template <class Fill>
  ErrorCode Run(ClassID cls, std::int32_t kind, Fill fill) {
    Ref<ICommand> command = CmdUtils::CreateCommand(cls);
    Ref<IDynamicEventAndTimingCmdData> data = Query<IDynamicEventAndTimingCmdData>(command);
    EXPECT_TRUE(command && data);
    data->SetOwner(spread_);
    data->SetEventKind(kind);
    fill(*data, *command);
    const ErrorCode result = CmdUtils::ProcessCommand(command);
    ErrorUtils::KXSetGlobalErrorCode(kSuccess);
    return result;
  }
  ErrorCode Add(std::int32_t kind, std::vector<const char*> ids, std::int32_t group = -1) {
    return Run(kAddItemsToDynamicEventCmdBoss, kind, [&](IDynamicEventAndTimingCmdData& data, ICommand&) {
      TargetList targets;
      for (const char* id : ids) targets.push_back(Target(id));
      data.SetTargets(targets);
      data.SetGroupIndex(group);
    });
  }

  // The event's groups as the ids of their items: "A B|C".
  std::string Groups(std::int32_t kind) const {
    std::string text;
    for (std::uint32_t g = 0; g < manager_->CountGroups(kind); ++g) {
      if (g) text += "|";
      TargetList targets;
      manager_->GetGroupTargets(kind, std::int32_t(g), targets);
      for (std::size_t i = 0; i < targets.size(); ++i) {
        if (i) text += " ";
        text += Name(targets[i]->GetUID());
      }
    }
    return text;
  }
  std::string Name(UID uid) const {
    for (const char* id : {"A", "B", "C", "D", "V", "btn", "mso", "S1"})
      if (Item(id) == uid) return id;
    return "?";
  }
  std::size_t TimingBroadcasts() const {
    std::size_t count = 0;
    for (const auto& broadcast : host::testing::Recorded().broadcasts)
      if (broadcast.protocol == kDynamicEventTimingProtocol) ++count;
    return count;
  }

  IDataBase* document_ = nullptr;
  UIDRef spread_;
  Ref<IDynamicEventTimingMgr> manager_;
};

}  // namespace lumapage::testing
