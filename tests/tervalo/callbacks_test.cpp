// What the library's readers hand the handlers, the value rules of both directions, client streams
// and callback records, and the taking of suites.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <stdexcept>

#include "library.h"
#include "lumapage/tervalo/zdl_file.h"
#include "support.h"
#include "tervalo/tervalo_testing.h"

namespace tvlo::testing {
namespace {

// Calls entry `entry` of an event table with a row's flat arguments, changed by `adjust` first.
template <class Row, class... P>
TervaloError* CallFlat(const std::uint64_t* table, int entry, void* context, auto&& adjust,
                       const P&... params) {
  // Row fixes both the flat argument types and the type the table word is cast to, so the entry
  // number has to belong to that row; the compiler cannot check it. The flat values are kept in a
  // local that outlives the call, so adjust can change them in place and anything Pass refers to
  // stays valid.
  auto stored = codec::Flatten<Row>(params...);
  adjust(stored);
  auto procedure = EntryOf<w::EntryFn<typename Row::Flat>>(table, entry);
  return std::apply([&](auto&... value) { return procedure(context, codec::Pass(value)...); }, stored);
}
// For calls whose flat arguments go through unchanged.
constexpr auto kAsIs = [](auto&) {};

TEST(TervaloEventTables, HaveTheirLengthsAndEmptySecondHalves) {
  const std::uint64_t* zdl = ZDLEventCallbackTable();
  // Word 0 is the table's length, so entries are numbered from 1.
  EXPECT_EQ(zdl[0], 222u);
  EXPECT_EQ(TLFEventCallbackTable()[0], 29u);
  RecordingZDLHandler handler;
  xkxb::KXBError failure;
  failure.Fill(1, 1, 3);
  // The handler is given a failure to return, so a null answer together with an empty call list
  // shows that these four entries answer by themselves and never reach it.
  handler.result = &failure;
  for (int entry : {139, 145, 159, 192})
    EXPECT_EQ(EntryOf<w::PairEndFn>(zdl, entry)(&handler), nullptr) << entry;
  EXPECT_TRUE(handler.calls.empty());
  for (int entry = 1; entry < 222; ++entry) EXPECT_NE(zdl[entry], 0u) << entry;
}

TEST(TervaloEventTables, OlderEntriesFillInWhatTheyDoNotCarry) {
  // Keeps what each callback received. The starting values differ from the expected ones, so a
  // check cannot pass when the callback was never called.
  struct : RecordingZDLHandler {
    std::tuple<std::string, std::uint64_t, bool, std::uint64_t, std::uint32_t> symbol;
    std::uint32_t libraryLast = 0;
    bool textField11 = true;
    xkxb::KXBError* WriteLibrarySymbol(const char* name, std::uint64_t a, bool b, std::uint64_t c,
                                       std::uint32_t d) override {
      symbol = {name, a, b, c, d};
      return nullptr;
    }
    xkxb::KXBError* StartLibraryItemA(const CZDLDOMItem*, std::uint64_t, std::uint32_t, bool, bool, bool,
                                      const CTVReal*, std::uint32_t, bool, bool, std::uint64_t, std::uint64_t,
                                      std::uint32_t last) override {
      libraryLast = last;
      return nullptr;
    }
    xkxb::KXBError* StartTextA(const CZDLDOMTextAbstract* text, const CZDAccessAttribGroup*, std::uint32_t,
                               bool, bool, std::uint64_t, bool, std::uint32_t) override {
      textField11 = text->field11;
      return nullptr;
    }
  } handler;
  const std::uint64_t* table = ZDLEventCallbackTable();
  // The arguments differ from what the handler should see: 7, false, 7 and 7 go in, and 2, true, 0
  // and 0 arrive. Only the name is carried over by this older entry; the rest is filled in.
  CallFlat<w::zdl::older::WriteLibrarySymbol>(table, 98, &handler, kAsIs, "symbols/A.xml", 7ull, false, 7ull,
                                              7u);
  EXPECT_EQ(handler.symbol, std::tuple(std::string("symbols/A.xml"), 2u, true, 0u, 0u));
  // The newer entry carries all five values. The flag is changed to 2 after flattening, because a
  // C++ bool could not hold it.
  CallFlat<w::zdl::WriteLibrarySymbol>(
      table, 196, &handler, [](auto& flat) { std::get<2>(flat) = 2; }, "symbols/B.xml", 5ull, true, 6ull, 9u);
  EXPECT_EQ(handler.symbol, std::tuple(std::string("symbols/B.xml"), 5u, false, 6u, 9u))
      << "a flag of 2 is false";

  CZDLDOMItem item;
  CTVReal number;
  // The last argument is 5 here, yet the handler gets 0xFFFFFFFF, the value that this older entry
  // fills in.
  CallFlat<w::zdl::older::StartLibraryItemA>(table, 39, &handler, kAsIs, &item, 0ull, 0u, false, false, false,
                                             &number, 0u, false, false, 0ull, 0ull, 5u);
  EXPECT_EQ(handler.libraryLast, 0xFFFFFFFFu);

  CZDLDOMTextAbstract text;
  text.field11 = true;
  CZDAccessAttribGroup access;
  // The same text goes through both entries. The older one delivers field11 as false although it
  // is set; the newer one delivers true, which also undoes the false left by the first call.
  CallFlat<w::zdl::older::StartTextA>(table, 101, &handler, kAsIs, &text, &access, 0u, false, false, 0ull,
                                      false, 0u);
  EXPECT_FALSE(handler.textField11);
  CallFlat<w::zdl::StartTextA>(table, 198, &handler, kAsIs, &text, &access, 0u, false, false, 0ull, false,
                               0u);
  EXPECT_TRUE(handler.textField11);
}

TEST(TervaloEventTables, AdaptFlatArgumentsToTheHandlersForm) {
  struct : RecordingZDLHandler {
    std::tuple<bool, bool, bool> bools;
    // A pointer that is not null, so that finding null afterwards proves the callback wrote it.
    // The text "unset" below serves the same end.
    const std::uint32_t* seventh = reinterpret_cast<const std::uint32_t*>(1);
    std::uint32_t eighth = 0, first = 0;
    CTVColor background;
    const char* backgroundText = "unset";
    double width = 0;
    const CTKPrivAttrs* attrs = nullptr;
    TervaloPrivAttrs* handle = nullptr;
    xkxb::KXBError* Operation192(const std::uint32_t*, const std::uint32_t*, bool, bool a, bool b,
                                 bool c) override {
      bools = {a, b, c};
      return nullptr;
    }
    xkxb::KXBError* Operation189(const std::uint32_t* p1, const std::uint32_t*, const std::uint32_t*,
                                 const std::uint32_t*, const std::uint32_t*, const std::uint32_t*,
                                 const std::uint32_t* p7, const std::uint32_t* p8) override {
      first = *p1;
      seventh = p7;
      eighth = *p8;
      return nullptr;
    }
    xkxb::KXBError* StartDocument(const CZDDocumentAttributes* document,
                                  const CZDAccessAttribGroup*) override {
      background = document->background;
      width = document->width.GetValue();
      backgroundText = document->width.GetText();
      return nullptr;
    }
    xkxb::KXBError* WritePrivateAttributes(std::uint64_t, const CTKPrivAttrs* p, std::uint64_t,
                                           std::uint64_t) override {
      attrs = p;
      handle = p ? p->Handle() : nullptr;
      return nullptr;
    }
  } handler;
  const std::uint64_t* table = ZDLEventCallbackTable();
  std::uint32_t one = 1, two = 2;
  // The fourth flat argument is set to 5 and arrives as true, unlike the flag of 2 in the test
  // above, which arrives as false. The last flag is passed as false and arrives as true.
  CallFlat<w::zdl::Operation192>(
      table, 18, &handler, [](auto& flat) { std::get<3>(flat) = 5; }, &one, &one, false, false, false, false);
  EXPECT_EQ(handler.bools, std::tuple(true, false, true));
  // The pointers keep their places: the first leads to 1, the eighth to 2, and a null seventh is
  // handed on as null.
  CallFlat<w::zdl::Operation189>(table, 14, &handler, kAsIs, &one, &one, &one, &one, &one, &one,
                                 static_cast<const std::uint32_t*>(nullptr), &two);
  EXPECT_EQ(handler.first, 1u);
  EXPECT_EQ(handler.seventh, nullptr);
  EXPECT_EQ(handler.eighth, 2u);

  CZDDocumentAttributes document("2.0");
  document.width = CTVReal(640.0, "wide");
  CZDAccessAttribGroup access;
  // The first three flat values are the background's channels, of which only the low byte counts
  // on the way in: 0x1FF gives 255, 0x100 gives 0 and 0x0FF gives 255. Values this large are set
  // after flattening to test the receiving side alone.
  CallFlat<w::zdl::StartDocument>(
      table, 21, &handler,
      [](auto& flat) {
        std::get<0>(flat) = 0x1FF;
        std::get<1>(flat) = 0x100;
        std::get<2>(flat) = 0x0FF;
        std::get<3>(flat).tag2 = 0;  // the width's record has a wrong tag
      },
      &document, &access);
  EXPECT_EQ(std::tuple(handler.background.red, handler.background.green, handler.background.blue),
            std::tuple(255, 0, 255));
  EXPECT_EQ(handler.width, 640.0);
  EXPECT_EQ(handler.backgroundText, nullptr) << "a record with a wrong tag gives its value and no text";

  // A null private handle reaches a ZDL handler as a null pointer, a TLF handler as an object.
  CallFlat<w::zdl::WritePrivateAttributes>(table, 194, &handler, kAsIs, 0ull,
                                           static_cast<const CTKPrivAttrs*>(nullptr), 0ull, 0ull);
  EXPECT_EQ(handler.attrs, nullptr);
  struct : RecordingTLFHandler {
    bool gotObject = false;
    xkxb::KXBError* TLFOp16(const CTKPrivAttrs* p) override {
      gotObject = p != nullptr && p->Handle() == nullptr;
      return nullptr;
    }
  } tlf;
  CallFlat<w::tlf::TLFOp16>(TLFEventCallbackTable(), 16, &tlf, kAsIs,
                            static_cast<const CTKPrivAttrs*>(nullptr));
  EXPECT_TRUE(tlf.gotObject);
}

TEST(TervaloEventTables, TLFGroupsComeBackWithTheirDefaultTexts) {
  struct : RecordingTLFHandler {
    std::vector<std::string> texts;
    double field13 = -1;
    xkxb::KXBError* TLFOp3(const CFXGGroupAttributes* group, const CTLFTextFlowAttrs*,
                           const CTLFParagraphAttrs* paragraph, const CTLFTextLeafAttrs* leaf,
                           const CTKPrivAttrs*) override {
      // These become strings, which must not be built from null pointers, so the handler relies on
      // every null text having been replaced by its default before the call.
      texts = {group->field8, paragraph->field13, leaf->field1, leaf->field24};
      field13 = group->field13.GetValue();
      return nullptr;
    }
  } handler;
  // Null is sent for four texts, and each field has a default of its own: "undefined", an empty
  // text, "Arial" and "en". Field 13 is set to 9 by the sender and arrives as 0; the -1 in the
  // handler shows that the 0 came with the call.
  CFXGGroupAttributes group;
  group.field8 = nullptr;
  group.field13 = 9.0;
  CTLFTextFlowAttrs flow;
  CTLFParagraphAttrs paragraph;
  paragraph.field13 = nullptr;
  CTLFTextLeafAttrs leaf;
  leaf.field1 = nullptr;
  leaf.field24 = nullptr;
  CTKPrivAttrs attrs(nullptr);
  CallFlat<w::tlf::TLFOp3>(TLFEventCallbackTable(), 3, &handler, kAsIs, &group, &flow, &paragraph, &leaf,
                           &attrs);
  EXPECT_EQ(handler.texts, (std::vector<std::string>{"undefined", "", "Arial", "en"}));
  EXPECT_EQ(handler.field13, 0.0) << "fields 13 to 16 never cross";
  // Only null is replaced. An empty text is a value and must not turn into "undefined".
  group.field8 = "";
  CallFlat<w::tlf::TLFOp3>(TLFEventCallbackTable(), 3, &handler, kAsIs, &group, &flow, &paragraph, &leaf,
                           &attrs);
  EXPECT_EQ(handler.texts[0], "") << "an empty text stays empty";
}

TEST(TervaloEventTables, AFailingHandlerGivesItsOwnRecordOrTheSharedOne) {
  RecordingTLFHandler tlf;
  // Makes the handler throw. The exception must not leave the table entry, which is called through
  // a plain function pointer; it comes back as an error record.
  tlf.throwOther = true;
  TervaloError* first = CallFlat<w::tlf::TLFOp4>(TLFEventCallbackTable(), 4, &tlf, kAsIs, 1ull, 2ull, 3ull);
  TervaloError* second = CallFlat<w::tlf::TLFOp4>(TLFEventCallbackTable(), 4, &tlf, kAsIs, 1ull, 2ull, 3ull);
  ASSERT_NE(first, nullptr);
  // Two failures give the same address, so the record is shared and not made for each call.
  EXPECT_EQ(first, second);
  auto* record = xkxb::KXBError::FromC(first);
  EXPECT_EQ(std::tuple(record->kind(), record->code(), record->status()), std::tuple(4u, 2u, 3u));
  RecordingZDLHandler zdl;
  zdl.throwOther = true;
  // Compares addresses: the same kind of failure on a ZDL handler gives another record.
  EXPECT_NE(CallFlat<w::zdl::EndLayer>(ZDLEventCallbackTable(), 26, &zdl, kAsIs), first)
      << "ZDL and TLF callbacks keep records of their own";
}

// ---- Values.
TEST(TervaloValues, FollowTheirRules) {
  // Empty and absent texts are one and the same for a number, both when it is read back and when
  // it is turned into a record.
  EXPECT_EQ(CTVReal(1.0, "").GetText(), nullptr);
  EXPECT_EQ(codec::RecordOf(CTVReal(1.0, "")).text, nullptr) << "an empty text goes out as null";
  EXPECT_EQ(CTVReal(0.1).GetFloatValue(), 0.1f);
  // The percent sign is taken off and kept as a flag: "12.5%" gives 12.5 and true, "7" gives 7 and
  // false.
  CTLFDoublePercentUnion percent("12.5%"), plain("7");
  EXPECT_EQ(std::tuple(percent.value.GetValue(), percent.percent), std::tuple(12.5, true));
  EXPECT_EQ(std::tuple(plain.value.GetValue(), plain.percent), std::tuple(7.0, false));
  // Red is the highest of the three bytes and blue the lowest: 0x123456 splits into 0x12, 0x34 and
  // 0x56.
  CTVColor packed = CTVColor::FromPacked(0x123456);
  EXPECT_EQ(std::tuple(packed.red, packed.green, packed.blue), std::tuple(0x12, 0x34, 0x56));
  // A matrix made without arguments is the identity, and its flat form is its six numbers in
  // order, here 1, 0, 0, 1, 0, 0.
  CTVMatrix identity;
  EXPECT_EQ(FlatText<w::zdl::WriteMatrix>(&identity),
            (std::vector<std::string>{"1", "0", "0", "1", "0", "0"}));
  // Nothing is set on the stroke, so this pins its defaults as they go out. Not all are zero: the
  // first is 1 and the sixth is 3. The frame below has nonzero defaults too.
  CZDLStrokeAttr stroke;
  EXPECT_EQ(FlatText<w::zdl::StartStroke>(&stroke, std::uint64_t{0}),
            (std::vector<std::string>{"1", "0", "0", "0", "0", "3", "0", "0"}));
  CZDFrameAttributes frame;
  EXPECT_EQ(std::tuple(frame.field19, frame.field27, frame.field28),
            std::tuple(1536u, 0x3FFFFFFFu, 0xFFFFFFFFu));
  CZDAccessAttribGroup access;
  EXPECT_TRUE(access.field7);
  // The masking to a low byte belongs to the incoming side. Going out, 0x1FF stays 511. The last
  // number, 1, is the identity matrix's first element.
  CTVColor bright(300, 256, 0x1FF);
  EXPECT_EQ(FlatText<w::zdl::WriteSolidColor>(&bright, &identity.a),
            (std::vector<std::string>{"300", "256", "511", "1"}))
      << "colours go out unmasked";
}

// ---- Client streams and callback records.
struct Words {
  // These stand in for a client's procedures. They ignore their context, so a stream can be made
  // over a null one. Each answers 0, the status for success, and Value hands back 42, which no
  // absent procedure would give.
  static std::uint32_t Value(void*, std::uint64_t* value) {
    *value = 42;
    return 0;
  }
  // Fills the whole buffer and reports it as read in full.
  static std::uint32_t Read(void*, void* buffer, std::uint64_t count, std::uint64_t* done) {
    std::memset(buffer, 'x', count);
    *done = count;
    return 0;
  }
  // Shared by the whole process, so a test that counts releases has to set it to zero first.
  static inline int released = 0;
  static void Release(void*) { ++released; }
};

TEST(TervaloClientStreams, AbsentProceduresAnswerNothing) {
  // Word 0 is 4: procedures 5 to 9 are absent.
  std::uint64_t record[10] = {4,
                              std::uint64_t(&Words::Release),
                              std::uint64_t(&Words::Read),
                              std::uint64_t(&Words::Value),
                              std::uint64_t(&Words::Value),
                              std::uint64_t(&Words::Value),
                              std::uint64_t(&Words::Value),
                              std::uint64_t(&Words::Value),
                              std::uint64_t(&Words::Value),
                              std::uint64_t(&Words::Value)};
  Words::released = 0;
  {
    // The words after the fourth hold working procedures, so the zeros below can only come from
    // the length in word 0, not from missing pointers. InputOp1 and InputOp2 use words 3 and 4 and
    // give 42; InputOp3 would use word 5 and gives 0.
    ZZDLClientInputStream stream(nullptr, record);
    EXPECT_EQ(stream.InputOp1(), 42u);
    EXPECT_EQ(stream.InputOp2(), 42u);
    EXPECT_EQ(stream.InputOp3(), 0u);
    EXPECT_FALSE(stream.InputTest());
    EXPECT_EQ(stream.InputSet(1), 0u);
    EXPECT_EQ(stream.InputOp7(1, nullptr), 0u);
    EXPECT_EQ(stream.InputOp8(1, 2, 3), 0u);
    char buffer[3];
    // The count read is returned even when the caller passes no place to store it.
    EXPECT_EQ(stream.Read(buffer, 3, nullptr), 3u);
  }
  // The stream has left its scope by now, and its end calls the client's release procedure exactly
  // once.
  EXPECT_EQ(Words::released, 1);

  // With a length of 1 only the release procedure is present, so Write reports nothing written.
  // Releasing the stream calls the client's procedure again, which takes the counter to 2.
  std::uint64_t output[7] = {1, std::uint64_t(&Words::Release)};
  auto* out = new ZZDLClientOutputStream(nullptr, output);
  EXPECT_EQ(out->Write("abc", 3, nullptr), 0u);
  out->Release();
  EXPECT_EQ(Words::released, 2);
}

TEST(TervaloClientStreams, CallbackRecordsTurnFailuresIntoStatuses) {
  // The release procedure at the end deletes the object, which is why it is made with new and not
  // on the stack.
  struct Throwing : xkxb::IKXBInputStream {
    std::uint64_t InputOp1() override { return 1; }
    std::uint64_t InputOp2() override { return 2; }
    std::uint64_t InputOp3() override { throw std::runtime_error("no"); }
    std::uint64_t Read(void*, std::uint64_t, std::uint64_t*) override { throw std::runtime_error("no"); }
  };
  const std::uint64_t* input = InputStreamCallbackRecord();
  EXPECT_EQ(input[0], 9u);
  auto* stream = new Throwing;
  // Starts at a value that no procedure gives, so the 0 after the failed read is known to have
  // been written by it.
  std::uint64_t out = 99;
  char buffer[4];
  EXPECT_EQ(EntryOf<TervaloReadProc>(input, 2)(stream, buffer, 4, &out), 5u);
  EXPECT_EQ(out, 0u);
  // Procedure 4 reaches InputOp2 and passes its 2 on with status 0. Procedure 5 reaches InputOp3,
  // whose exception becomes status 5, as it did for the read.
  EXPECT_EQ(EntryOf<TervaloValueProc>(input, 4)(stream, &out), 0u);
  EXPECT_EQ(out, 2u);
  EXPECT_EQ(EntryOf<TervaloValueProc>(input, 5)(stream, &out), 5u);
  EntryOf<TervaloReleaseProc>(input, 1)(stream);  // deletes it

  struct Query : ZDLClientQuery {
    bool Query1(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t) override { return true; }
    bool Query2(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t) override { return false; }
    // Throws an int, so the record's procedure must catch more than standard exceptions.
    bool Query3(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t) override { throw 1; }
  } query;
  const std::uint64_t* record = ClientQueryCallbackRecord();
  EXPECT_EQ(record[0], 3u);
  // A query has three outcomes: true gives status 0, false gives 7 and an exception gives 5, so a
  // refusal can be told from a failure.
  for (auto [procedure, status] : {std::pair{1, 0u}, std::pair{2, 7u}, std::pair{3, 5u}})
    EXPECT_EQ(EntryOf<TervaloQueryProc>(record, procedure)(&query, 1, 2, 3, 4), status) << procedure;

  struct Store : ZDLClientStore {
    ZDLClientStoreItem* MakeItem1(std::uint64_t, std::uint64_t, ZDLClientStoreItem**) override {
      return nullptr;
    }
    ZDLClientStoreItem* MakeItem2(ZDLClientStoreItem**, const std::uint64_t**) override { return nullptr; }
    ZDLClientStoreItem* MakeItem3(std::uint64_t, std::uint64_t, ZDLClientStoreItem**) override {
      return nullptr;
    }
    // Leaves its pointer argument alone, so the 1 found in flag below is written by the record's
    // procedure and not by the store.
    bool StoreTest(std::uint64_t word, std::uint32_t*) override { return word == 3; }
  } store;
  const std::uint64_t* storeRecord = ClientStoreCallbackRecord();
  // Preset to a known address, so the check can tell untouched from cleared. A store that makes no
  // item counts as failed, with status 5, though nothing was thrown.
  void* item = &store;
  const std::uint64_t* itemRecord = nullptr;
  EXPECT_EQ(EntryOf<TervaloStoreMakeProc>(storeRecord, 2)(&store, 1, 2, &item, &itemRecord), 5u);
  EXPECT_EQ(item, &store) << "no item leaves the outs untouched";
  std::uint32_t flag = 9;
  EXPECT_EQ(EntryOf<TervaloStoreTestProc>(storeRecord, 5)(&store, 3, &flag), 0u);
  EXPECT_EQ(flag, 1u);
}

// ---- Suites. A suite is taken once in a process, so each test starts with none taken.
class TervaloSuites : public ::testing::Test {
 protected:
  void SetUp() override {
    TervaloTestReset();
    ForgetSuites();
  }
};

TEST_F(TervaloSuites, AShortSuiteIsAskedForAgainAndATakenOneNever) {
  // 28 words are one too few. The refusal is not remembered, so the next call asks again and
  // succeeds with 29.
  TervaloTestSetSuiteWords(kTervaloTLFWriterSuite, 28);
  EXPECT_EQ(AcquireTLFWriterSuite(), kSuiteTooShort);
  TervaloTestSetSuiteWords(kTervaloTLFWriterSuite, 29);
  EXPECT_EQ(AcquireTLFWriterSuite(), 0u);
  // The library now offers nothing, yet the answer is still 0: a suite once taken is kept and its
  // length is not looked at again.
  TervaloTestSetSuiteWords(kTervaloTLFWriterSuite, 0);
  EXPECT_EQ(AcquireTLFWriterSuite(), 0u);
}

TEST_F(TervaloSuites, PrivateAttributesWithoutTheirSuiteHoldNoHandle) {
  // A made-up address that serves only to be compared and passed on.
  auto* fake = reinterpret_cast<TervaloPrivAttrs*>(0x100);
  TervaloTestSetSuiteWords(kTervaloPrivAttrsSuite, 8);
  // Counts how often the library was asked to set an attribute, which tells a call it refused from
  // a call that was never made.
  auto calls = [] { return TervaloTestCallCount(kTervaloPrivAttrsSuite, kTervaloSetPrivAttr); };
  // Whether the handle is kept is settled here, when the object is made. Eight words are too few
  // for the suite, so it is dropped for good, and AddAttribute leaves an error record instead of
  // calling the library.
  CTKPrivAttrs without(fake);
  EXPECT_EQ(without.Handle(), nullptr);
  without.AddAttribute("name", "value");
  EXPECT_EQ(calls(), 0u) << "no suite, so the library is never called";
  EXPECT_EQ(std::tuple(without.Error().kind(), without.Error().code(), without.Error().status()),
            std::tuple(2u, 1u, 3u));
  TervaloTestSetSuiteWords(kTervaloPrivAttrsSuite, 9);
  CTKPrivAttrs with(fake);
  EXPECT_EQ(with.Handle(), fake);
  with.AddAttribute("name", "value");  // the library refuses a set it never made, but is asked
  EXPECT_EQ(calls(), 1u);
  without.AddAttribute("name", "value");
  EXPECT_EQ(calls(), 1u) << "a set made while the suite was missing keeps no handle once it is taken";
}

TEST_F(TervaloSuites, AWriterIsMadeOnlyWhenItsSuiteCanBeTaken) {
  std::string path =
      (std::filesystem::temp_directory_path() / ("tervalo-suite-" + std::to_string(getpid()))).string();
  CZDLFile* file = nullptr;
  ASSERT_EQ(OpenZDLFile(path.c_str(), CZDLFile::kCreate, &file, nullptr, 0, 0), nullptr);
  TervaloTestSetSuiteWords(kTervaloZDLWriterSuite, 221);
  IZDLHandler* writer = nullptr;
  // Taken after the file is open, so that only a writer could change the number.
  std::uint64_t live = TervaloTestLiveHandles();
  // 221 words are too few, so the request must fail before the library makes a writer. One made
  // first would have no suite to release it through, and the live count would show it.
  xkxb::KXBError* error = file->CreateZDLWriter(&writer, false, nullptr, 1);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(std::tuple(error->kind(), error->code(), error->status()), std::tuple(4u, 3u, 3u));
  EXPECT_EQ(writer, nullptr);
  EXPECT_EQ(TervaloTestLiveHandles(), live) << "the library made no writer";
  CloseZDLFile(file, nullptr, 0, 0);
  std::filesystem::remove(path);
}

// The tree suite is taken before the library makes a tree, which then is never made.
TEST_F(TervaloSuites, AShortTreeSuiteGivesNoTree) {
  std::string path =
      (std::filesystem::temp_directory_path() / ("tervalo-tree-" + std::to_string(getpid()))).string();
  CZDLFile* file = nullptr;
  ASSERT_EQ(OpenZDLFile(path.c_str(), CZDLFile::kCreate, &file, nullptr, 0, 0), nullptr);
  ZZDLClientOutputStream* stream = nullptr;
  ASSERT_EQ(file->OpenNamedOutputStream("a.xml", &stream, 0, 0, 1, 0, 0, false), nullptr);
  stream->Write("<a/>", 4, nullptr);
  // The stream is ended before its entry is looked up and the tree is asked for.
  delete stream;
  std::uint64_t id = 0;
  file->FindEntry("a.xml", &id, 0);
  // Seven words are too few and eight are enough. The record differs from the writer's in the test
  // above: kind 3, code 9 and status 0.
  TervaloTestSetSuiteWords(kTervaloXmlTreeSuite, 7);
  std::uint64_t live = TervaloTestLiveHandles();
  CTVXmlTree* tree = nullptr;
  xkxb::KXBError* error = file->GetXmlTree(id, &tree);
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(std::tuple(error->kind(), error->code(), error->status()), std::tuple(3u, 9u, 0u));
  EXPECT_EQ(tree, nullptr);
  EXPECT_EQ(TervaloTestLiveHandles(), live);
  // The same file and entry are used again, which shows that the failed try left both usable and
  // was not remembered.
  TervaloTestSetSuiteWords(kTervaloXmlTreeSuite, 8);
  ASSERT_EQ(file->GetXmlTree(id, &tree), nullptr);
  // The tree goes before the file it came from. Nothing may be left alive after that, so the last
  // check expects zero and not merely the earlier count.
  delete tree;
  CloseZDLFile(file, nullptr, 0, 0);
  std::filesystem::remove(path);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

}  // namespace
}  // namespace tvlo::testing
