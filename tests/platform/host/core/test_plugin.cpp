// A small plug-in for the host's core tests: notes, commands, a listener, a converter, a responder
// and services, loaded through the host's real road.

#include <dlfcn.h>
#include <fmt/core.h>

#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "lumapage/factory_record.h"
#include "tessaryn/class_info.h"
#include "tessaryn/command.h"
#include "tessaryn/conversion.h"
#include "tessaryn/m2m.h"
#include "tessaryn/notification.h"
#include "tessaryn/plugin.h"
#include "tessaryn/session.h"
#include "test_interfaces.h"

namespace coretest {
namespace {

// Returns the one log on the utility boss. Since the plug-in's objects write to it through Note, a
// test reads what they did as a single sequence in order of time.
Ref<ITestLog> Log() { return UtilsBoss::QueryUtils<ITestLog>(); }
// An entry is dropped when there is no log, so callers need no check of their own.
void Note(const std::string& entry) {
  if (auto log = Log()) log->Entries().push_back(entry);
}

class TestLog final : public CKXUnknown<ITestLog> {
 public:
  explicit TestLog(IBoss* boss) : CKXUnknown(boss) {}
  std::vector<std::string>& Entries() override { return entries_; }
  // NoteImpl::ReadWrite asks for this flag on each write, so a switch takes effect from the next
  // note written.
  void SetWriteVersion1(bool on) override { version1_ = on; }
  bool WritesVersion1() const override { return version1_; }

 private:
  std::vector<std::string> entries_;
  bool version1_ = false;
};

class NoteImpl final : public CKXUnknown<INote> {
 public:
  explicit NoteImpl(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t Value() const override { return value_; }
  // An equal value returns before PreDirty and so counts as no change. For a new value PreDirty
  // must come first, while value_ still holds the old state; after the assignment that state would
  // be lost.
  void SetValue(std::int32_t value) override {
    if (value == value_) return;
    PreDirty();
    value_ = value;
  }
  UID Link() const override { return link_; }
  void SetLink(UID link) override {
    if (link == link_) return;
    PreDirty();
    link_ = link;
  }
  // One method serves both directions: the Xfer calls fill the fields or store them, as the
  // stream's mode tells. Their order is the stored format, and Converter writes the same order.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // Thrown before the first transfer, so this method leaves no half-written note in the stream.
    if (stream->IsWriting() && value_ == kUnwritable) throw std::runtime_error("this note cannot be written");
    stream->XferInt32(value_);
    // Reading expects the link even while the log asks for version 1. Data stored as {value} alone
    // must therefore pass through Converter first, which adds the link. Without a log the link is
    // written.
    if (stream->IsReading() || !Log() || !Log()->WritesVersion1()) stream->XferReference(link_);
  }

 private:
  std::int32_t value_ = 0;
  UID link_;
};

class Counter final : public CKXUnknown<ICounter> {
 public:
  explicit Counter(IBoss* boss) : CKXUnknown(boss) {}
  // Starts at 1 for a new object. The count is not stored, so a boss that was rebuilt answers 1
  // again, where one kept in memory goes on counting.
  int Bump() override { return ++count_; }

 private:
  int count_ = 0;
};

// Asks for the rest of its boss while it is made, as an implementation that keeps its neighbours at
// hand does: the boss makes their slots in the middle of making this one.
class EagerCounter final : public CKXUnknown<ICounter> {
 public:
  // QueryInterface hands back a reference that the caller owns, so a neighbour found is counted
  // and released at once; none is held after construction.
  explicit EagerCounter(IBoss* boss) : CKXUnknown(boss) {
    for (InterfaceID iid :
         {INote::kDefaultIID, IObsolete::kDefaultIID, InterfaceID(0x1002), InterfaceID(0x1006)})
      if (IKXUnknown* neighbour = boss->QueryInterface(iid)) {
        ++neighbours_;
        neighbour->Release();
      }
  }
  // Packs two numbers into one: with 3 neighbours found, the first call gives 301 and the second
  // 302. They can be told apart while the count stays below 100.
  int Bump() override { return 100 * neighbours_ + ++count_; }

