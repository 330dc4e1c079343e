// Loading a plug-in, its resource file, bosses, registries and services.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "core_fixture.h"
#include "object_model/boss.h"
#include "object_model/host_registry.h"
#include "object_model/object_memory.h"
#include "object_model/resource_file.h"
#include "tessaryn/class_info.h"
#include "tessaryn/conversion.h"
#include "tessaryn/file.h"
#include "tessaryn/locale.h"
#include "tessaryn/notification.h"
#include "tessaryn/threading.h"

namespace coretest {
namespace {

using ObjectModelTest = HostTest;

// Objects that note when they are made and unmade, on a class that the test declares itself.
std::vector<std::string>& ProbeLog() {
  // Shared by all tests in the process, so a test clears it before it makes a boss.
  static std::vector<std::string> log;
  return log;
}
// The IID is a template argument, so each number gives a distinct interface type with its own
// kDefaultIID.
template <std::uint32_t kIID>
class IProbe : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{kIID};
  virtual int Tag() const = 0;
};
using IProbeA = IProbe<0x3F501>;
using IProbeB = IProbe<0x3F502>;
using IProbeC = IProbe<0x3F503>;

template <class Interface, int kTag, class Needs = void>
class Probe : public CKXUnknown<Interface> {
 public:
  // Needs is queried before this object logs itself, so the neighbour's "make" entry comes first
  // and the log shows the real order of construction.
  explicit Probe(IBoss* boss) : CKXUnknown<Interface>(boss) {
    if constexpr (!std::is_void_v<Needs>) {
      EXPECT_TRUE(Query<Needs>(boss));  // made first, inside this one
    }
    ProbeLog().push_back("make " + std::to_string(kTag));
  }
  ~Probe() override { ProbeLog().push_back("unmake " + std::to_string(kTag)); }
  int Tag() const override { return kTag; }
};

// Blocks of many sizes, made and freed in turns over several chunks: each keeps its bytes and its
// alignment, and none overlaps another or a freed one.
TEST(ObjectMemoryTest, BlocksKeepTheirBytesAndAlignmentThroughReuse) {
  host::ObjectMemory memory;
  struct Block {
    unsigned char* at;
    std::size_t size;
    unsigned char fill;
  };
  // The sizes sit on and around steps such as 12 and 16 or 512 and 513, and the list repeats, so
  // blocks of different sizes are mixed in memory.
  const std::size_t sizes[] = {1, 8, 12, 16, 24, 40, 48, 96, 200, 512, 513, 5000};
  std::vector<Block> live;
  unsigned char fill = 0;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < 3000; ++i) {
      const std::size_t size = sizes[i % std::size(sizes)];
      // The alignment follows from the size, and the same pair has to be passed to deallocate,
      // which is why Block keeps the size.
      const std::size_t alignment = host::ObjectMemory::AlignmentFor(size);
      auto* at = static_cast<unsigned char*>(memory.allocate(size, alignment));
      ASSERT_EQ(reinterpret_cast<std::uintptr_t>(at) % alignment, 0u) << size;
      // The fill value changes with each block and wraps after 256 of them, so a write from one
      // block into a neighbour shows up as a foreign byte.
      std::memset(at, ++fill, size);
      live.push_back({at, size, fill});
    }
    // Freeing every third block leaves holes between live ones for the next round to reuse. After
    // round one 2000 of 3000 blocks stay, after round two 3333 of 5000, and after round three 4222
    // of 6333.
    std::vector<Block> kept;
    for (std::size_t i = 0; i < live.size(); ++i)
      if (i % 3 == 0)
        memory.deallocate(live[i].at, live[i].size, host::ObjectMemory::AlignmentFor(live[i].size));
      else
        kept.push_back(live[i]);
    live = std::move(kept);
  }
  // Checked after the last round, so blocks from the first round have lived through two rounds of
  // reuse around them.
  for (const Block& block : live)
    ASSERT_EQ(std::size_t(std::count(block.at, block.at + block.size, block.fill)), block.size);
  EXPECT_GT(memory.BytesInUse(), 0u);
  for (const Block& block : live)
    memory.deallocate(block.at, block.size, host::ObjectMemory::AlignmentFor(block.size));
  // Every block has been given back by now, so anything but zero means that an allocation and its
  // release were counted differently.
  EXPECT_EQ(memory.BytesInUse(), 0u);
  memory.ReleaseIfUnused();
}

