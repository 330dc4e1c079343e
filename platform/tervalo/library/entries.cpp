// The library's two entries, its suite tables, its error records and the controls for tests.

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common.h"
#include "suites.h"
#include "tervalo/tervalo_testing.h"

namespace tervalo {
namespace {

// Word 0 of a suite's table holds the reported length, so words counts that word too, and fill has
// only the procedures behind it to set.
struct Suite {
  std::uint32_t number;
  std::uint32_t words;
  void (*fill)(std::uint64_t*);
};
constexpr Suite kSuites[] = {
    {kTervaloFileFactorySuite, kTervaloFileFactoryWords, &FillFileFactorySuite},
    {kTervaloPrivAttrsSuite, kTervaloPrivAttrsWords, &FillPrivAttrsSuite},
    {kTervaloFileSuite, kTervaloFileWords, &FillFileSuite},
    {kTervaloZDLWriterSuite, kTervaloZDLWriterWords, &FillZDLWriterSuite},
    {kTervaloTLFWriterSuite, kTervaloTLFWriterWords, &FillTLFWriterSuite},
    {kTervaloXmlTreeSuite, kTervaloXmlTreeWords, &FillXmlTreeSuite},
    {kTervaloJSXWriterSuite, kTervaloJSXWriterWords, &FillJSXWriterSuite},
};

// One planned outcome. Suite 0 matches a call to any entry, and nth then counts all calls
// together; otherwise nth counts the calls of that one entry. An nth of 0 matches every time.
struct Plan {
  std::uint32_t suite;
  std::uint32_t entry;
  std::uint64_t nth;
  std::uint64_t status;
};

struct Controls {
  TervaloVersionRecord version{{0x7E, 0, 0, 0, 0}, TERVALO_INTERFACE_VERSION, TERVALO_FORMAT_VERSION};
  std::uint32_t versionResult = 0;
  // A suite missing here reports its real length; a stored 0 makes TervaloGetSuite answer success
  // with a null table.
  std::map<std::uint32_t, std::uint64_t> reportedWords;
  std::vector<Plan> plans;
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::uint64_t> calls;
  std::uint64_t allCalls = 0;
};
Controls& TheControls() {
  static Controls controls;
  return controls;
}

// Tables are kept per suite and per reported length, so that a table once handed out stays valid.
const std::uint64_t* Table(const Suite& suite, std::uint64_t reported) {
  // The key includes the reported length because word 0 differs with it: if a suite of 20 words is
  // asked for, then set to 5 and asked for again, the first table still says 20. The vector has
  // the full length either way, since fill is not told the reported one.
  static std::map<std::pair<std::uint32_t, std::uint64_t>, std::vector<std::uint64_t>> tables;
  auto& table = tables[{suite.number, reported}];
  if (table.empty()) {
    table.assign(suite.words, 0);
    suite.fill(table.data());
    table[0] = reported;
  }
  return table.data();
}

struct ErrorSlot {
  xkxb::KXBError record;
  std::string message;
};

}  // namespace

// The record is not freed: slots only grow, and a deque leaves its elements in place when one is
// added at the end, so the pointer handed out stays good. The message is moved into the slot first
// so that the characters given to Fill live as long as the record.
TervaloError* Failure(Fault fault, std::string message, std::uint64_t status) {
  static std::mutex mutex;
  static std::deque<ErrorSlot> slots;
  std::lock_guard lock(mutex);
  ErrorSlot& slot = slots.emplace_back();
  slot.message = std::move(message);
  slot.record.Fill(kLibraryErrorKind, static_cast<std::uint64_t>(fault), status, slot.message.c_str());
  return slot.record.ToC();
}

std::uint64_t& LiveHandles() {
  static std::uint64_t live = 0;
  return live;
}

// Counts the call before looking at the plans, so the first call is number 1: with nth 2 for an
// entry, its first call passes and its second is hit. The loop does not stop at a hit, so of
// several failures for the same call the last one added is kept.
Gate::Gate(std::uint32_t suite, std::uint32_t entry) {
  Controls& controls = TheControls();
  std::uint64_t count = ++controls.calls[{suite, entry}];
  std::uint64_t all = ++controls.allCalls;
  for (const Plan& plan : controls.plans) {
    bool hit = plan.suite == 0
                   ? (plan.nth == 0 || plan.nth == all)
                   : plan.suite == suite && plan.entry == entry && (plan.nth == 0 || plan.nth == count);
    if (!hit) continue;
    if (plan.status == TERVALO_TEST_SKIP) {
      skipped_ = true;
      continue;
    }
    TervaloError* record = Failure(Fault::kPlanned, "planned failure", plan.status);
    (plan.status == TERVALO_STATUS_INFORMATIONAL ? informational_ : failure_) = record;
  }
}

}  // namespace tervalo

using namespace tervalo;

extern "C" {

uint32_t TervaloGetVersion(uint32_t* build, uint64_t* stamp, uint32_t* flags,
                           const TervaloVersionRecord** record) {
  Controls& controls = TheControls();
  if (build) *build = controls.version.reserved[0];
  if (stamp) *stamp = 0;
  if (flags) *flags = 0;
  if (record) *record = controls.versionResult ? nullptr : &controls.version;
  return controls.versionResult;
}

uint32_t TervaloGetSuite(uint32_t number, const uint64_t** table) {
  *table = nullptr;
  for (const Suite& suite : kSuites) {
    if (suite.number != number) continue;
    auto reported = TheControls().reportedWords.find(number);
    std::uint64_t words = reported == TheControls().reportedWords.end() ? suite.words : reported->second;
    if (words != 0) *table = Table(suite, words);
    return 0;
  }
  return 1;
}

// Tables already handed out and the count of live handles are left as they are.
void TervaloTestReset(void) {
  Controls& controls = TheControls();
  controls.version.interfaceVersion = TERVALO_INTERFACE_VERSION;
  controls.version.formatVersion = TERVALO_FORMAT_VERSION;
  controls.versionResult = 0;
  controls.reportedWords.clear();
  controls.plans.clear();
  controls.calls.clear();
  controls.allCalls = 0;
}

void TervaloTestSetVersion(uint32_t interfaceVersion, uint32_t formatVersion, uint32_t result) {
  TheControls().version.interfaceVersion = interfaceVersion;
  TheControls().version.formatVersion = formatVersion;
  TheControls().versionResult = result;
}

// The length can be cut but not raised, since no table is longer than its suite: for 20 words, 5
// stays 5, 0 stays 0 and 99 becomes 20. An unknown suite number changes nothing.
void TervaloTestSetSuiteWords(uint32_t suite, uint64_t words) {
  for (const Suite& known : kSuites)
    if (known.number == suite)
      TheControls().reportedWords[suite] = words < known.words || words == 0 ? words : known.words;
}

void TervaloTestFailCall(uint32_t suite, uint32_t entry, uint64_t nth, uint64_t status) {
  TheControls().plans.push_back({suite, entry, nth, status});
}

uint64_t TervaloTestLiveHandles(void) { return LiveHandles(); }

uint64_t TervaloTestCallCount(uint32_t suite, uint32_t entry) {
  auto found = TheControls().calls.find({suite, entry});
  return found == TheControls().calls.end() ? 0 : found->second;
}

}  // extern "C"