 private:
  int neighbours_ = 0;
  int count_ = 0;
};

class Obsolete final : public CKXUnknown<IObsolete> {
 public:
  explicit Obsolete(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t Marker() const override { return marker_; }
  void SetMarker(std::int32_t marker) override {
    // Unlike a note, this marks the object as changed even when the marker stays the same.
    PreDirty();
    marker_ = marker;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferInt32(marker_); }

 private:
  std::int32_t marker_ = 0;
};

class CommandData final : public CKXUnknown<ICommandData> {
 public:
  explicit CommandData(IBoss* boss) : CKXUnknown(boss) {}
  void SetValue(std::int32_t value) override { value_ = value; }
  std::int32_t Value() const override { return value_; }

 private:
  std::int32_t value_ = 0;
};

class TestCommand : public Command {
 public:
  // Keeps the pointer and copies no text, so the name must outlive the command. The subclasses
  // pass string literals, which last as long as the plug-in is loaded.
  TestCommand(IBoss* boss, const char* name) : Command(boss), key_(name) {}
  KXString CreateName() override { return KXString(key_); }

 protected:
  // Reads the parameter from the command's own boss and uses it unchecked, so the boss of a
  // command that calls this must carry ICommandData.
  std::int32_t Value() const { return Query<ICommandData>(this)->Value(); }
  // Gives an empty reference for an index past the end as well as for an item without INote, so
  // one test in the caller covers both.
  Ref<INote> Item(std::size_t i) const {
    return i < GetItemList().size() ? Query<INote>(GetItemList().GetRef(i)) : Ref<INote>();
  }
  int State() const { return int(GetCommandState()); }