TEST_F(ObjectModelTest, ABossKeepsItsObjectsThroughLaterAddInsAndUnmakesTheLastMadeFirst) {
  // The static runs the declarations once per process, so repeating the test does not declare the
  // same implementation IDs again.
  static const bool declared = [] {
    host::DeclareHostImplementation(ImplementationID(0x3F511), host::HostProcs<Probe<IProbeA, 1>>(false));
    host::DeclareHostImplementation(ImplementationID(0x3F512),
                                    host::HostProcs<Probe<IProbeB, 2, IProbeA>>(false));
    host::DeclareHostImplementation(ImplementationID(0x3F513), host::HostProcs<Probe<IProbeC, 3>>(false));
    host::DeclareHostImplementation(ImplementationID(0x3F514), host::HostProcs<Probe<IProbeA, 4>>(false));
    return true;
  }();
  ASSERT_TRUE(declared);
  static std::uint32_t runs = 0;
  // The first run uses 0x3F600, the second 0x3F601 and so on, so each begins with a class that has
  // not yet been extended.
  const ClassID cls{0x3F600 + runs++};  // the add-in below stays declared
  host::DeclareHostClass({cls,
                          kInvalidClass,
                          {{IProbeA::kDefaultIID, ImplementationID(0x3F511)},
                           {IProbeB::kDefaultIID, ImplementationID(0x3F512)}}});
  ProbeLog().clear();
  // New hands over a reference that this test releases by hand below; that release is what unmakes
  // the objects.
  host::Boss* boss = host::Boss::New(cls);
  ASSERT_TRUE(boss);
  // Asking for B first is deliberate: its constructor asks for A, so probe 1 is finished before
  // probe 2 logs itself.
  EXPECT_EQ(Query<IProbeB>(boss)->Tag(), 2);
  EXPECT_EQ(Query<IProbeA>(boss)->Tag(), 1);

  // The add-in binds A to another implementation and adds C: the objects made so far stay.
  host::DeclareHostAddIn(cls, {{IProbeA::kDefaultIID, ImplementationID(0x3F514)},
                               {IProbeC::kDefaultIID, ImplementationID(0x3F513)}});
  EXPECT_EQ(Query<IProbeC>(boss)->Tag(), 3);
  // A now resolves to probe 4, but probe 1 is still alive, since pointers given out earlier may
  // refer to it. It is unmade only with the boss.
  EXPECT_EQ(Query<IProbeA>(boss)->Tag(), 4);
  EXPECT_EQ(Query<IProbeB>(boss)->Tag(), 2);
  // The last reference goes, and the objects are unmade as 4, 3, 2, 1. Probe 2 asked for probe 1
  // while it was made, so it must also be gone before probe 1 is.
  boss->Release();
  EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"make 1", "make 2", "make 3", "make 4", "unmake 4",
                                                  "unmake 3", "unmake 2", "unmake 1"}));
}

// Asking for what was made already makes nothing: null until a query made the object, then it.
TEST_F(ObjectModelTest, QueryIfMadeAnswersOnlyWhatWasMade) {
  static const bool declared = [] {
    host::DeclareHostImplementation(ImplementationID(0x3F521), host::HostProcs<Probe<IProbeA, 5>>(false));
    return true;
  }();
  ASSERT_TRUE(declared);
  static std::uint32_t runs = 0;
  const ClassID cls{0x3F700 + runs++};
  host::DeclareHostClass({cls, kInvalidClass, {{IProbeA::kDefaultIID, ImplementationID(0x3F521)}}});
  ProbeLog().clear();
  // Adopt takes over the reference that New returned without adding another, so the boss goes when
  // this Ref does.
  Ref<host::Boss> boss = Ref<host::Boss>::Adopt(host::Boss::New(cls));
  ASSERT_TRUE(boss);
  // A is bound on the class but not made yet, and B is not bound at all; both answers are null,
  // and the empty log shows that asking constructed nothing.
  EXPECT_FALSE(Ref<IKXUnknown>::Adopt(boss->QueryIfMade(IProbeA::kDefaultIID)));
  EXPECT_FALSE(Ref<IKXUnknown>::Adopt(boss->QueryIfMade(IProbeB::kDefaultIID)));
  EXPECT_TRUE(ProbeLog().empty());
  // The boss answers for IBoss itself, so this is found before any implementation has been made.
  EXPECT_TRUE(Ref<IKXUnknown>::Adopt(boss->QueryIfMade(IBoss::kDefaultIID)));
  Ref<IProbeA> made = Query<IProbeA>(boss.get());
  ASSERT_TRUE(made);
  // QueryIfMade returns a raw pointer that carries its own reference, so it is adopted here;
  // without that the count would never return to zero.
  EXPECT_EQ(Ref<IProbeA>::Adopt(static_cast<IProbeA*>(boss->QueryIfMade(IProbeA::kDefaultIID))), made);
  EXPECT_EQ(ProbeLog(), std::vector<std::string>{"make 5"});
}

