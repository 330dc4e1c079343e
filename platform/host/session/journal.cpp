#include "session_state.h"

namespace host {

namespace {
testing::Journal& TheJournal() {
  static testing::Journal journal;
  return journal;
}
bool& Keeping() {
  static bool keeping = false;
  return keeping;
}
std::optional<std::size_t>& WriteLimit() {
  static std::optional<std::size_t> limit;
  return limit;
}
}  // namespace

testing::Journal* KeptJournal() { return Keeping() ? &TheJournal() : nullptr; }
std::optional<std::size_t> FileWriteLimit() { return WriteLimit(); }

namespace testing {
const Journal& Recorded() { return TheJournal(); }
void ClearRecorded() { TheJournal() = {}; }
void KeepJournal(bool keep) { Keeping() = keep; }
void FailFileWritesAfter(std::optional<std::size_t> bytes) { WriteLimit() = bytes; }
}  // namespace testing

}  // namespace host