 private:
  const char* key_;
};

class SetValueCmd final : public TestCommand {
 public:
  explicit SetValueCmd(IBoss* boss) : TestCommand(boss, "kSetValue") {}
  void Do() override {
    Note(fmt::format("do {}", State()));
    for (std::size_t i = 0; i < GetItemList().size(); ++i)
      if (auto note = Item(i)) note->SetValue(Value());
  }
  // The change carries the command's class and the note's interface as plain numbers. An Observer
  // that hears it logs "update 0x30510 0x30501".
  void DoNotify() override {
    Note(fmt::format("notify {}", State()));
    ListLazyNotificationData<UID> items;
    for (UID uid : GetItemList()) items.ItemChanged(uid);
    if (auto broadcast = UtilsBoss::QueryUtils<IChangeBroadcastUtils>())
      broadcast->BroadcastModelChange(GetItemList().GetDataBase(), ChangeID(kSetValueCmd.Get()),
                                      ProtocolID(INote::kDefaultIID.Get()), this, &items);
  }
};

class CreateNoteCmd final : public TestCommand {
 public:
  explicit CreateNoteCmd(IBoss* boss) : TestCommand(boss, "kCreateNote") {}
  void Do() override {
    IDataBase* database = GetTarget();
    UID uid = database ? database->NewUID(kNoteClass) : kInvalidUID;
    // A missing target and a failed NewUID both arrive here as an invalid UID, and the command
    // ends with the error before it touches a note.
    if (!uid.IsValid()) return ErrorUtils::KXSetGlobalErrorCode(kFailure);
    Query<INote>(UIDRef{database, uid})->SetValue(Value());
    // The caller finds the new note here once the command is processed.
    SetItemList(UIDList(database, {uid}));
  }
};

class DeleteCmd final : public TestCommand {
 public:
  explicit DeleteCmd(IBoss* boss) : TestCommand(boss, "kDelete") {}
  void Do() override {
    for (std::size_t i = 0; i < GetItemList().size(); ++i) {
      // The value must be set while the note still exists, hence before DeleteUID. The deletion
      // stands outside the condition, so items that are no notes are deleted too.
      if (auto note = Item(i); note && Value() != 0) note->SetValue(Value());
      GetItemList().GetDataBase()->DeleteUID(GetItemList()[i]);
    }
  }
};

class FailCmd final : public TestCommand {
 public:
  explicit FailCmd(IBoss* boss) : TestCommand(boss, "kFail") {}
  void Do() override {
    if (auto note = Item(0)) note->SetValue(Value());
    // The error is raised after the first item was changed, so the command fails with a change
    // already made.
    ErrorUtils::KXSetGlobalErrorCode(kFailure);
  }
};

class NestedCmd final : public TestCommand {
 public:
  explicit NestedCmd(IBoss* boss) : TestCommand(boss, "kNested") {}
  void Do() override {
    // The inner command gets the same value and items and runs to its end while this Do is still
    // active, so its own log entries fall inside the outer command.
    Ref<ICommand> inner = CmdUtils::CreateCommand(kSetValueCmd);
    Query<ICommandData>(inner)->SetValue(Value());
    inner->SetItemList(GetItemList());
    CmdUtils::ProcessCommand(inner);
  }
};

class LinkCmd final : public TestCommand {
 public:
  explicit LinkCmd(IBoss* boss) : TestCommand(boss, "kLink") {}
  void Do() override {
    const UIDList& items = GetItemList();
    // Needs two items, the first of them a note; neither is checked.
    Item(0)->SetLink(items[1]);
    // Counted while the command is still running, just after the link was set.
    Note(fmt::format("referrers {}", items.GetDataBase()->GetReferrers(items[1]).size()));
  }
};

class PrefsCmd final : public TestCommand {
 public:
  explicit PrefsCmd(IBoss* boss) : TestCommand(boss, "kPrefs") { SetUndoability(Undoability::kNotUndoable); }
  void Do() override {
    // Works on the session's preferences and ignores the item list. Without a note there it does
    // nothing and raises no error.
    if (auto prefs = QuerySessionPreferences<INote>()) prefs->SetValue(Value());
  }
};

class Observer final : public CObserver {
 public:
  explicit Observer(IBoss* boss) : CObserver(boss) {}
  void Update(ChangeID change, ISubject*, ProtocolID protocol, void*) override {
    Note(fmt::format("update 0x{:X} 0x{:X}", change.Get(), protocol.Get()));
  }
  void LazyUpdate(ISubject*, ProtocolID, const ILazyNotificationData* data) override {
    // Data of another type, or none, fails the cast and leaves no entry; a list of three items
    // logs "lazy 3".
    if (auto* items = dynamic_cast<const ListLazyNotificationData<UID>*>(data))
      Note(fmt::format("lazy {}", items->Items().size()));
  }
};

class StartupProvider final : public CServiceProvider {
 public:
  explicit StartupProvider(IBoss* boss) : CServiceProvider(boss, kStartupShutdownService) {}
};

// Attaches an observer to the application and never detaches it.
class StartupShutdown final : public CKXUnknown<IStartupShutdownService> {
 public:
  explicit StartupShutdown(IBoss* boss) : CKXUnknown(boss) {}
  void Startup() override {
    Note("startup");
    // QueryApplication returns a reference that the caller owns; Adopt takes it over without
    // adding another.
    auto application = Ref<IKXUnknown>::Adopt(GetExecutionContextSession()->QueryApplication());
    auto observer = CreateObject<IObserver>(kObserverClass);
    if (auto subject = Query<ISubject>(application))
      subject->AttachObserver(observer.get(), kApplicationProtocol, IObserver::kDefaultIID);
  }
  void Shutdown() override { Note("shutdown"); }
};

class ErrorStrings final : public CErrorStringService {
 public:
  explicit ErrorStrings(IBoss* boss) : CErrorStringService(boss, kPlugIn, StringTableID(1200)) {}
};

class Converter final : public CConversionProvider {
 public:
  // These must match the implementation numbers registered at the end of the file for NoteImpl and
  // Obsolete. They are not class numbers: the obsolete class is 0x30502.
  static constexpr ImplementationID kNoteImpl{0x30501};
  static constexpr ImplementationID kObsoleteImpl{0x30505};

