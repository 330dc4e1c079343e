/*
 * Turns the text of a description into colours, paths and rotations, and fails with the given
 * place when a value does not parse. Path text can be long, so its numbers first try a short exact
 * route for plain decimals and fall back to the library readers for the rest. The parser walks the
 * text once, keeping a position and the current command, and adds points to the last path begun.
 */
#include "document/loader/values.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "tessaryn/colors.h"

namespace host::loader {

// Each pair of hex digits, in either case, becomes a value from 0 to 1: "#ff8000" gives 1, 128 /
// 255 or about 0.502, and 0.
RGBColor ParseColor(JSONValue value, const std::string& place) {
  const std::string text = Fields::AsText(value, place);
  auto hex = [&](std::size_t at) -> double {
    int digit = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
      const char c = text[i];
      int v = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (v < 0) Fail(place, fmt::format("\"{}\" is not a colour \"#rrggbb\"", text));
      digit = digit * 16 + v;
    }
    return digit / 255.0;
  };
  // The length is checked before hex runs, as hex indexes the text without a test of its own.
  if (text.size() != 7 || text[0] != '#')
    Fail(place, fmt::format("\"{}\" is not a colour \"#rrggbb\"", text));
  return {hex(1), hex(3), hex(5)};
}

RGBColor ParseNamedColor(JSONValue value, const std::string& place) {
  const std::string text = Fields::AsText(value, place);
  // The "#" decides: such a text is never looked up as a name. Names match exactly.
  if (text.starts_with('#')) return ParseColor(value, place);
  for (const InterfaceColor& c : kInterfaceColors)
    if (c.name == text) return {c.red / 255.0, c.green / 255.0, c.blue / 255.0};
  Fail(place,
       fmt::format("\"{}\" is neither a colour \"#rrggbb\" nor an interface colour such as \"light-blue\"",
                   text));
}

namespace {

// A plain decimal ("-12.75") of at most 15 digits and as many after the point: its digits and the
// power of ten are exact doubles, so one division rounds as the general reader does. Anything
// else is left to that reader.
bool ReadPlainDecimal(const char*& at, const char* end, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr int kMostDigits = 15;
  const char* p = at;
  const bool negative = p < end && *p == '-';
  if (negative) ++p;
  std::uint64_t digits = 0;
  int count = 0;
  int after = 0;
  // A very long number wraps around here without harm to the result, since the count of digits
  // then rejects it.
  for (; p < end && *p >= '0' && *p <= '9'; ++p, ++count) digits = digits * 10 + std::uint64_t(*p - '0');
  if (p < end && *p == '.') {
    for (++p; p < end && *p >= '0' && *p <= '9'; ++p, ++count, ++after)
      digits = digits * 10 + std::uint64_t(*p - '0');
  }
  // Fifteen digits stay below 2^53, so the conversion to double is exact; the same limit keeps the
  // index into kPowers at 15 or less. A lone "-" or "." has no digits and fails.
  if (count == 0 || count > kMostDigits) return false;
  // In "1e3" or "0x1F" the digits so far are only part of the number, so it goes to the general
  // reader.
  if (p < end && (*p == 'e' || *p == 'E' || *p == 'x' || *p == 'X')) return false;
  // For "-12.75" the digits are 1275 with two after the point: 1275 / 100 is 12.75, then the sign
  // is applied.
  const double magnitude = double(digits) / kPowers[after];
  value = negative ? -magnitude : magnitude;
  // The caller's position moves only on success, so the fallback starts again at the same
  // character.
  at = p;
  return true;
}

}  // namespace

std::vector<PathData> ParsePathText(std::string_view d, const std::string& place) {
  std::vector<PathData> paths;
  std::size_t at = 0;
  auto skip = [&] {
    // White space as the C library has it, without a call for each character.
    auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (at < d.size() && (space(d[at]) || d[at] == ',')) ++at;
  };
  // A number ends where its characters do, so "10-5" reads as 10 and then -5 without a separator.
  auto number = [&] {
    skip();
    const char* begin = d.data() + at;
    const char* end = d.data() + d.size();
    double value = 0;
    const char* plain = begin;
    if (ReadPlainDecimal(plain, end, value)) {
      at += std::size_t(plain - begin);
      return value;
    }
    auto [stop, error] = std::from_chars(begin, end, value);
    // The C reader takes a few forms more: a leading "+", hexadecimal.
    if (error != std::errc() || stop == begin || *begin == '+' || *stop == 'x' || *stop == 'X') {
      char* parsed = nullptr;
      value = std::strtod(begin, &parsed);
      stop = parsed;
    }
    // Infinity and NaN, which the library readers accept as words, are refused along with missing
    // numbers.
    if (stop == begin || !std::isfinite(value)) Fail(place, fmt::format("a number is missing at {}", at));
    at += std::size_t(stop - begin);
    return value;
  };
  // A corner's two handles lie on its anchor, which makes the segments on both sides straight
  // unless a curve moves a handle.
  auto corner = [](KXPoint p) {
    KXPathPoint point;
    point.anchor = point.left = point.right = p;
    return point;
  };
  char command = 0;
  for (skip(); at < d.size(); skip()) {
    // Without a new letter the last command repeats, so "L1 1 2 2" adds two points.
    if (std::isalpha(static_cast<unsigned char>(d[at]))) command = d[at++];
    switch (command) {
      case 'M': {
        KXPoint p{number(), 0};
        p.y = number();
        paths.push_back({{corner(p)}, false});
        command = 'L';  // further pairs are lines
        break;
      }
      case 'L': {
        if (paths.empty()) Fail(place, "a path starts with M");
        KXPoint p{number(), 0};
        p.y = number();
        paths.back().points.push_back(corner(p));
        break;
      }
      case 'C': {
        if (paths.empty()) Fail(place, "a path starts with M");
        KXPoint c1{number(), 0};
        c1.y = number();
        KXPoint c2{number(), 0};
        c2.y = number();
        KXPoint p{number(), 0};
        p.y = number();
        // The first control point belongs to the point before, the second to the new one: after
        // "M0 0", "C1 2 3 4 5 6" sets the start's right handle to 1, 2 and adds 5, 6 with its left
        // handle at 3, 4.
        paths.back().points.back().right = c1;
        KXPathPoint end = corner(p);
        end.left = c2;
        paths.back().points.push_back(end);
        break;
      }
      case 'Z':
      case 'z': {
        if (paths.empty()) Fail(place, "a path starts with M");
        auto& points = paths.back().points;
        // A closing point on the start is the start itself.
        if (points.size() > 1 && points.back().anchor == points.front().anchor) {
          // The handle of the last segment moves to the start before the double point goes, so a
          // closing curve keeps its shape.
          points.front().left = points.back().left;
          points.pop_back();
        }
        paths.back().closed = true;
        // No command carries on after a close: a number that follows reaches the default case and
        // fails.
        command = 0;
        break;
      }
      default: Fail(place, fmt::format("\"{}\" is not M, L, C or Z", std::string(1, d[at > 0 ? at - 1 : 0])));
    }
  }
  if (paths.empty()) Fail(place, "the path is empty");
  return paths;
}

double ReadRotation(Fields& fields) {
  const double rotation = fields.Number("rotation", 0);
  // Only these two exact values pass; a missing field counts as 0.
  if (rotation != 0 && rotation != -270) Fail(fields.At("rotation"), "is 0 or -270 (upright)");
  return rotation;
}

}  // namespace host::loader
