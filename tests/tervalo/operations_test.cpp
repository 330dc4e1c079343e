// Every operation crosses the boundary flat and comes back whole; the irregular layouts are pinned
// down by literal argument positions, since one list on both sides would hide a wrong one.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "lumapage/tervalo/zdl_file.h"
#include "support.h"

namespace tvlo::testing {
namespace {

// ---- The loop: proxy -> flat call -> event callback table -> handler, for every ZDL and TLF row.
template <class Row, class Proxy, class Method>
void SendOne(Proxy& proxy, Method method, Samples& samples, int seed, std::vector<Call>& expected) {
  // The tuple is used twice, once for the call and once for the expected text, so both sides start
  // from the same values. Its pointers lead into samples, which has to stay alive until this
  // function returns.
  auto params = samples.Params<Row>(seed);
  xkxb::KXBError* result = std::apply([&](auto... p) { return (proxy.*method)(p...); }, params);
  EXPECT_EQ(result, nullptr) << Row::kName;
  // A local row makes no flat call, so nothing is expected for it. If one did reach the handler,
  // the size check in the calling test would fail.
  if constexpr (Row::kForm != w::Form::kLocal)
    expected.push_back({Row::kName, std::apply([](auto... p) { return FlatText<Row>(p...); }, params)});
}

// The proxy flattens each call into the event callback table, whose functions rebuild the
// arguments and call the recording handler, which flattens them once more. Equal text therefore
// means that the round trip changed nothing that the flat form shows.
TEST(TervaloOperations, EveryZDLOperationArrivesWhole) {
  RecordingZDLHandler handler;
  ZZDLWriterHandler proxy(0, &handler, false, ZDLEventCallbackTable());
  Samples samples;
  std::vector<Call> expected;
  int seed = 1;
// The one Name picks both the row type and the method pointer, so a row cannot be sent through
// another row's method. The growing seed gives each row sample values of its own.
#define TVLO_SEND_ZDL(Name, ...) SendOne<w::zdl::Name>(proxy, &IZDLHandler::Name, samples, seed++, expected);
  // The first group of rows belongs to both ZDL and JSX, the second to ZDL alone and the third to
  // JSX alone; the JSX loop below takes the first and the third.
  TERVALO_OPERATIONS(TVLO_SEND_ZDL, TVLO_SEND_ZDL, TVLO_IGNORE_ROW5, TVLO_IGNORE_ROW4)
  EXPECT_EQ(seed - 1, 212);
  // This has to be an ASSERT: the loop below indexes handler.calls up to expected.size() and would
  // read past its end if calls were missing.
  ASSERT_EQ(handler.calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(handler.calls[i], expected[i]) << expected[i].operation;
}

// The same round trip through the TLF callback table. The TLF rows come as a single group, so one
// macro takes the whole list.
TEST(TervaloOperations, EveryTLFOperationArrivesWhole) {
  RecordingTLFHandler handler;
  ZTLFWriterHandler proxy(0, &handler, false, TLFEventCallbackTable());
  Samples samples;
  std::vector<Call> expected;
  int seed = 1;
#define TVLO_SEND_TLF(Name, ...) SendOne<w::tlf::Name>(proxy, &ITLFHandler::Name, samples, seed++, expected);
  TERVALO_TLF_OPERATIONS(TVLO_SEND_TLF)
  ASSERT_EQ(handler.calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(handler.calls[i], expected[i]) << expected[i].operation;
}

// Every JSX operation reaches the entry of its own row with the arguments its row gives.
TEST(TervaloOperations, EveryJSXOperationReachesItsEntry) {
  // Here no handler sits behind the proxy. The table's entries are FlatEntry functions, which log
  // the flat call itself with the number of the entry that was reached.
  auto suite = RecordingSuite<kTervaloJSXWriterWords>(w::JSXRows{});
  FlatLog log;
  // The address of log is passed as the writer handle. The proxy hands it back as the first
  // argument of each flat call, where FlatEntry casts it to FlatLog again.
  ZJSXWriterHandler proxy(0, &log, false, suite.data());
  Samples samples;
  int seed = 1;
  std::vector<FlatCall> expected;
  // The null Row pointer is a type tag that lets the lambda deduce its row; it is never read.
  auto send = [&]<class Row>(Row*, auto method) {
    auto params = samples.Params<Row>(seed++);
    std::apply([&](auto... p) { (proxy.*method)(p...); }, params);
    if constexpr (Row::kForm != w::Form::kLocal)
      expected.push_back({Row::kEntry, std::apply([](auto... p) { return FlatText<Row>(p...); }, params)});
    // A pair row calls two neighbouring entries in turn. The second takes nothing but the handle,
    // so its expected argument list is empty.
    if constexpr (Row::kForm == w::Form::kPair) expected.push_back({Row::kEntry + 1, {}});
  };
#define TVLO_SEND_JSX(Name, ...) send(static_cast<w::jsx::Name*>(nullptr), &IJSXHandler::Name);
  TERVALO_OPERATIONS(TVLO_SEND_JSX, TVLO_IGNORE_ROW5, TVLO_SEND_JSX, TVLO_IGNORE_ROW4)
  EXPECT_EQ(seed - 1, 199);
  ASSERT_EQ(log.size(), expected.size());
  for (std::size_t i = 0; i < log.size(); ++i) {
    EXPECT_EQ(log[i].entry, expected[i].entry) << i;
    EXPECT_EQ(log[i].arguments, expected[i].arguments) << "entry " << expected[i].entry;
  }
}

// The loops above take each row's entry and flat arguments from the rows themselves, so a wrong row
// would pass them; a sample of rows is pinned down here by the numbers that cross to the library.
TEST(TervaloOperations, SampledRowsKeepTheirPublishedEntries) {
  // Each row keeps the value computed from the row type beside the literal it must equal, so that
  // the loop at the end can compare them and name the row in a failure.
  struct Published {
    const char* row;
    int entry, expectedEntry;
    w::Form form, expectedForm;
    std::size_t flat, expectedFlat;  // flat arguments after the writer handle
  };
// The literals stand in the table as plain numbers and are not taken from the row, which is what
// makes the comparison mean something. The macro's text form of the row, such as zdl::StartLayer,
// labels a failure.
#define TVLO_PUBLISHED(space, Name, entry, form, flat)                             \
  Published {                                                                      \
#space "::" #Name, w::space::Name::kEntry, entry, w::space::Name::kForm, form, \
        w::space::Name::Flat::kSize, flat                                          \
  }
  using enum w::Form;
  // No count is compared for rows marked with this value, so a row that really had 0 flat
  // arguments could not be pinned down through it.
  constexpr std::size_t kUnpublished = 0;  // the sample gives no count for the row
  const Published rows[] = {
      TVLO_PUBLISHED(zdl, Operation143, 138, kPair, kUnpublished),
      TVLO_PUBLISHED(zdl, StartLayer, 25, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, StartDocument, 21, kPlain, 89),
      TVLO_PUBLISHED(zdl, StartSymbolInstanceB, 51, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, WriteLibrarySymbol, 196, kPlain, 5),
      TVLO_PUBLISHED(zdl, WriteColorTransform, 67, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, EndSymbolItem, 30, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, EndPath, 69, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, StartLinearGradientFill, 72, kPlain, 2),
      TVLO_PUBLISHED(zdl, StartRadialGradientFill, 74, kPlain, 3),
      TVLO_PUBLISHED(zdl, WriteFilterB, 79, kPlain, 4),
      TVLO_PUBLISHED(zdl, EndGradientFilterB, 85, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, StartStroke, 113, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, Operation131, 126, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, Operation155, 170, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, StartIKTree, 172, kPlain, kUnpublished),
      TVLO_PUBLISHED(zdl, Operation189, 14, kPlain, 8),
      TVLO_PUBLISHED(tlf, TLFOp3, 3, kPlain, 81),
      TVLO_PUBLISHED(tlf, TLFOp5, 5, kPlain, 69),
      TVLO_PUBLISHED(tlf, TLFOp7, 7, kPlain, 51),
      TVLO_PUBLISHED(tlf, TLFOp9, 9, kPlain, 38),
      TVLO_PUBLISHED(tlf, TLFOp11, 11, kPlain, 39),
      TVLO_PUBLISHED(tlf, TLFOp13, 13, kPlain, 37),
      TVLO_PUBLISHED(tlf, TLFOp24, 24, kPlain, 44),
      TVLO_PUBLISHED(jsx, StartDocument, 21, kPlain, 94),
      TVLO_PUBLISHED(jsx, StartTimeline, 23, kPlain, 5),
      TVLO_PUBLISHED(jsx, StartItemInstance, 49, kPlain, 17),
      TVLO_PUBLISHED(jsx, StartSymbolInstance, 53, kPlain, 36),
      TVLO_PUBLISHED(jsx, StartTLFText, 165, kPlain, kUnpublished),
      TVLO_PUBLISHED(jsx, StartPropsSymbolItem, 35, kPlain, kUnpublished),
      TVLO_PUBLISHED(jsx, StartSymbolItem, 29, kPlain, kUnpublished),
      TVLO_PUBLISHED(jsx, Operation89, 11, kPlain, 2),
      TVLO_PUBLISHED(jsx, WriteSevenReals, 71, kPlain, 7),
  };
#undef TVLO_PUBLISHED
  for (const Published& p : rows) {
    EXPECT_EQ(p.entry, p.expectedEntry) << p.row;
    EXPECT_EQ(p.form, p.expectedForm) << p.row;
    // An unpublished count is compared with itself and passes: StartLayer checks 0 against 0. For
    // zdl::StartDocument the row's own size is checked against 89.
    EXPECT_EQ(p.expectedFlat == kUnpublished ? p.expectedFlat : p.flat, p.expectedFlat) << p.row;
  }
}

// ---- Literal positions, proxies to a recording suite.
struct Literal {
  const char* what;
  // The number of the suite entry that must receive the call.
  int entry;
  // Total number of flat arguments, not counting the writer handle, which FlatEntry takes
  // separately.
  std::size_t count;
  // Positions left out of the map are not checked, so each literal names just the ones that tell a
  // layout apart.
  std::map<std::size_t, std::string> at;  // argument positions from 1
};

// The suite depends on nothing but the rows, so it is built once and reused, while the log is new
// for each call. The inner block destroys the proxy before the log is returned.
FlatLog SendZDL(auto&& send) {
  static auto suite = RecordingSuite<kTervaloZDLWriterWords>(w::ZDLRows{});
  FlatLog log;
  {
    ZZDLWriterHandler proxy(0, &log, false, suite.data());
    send(proxy);
  }
  return log;
}
FlatLog SendJSX(auto&& send) {
  static auto suite = RecordingSuite<kTervaloJSXWriterWords>(w::JSXRows{});
  FlatLog log;
  ZJSXWriterHandler proxy(0, &log, false, suite.data());
  send(proxy);
  return log;
}
FlatLog SendTLF(auto&& send) {
  static auto suite = RecordingSuite<kTervaloTLFWriterWords>(w::TLFRows{});
  FlatLog log;
  ZTLFWriterHandler proxy(0, &log, false, suite.data());
  send(proxy);
  return log;
}

// A failed ASSERT leaves this helper and not the test that called it, so the remaining literals
// are still checked.
void Expect(const FlatLog& log, const Literal& literal) {
  ASSERT_EQ(log.size(), 1u) << literal.what;
  EXPECT_EQ(log[0].entry, literal.entry) << literal.what;
  EXPECT_EQ(log[0].arguments.size(), literal.count) << literal.what;
  for (const auto& [position, value] : literal.at) {
    // A call with too few arguments has already failed the count check above; this guard keeps the
    // test from reading past the end as well.
    if (position <= log[0].arguments.size()) {
      // Positions count from 1 and the vector from 0, so position 9 is arguments[8].
      EXPECT_EQ(log[0].arguments[position - 1], value) << literal.what << " argument " << position;
    }
  }
}

// Parameters are given recognisable values, and the literals say at which flat position each must
// turn up. Fields left unset arrive as defaults: the 550 and 400 of StartDocument were not set by
// this test.
TEST(TervaloOperations, IrregularLayoutsPutEachArgumentInItsPlace) {
  CZDDocumentAttributes document;
  document.version = "2.0";
  CZDDocumentAttributes2 document2;
  document2.field75 = true;
  document2.field77 = 77;
  CZDAccessAttribGroup access;
  CZDElementAttrs element;
  element.name = "instance";
  element.field2 = true;
  element.field5 = true;
  element.field7 = 7;
  CZDLDOMTextAbstract text;
  text.verticalOrigin = 1.5;
  text.horizontalOrigin = 2.5;
  text.element.name = "run";
  text.element.field2 = true;
  text.field11 = true;
  CTVReal zero(0.0), one(1.0);
  CTVMatrix3D matrix;
  // The values run from 1 to 16, so the text m1,2,...,16 would show any swapped or transposed
  // cell.
  for (int i = 0; i < 16; ++i) matrix.Values()[i] = i + 1;
  CZDLFilterCommon filter;
  filter.field1 = 1.0;
  filter.field3 = 3;
  filter.field6 = true;
  // The linear fill sends 4 and 5 in two arguments; the radial fill has a third, which carries the
  // 6.
  CTVGradient gradient(4u, 5u, CTVReal(6.0));
  // These are passed by address. Where the flat call takes the value the text is 1 or 2, and where
  // it takes the pointer itself the text is *2 or null, so Operation189 pins down which form each
  // position uses.
  std::uint32_t a = 1, b = 2;

  // The order of this table must match the order of the calls below, because they share the
  // running index i. A new literal needs its call at the same place in both lists.
  const Literal kLiterals[] = {
      {"StartDocument",
       21,
       89,
       {{1, "255"},
        {2, "255"},
        {3, "255"},
        {4, "550"},
        {5, "400"},
        {6, "24"},
        {7, "0"},
        {8, ""},
        {9, "2.0"},
        {16, "10"},
        {82, "0"},
        {88, "1"},
        {89, "0"}}},
      {"StartDocument2",
       201,
       94,
       {{8, ""}, {9, "null"}, {89, "0"}, {90, "1"}, {91, "0"}, {92, "77"}, {94, "0"}}},
      {"StartSymbolInstance",
       53,
       31,
       {{1, "lib"},
        {2, "1"},
        {3, "instance"},
        {4, "2"},
        {5, "8"},
        {6, "1"},
        {7, "null"},
        {28, "0"},
        {31, "7"}}},
      {"StartSymbolInstance with a matrix",
       53,
       31,
       {{7, "m1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16"}, {8, "0"}}},
      {"StartStaticText",
       200,
       27,
       {{1, "0"}, {3, "run"}, {4, "1"}, {5, "1.5"}, {6, "2.5"}, {12, "1"}, {13, "0"}, {27, "1"}}},
      {"WriteFilterB", 79, 4, {{1, "1"}, {2, "0"}, {3, "3"}, {4, "1"}}},
      {"StartLinearGradientFill", 72, 2, {{1, "4"}, {2, "5"}}},
      {"StartRadialGradientFill", 74, 3, {{3, "6"}}},
      {"Operation192", 18, 4, {{3, "1"}, {4, "5"}}},
      {"Operation189", 14, 8, {{1, "1"}, {6, "2"}, {7, "null"}, {8, "*2"}}},
      {"StartTimeline (JSX)", 23, 5, {{5, "9"}}},
      {"StartItemInstance (JSX)", 49, 17, {{2, "instance"}, {3, "1"}, {17, "4"}}},
      {"StartSymbolInstance (JSX)", 53, 36, {{35, "23"}, {36, "1"}}},
      {"TLFOp7", 7, 51, {{14, "0"}, {51, "0"}}},
      {"TLFOp8", 8, 3, {{1, "0"}, {2, "2"}}},
  };
  std::size_t i = 0;
  Expect(SendZDL([&](IZDLHandler& h) { h.StartDocument(&document, &access); }), kLiterals[i++]);
  Expect(SendZDL([&](IZDLHandler& h) { h.StartDocument2(&document2, &access); }), kLiterals[i++]);
  // With a null matrix position 7 reads null. The element is one parameter, but its fields are
  // spread out: its name goes to position 3 and the 7 from field7 to the very last position, 31.
  Expect(SendZDL([&](IZDLHandler& h) {
           h.StartSymbolInstance("lib", &access, &element, 2, 8, nullptr, &zero, &zero, &zero, &zero, &zero,
                                 &zero, 0, 0, false, false, 0, 0);
         }),
         kLiterals[i++]);
  // The same call with a matrix changes position 7 and leaves the count at 31, so a matrix crosses
  // as one pointer and not as sixteen numbers.
  Expect(SendZDL([&](IZDLHandler& h) {
           h.StartSymbolInstance("lib", &access, &element, 2, 8, &matrix, &zero, &zero, &zero, &zero, &zero,
                                 &zero, 0, 0, false, false, 0, 0);
         }),
         kLiterals[i++]);
  Expect(SendZDL([&](IZDLHandler& h) { h.StartStaticText(&text, &access, 1, false); }), kLiterals[i++]);
  Expect(SendZDL([&](IZDLHandler& h) { h.WriteFilterB(&filter); }), kLiterals[i++]);
  Expect(SendZDL([&](IZDLHandler& h) { h.StartLinearGradientFill(&gradient); }), kLiterals[i++]);
  Expect(SendZDL([&](IZDLHandler& h) { h.StartRadialGradientFill(&gradient); }), kLiterals[i++]);
  // The four flags do not get an argument each: they arrive as two words, 1 and 5, where 5 is 1 +
  // 4, two bits of a packed word.
  Expect(SendZDL([&](IZDLHandler& h) { h.Operation192(&a, &b, true, true, false, true); }), kLiterals[i++]);
  Expect(SendZDL([&](IZDLHandler& h) { h.Operation189(&a, &a, &a, &a, &a, &b, nullptr, &b); }),
         kLiterals[i++]);
  Expect(SendJSX([&](IJSXHandler& h) { h.StartTimeline(1, 2, 3, 4, 9); }), kLiterals[i++]);
  Expect(SendJSX([&](IJSXHandler& h) { h.StartItemInstance(1, &access, &element, 4); }), kLiterals[i++]);
  // The 23 is the last parameter but not the last argument: it crosses at position 35, ahead of a
  // 1 at position 36. The JSX layout has 36 arguments where the ZDL one has 31.
  Expect(SendJSX([&](IJSXHandler& h) {
           h.StartSymbolInstance("lib", &access, &element, 2, 8, nullptr, &zero, &zero, &zero, &zero, &zero,
                                 &zero, 0, 0, false, false, 0, 0, false, false, false, true, 23);
         }),
         kLiterals[i++]);
  CTLFParagraphAttrs paragraph;
  CTLFTextLeafAttrs leaf;
  Expect(SendTLF([&](ITLFHandler& h) { h.TLFOp7(&paragraph, &leaf, nullptr, true); }), kLiterals[i++]);
  // Position 1 holds a 0 although the first parameter is true, and the 2 follows at position 2.
  Expect(SendTLF([&](ITLFHandler& h) { h.TLFOp8(true, 2, 3); }), kLiterals[i++]);
}

TEST(TervaloOperations, LeafSpacingAndPercentShareArgumentTwentyOne) {
  // After the reserved word, leaf argument 21 is position 22 and field 17's record position 23.
  struct Case {
    // The two inputs that compete for one flat argument; sent is its text, and the back fields are
    // what a handler gets after the return trip.
    std::uint32_t field16;
    bool percent;
    const char* sent;
    std::uint32_t back16;
    bool backPercent;
  };
  // With field16 at 0 and a percentage, the argument carries 1073741823, which is 2^30 - 1, and is
  // read back as 0 plus the percent flag. A field16 of 3 takes the argument for itself, so the
  // flag comes back false. With neither, a plain 0 is sent.
  for (const Case& c :
       {Case{0, true, "1073741823", 0, true}, Case{3, true, "3", 3, false}, Case{0, false, "0", 0, false}}) {
    CTLFTextLeafAttrs leaf;
    leaf.field16 = c.field16;
    leaf.field17 = CTLFDoublePercentUnion(150.0, c.percent);
    auto log = SendTLF([&](ITLFHandler& h) { h.TLFOp13(&leaf, nullptr); });
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].arguments.size(), 37u);
    EXPECT_EQ(log[0].arguments[0], "0");
    // The vector counts from 0, so index 21 is position 22 and index 22 is the record that follows
    // it.
    EXPECT_EQ(log[0].arguments[21], c.sent);
    EXPECT_EQ(log[0].arguments[22], "150");

    // The second half sends the same leaf through the event table, to see what the reading side
    // makes of the shared argument. The handler keeps a copy of the leaf so that it can be
    // examined after the call.
    struct : RecordingTLFHandler {
      CTLFTextLeafAttrs got;
      xkxb::KXBError* TLFOp13(const CTLFTextLeafAttrs* leaf, const CTKPrivAttrs*) override {
        got = *leaf;
        return nullptr;
      }
    } handler;
    ZTLFWriterHandler proxy(0, &handler, false, TLFEventCallbackTable());
    proxy.TLFOp13(&leaf, nullptr);
    EXPECT_EQ(handler.got.field16, c.back16);
    EXPECT_EQ(handler.got.field17.percent, c.backPercent);
    EXPECT_EQ(handler.got.field17.value.GetValue(), 150.0);
  }
}

TEST(TervaloOperations, AnUnsetFirstNumberIsRefusedBeforeAnythingIsSent) {
  const double kNaN = std::numeric_limits<double>::quiet_NaN();
  // NaN stands for an unset number. Infinity and negative zero are unusual but set, so the check
  // has to let them through.
  CTVReal nan(kNaN), zero(0.0), inf(std::numeric_limits<double>::infinity()), negativeZero(-0.0);
  CZDElementAttrs element;
  for (const CTVReal* first : {&nan, &zero, &inf, &negativeZero}) {
    FlatLog log;
    auto suite = RecordingSuite<kTervaloZDLWriterWords>(w::ZDLRows{});
    ZZDLWriterHandler proxy(0, &log, false, suite.data());
    xkxb::KXBError* result =
        proxy.StartRectangle(first, &nan, &nan, &nan, &element, false, &nan, &nan, &nan, &nan);
    // The refusal answers the proxy's own error record, and the empty log shows that the check
    // comes before the flat call.
    if (first == &nan) {
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result, &proxy.error());
      EXPECT_EQ(std::tuple(result->kind(), result->code(), result->status()), std::tuple(2u, 9u, 3u));
      EXPECT_TRUE(log.empty());
    } else {
      EXPECT_EQ(result, nullptr);
      ASSERT_EQ(log.size(), 1u);
      EXPECT_EQ(log[0].entry, 61);
      EXPECT_EQ(log[0].arguments[1], "nan");  // later numbers go unchecked
    }
  }
}

TEST(TervaloOperations, AnElementOfTwoEntriesStopsAtTheFirstFailure) {
  xkxb::KXBError failure;
  failure.Fill(9, 9, 3);
  // The table holds plain function addresses, which cannot capture anything, and member functions
  // of a local class cannot use the test's ordinary locals; static ones they can.
  static xkxb::KXBError* firstResult;
  static int seconds;
  struct Entries {
    static TervaloError* First(void*) { return firstResult ? firstResult->ToC() : nullptr; }
    static TervaloError* Second(void*) {
      ++seconds;
      return nullptr;
    }
  };
  // The suite is a fresh one because two of its entries are replaced next; the suites that SendZDL
  // shares must stay as they are.
  auto suite = RecordingSuite<kTervaloZDLWriterWords>(w::ZDLRows{});
  suite[138] = reinterpret_cast<std::uint64_t>(&Entries::First);
  suite[139] = reinterpret_cast<std::uint64_t>(&Entries::Second);
  // The handle may be null here, since neither replaced entry looks at it.
  ZZDLWriterHandler proxy(0, nullptr, false, suite.data());
  firstResult = &failure;
  // The record comes back at the same address it had before ToC, and the second entry was not
  // called. Once the first entry succeeds, the second runs exactly once.
  EXPECT_EQ(proxy.Operation143(), &failure);
  EXPECT_EQ(seconds, 0);
  firstResult = nullptr;
  EXPECT_EQ(proxy.Operation143(), nullptr);
  EXPECT_EQ(seconds, 1);
}

// The reserved methods answer success without a flat call, whatever their arguments, which is why
// the log stays empty.
TEST(TervaloOperations, ReservedOperationsReachNothing) {
  FlatLog log;
  auto suite = RecordingSuite<kTervaloZDLWriterWords>(w::ZDLRows{});
  ZZDLWriterHandler proxy(0, &log, false, suite.data());
  EXPECT_EQ(proxy.Reserved1(1, 2, 3), nullptr);
  EXPECT_EQ(proxy.Reserved2(4, 5, 6), nullptr);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace tvlo::testing
