#pragma once
// Inside the host only: what the host's shader-filter panel does with a page item, through the
// drawing plug-in's two commands.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tessaryn/database.h"

namespace host {

struct ShaderFilter {
  std::vector<std::uint8_t> bytecode;
  std::map<std::string, std::vector<double>> parameters;  // one to four values each
};

// The bytecode and then the parameters, each through its command; a failure when no plug-in
// offers the commands.
ErrorCode ApplyShaderFilter(const UIDRef& item, const ShaderFilter& filter);

}  // namespace host
