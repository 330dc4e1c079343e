// An SWF file from anywhere: the quick look at its header and first tags must end cleanly.

#include <cstddef>
#include <cstdint>

#include "fuzz_host.h"
#include "swf_header_reader.h"
#include "tessaryn/stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!lumapage::fuzzing::StartHost()) return 0;
  Ref<IKXStream> stream = StreamUtil::CreatePointerStreamRead(data, size);
  lumapage::SWFFileInfo info;
  lumapage::ReadSWFInfo(stream.get(), info);
  return 0;
}