  explicit Converter(IBoss* boss) : CConversionProvider(boss, kPlugIn) {}
  std::int32_t CountConversions() override { return 1; }
  void GetVersionRange(std::int32_t conversion, VersionID& from, VersionID& to) override {
    // The one conversion has index 0 and leads from 1.0 to 2.0; for another index both versions
    // stay as the caller set them.
    if (conversion != 0) return;
    from = {1, 0};
    to = {2, 0};
  }
  bool ShouldConvertImplementation(ImplementationID stored, const ConversionContext&, std::int32_t) override {
    return stored == kNoteImpl || stored == kObsoleteImpl;
  }
  bool ShouldConvertClass(ClassID stored, const ConversionContext&, std::int32_t) override {
    return stored == kObsoleteClass;
  }
  void ConvertImplementation(ImplementationID& result, ImplementationID stored,
                             const ConversionContext& context, std::int32_t, IKXStream* in,
                             IKXStream* out) override {
    if (stored == kObsoleteImpl) {
      // An invalid result drops the stored data; nothing is read from it or written for it.
      result = kInvalidImpl;
      return;
    }
    std::int32_t value = 0;
    // Stays as made, like the link of a fresh note, because version 1 stored none. The output thus
    // has the {value, link} form that NoteImpl reads. A note with UID 12 and value 5 logs "convert
    // 12 5".
    UID link;
    in->XferInt32(value);
    out->XferInt32(value);
    out->XferReference(link);
    Note(fmt::format("convert {} {}", context.uid.Get(), value));
  }
  void ConvertClass(ClassID& result, ClassID, const ConversionContext&, std::int32_t) override {
    result = kInvalidClass;
  }
};

class Responder final : public CResponder {
 public:
  explicit Responder(IBoss* boss) : CResponder(boss) {}
  void Respond(ISignalMgr* signal) override {
    auto data = Query<IDocumentSignalData>(signal);
    auto version = data->GetPluginVersion(kPlugIn);
    // A document that has no version for this plug-in logs "none" in its place.
    Note(fmt::format("respond {} {}", int(data->GetSignalKind()),
                     version ? fmt::format("{}.{}", version->major, version->minor) : "none"));
  }
};

// Hears changes of notes; a note set to kChainValue bumps the note it links to and posts a message
// about itself.
class Listener final : public CM2MMessageListener {
 public:
  explicit Listener(IBoss* boss) : CM2MMessageListener(boss) {}

  class NoteData final : public myPrivateData {
   public:
    // Keeps the value from before the change, so that HandleMessages can log old and new side by
    // side; a missing note counts as 0.
    void RecordState(IM2MMessageListener::MessageHelper& helper) override {
      auto note = Query<INote>(helper.GetObject());
      before_ = note ? note->Value() : 0;
      Note(fmt::format("record {} {}", helper.GetObjectRef().GetUID().Get(), before_));
    }
    void HandleMessages(IM2MMessageListener::MessageHelper& helper) override {
      UIDRef ref = helper.GetObjectRef();
      std::string protocols;
      bool posted = false;
      // The whole list is read before anything is decided, since the posted message may stand
      // anywhere in it.
      for (auto* message = helper.FirstMessage(); message; message = helper.NextMessage()) {
        protocols += fmt::format(" 0x{:X}", message->protocol.Get());
        posted |= message->protocol == kPostedProtocol;
      }
      auto note = Query<INote>(helper.GetObject());
      // The note may have been deleted since its state was recorded; then there is no value to
      // compare or pass on.
      if (!note) return Note(fmt::format("handle {} gone{}", ref.GetUID().Get(), protocols));
      Note(fmt::format("handle {} {}->{}{}", ref.GetUID().Get(), before_, note->Value(), protocols));
      // The posted message can bring this listener back for the same note, whose value is still 7.
      // Without the test of posted it would post again and again.
      if (note->Value() != kChainValue || posted) return;
      if (auto linked = Query<INote>(UIDRef{ref.GetDataBase(), note->Link()}))
        linked->SetValue(linked->Value() + 1);
      // Posting goes through the root object of the note's own database.
      if (auto posting =
              Query<IM2MMessagePosting>(UIDRef{ref.GetDataBase(), ref.GetDataBase()->GetRootUID()}))
        posting->Post(note.get(), kPostedProtocol);
    }
    // Writes and reads the same single field, so the reader made by GetDataReader restores what
    // was stored here.
    void ReadWrite(IKXStream* stream) override { stream->XferInt32(before_); }
    std::int32_t Before() const { return before_; }

   private:
    std::int32_t before_ = 0;
  };

  std::int32_t GetSubListenerCount() override { return 1; }
  ClassFilter GetClassFilter(std::int32_t) override {
    // Chosen by interface and not by class number, so a further class with INote is heard without
    // a change here.
    return [](ClassID cls) { return ClassInformation::HasImplementation(cls, INote::kDefaultIID); };
  }
  // The span points at a static array and stays valid after the return.
  std::span<const ProtocolID> GetProtocolList(std::int32_t) override { return kProtocols; }
  DataFactory GetDataFactory(std::int32_t) override {
    return [](IM2MMessageListener::MessageHelper&) -> PrivateData* { return new NoteData; };
  }
  DataReader GetDataReader(std::int32_t) override {
    return [](IKXStream* stream) -> PrivateData* {
      auto* data = new NoteData;
      data->ReadWrite(stream);
      return data;
    };
  }

