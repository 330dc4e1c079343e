#pragma once
// The classes that one export generates: a class for each page frame and each block of binary data,
// and a class for each button and multi-state-object symbol. The caller binds the names to the movie
// and wraps the bytes in the encoder's buffers.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lumapage {

// What a symbol's generated class derives from, as the interactivity manager records it.
enum class SymbolClassKind : std::uint32_t {
  kNone = 0,
  kInvertHyperlinkButton = 1,
  kInsetHyperlinkButton = 2,
  kMultiState = 3,
};

struct QualifiedClassName {
  std::string_view package;  // empty when the name has no point
  std::string_view name;
};
// Splits at the last point.
QualifiedClassName SplitClassName(std::string_view qualified);

// A complete file with a frame class for each frame name, in order, then a ByteArray class for each
// binary data name; names are qualified ("package.Class"). No names still give a valid file.
std::vector<std::uint8_t> GenerateFrameAndDataClasses(std::span<const std::string_view> frame_class_names,
                                                      std::span<const std::string_view> data_class_names);

struct SymbolClasses {
  // One for each kind given, in order: the qualified class name to bind the symbol to, or none for a
  // kind that gets no class.
  std::vector<std::optional<std::string>> class_names;
  // The file that defines them; empty when no class was defined, and then nothing is to be added.
  std::vector<std::uint8_t> bytecode;
};
// Buttons are numbered per base class from 1; every multi-state object is named MSO_1.
SymbolClasses GenerateButtonClasses(std::span<const SymbolClassKind> kinds);

}  // namespace lumapage
