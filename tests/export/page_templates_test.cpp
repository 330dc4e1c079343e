#include "lumapage/page_templates.h"

#include <gtest/gtest.h>

#include <string>

namespace lumapage {
namespace {

std::string Expand(std::string_view text, const TemplateValues& values, bool* ok = nullptr) {
  Ref<IKXStream> in = StreamUtil::CreatePointerStreamRead(text.data(), text.size());
  CVirtualXferBytes bytes;
  Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&bytes);
  const bool expanded = ExpandTemplate(in.get(), out.get(), values);
  if (ok) *ok = expanded;
  return std::string(bytes.Bytes().begin(), bytes.Bytes().end());
}

TEST(PageTemplatesTest, ExpandsPlaceholdersThatHaveValues) {
  TemplateValues values;
  values[0] = "one";
  values[1] = "10";
  values[8] = "";
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"a^2b^7c^^d", "a10b^7c^^d"},
      {"^1^2", "one10"},
      {"^^1", "^^1"},  // the byte after a caret never starts a placeholder
      {"^9|", "|"},
      {"^0^a", "^0^a"},
      {"end^", "end^"},
      {"", ""},
  };
  for (auto [text, expected] : cases) {
    bool ok = false;
    EXPECT_EQ(Expand(text, values, &ok), expected) << text;
    EXPECT_TRUE(ok) << text;
  }
}

TEST(PageTemplatesTest, ExpansionNeedsBothStreams) { EXPECT_FALSE(ExpandTemplate(nullptr, nullptr, {})); }

// A base name is outside input: it must not break the page or add script to it.
TEST(PageTemplatesTest, EscapesNamesForMarkupAndScriptStrings) {
  struct Case {
    std::string_view name, markup, script;
  };
  const Case cases[] = {
      {"movie", "movie", "movie"},
      {"Tom's movie", "Tom's movie", "Tom\\'s movie"},
      {"a&b", "a&amp;b", "a&b"},
      {"\"><script>x()</script>", "&quot;&gt;&lt;script&gt;x()&lt;/script&gt;",
       "\\\">\\x3Cscript>x()\\x3C/script>"},
      {"back\\slash", "back\\slash", "back\\\\slash"},
      {"two\nlines\r", "two\nlines\r", "two\\nlines\\r"},
      {"sep\u2028arator", "sep\u2028arator", "sep\\u2028arator"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeForMarkup(c.name), c.markup) << c.name;
    EXPECT_EQ(EscapeForScriptString(c.name), c.script) << c.name;
  }
}

// A name is one segment of the page's relative link to the movie: "#" would end it at a fragment.
TEST(PageTemplatesTest, EscapesNamesForALinkToTheMovie) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"movie-2_b.v~1", "movie-2_b.v~1"},       {"a#b", "a%23b"},           {"50% off?", "50%25%20off%3F"},
      {"\"x\"/<y>&z", "%22x%22%2F%3Cy%3E%26z"}, {"caf\u00e9", "caf%C3%A9"},
  };
  for (const auto& [name, escaped] : cases) EXPECT_EQ(EscapeForURLPath(name), escaped) << name;
}

}  // namespace
}  // namespace lumapage