 private:
  static constexpr ProtocolID kProtocols[] = {ProtocolID(INote::kDefaultIID.Get()), kPostedProtocol};
};

class TestPlugIn final : public PlugIn {
 public:
  // The variable's presence decides, even with an empty value; PlugIn::Load is then not reached.
  bool Load() override { return std::getenv("CORE_TEST_PLUGIN_REFUSE") == nullptr && PlugIn::Load(); }
  void RegisterImplementations(PluginID plugin) override {
    auto registry = Query<IImplementationRegistry>(GetExecutionContextSession());
    if (!registry) return;
    // Hands the records gathered in this module's list to the session's registry under the
    // plug-in's number.
    for (auto* record = lumapage::FactoryListHead(); record; record = record->next)
      registry->RegisterImplementation(plugin, record->id, record->create, record->destroy, record->size,
                                       record->readWrite, record->snapshot, record->reset);
  }
};

TestPlugIn& Instance() {
  // Made on first use, which may be RecordModuleFile while the library is still loading, when a
  // namespace-level object might not be built yet.
  static TestPlugIn plugIn;
  return plugIn;
}

// Runs as the library is loaded, before a host can call GetPlugIn. The address of a function in
// this module lets dladdr name the file it came from.
__attribute__((constructor)) void RecordModuleFile() {
  Dl_info info;
  if (::dladdr(reinterpret_cast<void*>(&RecordModuleFile), &info) && info.dli_fname)
    Instance().ResourceAccess().moduleFile = TsFile(std::filesystem::path(info.dli_fname));
}

}  // namespace
}  // namespace coretest

// The two classes with a ReadWrite are registered as persistent, the others as kept in memory. The
// number is the implementation's own: Observer is 0x30522, while the observer class is 0x30503.
LUMAPAGE_PERSISTENT_IMPLEMENTATION(coretest::NoteImpl, 0x30501)
LUMAPAGE_IMPLEMENTATION(coretest::Counter, 0x30502)
LUMAPAGE_IMPLEMENTATION(coretest::EagerCounter, 0x30506)
LUMAPAGE_IMPLEMENTATION(coretest::CommandData, 0x30503)
LUMAPAGE_IMPLEMENTATION(coretest::TestLog, 0x30504)
LUMAPAGE_PERSISTENT_IMPLEMENTATION(coretest::Obsolete, 0x30505)
LUMAPAGE_IMPLEMENTATION(coretest::SetValueCmd, 0x30510)
LUMAPAGE_IMPLEMENTATION(coretest::CreateNoteCmd, 0x30511)
LUMAPAGE_IMPLEMENTATION(coretest::DeleteCmd, 0x30512)
LUMAPAGE_IMPLEMENTATION(coretest::FailCmd, 0x30513)
LUMAPAGE_IMPLEMENTATION(coretest::NestedCmd, 0x30514)
LUMAPAGE_IMPLEMENTATION(coretest::LinkCmd, 0x30515)
LUMAPAGE_IMPLEMENTATION(coretest::PrefsCmd, 0x30516)
LUMAPAGE_IMPLEMENTATION(coretest::StartupProvider, 0x30520)
LUMAPAGE_IMPLEMENTATION(coretest::StartupShutdown, 0x30521)
LUMAPAGE_IMPLEMENTATION(coretest::Observer, 0x30522)
LUMAPAGE_IMPLEMENTATION(coretest::ErrorStrings, 0x30523)
LUMAPAGE_IMPLEMENTATION(coretest::Converter, 0x30524)
LUMAPAGE_IMPLEMENTATION(coretest::Responder, 0x30525)
LUMAPAGE_IMPLEMENTATION(coretest::Listener, 0x30526)

// The plug-in's own list of factory records, which the records above join as they are built.
lumapage::FactoryRecord*& lumapage::FactoryListHead() {
  // A static inside the function is ready for whichever record is built first. It is returned by
  // reference so that a record can put itself at the head.
  static FactoryRecord* head = nullptr;
  return head;
}

// C linkage keeps the name plain, so it can be looked up in the loaded library. The object is
// static and must not be deleted by the caller.
extern "C" __attribute__((visibility("default"))) IPlugIn* GetPlugIn() { return &coretest::Instance(); }
