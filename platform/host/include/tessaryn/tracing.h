#pragma once
// The tracing port of the SDK: every drawing call on a DRW port, also written as a line of text.

#include "drw/custom_port.h"
#include "tessaryn/file.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/stream.h"

struct TracingPortSettings {
  bool disabled = false;    // installs nothing
  bool dumpPaths = false;   // a fill or stroke also tells how many points its path has
  bool heading = true;      // the trace starts with its name and folder
  bool dumpImages = false;  // every image drawn is also described
  TsFile folder;            // where what is traced goes, named in the heading
  KXString name;
};

// Stacks the tracing port on `port`, writing into `stream`, which it keeps (and closes) for as long as
// the port lives, and binds `port` anew so that calls through it are traced. Tracing a traced port
// again changes nothing.
ErrorCode InstallDRWTracingPort(drw::PortHandle& port, IKXStream* stream,
                                const TracingPortSettings& settings);
