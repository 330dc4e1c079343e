// A stored document from anywhere: opening it, with its conversions, must give a document or an
// error, and a document it gives must save and close cleanly.

#include <cstddef>
#include <cstdint>
#include <fstream>

#include "fuzz_host.h"
#include "tessaryn/host_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!lumapage::fuzzing::StartHost()) return 0;
  const auto file = lumapage::fuzzing::ScratchFolder() / "stored.tsd";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  host::OpenResult opened = host::OpenDocument(file);
  if (!opened.database) return 0;
  host::SaveDataBase(opened.database, lumapage::fuzzing::ScratchFolder() / "saved.tsd");
  host::CloseDocument(opened.database);
  return 0;
}
