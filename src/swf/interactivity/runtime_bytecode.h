#pragma once
// The bytecode that every movie carries: the prebuilt runtime, found in the presets or in the
// plug-in's resources, and the classes generated for one export, bound to the movie's symbols.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "tessaryn/file.h"
#include "zov/zov_handle.h"

namespace lumapage {

enum class RuntimeMode : std::uint32_t { kStopOnly = 0, kInteractive = 1 };

// A runtime placed in the presets folder's "Vexal Export" takes the place of the built-in one.
std::optional<TsFile> FindRuntimeABCFile(RuntimeMode mode);
// The runtime's bytes; empty when neither the presets nor the resources give them whole.
zov::SharedBuffer LoadRuntimeABC(RuntimeMode mode);

// A new buffer holding a copy of the bytes; empty when the buffer cannot be made.
zov::SharedBuffer CopyToSharedBuffer(std::span<const std::uint8_t> bytes);

struct BinaryDataEntry {
  zov::SharedBuffer bytes;
  zov::String className;
};
struct SymbolClassEntry {
  zov::Object symbol;
  std::uint32_t kind = 0;
};

// The frame classes, then a ByteArray class for each block of binary data; empty on failure.
zov::SharedBuffer GenerateFrameAndDataClasses(std::span<const zov::String> frameClassNames,
                                              std::span<const BinaryDataEntry> binaryData);
// Defines the symbols' classes, binds each symbol to its class and adds the bytecode to `frame`.
// False when the bytecode could not be made.
bool GenerateButtonClasses(std::span<const SymbolClassEntry> entries, const zov::Object& frame);

}  // namespace lumapage