TEST_F(ObjectModelTest, RegistersEveryImplementationOnceAndRunsStartupAndShutdown) {
  // SetUp emptied the log and the host's records after its own start, so a second start is needed
  // to see the registrations and the "startup" entry.
  host::Session::Stop();
  ASSERT_TRUE(host::Session::Start(TestOptions()));
  const auto& registrations = host::testing::Recorded().registrations;
  std::set<std::uint32_t> ids;
  for (const auto& registration : registrations) {
    EXPECT_EQ(registration.plugin, kPlugIn);
    // insert reports false in second for an ID already present, so a double registration fails
    // here with its number.
    EXPECT_TRUE(ids.insert(registration.implementation.Get()).second) << registration.implementation.Get();
  }
  ASSERT_EQ(ids.size(), 20u);
  EXPECT_EQ(registrations.front().implementation, ImplementationID(0x30526));  // the newest record first
  EXPECT_EQ(registrations.back().implementation, ImplementationID(0x30501));
  EXPECT_TRUE(registrations.back().hasReadWrite);
  EXPECT_EQ(Log(), std::vector<std::string>{"startup"});

  auto loaded = host::LoadedPlugIns();
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].name, "core test");
  ASSERT_TRUE(loaded[0].dataVersion);
  EXPECT_EQ(*loaded[0].dataVersion, (VersionID{2, 0}));
}

