#include "session_state.h"

namespace host {

namespace {
testing::Journal& TheJournal() {
  static testing::Journal journal;
  return journal;
}
std::optional<std::size_t>& WriteLimit() {
  static std::optional<std::size_t> limit;
  return limit;
}
}  // namespace

testing::Journal& WritableJournal() { return TheJournal(); }
std::optional<std::size_t> FileWriteLimit() { return WriteLimit(); }

namespace testing {
const Journal& Recorded() { return TheJournal(); }
void ClearRecorded() { TheJournal() = {}; }
void FailFileWritesAfter(std::optional<std::size_t> bytes) { WriteLimit() = bytes; }
}  // namespace testing

}  // namespace host
