#include "abc_file.h"

#include <algorithm>
#include <stdexcept>

namespace lumapage::ruvo {

namespace {

// Pools are searched linearly: a generated file holds a handful of classes.
template <typename Pool, typename Matches>
std::optional<std::uint32_t> Find(const Pool& pool, Matches matches) {
  auto found = std::find_if(pool.begin(), pool.end(), matches);
  if (found == pool.end()) return std::nullopt;
  return static_cast<std::uint32_t>(found - pool.begin()) + 1;
}

template <typename Pool>
std::uint32_t Count(const Pool& pool) {
  return static_cast<std::uint32_t>(pool.size());
}

}  // namespace

std::optional<std::uint32_t> ABCFile::FindString(std::string_view bytes) const {
  return Find(strings_, [&](const std::string& entry) { return entry == bytes; });
}

std::optional<std::uint32_t> ABCFile::FindNamespace(const ABCNamespace& ns) const {
  return Find(namespaces_, [&](const ABCNamespace& entry) { return entry == ns; });
}

std::optional<std::uint32_t> ABCFile::FindNamespaceSet(std::span<const ABCNamespace> set) const {
  return Find(namespace_sets_,
              [&](const std::vector<ABCNamespace>& entry) { return std::ranges::equal(entry, set); });
}

std::optional<std::uint32_t> ABCFile::FindMultiname(const ABCMultiname& multiname) const {
  return Find(multinames_, [&](const ABCMultiname& entry) { return entry == multiname; });
}

std::uint32_t ABCFile::AddString(std::string_view bytes) {
  if (auto index = FindString(bytes)) return *index;
  strings_.emplace_back(bytes);
  return Count(strings_);
}

std::uint32_t ABCFile::AddNamespace(const ABCNamespace& ns) {
  if (auto index = FindNamespace(ns)) return *index;
  namespaces_.push_back(ns);
  std::uint32_t index = Count(namespaces_);
  AddString(ns.name);
  return index;
}

std::uint32_t ABCFile::AddNamespaceSet(std::span<const ABCNamespace> set) {
  if (auto index = FindNamespaceSet(set)) return *index;
  namespace_sets_.emplace_back(set.begin(), set.end());
  std::uint32_t index = Count(namespace_sets_);
  for (const ABCNamespace& ns : set) AddNamespace(ns);
  return index;
}

std::uint32_t ABCFile::AddMultiname(const ABCMultiname& multiname) {
  if (auto index = FindMultiname(multiname)) return *index;
  // A QName without a namespace could never be written.
  if (multiname.kind == MultinameKind::kQName && multiname.namespaces.empty()) {
    throw std::runtime_error("multiname namespace");
  }
  multinames_.push_back(multiname);
  std::uint32_t index = Count(multinames_);
  if (multiname.kind == MultinameKind::kQName) {
    AddNamespace(multiname.namespaces.front());
  } else {
    AddNamespaceSet(multiname.namespaces);
  }
  AddString(multiname.name);
  return index;
}

ABCInstance& ABCFile::AddInstance(const ABCMultiname& name, const ABCMultiname& super_name) {
  std::uint32_t super_index = AddMultiname(super_name);
  std::uint32_t name_index = AddMultiname(name);
  ABCInstance& instance = instances_.emplace_back();
  instance.name = name_index;
  instance.super_name = super_index;
  return instance;
}

std::uint32_t ABCFile::NewMethod() {
  methods_.emplace_back();
  return Count(methods_) - 1;
}

void ABCFile::SetMethodCode(std::uint32_t method, std::span<const std::uint8_t> code) {
  methods_.at(method).code.assign(code.begin(), code.end());
}

void ABCFile::SetMethodLimits(std::uint32_t method, const MethodLimits& limits) {
  methods_.at(method).limits = limits;
}

ABCScript& ABCFile::NewScript() { return scripts_.emplace_back(); }

void ABCFile::AddClassTrait(ABCScript& script, std::uint32_t name, std::uint32_t class_index,
                            std::uint32_t slot_id) {
  script.traits.push_back(std::make_unique<ABCClassTrait>(name, class_index, slot_id));
}

void ABCClassTrait::Write(Stream& out) const {
  WriteU30(out, name_);
  WriteU8(out, static_cast<std::uint8_t>(kKind));  // no attribute bits
  WriteU30(out, slot_id_);
  WriteU30(out, class_index_);
}

}  // namespace lumapage::ruvo
