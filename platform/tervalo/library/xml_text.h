#pragma once
// Texts and numbers as they stand in the package's XML.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tervalo {

// True when the text is UTF-8 made only of characters that XML can hold.
bool IsXmlText(std::string_view text);
// Escapes a value for an attribute in double quotes; tabs and line ends survive as references.
void AppendEscaped(std::string& out, std::string_view text);

std::string ToHex(std::string_view bytes);
std::optional<std::string> FromHex(std::string_view hex);

// The shortest text that reads back as the same number; "nan", "inf" and "-0" included.
std::string FormatNumber(double value);
std::optional<double> ParseNumber(std::string_view text);
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t most);

}  // namespace tervalo
