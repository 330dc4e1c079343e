// A JSON document description from anywhere: loading it must give a document or one line of error,
// and a document it gives must close cleanly.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "document/json_loader.h"
#include "fuzz_host.h"
#include "tessaryn/host_database.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!lumapage::fuzzing::StartHost()) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto loaded = host::LoadJSONDocumentText(text, lumapage::fuzzing::ScratchFolder() / "fuzz.json");
  if (auto* error = std::get_if<std::string>(&loaded)) {
    if (error->empty() || error->find('\n') != std::string::npos) std::abort();
    return 0;
  }
  host::CloseDocument(std::get<host::LoadedDocument>(loaded).database);
  return 0;
}
