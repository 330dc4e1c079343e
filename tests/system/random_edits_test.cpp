// Seeded runs of random edits through the real roads: requests animate and retime, host commands
// group, move and delete, and undo, redo, save and reopen come in between. After every step no timing
// entry names an item that is gone; undoing every step restores the stored content; a reopened
// document exports the same movie as the document it was saved from.

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "document/document_model.h"
#include "lumapage/timing/dynamic_event_timing_facade.h"
#include "object_model/host_classes.h"
#include "support/test_host.h"
#include "tessaryn/document.h"
#include "tessaryn/host_database.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

namespace fs = std::filesystem;
using testing::RunLumahost;
using testing::RunRequest;

// Each spread holds this many labelled rectangles. SomeItem rebuilds the same labels, s0i0 to
// s1i5, from this count and the two spreads, so Description and SomeItem have to agree on both.
constexpr int kItemsPerSpread = 6;

// Builds the request text for a document of two spreads with one page each. Doubled braces are
// literal braces to fmt. Every item differs in place and fill: item 5 of spread 1 gets x 320, y 90
// and fill #9640c0, since 30 * 5 is 150, or 0x96.
std::string Description() {
  std::string spreads;
  for (int spread = 0; spread < 2; ++spread) {
    std::string items;
    for (int i = 0; i < kItemsPerSpread; ++i)
      items +=
          fmt::format(R"({}{{"type": "rect", "id": "s{}i{}", "x": {}, "y": {}, "width": 40, "height": 30, )"
                      R"("fill": "#{:02x}40c0"}})",
                      i ? ", " : "", spread, i, 20 + 60 * i, 40 + 50 * spread, 30 * i);
    spreads += fmt::format(R"({}{{"pages": [{{"items": [{}]}}]}})", spread ? ", " : "", items);
  }
  return fmt::format(R"({{"page": {{"width": 500, "height": 300}}, "spreads": [{}]}})", spreads);
}

// A file that cannot be opened reads as no bytes.
std::vector<std::uint8_t> Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A stored document without its next free UID (undone steps still used theirs) and its checksum.
std::vector<std::uint8_t> StoredContent(const fs::path& file) {
  constexpr std::size_t kNextUIDEnd = 20, kChecksum = 4;
  std::vector<std::uint8_t> bytes = Bytes(file);
  // Below 24 bytes the two cuts would overlap, so such a file is compared whole.
  if (bytes.size() < kNextUIDEnd + kChecksum) return bytes;
  return {bytes.begin() + kNextUIDEnd, bytes.end() - kChecksum};
}

std::vector<UIDRef> Spreads(IDataBase* document) {
  std::vector<UIDRef> spreads;
  // The list is queried from the document's root; without one the loop never runs and the result
  // is empty.
  auto list = Query<ISpreadList>(UIDRef{document, document->GetRootUID()});
  for (std::int32_t i = 0; list && i < list->GetSpreadCount(); ++i)
    spreads.push_back({document, list->GetNthSpreadUID(i)});
  return spreads;
}

class RandomEdits {
 public:
  // The generator is seeded once and lives as long as the object, so one seed gives one sequence
  // of picks. The distribution's algorithm is left to the standard library, so another library may
  // turn the same seed into other steps.
  RandomEdits(IDataBase* document, unsigned seed) : document_(document), random_(seed) {}

  // Ask again after Reopen: it closes the old database and puts another in its place.
  IDataBase* document() const { return document_; }
  // How many timing targets the checks have looked at: the runs must reach the timing lists.
  std::size_t targetsSeen() const { return targetsSeen_; }

  // Carries out one random edit. Animate and Undo each own two of the nine numbers, the others
  // one, so animations and undone steps come up more often. A step that finds nothing to work on
  // does nothing and still counts as a step.
  void Step() {
    switch (Pick(9)) {
      case 0: Animate(); break;
      case 1: Retime(); break;
      case 2: Group(); break;
      case 3: Move(); break;
      case 4: Delete(); break;
      case 5:
      case 6: Undo(); break;
      case 7: Redo(); break;
      case 8: Animate(); break;
    }
  }

  // Undoes every step after the first `keep`.
  void UndoAllBut(std::size_t keep) {
    while (host::UndoCount(document_) > keep) ASSERT_TRUE(host::Undo(document_));
  }

  // Saves, closes and loads again, so later steps work on a document built from the file. The save
  // must come before the close. The member is replaced only after a successful open; on failure
  // the assertion leaves this method, and the caller's ASSERT_NO_FATAL_FAILURE ends the test.
  void Reopen(const fs::path& file) {
    ASSERT_TRUE(host::SaveDataBase(document_, file));
    host::CloseDocument(document_);
    host::OpenResult opened = host::OpenDocument(file);
    ASSERT_TRUE(opened.database) << opened.error;
    document_ = opened.database;
  }

