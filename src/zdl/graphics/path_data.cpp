/*
 * Turns DRW paths into path text and tells whether a path would draw anything. ReadPath exposes
 * the library's arrays as a span, ConvertPathSegments walks them and drives a PathIterator, and
 * StringPathCallback turns each call into a letter and numbers. The conversion and the visibility
 * test share IsDegenerateSubpath, so they agree on which subpaths to leave out.
 */
#include "path_data.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "drw/drw_interfaces.h"
#include "zov/zov_handle.h"

namespace lumapage::zdl {
namespace {

struct Point {
  double x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

Point At(const PathSpan& path, std::size_t i, double scale) {
  return {double(path.points[i].x) * scale, double(path.points[i].y) * scale};
}
bool SamePoint(const DRWPoint& a, const DRWPoint& b) {
  return double(a.x) == double(b.x) && double(a.y) == double(b.y);
}

// Numbers as the default float output of a stream gives them (six significant digits), with the
// three-digit exponent that stored documents carry.
void AppendGeneralNumber(std::string& out, float value) {
  char buffer[32];
  const auto written =
      std::to_chars(buffer, buffer + sizeof buffer, double(value), std::chars_format::general, 6);
  std::string_view text(buffer, std::size_t(written.ptr - buffer));
  const auto e = text.find('e');
  // Four characters from the e on mean a sign and two digits, so one zero is put in after the
  // sign: 1e+06 becomes 1e+006.
  if (e != std::string_view::npos && text.size() - e == 4) {
    out.append(text.substr(0, e + 2)).append("0").append(text.substr(e + 2));
  } else {
    out.append(text);
  }
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr double kDecadeStarts[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// The same text for the magnitudes that print without an exponent, the coordinates of nearly every
// path, at a fraction of the general formatter's cost. A float times a power of ten up to 1e9 is
// exact in a double, so rounding it to six digits rounds as the general formatter does.
bool AppendPlainNumber(std::string& out, float value) {
  const double magnitude = std::fabs(double(value));
  // Written as a negated range so that NaN fails it too. Zero also fails and is left to the
  // general formatter.
  if (!(magnitude >= 1e-4 && magnitude < 1e6)) return false;
  int exponent = -4;
  while (magnitude >= kDecadeStarts[exponent + 5]) ++exponent;
  // Scales the value to a six-digit integer: 12.5 has exponent 1, so it is multiplied by 1e4 and
  // gives 125000.
  double rounded = std::nearbyint(magnitude * kPowersOfTen[5 - exponent]);
  // Rounding can carry into a seventh digit: 9.999996 gives 1000000, so the exponent goes up to 1
  // and the value is scaled again to 100000, which prints as 10. Past exponent 5 the text needs an
  // exponent, and the general formatter takes over.
  if (rounded >= 1e6) {
    if (++exponent > 5) return false;
    rounded = std::nearbyint(magnitude * kPowersOfTen[5 - exponent]);
  }
  char digits[6];
  for (auto i = 6, n = int(rounded); i-- > 0; n /= 10) digits[i] = char('0' + n % 10);
  char buffer[16];
  char* end = buffer;
  if (value < 0) *end++ = '-';
  if (exponent >= 0) {
    end = std::copy_n(digits, exponent + 1, end);
    *end++ = '.';
    end = std::copy_n(digits + exponent + 1, 5 - exponent, end);
  } else {
    *end++ = '0';
    *end++ = '.';
    // Below 1 the leading zeros come from the exponent: 0.0025 has exponent -3, so two zeros go
    // before the digits 250000.
    end = std::fill_n(end, -exponent - 1, '0');
    end = std::copy_n(digits, 6, end);
  }
  while (end[-1] == '0') --end;
  // The trimming of zeros stops at the point at the latest, so the zeros of a whole number such as
  // 100 survive and only the point is dropped.
  if (end[-1] == '.') --end;
  out.append(buffer, end);
  return true;
}

void AppendNumber(std::string& out, float value) {
  if (!AppendPlainNumber(out, value)) AppendGeneralNumber(out, value);
}

class StringPathCallback final : public PathIterator {
 public:
  explicit StringPathCallback(std::size_t expected) { text_.reserve(expected); }
  void moveTo(float x, float y) override { Command('M', {x, y}); }
  void lineTo(float x, float y) override { Command('L', {x, y}); }
  void curveTo(float x1, float y1, float x2, float y2, float x3, float y3) override {
    Command('C', {x1, y1, x2, y2, x3, y3});
  }
  void closePath() override { text_ += 'z'; }
  std::string& text() { return text_; }

 private:
  void Command(char name, std::initializer_list<float> values) {
    text_ += name;
    bool first = true;
    for (float v : values) {
      if (!first) text_ += ' ';
      first = false;
      AppendNumber(text_, RoundPathCoordinate(v));
    }
  }
  std::string text_;
};

// Reads a DRW path's entries and its flags word; the span lives as long as the path.
PathSpan ReadPath(ZOVObject path, std::uint32_t* flags = nullptr) {
  const DRWPoint* points = nullptr;
  const std::uint32_t* kinds = nullptr;
  std::uint32_t count = 0, word = 0;
  zov::Check(zov::Procs<drw::PathProcs>().GetPathData(path, 0, &points, &kinds, &count, &word));
  // With either array missing the path is treated as empty, so no null pointer is paired with a
  // count above zero.
  if (!points || !kinds) count = 0;
  if (flags) *flags = word;
  return {{points, count}, {kinds, count}};
}

}  // namespace

float RoundPathCoordinate(float value) {
  constexpr float kFactor = 10000.0f;  // four decimals
  // Rounds down, not to nearest: 1.23456 becomes 1.2345 and -1.23456 becomes -1.2346.
  return float(std::floor(double(value * kFactor)) / double(kFactor));
}

// True for a move that nothing follows before the next move, close or end. For a filled path it is
// also true when a single straight segment follows, since that encloses no area.
bool IsDegenerateSubpath(std::size_t i, const PathSpan& path, bool filled) {
  const std::size_t n = path.kinds.size();
  if (i >= n || path.kinds[i] != kDRWMoveTo) return false;
  std::size_t next = i + 1;
  if (next >= n || path.kinds[next] == kDRWMoveTo || path.kinds[next] == kDRWClosePath) return true;
  std::size_t last = next;
  if (path.kinds[next] == kDRWCurveTo) {
    if (next + 2 >= n) return false;
    // A curve whose control points lie on its two ends is a straight line, so it is treated like
    // one.
    const bool straight = SamePoint(path.points[next], path.points[i]) &&
                          SamePoint(path.points[next + 1], path.points[next + 2]);
    if (!straight) return false;
    last = next + 2;
  } else if (path.kinds[next] != kDRWLineTo) {
    return false;
  }
  // For an unfilled path a single line can still be seen, so it is kept.
  if (!filled) return false;
  return last + 1 >= n || path.kinds[last + 1] == kDRWClosePath || path.kinds[last + 1] == kDRWMoveTo;
}

bool ConvertPathSegments(const PathSpan& path, PathIterator& out, bool closeWithLine, double scale,
                         bool filled) {
  const std::size_t n = path.kinds.size();
  Point current, start;
  int lines = 0, curves = 0;
  // The closing line is added only when the current point is away from the start. A square given
  // as a move, three lines and a close thus gets its fourth side written out before the z.
  auto close = [&] {
    if (closeWithLine && current != start) out.lineTo(float(start.x), float(start.y));
    out.closePath();
  };
  for (std::size_t i = 0; i < n; ++i) {
    const Point p = At(path, i, scale);
    switch (path.kinds[i]) {
      case kDRWMoveTo:
        // A filled subpath may lack a close entry, so it is closed here before the next one
        // begins. One line alone is not closed, as it bounds no area.
        if (filled && i > 0 && path.kinds[i - 1] != kDRWClosePath && (lines > 1 || curves > 0)) close();
        if (IsDegenerateSubpath(i, path, filled)) {
          while (i + 1 < n && path.kinds[i + 1] != kDRWMoveTo) ++i;
          lines = curves = 0;
          continue;
        }
        out.moveTo(float(p.x), float(p.y));
        lines = curves = 0;
        current = start = p;
        break;
      case kDRWLineTo:
        // Drops lines of no length, except those that end on the start point.
        if (p != current || p == start) {
          out.lineTo(float(p.x), float(p.y));
          ++lines;
          current = p;
        }
        break;
      case kDRWCurveTo: {
        // A curve takes three entries; a path cut off within one is malformed and the conversion
        // fails.
        if (i + 2 >= n) return false;
        const Point c2 = At(path, i + 1, scale), e = At(path, i + 2, scale);
        if (p == current && c2 == e) {
          // A straight curve is written as a line, and one that also ends where it began is
          // dropped.
          if (e != current) {
            out.lineTo(float(e.x), float(e.y));
            ++lines;
          }
        } else {
          out.curveTo(float(p.x), float(p.y), float(c2.x), float(c2.y), float(e.x), float(e.y));
          ++curves;
        }
        current = e;
        // Steps over the other two entries of the curve; the loop itself moves past the first.
        i += 2;
        break;
      }
      case kDRWClosePath:
        if (lines > 1 || curves > 0) close();
        lines = curves = 0;
        break;
      default: return false;
    }
  }
  // The last subpath has no later move to close it, so an open filled one is closed here.
  if (filled && n > 0 && path.kinds[n - 1] != kDRWClosePath && (lines > 1 || curves > 0)) close();
  return true;
}

bool IsPathInvisible(const PathSpan& path, bool filled) {
  const std::size_t n = path.kinds.size();
  std::size_t i = 0;
  // One subpath that is not degenerate makes the path visible, as does an entry outside any
  // subpath. An empty path counts as invisible.
  while (i < n) {
    if (path.kinds[i] != kDRWMoveTo) return false;
    if (!IsDegenerateSubpath(i, path, filled)) return false;
    ++i;
    while (i < n && path.kinds[i] != kDRWMoveTo) ++i;
  }
  return true;
}

std::string PathDataText(const PathSpan& path, bool filled) {
  constexpr std::size_t kTextPerPoint = 16;  // a number, a space and a command for most points
  StringPathCallback text(path.kinds.size() * kTextPerPoint);
  // A malformed path gives empty text instead of the part converted before the failure.
  if (!ConvertPathSegments(path, text, true, 1.0, filled)) return {};
  return std::move(text.text());
}

bool IsPathInvisible(ZOVObject path, bool filled) { return !path || IsPathInvisible(ReadPath(path), filled); }

// A path that only stands for an area has no text: its shape is written without geometry.
std::string GetPathDataText(ZOVObject path, bool filled) {
  if (!path) return {};
  std::uint32_t flags = 0;
  const PathSpan span = ReadPath(path, &flags);
  return flags & kDRWPathAreaOnly ? std::string() : PathDataText(span, filled);
}

}  // namespace lumapage::zdl