TEST_F(ObjectModelTest, AFailedLoadLeavesNoSessionAndNothingDeclared) {
  host::Session::Stop();
  struct Case {
    const char* what;
    host::PlugInSpec spec;
    bool refuse;
    const char* message;
  };
  const Case cases[] = {
      {"refused", {CORE_TEST_PLUGIN, kPlugIn}, true, "failed to load"},
      {"missing module", {"/nonexistent/module.so", kPlugIn}, false, "cannot be loaded"},
      {"other plug-in ID", {CORE_TEST_PLUGIN, PluginID(0x20501)}, false, "declares plug-in 0x30501"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The variable tells the test plug-in to refuse loading. It is removed right after Start, or
    // the following cases and the final start would be refused as well.
    if (c.refuse) ::setenv("CORE_TEST_PLUGIN_REFUSE", "1", 1);
    host::SessionOptions options;
    options.plugIns.push_back(c.spec);
    auto started = host::Session::Start(options);
    ::unsetenv("CORE_TEST_PLUGIN_REFUSE");
    EXPECT_FALSE(started);
    EXPECT_NE(started.message.find(c.message), std::string::npos) << started.message;
    EXPECT_FALSE(host::Session::IsRunning());
    // A failed start must take back all it had set up: no running session, no class from the
    // plug-in and no session object to query.
    EXPECT_FALSE(ClassInformation::IsDeclared(kNoteClass));
    EXPECT_EQ(GetExecutionContextSession(), nullptr);
  }
  // Shows that the failures left nothing in the way of a normal start.
  ASSERT_TRUE(host::Session::Start(TestOptions()));
  EXPECT_TRUE(ClassInformation::IsDeclared(kNoteClass));
}

// The main thread is the one that started the session; another thread is not, nor any after the end.
TEST_F(ObjectModelTest, TheMainThreadIsTheOneThatStartedTheSession) {
  EXPECT_TRUE(TsThreading::IsMainThreadDomain());
  // Starts as true, so the false expected below can come only from the other thread's answer.
  bool elsewhere = true;
  // join returns after the thread has written its answer, so reading it afterwards is no race.
  std::thread([&] { elsewhere = TsThreading::IsMainThreadDomain(); }).join();
  EXPECT_FALSE(elsewhere);
  host::Session::Stop();
  EXPECT_FALSE(TsThreading::IsMainThreadDomain());
  ASSERT_TRUE(host::Session::Start(Options()));
}

TEST_F(ObjectModelTest, OptionsRedirectThePresetsAndRoamingFoldersForTheSession) {
  host::Session::Stop();
  auto options = TestOptions();
  options.presetsFolder = File("presets");
  options.roamingFolder = File("roaming");
  ASSERT_TRUE(host::Session::Start(options));
  // The name asked for becomes a subfolder of the redirected folder, here presets/Motion.
  EXPECT_EQ(FileUtils::GetPresetsFolder("Motion").Path(), File("presets") / "Motion");
  EXPECT_EQ(FileUtils::GetAppRoamingDataFolder().Path(), File("roaming"));
  host::Session::Stop();
  // The redirection belongs to the stopped session and must not leak into the next one.
  EXPECT_NE(FileUtils::GetPresetsFolder({}).Path(), File("presets"));
  ASSERT_TRUE(host::Session::Start(TestOptions()));
}

TEST_F(ObjectModelTest, OneLiveBossPerUIDAcrossQueriesAndCommands) {
  UID uid = NewNote(1);
  // This Ref is held to the end of the test, so the boss and the counter on it stay alive across
  // the command.
  Ref<INote> note = NoteOf(uid);
  Ref<ICounter> counter = Query<ICounter>(note);
  EXPECT_EQ(counter->Bump(), 1);
  ASSERT_EQ(Run(kSetValueCmd, {uid}, 5), kSuccess);
  // The count goes on from 1 to 2 although a command ran in between and the object is looked up
  // again by UID. A second boss for the same UID would have started over at 1.
  EXPECT_EQ(Query<ICounter>(UIDRef{document_, uid})->Bump(), 2);
  EXPECT_EQ(NoteOf(uid).get(), note.get());

  Ref<IBoss> boss = Query<IBoss>(note);
  EXPECT_EQ(boss->GetClass(), kNoteClass);
  EXPECT_EQ(boss->GetUIDRef(), (UIDRef{document_, uid}));
  EXPECT_EQ(boss->GetImplementation(INote::kDefaultIID), ImplementationID(0x30501));
  // Asking any object for IKXUnknown gives the boss's own pointer, so two interfaces can be
  // compared for belonging to the same object.
  EXPECT_EQ(Query<IKXUnknown>(note).get(), static_cast<IKXUnknown*>(boss.get()));
  EXPECT_FALSE(Query<ITestLog>(note));
}

TEST_F(ObjectModelTest, AnImplementationMayAskForItsNeighboursWhileItIsMade) {
  UID uid = document_->NewUID(kEagerNoteClass);
  Ref<ICounter> counter = Query<ICounter>(UIDRef{document_, uid});
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->Bump(), 401);
  // The counter was already asked for while the objects on this boss were being made; there must
  // still be just one, or its count would be split.
  EXPECT_EQ(Query<ICounter>(UIDRef{document_, uid}).get(), counter.get());
  NoteOf(uid)->SetValue(7);
  EXPECT_EQ(ValueOf(uid), 7);
  // Lets go of the last Ref held by the test before the object is deleted.
  counter.reset();
  document_->DeleteUID(uid);
  EXPECT_FALSE(document_->IsValidUID(uid));
}

TEST_F(ObjectModelTest, ClassInformationFollowsParentsAndAddIns) {
  struct Case {
    ClassID cls;
    InterfaceID iid;
    ImplementationID implementation;  // kInvalidImpl: none
  };
  const Case cases[] = {
      {kSetValueCmd, ICommandData::kDefaultIID, ImplementationID(0x30503)},  // from the parent class
      {kSetValueCmd, ICommand::kDefaultIID, ImplementationID(0x30510)},
      {kNoteClass, ITestLog::kDefaultIID, kInvalidImpl},
      {ClassID(0x7F100005), ITestLog::kDefaultIID,
       ImplementationID(0x30504)},  // an add-in on the utility boss
      {ClassID(0x7F100003), INote::kDefaultIID,
       ImplementationID(0x30501)},  // and on the application workspace
  };
  for (const auto& c : cases)
    EXPECT_EQ(ClassInformation::GetImplementation(c.cls, c.iid), c.implementation) << c.cls.Get();
  EXPECT_TRUE(
      ClassInformation::HasImplementation(ClassID(0x7F100003), ISubject::kDefaultIID));  // the host's own
  // Class 0x30509 is a parent of the set-value command, which is where the first row of the table
  // gets its ICommandData from.
  EXPECT_TRUE(ClassInformation::IsDerivedFrom(kSetValueCmd, ClassID(0x30509)));
  EXPECT_FALSE(ClassInformation::IsDerivedFrom(kNoteClass, ClassID(0x30509)));
}

