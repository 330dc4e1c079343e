/*
 * Turns the flat arguments of one event into named text attributes and rebuilds them on the way
 * back. Writer and reader both count positions, null arguments included, so a name always tells
 * which argument it belongs to. The reader does not stop at a bad value: it keeps the first
 * problem, hands out a zero, null or partly filled value and carries on, so ok() has to be checked
 * before the results are used.
 */
#include "arguments.h"

#include <cstring>

#include "xml_text.h"

namespace tervalo {

void ArgumentWriter::Text(const std::string& name, std::string_view text) {
  if (IsXmlText(text))
    Put(name, std::string(text));
  else
    Put(name + "-bytes", ToHex(text));
}

void ArgumentWriter::AddSized(const char* text, std::uint32_t length) {
  // The count moves on before the null test. For a null text followed by the number 5, only a2 is
  // written, and the reader takes the absent a1 as null.
  Next();
  if (!text) return;
  Text(Name(), length == TERVALO_ZERO_TERMINATED ? std::string_view(text) : std::string_view(text, length));
}

void ArgumentWriter::Add(const TervaloValueRecord* record) {
  Next();
  if (!record) return;
  Put(Name(), FormatNumber(record->value));
  bool tagged = record->tag1 == TERVALO_VALUE_TAG1 && record->tag2 == TERVALO_VALUE_TAG2;
  // The text pointer is followed only when both tag words match; otherwise the number travels
  // alone.
  if (tagged && record->text) Text(Name() + "-text", record->text);
}

void ArgumentWriter::Add(const double* matrix) {
  Next();
  if (!matrix) return;
  std::string values;
  for (int i = 0; i < 16; ++i) {
    if (i) values += ' ';
    values += FormatNumber(matrix[i]);
  }
  Put(Name(), std::move(values));
}

void ArgumentWriter::Add(TervaloPrivAttrs* set) {
  Next();
  // The registry is asked first, because an unknown address must not be dereferenced.
  if (set && PrivAttrsSets().Has(set)) Text(Name(), EncodePairs(*set));
}

const std::string* ArgumentReader::Find(const std::string& name) const {
  auto found = attributes_.find(name);
  return found == attributes_.end() ? nullptr : &found->second;
}

// Reads at the current position, so the caller must have moved index_ on already. The pointer
// stays valid while more texts are added, since a deque does not move its elements when it grows
// at the end.
const char* ArgumentReader::ReadText() {
  if (const std::string* text = Find(Name())) return texts_.emplace_back(*text).c_str();
  if (const std::string* hex = Find(Name() + "-bytes")) {
    if (auto bytes = FromHex(*hex)) return texts_.emplace_back(std::move(*bytes)).c_str();
    Fail("bad bytes in");
  }
  return nullptr;
}

std::uint64_t ArgumentReader::ReadUnsigned(std::uint64_t most) {
  const std::string* text = Find(Name());
  // Unlike a null text, a missing integer is a failure: the writer puts down every integer, zero
  // included.
  if (!text) {
    Fail("missing");
    return 0;
  }
  auto value = ParseUnsigned(*text, most);
  if (!value) Fail("bad number in");
  return value.value_or(0);
}

template <>
const TervaloValueRecord* ArgumentReader::Read<wire::RecordArg>() {
  ++index_;
  const std::string* text = Find(Name());
  if (!text) return nullptr;
  auto value = ParseNumber(*text);
  if (!value) Fail("bad number in");
  std::string name = Name();
  const char* numberText = nullptr;
  if (const std::string* plain = Find(name + "-text")) {
    numberText = texts_.emplace_back(*plain).c_str();
  } else if (const std::string* hex = Find(name + "-text-bytes")) {
    auto bytes = FromHex(*hex);
    if (!bytes) Fail("bad bytes in");
    numberText = texts_.emplace_back(bytes.value_or("")).c_str();
  }
  return &records_.emplace_back(
      TervaloValueRecord{value.value_or(0.0), TERVALO_VALUE_TAG1, TERVALO_VALUE_TAG2, numberText});
}

template <>
const double* ArgumentReader::Read<wire::Matrix3DArg>() {
  ++index_;
  const std::string* text = Find(Name());
  if (!text) return nullptr;
  auto& matrix = matrices_.emplace_back();
  std::string_view rest = *text;
  // Each round takes the number up to the next space; the last one has no space after it and takes
  // the rest. Anything left after sixteen numbers is refused below.
  for (double& value : matrix) {
    std::size_t space = rest.find(' ');
    auto number = ParseNumber(rest.substr(0, space));
    if (!number) {
      Fail("bad matrix in");
      break;
    }
    value = *number;
    rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
  }
  if (!rest.empty()) Fail("bad matrix in");
  return matrix.data();
}

template <>
const std::uint32_t* ArgumentReader::Read<wire::U32PointerArg>() {
  ++index_;
  // Absence is tested here because ReadUnsigned would report it as a failure, while a null pointer
  // is allowed.
  if (!Find(Name())) return nullptr;
  return &integers_.emplace_back(static_cast<std::uint32_t>(ReadUnsigned(0xFFFFFFFFu)));
}

template <>
TervaloPrivAttrs* ArgumentReader::Read<wire::HandleArg>() {
  ++index_;
  const char* text = ReadText();
  if (!text) return nullptr;
  TervaloPrivAttrs* set = sets_.emplace_back().get();
  if (!DecodePairs(text, *set)) Fail("bad private attributes in");
  return set;
}

}  // namespace tervalo
