#pragma once
// Reading a document back: its XML is parsed and every element becomes a call of the reader's event
// table, entry k with the flat arguments of writer entry k. The first failure stops the reading.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common.h"

namespace tervalo {

struct XmlNode {
  std::string name;
  std::map<std::string, std::string> attributes;
  std::vector<XmlNode> children;
};

// Parses a whole document; an error record for anything that is not well-formed.
TervaloError* ParseXml(std::string_view text, XmlNode& root);

struct EventTable {
  const std::uint64_t* table = nullptr;
  void* context = nullptr;
};

// Replays the children of `root` (named `rootName`) into the tables given for ZDL and TLF events.
TervaloError* Replay(std::string_view text, const char* rootName, EventTable zdl, EventTable tlf);

}  // namespace tervalo
