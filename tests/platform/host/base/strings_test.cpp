/*
 * Checks how KXString, the wide string streams, the Unicode helpers and URI format, parse, compare
 * and split text. Most tests run a table of inputs through one call and bring the result to UTF-8
 * with the UTF8 overloads, so that a mismatch prints as readable text. Number output and number
 * input check each other: the shortest form must read back as the same double, and a failed stream
 * read must leave a known value in its target. The tests share no fixture, only these small
 * helpers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tessaryn/kx_string.h"
#include "tessaryn/stream.h"
#include "tessaryn/unicode.h"
#include "tessaryn/uri.h"

namespace {

std::string UTF8(const KXString& text) { return text.GetUTF8String(); }
std::string UTF8(std::u16string_view text) { return WideString(text).ToUTF8(); }
// A bare pointer ends at its first null unit, so this overload suits literals but not text with
// nulls inside.
std::string UTF8(const char16_t* text) { return UTF8(std::u16string_view(text)); }

TEST(KXStringTest, AppendNumberFormatsIntegersAndReals) {
  struct Case {
    double value;
    // -1 asks for the shortest digits that identify the value. From 0 up it is the largest number
    // of decimals, so 12.0 at 2 gives "12" while 12.5 keeps its one decimal.
    int precision;
    // forceDecimal pads to the full precision, so 12 at 2 gives "12.00". groupDigits sets commas
    // between thousands and leaves 999 alone. A result that rounds to zero loses its minus sign:
    // -0.001 at 2 gives "0".
    bool forceDecimal, groupDigits;
    const char* text;
  };
  const Case cases[] = {
      {0.1, -1, false, false, "0.1"},
      {1.0 / 3, -1, false, false, "0.3333333333333333"},
      {100, -1, false, false, "100"},
      {-2.5, -1, false, false, "-2.5"},
      {1e21, -1, false, false, "1e+21"},
      {1.5e-7, -1, false, false, "1.5e-7"},
      {0.000001, -1, false, false, "0.000001"},
      {123456789012, -1, false, false, "123456789012"},
      {-0.0, -1, false, false, "0"},
      {12.5, 2, false, false, "12.5"},
      {12.0, 2, false, false, "12"},
      {12.345, 2, true, false, "12.35"},
      {12, 2, true, false, "12.00"},
      {-0.001, 2, false, false, "0"},
      {1234567.891, 2, true, true, "1,234,567.89"},
      {-1234, 0, false, true, "-1,234"},
      {999, 2, false, true, "999"},
  };
  for (const Case& c : cases) {
    // The text already there must survive, since AppendNumber adds to the string and does not
    // replace it.
    KXString text("x=");
    text.AppendNumber(c.value, c.precision, c.forceDecimal, c.groupDigits);
    EXPECT_EQ(UTF8(text), std::string("x=") + c.text) << c.value << " precision " << c.precision;
  }
  KXString integer;
  // The calls chain and put nothing between the numbers, so -42 followed by 7 reads -427.
  integer.AppendNumber(std::int64_t{-42}).AppendNumber(std::int64_t{7});
  EXPECT_EQ(UTF8(integer), "-427");
}

TEST(KXStringTest, ShortestFormReadsBackExactly) {
  // The values sit at the edges of a double: 5e-324 is the smallest above zero,
  // 1.7976931348623157e308 the largest finite one, and 0.1 + 0.2 needs 17 digits. 1e20 and 1e22
  // lie on either side of 1e21, which prints with an exponent.
  const double values[] = {0.1 + 0.2,    1e-300,  5e-324, 1.7976931348623157e308,
                           -123.456e-12, 2.0 / 3, 1e20,   1e22};
  for (double value : values) {
    KXString text;
    text.AppendNumber(value, -1);
    bool reads = false;
    // The comparison is exact on purpose, because a tolerance would hide a lost last digit.
    EXPECT_EQ(text.GetAsDouble(&reads), value) << UTF8(text);
    EXPECT_TRUE(reads) << UTF8(text);
  }
}

TEST(KXStringTest, GetAsDoubleTellsWholeNumbersFromPrefixes) {
  struct Case {
    const char16_t* text;
    double value;
    // True only when the whole text is a number, apart from white space around it. The value is
    // still that of the prefix, so "7px" gives 7 with false. Text beyond the range of a double,
    // such as 1e999, gives 0 and not infinity.
    bool reads;
  };
  const Case cases[] = {
      {u"12.5", 12.5, true},
      {u"  -3e2 ", -300, true},
      {u"+.5", 0.5, true},
      {u"7px", 7, false},
      {u"", 0, false},
      {u"abc", 0, false},
      {u"nan", 0, false},
      {u"inf", 0, false},
      {u"1e999", 0, false},
      {u"1,5", 1, false},
      {u"\u00a012\u2003", 12, true},
      {u"12\u0661", 12, false},
  };
  for (const Case& c : cases) {
    // Starting from the opposite of the expected answer makes the test fail if the call never
    // writes the flag.
    bool reads = !c.reads;
    EXPECT_EQ(KXString(std::u16string_view(c.text)).GetAsDouble(&reads), c.value) << UTF8(KXString(c.text));
    EXPECT_EQ(reads, c.reads) << UTF8(KXString(c.text));
  }
  EXPECT_EQ(KXString("2.25").AsDouble(), 2.25);
  // AsDouble has no flag to report a partial read, so trailing text leaves it without a value.
  EXPECT_FALSE(KXString("2.25x").AsDouble());
}

TEST(KXStringTest, CompareFoldsCaseOnlyWhenAsked) {
  // The first argument says whether case counts, and 0 means equal.
  EXPECT_EQ(KXString("Fade In").Compare(false, KXString("fade in")), 0);
  EXPECT_NE(KXString("Fade In").Compare(true, KXString("fade in")), 0);
  EXPECT_EQ(KXString("STRASSE").Compare(false, KXString("straße")), 0);  // full case folding
  EXPECT_EQ(KXString("ÄBC").Compare(false, KXString("äbc")), 0);
  // By code unit "B" (0x42) would sort before "a" (0x61), so this holds only if the folding also
  // decides the order.
  EXPECT_LT(KXString("apple").Compare(false, KXString("Banana")), 0);
  EXPECT_GT(KXString("b").Compare(true, KXString("a")), 0);
  // IsEqual takes the case flag last, whereas Compare takes it first.
  EXPECT_TRUE(KXString("Zoom").IsEqual(KXString("zOOM"), false));
}

TEST(KXStringTest, StripWhiteSpaceAndLowerCase) {
  KXString both(u"\u00a0 Slide In\t\u2003");
  KXString leading = both, trailing = both;
  // The argument works like two bits: 1 strips the front, 2 strips the end, and 3 does both. The
  // no-break space and the em space count as white space too.
  both.StripWhiteSpace(3);
  leading.StripWhiteSpace(1);
  trailing.StripWhiteSpace(2);
  EXPECT_EQ(UTF8(both), "Slide In");
  EXPECT_EQ(UTF8(leading), "Slide In\t\u2003");
  EXPECT_EQ(UTF8(trailing), "\u00a0 Slide In");
  KXString blank(u" \n ");
  blank.StripWhiteSpace(3);
  EXPECT_TRUE(blank.IsEmpty());

  KXString mixed("ÉCLAIR Fly-In İ");
  mixed.ToLower();
  EXPECT_EQ(UTF8(mixed), "éclair fly-in i̇");
}

TEST(KXStringTest, ReadWriteRoundTripsTextAndMark) {
  CVirtualXferBytes bytes;
  KXString original(u"Grüße \U0001F600");
  original.SetTranslatable(true);
  Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&bytes);
  // One method serves both directions, and the stream it is given decides whether the string is
  // written or read.
  original.ReadWrite(out.get());
  // Starting with other text shows that reading replaces the contents.
  KXString copy("before");
  Ref<IKXStream> in = StreamUtil::CreateMemoryStreamRead(&bytes);
  copy.ReadWrite(in.get());
  EXPECT_EQ(copy, original);
  EXPECT_TRUE(copy.IsTranslatable());

  // A count beyond the data leaves the string as it was.
  CVirtualXferBytes damaged(std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 'a', 0});
  // As a 32-bit little-endian number the first four bytes are 2147483647, yet only two bytes
  // follow them.
  Ref<IKXStream> bad = StreamUtil::CreateMemoryStreamRead(&damaged);
  copy.ReadWrite(bad.get());
  EXPECT_EQ(copy, original);
  // The string looks the same after a refused read, so the stream state is what tells the caller.
  EXPECT_EQ(bad->GetStreamState(), StreamState::kEnd);
}

TEST(KXStringTest, TranslateKeepsAnUnknownKeyAndMarksIt) {
  KXString key = KXString::Translated("kNoSuchKeyAnywhere");
  EXPECT_EQ(UTF8(key), "kNoSuchKeyAnywhere");
  // The mark says that the lookup was done, not that it found anything.
  EXPECT_TRUE(key.IsTranslated());
}

TEST(StringUtilsTest, ReplaceStringParametersInOnePass) {
  struct Case {
    const char* text;
    const char* out;
  };
  // With two parameters given, ^9 has no text and vanishes, while ^0 and a lone ^ are no markers
  // and stay.
  const Case cases[] = {
      {"Export ^1 pages", "Export SWF pages"}, {"^2 before ^1", "two before SWF"}, {"^1^1", "SWFSWF"},
      {"^9 and ^0 and ^", " and ^0 and ^"},    {"no markers", "no markers"},
  };
  for (const Case& c : cases) {
    KXString text(c.text);
    StringUtils::ReplaceStringParameters(text, KXString("SWF"), KXString("two"));
    EXPECT_EQ(UTF8(text), c.out) << c.text;
  }
  KXString text("^1");
  // If the inserted text were scanned again, ^2 would turn into "never".
  StringUtils::ReplaceStringParameters(text, KXString("^2"), KXString("never"));
  EXPECT_EQ(UTF8(text), "^2");  // a parameter's own markers stay
}

TEST(WideStringStreamTest, WritesNumbersAsTheMotionTextsNeedThem) {
  Q9::WideStringOutStream out;
  // Reals get six significant digits here, unlike the shortest form of AppendNumber, so 1234567
  // becomes 1.23457e+06.
  out << std::int32_t{-48000} << u"|" << std::uint32_t{4000000000u} << u"|" << 12.5 << u"|" << 100.0 << u"|"
      << (1.0 / 3) << u"|" << 1234567.0 << u"|" << 0.0001 << u"|" << 0.00001 << u"|" << true << false << u"|";
  // The second argument is a minimum width: six digits are padded to eight here, and the eight
  // digits below are not cut to two.
  out.Hex(0xff0080u, 8) << u"|";
  out.Hex(0xDEADBEEFu, 2);
  EXPECT_EQ(UTF8(out.str().View()),
            "-48000|4000000000|12.5|100|0.333333|1.23457e+06|0.0001|1e-05|10|00ff0080|deadbeef");
}

// Every extraction either reads the text's numeric prefix or fails leaving the target untouched.
TEST(WideStringStreamTest, ReadsPrefixesAndLeavesTargetsAloneOnFailure) {
  struct Case {
    const char16_t* text;
    bool ok;
    double value;
  };
  // 77 stands in the target before each read, so after a failure it must still be 77 and the
  // case's own value is ignored.
  auto check = [](const char* kind, const Case& c, auto read) {
    auto [ok, value] = read(c.text);
    EXPECT_EQ(ok, c.ok) << kind << " \"" << UTF8(KXString(c.text)) << "\"";
    EXPECT_EQ(value, c.ok ? c.value : 77) << kind << " \"" << UTF8(KXString(c.text)) << "\"";
  };
  // The type of the seed selects which extraction operator is tested.
  auto readAs = [](auto seed) {
    return [seed](const char16_t* text) {
      auto value = seed;
      // The braces matter: with parentheses this line would declare a function named in.
      Q9::WideStringInStream in{std::u16string_view(text)};
      in >> value;
      return std::pair{!in.fail(), double(value)};
    };
  };
  const Case ints[] = {{u"42", true, 42},
                       {u"  -17x", true, -17},
                       {u"+5", true, 5},
                       {u"x1", false, 0},
                       {u"", false, 0},
                       {u"-", false, 0},
                       {u"2147483647", true, 2147483647},
                       {u"2147483648", false, 0},
                       {u"-2147483648", true, -2147483648.0},
                       {u"99999999999999999999", false, 0}};
  for (const Case& c : ints) check("int32", c, readAs(std::int32_t{77}));
  // -1 must fail here and not wrap round to 4294967295.
  const Case uints[] = {
      {u"4294967295", true, 4294967295.0}, {u"4294967296", false, 0}, {u"-1", false, 0}, {u" 7 ", true, 7}};
  for (const Case& c : uints) check("uint32", c, readAs(std::uint32_t{77}));
  // An exponent without digits is left unread, so "1e" gives 1, and "0x10" gives 0 because reading
  // stops at the x.
  const Case doubles[] = {{u"12.5", true, 12.5}, {u" -1e3,", true, -1000}, {u"1e", true, 1},
                          {u".25", true, 0.25},  {u"5.", true, 5},         {u"nan", false, 0},
                          {u"inf", false, 0},    {u"-infinity", false, 0}, {u".", false, 0},
                          {u"1e999", false, 0},  {u"e5", false, 0},        {u"0x10", true, 0}};
  for (const Case& c : doubles) check("double", c, readAs(77.0));
  auto readBool = [](const char16_t* text) {
    bool value = true;
    Q9::WideStringInStream in{std::u16string_view(text)};
    in >> value;
    // A bool cannot hold 77, so the lambda answers 77 itself when the stream has failed.
    return std::pair{!in.fail(), in.fail() ? 77.0 : double(value)};
  };
  const Case bools[] = {
      {u"1", true, 1}, {u"0", true, 0}, {u"2", false, 0}, {u"true", false, 0}, {u"10", false, 0}};
  for (const Case& c : bools) check("bool", c, readBool);
  auto readHex = [](const char16_t* text) {
    std::uint32_t value = 77;
    Q9::WideStringInStream in{std::u16string_view(text)};
    in.Hex(value);
    return std::pair{!in.fail(), double(value)};
  };
  // The prefix is optional. In "0xg" no digit follows it, so the 0 alone is the number, while nine
  // digits overflow 32 bits and fail.
  const Case hexes[] = {{u"0xff0080ff", true, 0xff0080ffu},
                        {u"0XABCDEF01", true, 0xABCDEF01u},
                        {u"deadBEEF", true, 0xDEADBEEFu},
                        {u"0xg", true, 0},
                        {u"x12", false, 0},
                        {u"0x123456789", false, 0}};
  for (const Case& c : hexes) check("hex", c, readHex);
}

TEST(WideStringStreamTest, ReadsInSequenceAndStaysFailed) {
  Q9::WideStringInStream in(u"3 4.5 junk 6");
  std::int32_t a = 0, d = 0;
  double b = 0, c = 99;
  in >> a >> b >> c >> d;
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4.5);
  EXPECT_EQ(c, 99);
  EXPECT_EQ(d, 0);  // a failed stream reads nothing more
  EXPECT_TRUE(in.fail());
}

TEST(UnicodeTest, ClassesAndHexDigits) {
  EXPECT_TRUE(UnicodeClass::IsWhiteSpace(U'\u3000'));
  EXPECT_FALSE(UnicodeClass::IsWhiteSpace(U'x'));
  EXPECT_TRUE(UnicodeClass::IsRomanDigit(U'7'));
  // U+0667 is the Arabic-Indic seven: a digit to IsDigit, but not one of the ASCII digits that
  // IsRomanDigit accepts.
  EXPECT_FALSE(UnicodeClass::IsRomanDigit(U'\u0667'));
  EXPECT_TRUE(UnicodeClass::IsDigit(U'\u0667'));
  EXPECT_TRUE(UnicodeClass::IsPunctuation(U'\u3001'));
  EXPECT_TRUE(UnicodeClass::IsIgnoredCharacter(U'\u200D'));
  EXPECT_TRUE(UnicodeClass::IsIgnoredCharacter(U'\u00AD'));
  EXPECT_FALSE(UnicodeClass::IsIgnoredCharacter(U'a'));
  EXPECT_EQ(UnicodeClass::ToUpper(U'ä'), U'Ä');
  EXPECT_TRUE(UnicodeClass::GetCharacterType(U'\u4E00') & UnicodeClass::kLetter);
  EXPECT_FALSE(UnicodeClass::GetCharacterType(U'5') & UnicodeClass::kLetter);
  const std::pair<char32_t, int> digits[] = {{U'0', 0},  {U'9', 9},  {U'a', 10},
                                             {U'F', 15}, {U'g', -1}, {U'\uFF11', -1}};
  // The cast prints the code point as a number, as C++20 streams refuse a char32_t.
  for (auto [c, value] : digits) EXPECT_EQ(CUnicode::GetAsNumber(c), value) << std::uint32_t(c);
  // The four-byte sequence becomes a surrogate pair, and the stray byte FF becomes one U+FFFD.
  EXPECT_EQ(UTF8(CUnicode::ConvertUTF8toUTF16("a\xC3\xA9\xF0\x9F\x98\x80\xFF").View()),
            "a\u00e9\U0001F600\uFFFD");
}

TEST(URITest, SplitsSetsAndJoins) {
  struct Case {
    const char16_t* text;
    bool scheme, authority;
    const char16_t* fixed;  // after giving a scheme-less text "http" and an empty authority
  };
  const Case cases[] = {
      {u"www.example.com/page?q=1#top", false, false, u"http://www.example.com/page?q=1#top"},
      {u"//cdn.example.com/x", false, true, u"http://cdn.example.com/x"},
      {u"https://example.com/a", true, true, u"https://example.com/a"},
      {u"mailto:someone@example.com", true, false, u"mailto:someone@example.com"},
  };
  for (const Case& c : cases) {
    URI uri(c.text);
    EXPECT_EQ(uri.HasComponent(URI::kScheme), c.scheme) << UTF8(KXString(c.text));
    EXPECT_EQ(uri.HasComponent(URI::kAuthority), c.authority) << UTF8(KXString(c.text));
    // Splitting must lose nothing: before any change the parts join to the same text.
    EXPECT_EQ(UTF8(uri.GetURIW().View()), UTF8(c.text));
    if (!uri.HasComponent(URI::kScheme)) {
      uri.SetComponent(URI::kScheme, u"http");
      if (!uri.HasComponent(URI::kAuthority)) uri.SetComponent(URI::kAuthority, u"");
    }
    EXPECT_EQ(UTF8(uri.GetURIW().View()), UTF8(c.fixed));
  }
  // A folder's URI ends in a slash, and characters outside ASCII are escaped byte by byte from
  // their UTF-8 form.
  EXPECT_EQ(UTF8(URI::FromFolder(TsFile(std::filesystem::path("/tmp/a b/ü"))).GetURIW().View()),
            "file:///tmp/a%20b/%C3%BC/");
}

}  // namespace
