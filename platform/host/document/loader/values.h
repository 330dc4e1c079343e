#pragma once
// Values that several fields of a description share: colours, path text and names from a list.

#include <fmt/format.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/document_model.h"
#include "document/loader/fields.h"

namespace host::loader {

RGBColor ParseColor(JSONValue value, const std::string& place);
// "#rrggbb", or the name of an interface colour ("light-blue", "red", ...).
RGBColor ParseNamedColor(JSONValue value, const std::string& place);
// Absolute M, L, C and Z as in SVG.
std::vector<PathData> ParsePathText(std::string_view d, const std::string& place);
// A text's `rotation`: the degrees its characters are turned against a vertical line.
double ReadRotation(Fields& fields);

template <class E, std::size_t N>
E Choose(const std::string& text, const std::pair<const char*, E> (&choices)[N], const std::string& place) {
  for (const auto& [name, value] : choices)
    if (text == name) return value;
  std::string names;
  for (const auto& [name, value] : choices) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", name);
  Fail(place, fmt::format("\"{}\" is none of {}", text, names));
}

}  // namespace host::loader