TEST_F(ObjectModelTest, SessionRegistriesUtilitiesAndPreferences) {
  ISession* session = GetExecutionContextSession();
  ASSERT_TRUE(session);
  auto registry = Query<IImplementationRegistry>(session);
  ASSERT_TRUE(registry);
  // Find returns a pointer, and null for an unknown ID, so other callers have to check it before
  // they read the entry.
  EXPECT_TRUE(registry->Find(ImplementationID(0x30501))->readWrite);
  EXPECT_EQ(registry->Find(ImplementationID(0x39999)), nullptr);

  auto services = Query<IServiceRegistry>(session);
  EXPECT_EQ(services->QueryAllServiceProviders(kStartupShutdownService).size(), 1u);
  // The provider comes back as a raw pointer that carries a reference, hence Adopt. A class that
  // does not offer the service gives null, as the 0x30522 query shows.
  auto provider =
      Ref<IKXUnknown>::Adopt(services->QueryServiceProviderByClassID(kErrorStringService, ClassID(0x30521)));
  EXPECT_TRUE(Query<IErrorStringService>(provider));
  EXPECT_FALSE(services->QueryServiceProviderByClassID(kErrorStringService, ClassID(0x30522)));

  EXPECT_TRUE(Query<ICounter>(session));  // the session boss was made before the plug-in declared this add-in
  EXPECT_TRUE(UtilsBoss::QueryUtils<IChangeBroadcastUtils>());
  EXPECT_EQ(UtilsBoss::QueryUtils<ITestLog>(), UtilsBoss::QueryUtils<ITestLog>());
  EXPECT_TRUE(QuerySessionPreferences<INote>());
  EXPECT_EQ(session->GetWorkspace(), host::GetWorkspace(host::ApplicationDataBase()));
  // Set on the running session; the locale must report the new value at once, without a restart.
  host::Session::SetFeatureSet(0x02);
  EXPECT_EQ(WLocaleSetting::GetLocale().FeatureSet(), 0x02);
}

TEST_F(ObjectModelTest, StringsTablesBlobsAndErrorStrings) {
  EXPECT_EQ(host::FindString(u"kSetValue"), WideString(u"Set Value"));
  EXPECT_FALSE(host::FindString(u"kNoSuchKey"));
  // A table string is found by plug-in, table and entry number together: the same entry in table
  // 1201 gives nothing.
  EXPECT_EQ(host::FindTableString(kPlugIn, StringTableID(1200), 0x30599),
            WideString(u"The test command failed."));
  EXPECT_FALSE(host::FindTableString(kPlugIn, StringTableID(1201), 0x30599));
  auto blob = host::FindResourceBlob(kPlugIn, MakeFourCC("BBlb"), ResourceID(100));
  ASSERT_TRUE(blob);
  EXPECT_EQ(std::string(blob->begin(), blob->end()), "blob bytes\n");
  auto tables = host::ScriptElementTables();
  ASSERT_EQ(tables.size(), 1u);
  // The JSON is compared as text, so it has to come out compact, without spaces or line breaks.
  EXPECT_EQ(tables[0].json, R"({"providers":[{"id":"0x30530"}]})");

  // The same text as entry 0x30599 of table 1200 above, this time found through the plug-in's
  // error string service.
  EXPECT_EQ(ErrorUtils::KXGetErrorString(kFailure).GetUTF8String(), "The test command failed.");
  EXPECT_TRUE(ErrorUtils::KXGetErrorString(0x30598).empty());  // an empty text is no text
  EXPECT_TRUE(ErrorUtils::KXGetErrorString(0x30597).empty());
}

