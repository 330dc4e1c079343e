#pragma once
// What a quick look into an existing SWF file tells.

#include <cstdint>

#include "tessaryn/geometry.h"

namespace lumapage {

struct SWFFileInfo {
  bool compressed = false;  // the signature was "CWS"
  std::uint8_t version = 0;
  KXRect frame;  // the stage, in points
  double frameRate = 0.0;
  std::uint16_t frameCount = 0;
  bool usesBytecode = false;  // from the FileAttributes tag
  bool usesNetwork = true;    // from the FileAttributes tag
  bool hasActionCode = false;
  bool hasBytecode = false;
  bool ownMovie = false;  // its main class is the runtime's, so this plug-in exported it
};

}  // namespace lumapage
