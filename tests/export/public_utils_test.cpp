/*
 * Tables of input and expected text pin down percent decoding and the completion of URLs.
 */
#include "lumapage/public_utils.h"

#include <gtest/gtest.h>

namespace lumapage {
namespace {

TEST(PublicUtilsTest, DecodesOnlyCompletePercentEscapes) {
  // The first percent sign in %%41 stays as it is and the second starts an escape, giving %A. %e9
  // is read as the code point U+00E9, so it comes out as two UTF-8 bytes.
  const std::pair<const char*, const char*> cases[] = {
      {"%41%42", "AB"},   {"a%20b", "a b"}, {"100%", "100%"}, {"%4", "%4"},
      {"%zz%41", "%zzA"}, {"%%41", "%A"},   {"", ""},         {"%e9", "\u00e9"},
  };
  for (auto [text, decoded] : cases) EXPECT_EQ(DecodePercentEscapes(text).GetUTF8String(), decoded) << text;
}

TEST(PublicUtilsTest, GivesAURLWithoutSchemeTheWebOne) {
  const std::pair<const char*, const char*> cases[] = {
      {"www.example.com/a", "http://www.example.com/a"},
      {"https://example.com", "https://example.com"},
      {"mailto:someone@example.com", "mailto:someone@example.com"},
  };
  for (auto [text, fixed] : cases) {
    KXString url = text;
    FixURLScheme(url);
    EXPECT_EQ(url.GetUTF8String(), fixed) << text;
  }
}

}  // namespace
}  // namespace lumapage
