#include "generated_classes.h"

#include <fmt/core.h>

#include <algorithm>
#include <array>

#include "abc_file.h"
#include "class_definitions.h"
#include "lumapage/build_settings.h"

namespace lumapage {

namespace {

struct SymbolClassRow {
  SymbolClassKind kind;
  std::string_view base;
  bool numbered;  // false: every symbol of the kind is number 1
};

constexpr std::array kSymbolClasses{
    SymbolClassRow{SymbolClassKind::kInvertHyperlinkButton, kInvertHyperlinkButtonClass, true},
    SymbolClassRow{SymbolClassKind::kInsetHyperlinkButton, kInsetHyperlinkButtonClass, true},
    SymbolClassRow{SymbolClassKind::kMultiState, kMultiStateClass, false},
};

std::vector<std::uint8_t> Write(const ruvo::ABCFile& file) {
  ByteCodeStream out;
  WriteABCFile(file, out);
  return out.TakeBytes();
}

}  // namespace

QualifiedClassName SplitClassName(std::string_view qualified) {
  std::size_t point = qualified.rfind('.');
  if (point == std::string_view::npos) return {{}, qualified};
  return {qualified.substr(0, point), qualified.substr(point + 1)};
}

std::vector<std::uint8_t> GenerateFrameAndDataClasses(std::span<const std::string_view> frame_class_names,
                                                      std::span<const std::string_view> data_class_names) {
  ruvo::ABCFile file;
  for (std::string_view qualified : frame_class_names) {
    auto [package, name] = SplitClassName(qualified);
    AddFrameClass(file, package, name, true, 0);
  }
  for (std::string_view qualified : data_class_names) {
    auto [package, name] = SplitClassName(qualified);
    AddByteArrayClass(file, package, name);
  }
  return Write(file);
}

SymbolClasses GenerateButtonClasses(std::span<const SymbolClassKind> kinds) {
  SymbolClasses result;
  ruvo::ABCFile file;
  std::array<std::uint32_t, kSymbolClasses.size()> next_number;
  next_number.fill(1);
  bool defined = false;
  for (SymbolClassKind kind : kinds) {
    auto row = std::ranges::find(kSymbolClasses, kind, &SymbolClassRow::kind);
    if (row == kSymbolClasses.end()) {
      result.class_names.emplace_back();
      continue;
    }
    std::uint32_t& counter = next_number[row - kSymbolClasses.begin()];
    std::string name = fmt::format("{}_{}", row->base, counter);
    if (row->numbered) ++counter;
    if (kind == SymbolClassKind::kMultiState) {
      AddMSOClass(file, kRuntimePackage, name, true, 0);
    } else {
      AddButtonClass(file, kRuntimePackage, name, row->base);
    }
    defined = true;
    result.class_names.emplace_back(fmt::format("{}.{}", kRuntimePackage, name));
  }
  if (defined) result.bytecode = Write(file);
  return result;
}

}  // namespace lumapage
