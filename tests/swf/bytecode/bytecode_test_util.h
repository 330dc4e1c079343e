/*
 * Gives the bytecode tests two ways to judge a file. Hex, Counted and Join build expected bytes by
 * hand to compare with what Bytes writes. Problems and ViewClass instead go through the separate
 * reader in abc, so a test can check meaning without fixing every byte.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "abc_reader.h"
#include "lumapage/build_settings.h"
#include "swf/bytecode/abc_file.h"

namespace lumapage::testing {

inline std::vector<std::uint8_t> Bytes(const ruvo::ABCFile& file) {
  ByteCodeStream out;
  WriteABCFile(file, out);
  return out.TakeBytes();
}

// "10 00 2E 00" as bytes.
inline std::vector<std::uint8_t> Hex(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  // Digits are taken two at a time and spaces may stand only between pairs, so "AC 02" gives 0xAC
  // and 0x02.
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    bytes.push_back(static_cast<std::uint8_t>(std::stoul(std::string(text.substr(i, 2)), nullptr, 16)));
    i += 2;
  }
  return bytes;
}

// A string as the file writes it: its length byte, then its bytes.
inline std::vector<std::uint8_t> Counted(std::string_view text) {
  // One length byte matches the variable-length form only below 128, so longer texts do not belong
  // here. "p:C" becomes 03 70 3A 43.
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(text.size())};
  bytes.insert(bytes.end(), text.begin(), text.end());
  return bytes;
}

inline std::vector<std::uint8_t> Join(std::initializer_list<std::vector<std::uint8_t>> parts) {
  std::vector<std::uint8_t> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

inline std::string Player(std::string_view rest) {
  return std::string(kPlayerPackage) + "." + std::string(rest);
}
inline std::string Runtime(std::string_view name) {
  return std::string(kRuntimePackage) + "." + std::string(name);
}

// An empty list means that no check failed; bytes that cannot be parsed throw abc::ParseError
// instead.
inline std::vector<std::string> Problems(const std::vector<std::uint8_t>& bytes) {
  return abc::Check(abc::Parse(bytes));
}

// The multiname, constructor and script-initializer texts of one class, as the reader sees them.
struct ClassView {
  std::string name;
  std::string super_name;
  std::uint8_t flags = 0;
  std::string protected_namespace;
  std::vector<std::string> constructor;
};

inline ClassView ViewClass(const abc::File& file, std::size_t index) {
  const abc::Instance& instance = file.instances.at(index);
  ClassView view{abc::NameOf(file, instance.name), abc::NameOf(file, instance.super_name), instance.flags,
                 abc::NamespaceName(file, instance.protected_ns)};
  // A constructor without a body leaves the listing empty.
  if (const abc::Body* body = abc::BodyOf(file, instance.initializer))
    view.constructor = abc::Listing(file, *body);
  return view;
}

}  // namespace lumapage::testing