// Parsing needs no session, so this suite does without the fixture. The text mixes the accepted
// spellings: IDs as decimal numbers or hex strings, and classes and services by name or by number.
TEST(ResourceFileTest, ReadsEverySection) {
  std::string error;
  auto data = host::ParseResourceText(R"({
    "plugin": {"id": 198913, "name": "x", "dataVersion": [3, 1]},
    "classes": [{"id": "0x39001", "parent": "page item", "interfaces": ["0x39001 = 0x39001", "ISubject"]},
                {"id": "0x39002", "name": "child", "parent": "0x39001"}],
    "addIns": [{"class": "child", "interfaces": ["ICommand = 0x39003"]}],
    "services": [{"service": "responder", "class": "child"}, {"service": 263, "class": "0x39001"}],
    "strings": {"k": "text"},
    "stringTables": {"7": {"12": "twelve"}},
    "blobs": [{"type": "BBlb", "id": 5, "data": "YWJj"}],
    "scriptElements": [1]
  })",
                                      "x.res", error);
  ASSERT_TRUE(data) << error;
  // The file gives the ID in decimal: 198913 is 0x30901.
  EXPECT_EQ(data->plugin, PluginID(0x30901));
  EXPECT_EQ(*data->dataVersion, (VersionID{3, 1}));
  ASSERT_EQ(data->classes.size(), 2u);
  // "page item" is the name of a host class and resolves without being declared in the file.
  EXPECT_EQ(data->classes[0].parent, ClassID(0x7F100041));
  // An interface listed without "=" is accepted but has no implementation, unlike "7 = ", which is
  // an error in the test below.
  EXPECT_EQ(data->classes[0].interfaces[1].implementation, kInvalidImpl);
  EXPECT_EQ(data->classes[1].parent, ClassID(0x39001));
  // "child" is a name given in this same file, so add-ins and services can refer to the classes
  // declared above them.
  EXPECT_EQ(data->addIns[0].first, ClassID(0x39002));
  EXPECT_EQ(data->services[0], std::pair(kResponderService, ClassID(0x39002)));
  // The number 263 selects the same service as its constant does.
  EXPECT_EQ(data->services[1].first, kStartupShutdownService);
  EXPECT_EQ(data->tables.at({StringTableID(7), 12}), WideString(u"twelve"));
  // Blob data is base64 in the file and is stored decoded: "YWJj" becomes the three bytes a, b, c.
  EXPECT_EQ(data->blobs.at({MakeFourCC("BBlb"), ResourceID(5)}), (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_EQ(*data->scriptElements, "[1]");
}

TEST(ResourceFileTest, EveryMistakeIsOneClearError) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Messages give the path to the faulty field with indexes from 0, so classes[1] is the second
  // class. Duplicates are found by number, not spelling: 5 and "0x5" clash, and so does a number
  // that the host's own classes use.
  const Case cases[] = {
      {R"({"plugin": {"id": 1}, "bosses": []})", "x.res: unknown field \"bosses\""},
      {R"({"classes": []})", "x.res: \"plugin\" is missing"},
      {R"({"plugin": {"id": 1, "version": 2}})", "x.res: plugin: unknown field \"version\""},
      {R"({"plugin": {"id": "0x1G"}})", "x.res: plugin.id: \"0x1G\" is not a number from 0 to 0xFFFFFFFF"},
      {R"({"plugin": {"id": 1}, "classes": [{"id": 5, "interfaces": ["7 = "]}]})",
       "x.res: classes[0].interfaces[0]: \"7 = \" names no implementation"},
      {R"({"plugin": {"id": 1}, "classes": [{"id": 5, "interfaces": ["7 = 8", "7"]}]})",
       "x.res: classes[0].interfaces[1]: interface 0x7 is bound twice"},
      {R"({"plugin": {"id": 1}, "classes": [{"id": 5}, {"id": "0x5"}]})",
       "x.res: classes[1].id: class 0x5 is declared twice"},
      {R"({"plugin": {"id": 1}, "classes": [{"id": "0x7F100001"}]})",
       "x.res: classes[0].id: class 0x7F100001 is declared twice"},
      {R"({"plugin": {"id": 1}, "addIns": [{"class": "no such class", "interfaces": []}]})",
       "x.res: addIns[0].class: \"no such class\" names no class"},
      {R"({"plugin": {"id": 1}, "services": [{"service": "everything", "class": 5}]})",
       "x.res: services[0].service: \"everything\" is neither a number nor a known name"},
      {R"({"plugin": {"id": 1}, "blobs": [{"type": "BBl", "id": 1, "data": ""}]})",
       "x.res: blobs[0].type: \"BBl\" is not four characters"},
      {R"({"plugin": {"id": 1}, "blobs": [{"type": "BBlb", "id": 1, "data": "a*=="}]})",
       "x.res: blobs[0].data: is not base64"},
      {R"({"plugin": {"id": 1}, "stringTables": {"t": {}}})",
       "x.res: stringTables.t: the table is not numbered"},
      {R"({"plugin": {"id": 1},)", "x.res: malformed at byte 22"},
  };
  // The last text has 21 bytes and stops after a comma, so the parser fails at byte 22, counted
  // from 1, just past the end.
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(host::ParseResourceText(c.text, "x.res", error)) << c.text;
    // The whole message is compared, so a change of wording, path or number format shows here.
    EXPECT_EQ(error, c.message);
  }
}

}  // namespace
}  // namespace coretest