  // Every target of every event of every spread and item names an item of the document.
  void ExpectNoTimingEntryNamesADeletedItem() {
    auto timing = UtilsBoss::QueryUtils<Facade::IDynamicEventTimingFacade>();
    ASSERT_TRUE(timing);
    // Both spreads and page items can own events, so both kinds of owner are walked.
    std::vector<UIDRef> owners = Spreads(document_);
    for (UID item : host::AllPageItems(document_)) owners.push_back({document_, item});
    for (const UIDRef& owner : owners) {
      for (std::uint32_t e = 0; e < timing->CountEvents(owner); ++e) {
        const std::int32_t kind = timing->GetNthEventKind(owner, e);
        for (std::uint32_t g = 0; g < timing->CountGroups(owner, kind); ++g) {
          TargetList targets;
          ASSERT_TRUE(timing->GetGroupTargets(owner, kind, std::int32_t(g), targets));
          // Counted before the targets are checked, so that the test can tell a run with sound
          // targets from a run that had none.
          targetsSeen_ += targets.size();
          // A target counts as present when its UID still answers for IHierarchy.
          for (const TargetRef& target : targets)
            EXPECT_TRUE(Query<IHierarchy>(UIDRef{document_, target->GetUID()}))
                << "event " << kind << " of " << owner.uid.Get() << " names " << target->GetUID().Get();
        }
      }
    }
  }

 private:
  // Gives 0 to count - 1, as the distribution includes both ends; count must be at least 1.
  int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }

  // A labelled item that is still in the document, or none.
  std::string SomeItem() {
    // The list is made anew on each call because undo and redo can bring items back or take them
    // away. With none left the answer is empty and no random number is drawn.
    std::vector<std::string> alive;
    for (int spread = 0; spread < 2; ++spread)
      for (int i = 0; i < kItemsPerSpread; ++i) {
        const std::string id = fmt::format("s{}i{}", spread, i);
        if (testing::ItemByID(document_, id).uid.IsValid()) alive.push_back(id);
      }
    return alive.empty() ? std::string() : alive[std::size_t(Pick(int(alive.size())))];
  }

  // Fails on an error answer. The assertion returns from this method alone, so a caller with a
  // second request still sends it; the failure is picked up around Step.
  void Request(const std::string& request) {
    const auto answer = RunRequest(document_, request);
    ASSERT_FALSE(answer.contains("error")) << request << " -> " << answer.dump();
  }

  // Sets a duration of 0.5 to 2 in steps of 0.5, then a rotation whose last value is 30 to 180 in
  // steps of 30. Each statement draws at most one number itself, so the order in which arguments
  // are evaluated cannot change a run.
  void Animate() {
    const std::string item = SomeItem();
    if (item.empty()) return;
    Request(fmt::format(R"({{"on": "{}/animation", "set": {{"duration": {}}}}})", item, 0.5 + Pick(4) * 0.5));
    Request(fmt::format(R"({{"on": "{}/animation", "set": {{"rotation": [[0, 0], [11, {}]]}}}})", item,
                        30 * (1 + Pick(6))));
  }

  void Retime() {
    const std::string item = SomeItem();
    if (item.empty()) return;
    // Sent without Request because an error is an acceptable answer here: an item with no
    // animation is skipped, as is one whose preset is "none". The others get a duration of 1 to
    // 2.75 in quarter steps.
    const auto animated =
        RunRequest(document_, fmt::format(R"({{"on": "{}/animation", "get": ["preset"]}})", item));
    if (animated.contains("error") || animated["value"]["preset"] == "none") return;
    Request(fmt::format(R"({{"on": "{}/animation", "set": {{"duration": {}}}}})", item, 1 + Pick(8) * 0.25));
  }

  void Group() {
    // Two separate draws may name the same item, and then the step is dropped. Nothing changes
    // between them, so if the first is empty the second is too.
    const std::string first = SomeItem(), second = SomeItem();
    if (first.empty() || first == second) return;
    const UIDRef a = testing::ItemByID(document_, first), b = testing::ItemByID(document_, second);
    auto parentA = Query<IHierarchy>(a), parentB = Query<IHierarchy>(b);
    // Only items with a common parent are grouped, since the group is created under that parent.
    if (!parentA || !parentB || parentA->GetParentUID() != parentB->GetParentUID()) return;
    UID group = kInvalidUID;
    ASSERT_EQ(host::commands::CreateItem({document_, parentA->GetParentUID()}, host::kGroupClass, {}, &group),
              kSuccess);
    // The group has to exist first: its UID, filled in by CreateItem, is the destination of the
    // move.
    ASSERT_EQ(host::commands::MoveItems(UIDList(document_, {a.uid, b.uid}), {document_, group}), kSuccess);
  }

  // The destination is the parent the item already has, so this step can alter its place among its
  // siblings but not its parent.
  void Move() {
    const std::string item = SomeItem();
    if (item.empty()) return;
    const UIDRef ref = testing::ItemByID(document_, item);
    auto hierarchy = Query<IHierarchy>(ref);
    if (!hierarchy) return;
    ASSERT_EQ(
        host::commands::MoveItems(UIDList(document_, {ref.uid}), {document_, hierarchy->GetParentUID()}, 0),
        kSuccess);
  }

  void Delete() {
    const std::string item = SomeItem();
    if (item.empty()) return;
    ASSERT_EQ(host::commands::DeleteItems(UIDList(document_, {testing::ItemByID(document_, item).uid})),
              kSuccess);
  }

  // An empty history is an ordinary state in a random run, so it is skipped and not failed; Redo
  // does the same.
  void Undo() {
    if (host::UndoCount(document_) > 0) {
      ASSERT_TRUE(host::Undo(document_));
    }
  }

  void Redo() {
    if (host::RedoCount(document_) > 0) {
      ASSERT_TRUE(host::Redo(document_));
    }
  }

  IDataBase* document_;
  std::mt19937 random_;
  std::size_t targetsSeen_ = 0;
};

