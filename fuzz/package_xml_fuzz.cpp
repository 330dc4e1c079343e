// A package whose main document is XML from anywhere: reading it back through the binding, into
// handlers of ZDL and TLF events that accept everything, must answer the events or an error.

#include <zip.h>

#include <cstddef>
#include <cstdint>

#include "fuzz_host.h"
#include "lumapage/tervalo/handlers.h"
#include "lumapage/tervalo/zdl_file.h"

namespace {

// The handlers take every event and ignore its arguments.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define FUZZ_ACCEPT(ns, Name, params) \
  ::xkxb::KXBError* Name(TVLO_PARAMS(::tervalo::wire::ns::Name, params)) override { return nullptr; }
#define FUZZ_ACCEPT_ZDL_BOTH(Name, e1, e2, form, params, layout) FUZZ_ACCEPT(zdl, Name, params)
#define FUZZ_ACCEPT_ZDL_ONLY(Name, e1, form, params, layout) FUZZ_ACCEPT(zdl, Name, params)
#define FUZZ_ACCEPT_TLF(Name, entry, form, params, layout) FUZZ_ACCEPT(tlf, Name, params)

class AcceptingZDLHandler final : public tvlo::IZDLHandler {
 public:
  TERVALO_OPERATIONS(FUZZ_ACCEPT_ZDL_BOTH, FUZZ_ACCEPT_ZDL_ONLY, TVLO_IGNORE_ROW5, TVLO_IGNORE_ROW4)
};
class AcceptingTLFHandler final : public tvlo::ITLFHandler {
 public:
  TERVALO_TLF_OPERATIONS(FUZZ_ACCEPT_TLF)
};
#pragma GCC diagnostic pop

// A package of one entry, the main document.
bool WritePackage(const char* path, const std::uint8_t* data, std::size_t size) {
  int code = 0;
  zip_t* zip = zip_open(path, ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!zip) return false;
  zip_source_t* source = zip_source_buffer(zip, data, size, 0);
  if (!source || zip_file_add(zip, "document.xml", source, ZIP_FL_OVERWRITE) < 0) {
    if (source) zip_source_free(source);
    zip_discard(zip);
    return false;
  }
  return zip_close(zip) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = (lumapage::fuzzing::ScratchFolder() / "document.vxd").string();
  if (!WritePackage(path.c_str(), data, size)) return 0;
  tvlo::CZDLFile* file = nullptr;
  if (tvlo::OpenZDLFile(path.c_str(), tvlo::CZDLFile::kReadOnly, &file, nullptr, 0, 0) || !file) return 0;
  AcceptingZDLHandler zdl;
  AcceptingTLFHandler tlf;
  file->Parse(&zdl, 0);
  file->ParseWithTLF(&zdl, &tlf, 0);
  tvlo::CloseZDLFile(file, nullptr, 0, 0);
  return 0;
}
