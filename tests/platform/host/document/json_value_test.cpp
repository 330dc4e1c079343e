// A description is read where its text lies, without the JSON library's tree: the reader must take
// exactly the texts that the library takes and read every value as the library reads it.
#include "document/loader/json_value.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <iterator>
#include <string>
#include <variant>
#include <vector>

#include "document/json_loader.h"
#include "support/test_host.h"

namespace {

using host::loader::CheckJSON;
using host::loader::JSONElements;
using host::loader::JSONMember;
using host::loader::JSONMembers;
using host::loader::JSONValue;
using ojson = nlohmann::ordered_json;

// The tree of `value` as the reader sees it, numbers as doubles.
ojson AsRead(JSONValue value) {
  if (value.IsObject()) {
    ojson object = ojson::object();
    for (const JSONMember& member : JSONMembers(value))
      object[std::string(member.key)] = AsRead(member.value);
    return object;
  }
  if (value.IsArray()) {
    ojson array = ojson::array();
    for (JSONValue element : JSONElements(value)) array.push_back(AsRead(element));
    return array;
  }
  if (value.IsString()) return value.Text();
  if (value.IsBoolean()) return value.Boolean();
  if (value.IsNumber()) return value.Number();
  return nullptr;
}

// The library's tree with its numbers as doubles, as a description's fields take them.
ojson AsDoubles(const ojson& value) {
  if (value.is_object()) {
    ojson object = ojson::object();
    for (const auto& [key, member] : value.items()) object[key] = AsDoubles(member);
    return object;
  }
  if (value.is_array()) {
    ojson array = ojson::array();
    for (const ojson& element : value) array.push_back(AsDoubles(element));
    return array;
  }
  return value.is_number() ? ojson(value.get<double>()) : value;
}

TEST(JSONText, TakesWhatTheJSONLibraryTakesAndReadsTheSameValues) {
  using namespace std::string_literals;
  const std::string texts[] = {
      // Structure.
      "{}",
      " [ 1 , 2 ] ",
      "{\"a\": 1,}",
      "[1,]",
      "[1 2]",
      "{\"a\" 1}",
      "{1: 2}",
      "{\"a\": [}",
      "",
      " ",
      "[[[[[]]]]]",
      "{} {}",
      "{} x",
      "{}\0 trailing"s,
      "\0{}"s,
      "\xEF\xBB\xBF{}",
      "\xEF\xBB{}",
      // A key given twice holds its last value in the place of its first.
      R"({"k": 1, "j": 2, "k": 3})",
      R"({"\u006b": 1, "k": 2})",
      // Numbers.
      "[0, -0, 01]",
      "[1.]",
      "[.5]",
      "[-]",
      "[1e]",
      "[1e+5, -1.5E-3, 2e-0]",
      "[1e400]",
      "[-1e400]",
      "[1e-400, 4.9e-324]",
      "[123456789012345678901234567890]",
      "[18446744073709551615, 18446744073709551616]",
      "[-9223372036854775808, -9223372036854775809]",
      "[0.1, 9007199254740993, 1.7976931348623157e308]",
      "[+1]",
      "[0x10]",
      "[NaN]",
      "[Infinity]",
      // Words.
      "[true, false, null]",
      "[tru]",
      "[nul]",
      "[True]",
      // Strings: escapes, surrogates and UTF-8.
      R"(["\" \\ \/ \b \f \n \r \t"])",
      R"(["\x"])",
      R"(["\u00e9\u20ac"])",
      R"(["\ud83d\ude00"])",
      R"(["\ud83d"])",
      R"(["\ud83d\u0041"])",
      R"(["\ude00"])",
      R"(["\u12"])",
      "[\"a\tb\"]",
      "[\"a\x7f\"]",
      "[\"\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"]",
      "[\"\xC3\"]",
      "[\"\xC0\xAF\"]",
      "[\"\xE0\x80\x80\"]",
      "[\"\xED\xA0\x80\"]",
      "[\"\xF4\x90\x80\x80\"]",
      "[\"\xF5\x80\x80\x80\"]",
      "[\"\xFF\"]",
      "[\"open",
  };
  // Large objects and arrays, whose ends the check remembers, inside each other.
  std::string large = R"({"leaf": [1, "two", {"three": 3}]})";
  for (int level = 0; level < 6; ++level)
    large = fmt::format(R"({{"before": [{}], "inside": {}, "after": [{}, {}]}})", large, large, level, large);
  ASSERT_GT(large.size(), 30000u);
  std::vector<std::string> all(std::begin(texts), std::end(texts));
  all.push_back(large);
  for (const std::string& text : all) {
    SCOPED_TRACE(ojson(text).dump(-1, ' ', true, ojson::error_handler_t::replace));
    const auto root = CheckJSON(text);
    ASSERT_EQ(root.has_value(), ojson::accept(text));
    if (root) {
      EXPECT_EQ(AsRead(root->Root()).dump(), AsDoubles(ojson::parse(text)).dump());
    }
  }
  // Depth is no matter: nothing of the reader recurses.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_TRUE(CheckJSON(deep));
  EXPECT_FALSE(CheckJSON(deep.substr(1)));
}

// A malformed description is told as the JSON library tells it, at its line and column, with the
// whole of its reason.
TEST(JSONText, AMalformedDescriptionNamesItsPlace) {
  lumapage::testing::StartHost();
  const std::pair<std::string, std::string> cases[] = {
      {"{\"page\": {\"width\": 800,\n  ",
       "d.json: line 2, column 3: malformed JSON: syntax error while parsing object key - unexpected end of "
       "input; expected string literal"},
      {R"({"page": [1e999]})", "d.json: malformed JSON: number overflow parsing '1e999'"},
      {"{\"a\": \"\xC3\"}",
       "d.json: line 1, column 9: malformed JSON: syntax error while parsing value - invalid string: "
       "ill-formed UTF-8 byte; last read: '\"\xC3\"'"},
  };
  for (const auto& [text, says] : cases) {
    auto loaded = host::LoadJSONDocumentText(text, "d.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_EQ(std::get<std::string>(loaded), says);
  }
}

}  // namespace
