/*
 * Checks how the interactive procedures are found on a DRW port and what happens when some or all
 * of them are absent. Small fake procedures note their arguments in one shared list and are
 * registered under the Lumapage interface name. A port is then made with that interface and
 * wrapped, and the calls made through the wrapper are compared with the list. Registration has to
 * come before the port is wrapped, and the list is cleared before each round.
 */
#include "lumapage/interactive_port_procs.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "drw/drw_library.h"
#include "lumapage/error_conversion.h"
#include "lumapage/ids.h"

namespace lumapage {
namespace {

// The fakes are plain functions without an object of their own, so they share this list. It lives
// for the whole run and must be cleared before a new comparison.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

ZOVError BeginPage(ZOVObject, const UIDRef*, const DRWIntRect* bounds, std::uint8_t prepared, std::uint8_t) {
  Calls().push_back("BeginPage " + std::to_string(bounds->x1) + " " + std::to_string(prepared));
  return nullptr;
}
ZOVError NoArguments(ZOVObject) {
  Calls().push_back("call");
  return nullptr;
}
ZOVError WithItem(ZOVObject, const UIDRef* item) {
  Calls().push_back("item " + std::to_string(item->uid.Get()));
  // Fails on purpose, so the test can see the error object come back from the wrapper as the code
  // kRasterizingFailed.
  return ErrorCodeToZOVError(kRasterizingFailed).Share();
}
ZOVError WithState(ZOVObject, std::int32_t state) {
  Calls().push_back("state " + std::to_string(state));
  return nullptr;
}
ZOVError WithKind(ZOVObject, const UIDRef*, std::int32_t) { return nullptr; }
ZOVError WithData(ZOVObject, const void*, std::size_t size) {
  Calls().push_back("data " + std::to_string(size));
  return nullptr;
}

template <class Proc>
drw::ProcRegistration Row(const char* name, Proc proc) {
  // A deque keeps its elements in place when it grows at the end, so pointers from c_str() stay
  // good. In a vector, growth would move the strings and leave the registry with dangling
  // pointers.
  static std::deque<std::string> typeNames;  // kept for the registry, which holds the pointers
  typeNames.push_back(std::string(name) + "Proc");
  // The name pointer is passed on without a copy, so callers should give a string literal.
  return {name, typeNames.back().c_str(), reinterpret_cast<ZOVProcAddress>(proc)};
}

zov::Object NewPort() {
  zov::Object port;
  zov::Check(zov::Procs<drw::GStateProcs>().NewPort(port.Out()));
  return port;
}

TEST(InteractivePortProcsTest, ReachesOnlyALumapagePort) {
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  const zov::String name(kLumoDRWPortInterface);

  // A port without the Lumapage procedures: nothing to call.
  zov::Object plain = NewPort();
  EXPECT_FALSE(InteractivePortProcs::FromPort(drw::PortHandle::Share(plain.get())));

  // Without the multi-state-object procedures the table still serves; their calls do nothing.
  const drw::ProcRegistration rows[] = {
      Row("BeginPage", &BeginPage),         Row("EndPage", &NoArguments),
      Row("AddMediaItem", &WithKind),       Row("BeginButtonPageItem", &WithItem),
      Row("BeginButtonState", &WithState),  Row("EndButtonState", &WithState),
      Row("EndButtonPageItem", &WithItem),  Row("BeginMotionPreset", &WithData),
      Row("EndMotionPreset", &NoArguments), Row("BeginLayer", &WithItem),
      Row("EndLayer", &WithItem),
  };
  drw::RegisterProcedures(name, rows);
  zov::Object port = NewPort();
  drw::InstallCustomPort(port.get(), name, nullptr, nullptr);
  InteractivePortProcs procs = InteractivePortProcs::FromPort(drw::PortHandle::Share(port.get()));
  ASSERT_TRUE(procs);
  Calls().clear();
  EXPECT_EQ(procs.BeginPage(UIDRef{nullptr, UID{5}}, DRWIntRect{0, 0, 612, 792}, true, false), nullptr);
  EXPECT_EQ(procs.BeginButtonPageItem(UIDRef{nullptr, UID{9}}), kRasterizingFailed);
  EXPECT_EQ(procs.BeginButtonState(2), kSuccess);
  EXPECT_EQ(procs.BeginMSOPageItem(UIDRef{nullptr, UID{9}}), kSuccess);
  EXPECT_EQ(procs.BeginMSOState(1), kSuccess);
  EXPECT_EQ(procs.BeginMotionPreset("abc", 3), kSuccess);
  EXPECT_EQ(procs.EndPage(), nullptr);
  // The two multi-state-object calls returned kSuccess yet left no line, as nothing was registered
  // for them.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"BeginPage 612 1", "item 9", "state 2", "data 3", "call"}));

  // With them, they are called too.
  const drw::ProcRegistration states[] = {Row("BeginMSOState", &WithState)};
  // Only the one new row is registered, under the same name, and a second port is made to pick it
  // up.
  drw::RegisterProcedures(name, states);
  zov::Object second = NewPort();
  drw::InstallCustomPort(second.get(), name, nullptr, nullptr);
  Calls().clear();
  EXPECT_EQ(InteractivePortProcs::FromPort(drw::PortHandle::Share(second.get())).BeginMSOState(4), kSuccess);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"state 4"}));
}

}  // namespace
}  // namespace lumapage
