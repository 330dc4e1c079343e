#pragma once
// A quick look into an SWF file: its header and the tags up to the first that decides.

#include "lumapage/swf_file_info.h"
#include "tessaryn/stream.h"

namespace lumapage {

// False when the stream is no SWF file or ends early; fields read before that keep their values.
bool ReadSWFInfo(IKXStream* stream, SWFFileInfo& info);

}  // namespace lumapage
