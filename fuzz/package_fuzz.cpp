// A package from anywhere: opening it for reading, which reads every entry, must give the package
// or an error, and a package it gives must release cleanly.

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_host.h"
#include "tervalo/suites.h"
#include "tervalo/tervalo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::uint64_t* factory = [] {
    const std::uint64_t* table = nullptr;
    return TervaloGetSuite(1, &table) == 0 ? table : nullptr;
  }();
  if (!factory) return 0;
  const auto file = lumapage::fuzzing::ScratchFolder() / "package.vxd";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  void* package = nullptr;
  const auto open = reinterpret_cast<TervaloOpenFileFn>(factory[kTervaloOpenFile]);
  const auto release = reinterpret_cast<TervaloReleaseFileFn>(factory[kTervaloReleaseFile]);
  if (open(file.c_str(), 0, &package, nullptr, 0, nullptr) == nullptr && package) release(package);
  return 0;
}
