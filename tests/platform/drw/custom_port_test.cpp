// Custom ports stack on one port in any order; each sees a call once and reaches its parent, and
// the last release runs their deleters.

#include "drw_test_support.h"

namespace drwtest {
namespace {

// Shared by the ports of one stack, which hold plain pointers to it; it must therefore outlive the
// port they are installed on.
struct Journal {
  std::vector<int> calls;
  std::vector<int> deleted;
};

struct Record {
  int id;
  Journal* journal;
};

// Each N makes a separate type with its own interface name, which lets two of them sit on one port
// and be told apart.
template <int N>
struct Stacked : drw::ForwardingPort<Stacked<N>> {
  // The static is built once for each N, so registering, installing and looking up all use the
  // same string object.
  static const zov::String& InterfaceName() {
    static zov::String name("Test_Stacked_" + std::to_string(N));
    return name;
  }
  static ZOVError Fill(ZOVObject port) {
    auto* record = static_cast<Record*>(drw::GetInstanceRecord(port, InterfaceName()));
    record->journal->calls.push_back(N);
    // The parent is looked up under this type's own name, which yields the next procedure below
    // it. Looking it up under another name could skip a port or call one twice.
    auto parent = drw::ParentProc<drw::PortProc::kFill>(port, InterfaceName());
    return parent ? parent(port) : nullptr;
  }
  static void Install(ZOVObject port, Journal& journal) {
    // The lambda captures nothing, so everything it needs comes from the record. It must read the
    // journal and id before the delete.
    drw::InstallCustomPort(port, InterfaceName(), new Record{N, &journal}, [](void* record) {
      auto* held = static_cast<Record*>(record);
      held->journal->deleted.push_back(held->id);
      delete held;
    });
  }
};

class CustomPortTest : public BoundTest {
 protected:
  void SetUp() override {
    BoundTest::SetUp();
    static std::once_flag once;
    // SetUp runs before each test, but the registration is meant to happen once per process. It
    // follows the base SetUp, which binds the library.
    std::call_once(once, [] {
      Stacked<1>::Register();
      Stacked<2>::Register();
    });
  }
};

TEST_F(CustomPortTest, StackedPortsEachSeeACallOnceAndReachTheirParent) {
  struct Case {
    std::vector<int> installOrder, calls;
  };
  // The port installed last is called first: installing 1 and then 2 gives the calls 2, 1.
  for (const Case& c : {Case{{1, 2}, {2, 1}}, Case{{2, 1}, {1, 2}}}) {
    // Declared outside the inner block so that it still exists when the port is released there and
    // the deleters write to it.
    Journal journal;
    {
      zov::Object port;
      zov::Check(P<drw::GStateProcs>().NewPort(port.Out()));
      for (int id : c.installOrder)
        (id == 1 ? Stacked<1>::Install : Stacked<2>::Install)(port.get(), journal);
      EXPECT_TRUE(drw::HasCustomPort(port.get(), Stacked<1>::InterfaceName()));
      // The base port answers its stored error: reaching it shows that the parents were called.
      zov::Object stored = zov::Object::Adopt(P<zov::ErrorProcs>().NewError("stored", "DRW", 9));
      P<drw::PortProcs>().SetZOVError(port.get(), stored.get());
      zov::CZOVError answer(P<drw::PortProcs>().Fill(port.get()));
      EXPECT_EQ(answer.ID(), 9);
      EXPECT_EQ(journal.calls, c.calls);
      // Rows that a port does not handle go through both to the base: the path is the base's.
      P<drw::PortProcs>().MoveTo(port.get(), 3, 4);
      zov::Object path;
      zov::Check(P<drw::GStateProcs>().GetPath(port.get(), path.Out()));
      std::uint32_t count = 0;
      // The null arrays ask for the count alone; a single MoveTo makes one point.
      zov::Check(P<drw::PathProcs>().GetPathData(path.get(), 0, nullptr, nullptr, &count, nullptr));
      EXPECT_EQ(count, 1u);
      EXPECT_TRUE(journal.deleted.empty());
    }
    // The top one goes first.
    EXPECT_EQ(journal.deleted, std::vector<int>(c.installOrder.rbegin(), c.installOrder.rend()));
  }
}

TEST_F(CustomPortTest, NewProcedureNamesAreFoundOnlyOnPortsThatCarryThem) {
  using BeginPage = int (*)(ZOVObject, int);
  BeginPage begin = [](ZOVObject, int page) { return page + 1; };
  zov::String name("Test_Pages");
  drw::ProcRegistration row{"BeginPage", "BeginPageProc", reinterpret_cast<ZOVProcAddress>(begin)};
  drw::RegisterProcedures(name, {&row, 1});
  zov::Object carrying, plain;
  zov::Check(P<drw::GStateProcs>().NewPort(carrying.Out()));
  zov::Check(P<drw::GStateProcs>().NewPort(plain.Out()));
  // A port can carry an interface without a record, in which case there is no deleter to give
  // either.
  drw::InstallCustomPort(carrying.get(), name, nullptr, nullptr);
  auto found =
      reinterpret_cast<BeginPage>(drw::GetMethod(carrying.get(), name, "BeginPage", "BeginPageProc"));
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found(carrying.get(), 4), 5);
  EXPECT_EQ(drw::GetMethod(plain.get(), name, "BeginPage", "BeginPageProc"), nullptr);
  // GetMethod reports a missing interface with null, while GetParentMethod throws, so callers of
  // the two need different checks.
  EXPECT_THROW(drw::GetParentMethod(plain.get(), name, "Fill", "DRWPortFillProcV2"), zov::CZOVError);
}

}  // namespace
}  // namespace drwtest