// The movie that lumahost exports from a stored document.
std::vector<std::uint8_t> Export(const fs::path& stored, const std::string& name) {
  // The bytes are read before returning, so a later export under the same name cannot alter an
  // earlier result.
  const fs::path movie = testing::ScratchFolder() / (name + ".swf");
  const auto run = RunLumahost({"export", stored.string(), "-o", movie.string()});
  // An ASSERT needs a function that returns void, so a failed export is recorded here and the run
  // goes on.
  EXPECT_EQ(run.status, 0) << run.err;
  return Bytes(movie);
}

TEST(RandomEdits, KeepTimingSoundUndoEverythingAndReopenToTheSameExport) {
  // Each seed takes 100 steps: three rounds of 25, each ended by a reopen, and 25 more for the
  // undo check.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    IDataBase* document = testing::MakeDocument(Description());
    ASSERT_TRUE(document);
    const fs::path folder = testing::ScratchFolder();
    const fs::path start = folder / fmt::format("start-{}.tsd", seed);
    ASSERT_TRUE(host::SaveDataBase(document, start));

    RandomEdits edits(document, seed);
    for (int round = 0; round < 3; ++round) {
      for (int step = 0; step < 25; ++step) {
        ASSERT_NO_FATAL_FAILURE(edits.Step());
        ASSERT_NO_FATAL_FAILURE(edits.ExpectNoTimingEntryNamesADeletedItem());
      }
      // What was saved opens to a document that stores and exports the same.
      const fs::path saved = folder / fmt::format("saved-{}-{}.tsd", seed, round);
      const fs::path again = folder / fmt::format("again-{}-{}.tsd", seed, round);
      ASSERT_NO_FATAL_FAILURE(edits.Reopen(saved));
      // Stores the reloaded document once more, so the comparison covers a full trip: save, load,
      // save.
      ASSERT_TRUE(host::SaveDataBase(edits.document(), again));
      EXPECT_EQ(Export(saved, "saved"), Export(again, "again"));
      ASSERT_NO_FATAL_FAILURE(edits.ExpectNoTimingEntryNamesADeletedItem());
    }

    // Undoing all that the last round did gives back what was stored when it began.
    const fs::path roundStart = folder / fmt::format("round-{}.tsd", seed);
    // Saved before the last 25 steps, as the state that the undone document is compared with. The
    // undo count is noted at the same point.
    ASSERT_TRUE(host::SaveDataBase(edits.document(), roundStart));
    const std::size_t done = host::UndoCount(edits.document());
    for (int step = 0; step < 25; ++step) ASSERT_NO_FATAL_FAILURE(edits.Step());
    ASSERT_NO_FATAL_FAILURE(edits.UndoAllBut(done));
    ASSERT_NO_FATAL_FAILURE(edits.ExpectNoTimingEntryNamesADeletedItem());
    const fs::path undone = folder / fmt::format("undone-{}.tsd", seed);
    ASSERT_TRUE(host::SaveDataBase(edits.document(), undone));
    // Without this, runs that never made a timing target would pass every check above without
    // testing anything.
    EXPECT_GT(edits.targetsSeen(), 0u);
    EXPECT_EQ(StoredContent(roundStart), StoredContent(undone));
    EXPECT_EQ(Export(roundStart, "round"), Export(undone, "undone"));
    host::CloseDocument(edits.document());
  }
}

// Exports one stored file twice under two names. The other test compares exports byte by byte,
// which means something only if the exporter itself gives the same bytes for the same input.
TEST(RandomEdits, TheSameDocumentExportsTheSameBytes) {
  IDataBase* document = testing::MakeDocument(Description());
  ASSERT_TRUE(document);
  RandomEdits edits(document, 7);
  for (int step = 0; step < 30; ++step) ASSERT_NO_FATAL_FAILURE(edits.Step());
  const fs::path saved = testing::ScratchFolder() / "same.tsd";
  ASSERT_TRUE(host::SaveDataBase(edits.document(), saved));
  EXPECT_EQ(Export(saved, "first"), Export(saved, "second"));
  host::CloseDocument(edits.document());
}

}  // namespace
}  // namespace lumapage
