#pragma once
// The flat arguments of one event as XML attributes and back. Argument n is the attribute "an";
// a number's text is "an-text"; a text that XML cannot hold is written as hex in "an-bytes"; a null
// text, record, matrix, pointer or handle is a missing attribute.

#include <array>
#include <charconv>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common.h"
#include "priv_attrs.h"
#include "tervalo/wire.h"

namespace tervalo {

struct Attribute {
  std::string name;
  std::string value;
};
using Attributes = std::vector<Attribute>;

class ArgumentWriter {
 public:
  explicit ArgumentWriter(Attributes& out) : out_(out) {}

  void Add(const char* text) {
    Next();
    if (text) Text(Name(), text);
  }
  void AddSized(const char* text, std::uint32_t length);  // a text of `length` bytes, or zero-ended
  void Add(std::uint32_t value) { Next(), Put(Name(), std::to_string(value)); }
  void Add(std::uint16_t value) { Next(), Put(Name(), std::to_string(value)); }
  void Add(std::uint64_t value) { Next(), Put(Name(), std::to_string(value)); }
  void Add(const TervaloValueRecord* record);
  void Add(const double* matrix);
  void Add(const std::uint32_t* pointer) {
    Next();
    if (pointer) Put(Name(), std::to_string(*pointer));
  }
  void Add(TervaloPrivAttrs* set);  // a set the library does not know is written as none

 private:
  int Next() { return ++index_; }
  std::string Name() const {
    char name[12] = {'a'};
    return {name, std::to_chars(name + 1, name + sizeof name, index_).ptr};
  }
  void Put(std::string name, std::string value) { out_.push_back({std::move(name), std::move(value)}); }
  void Text(const std::string& name, std::string_view text);

  Attributes& out_;
  int index_ = 0;
};

// Rebuilds flat arguments from an element's attributes; the storage lives as long as the reader.
class ArgumentReader {
 public:
  explicit ArgumentReader(const std::map<std::string, std::string>& attributes) : attributes_(attributes) {}

  bool ok() const { return ok_; }
  const std::string& problem() const { return problem_; }

  template <class A>
  typename A::Type Read();
  const char* ReadText();

 private:
  const std::string* Find(const std::string& name) const;
  std::string Name() const { return "a" + std::to_string(index_); }
  void Fail(const std::string& what) {
    if (ok_) problem_ = what + " " + Name();
    ok_ = false;
  }
  std::uint64_t ReadUnsigned(std::uint64_t most);

  const std::map<std::string, std::string>& attributes_;
  int index_ = 0;
  bool ok_ = true;
  std::string problem_;
  std::deque<std::string> texts_;
  std::deque<TervaloValueRecord> records_;
  std::deque<std::array<double, 16>> matrices_;
  std::deque<std::uint32_t> integers_;
  std::deque<ScopedPrivAttrs> sets_;
};

template <>
inline const char* ArgumentReader::Read<wire::TextArg>() {
  ++index_;
  return ReadText();
}
template <>
inline std::uint32_t ArgumentReader::Read<wire::U32Arg>() {
  ++index_;
  return static_cast<std::uint32_t>(ReadUnsigned(0xFFFFFFFFu));
}
template <>
inline std::uint16_t ArgumentReader::Read<wire::U16Arg>() {
  ++index_;
  return static_cast<std::uint16_t>(ReadUnsigned(0xFFFFu));
}
template <>
inline std::uint64_t ArgumentReader::Read<wire::WordArg>() {
  ++index_;
  return ReadUnsigned(~std::uint64_t{0});
}
template <>
const TervaloValueRecord* ArgumentReader::Read<wire::RecordArg>();
template <>
const double* ArgumentReader::Read<wire::Matrix3DArg>();
template <>
const std::uint32_t* ArgumentReader::Read<wire::U32PointerArg>();
template <>
TervaloPrivAttrs* ArgumentReader::Read<wire::HandleArg>();

// Writes the flat arguments of one call.
template <class... A>
Attributes WriteArguments(const typename A::Type&... args) {
  Attributes attributes;
  attributes.reserve(sizeof...(A));
  ArgumentWriter writer(attributes);
  (writer.Add(args), ...);
  return attributes;
}

// Reads the flat arguments of a row, in order.
template <class... A>
std::tuple<typename A::Type...> ReadArguments(ArgumentReader& reader, wire::List<A...>) {
  return std::tuple<typename A::Type...>{reader.Read<A>()...};
}

}  // namespace tervalo
