#include <stdexcept>

#include "abc_file.h"

namespace lumapage {

namespace {

constexpr std::uint16_t kMinorVersion = 16;
constexpr std::uint16_t kMajorVersion = 46;

void WriteU16(ruvo::Stream& out, std::uint16_t value) {
  std::uint8_t bytes[2] = {static_cast<std::uint8_t>(value & 0xFF), static_cast<std::uint8_t>(value >> 8)};
  out.Write(bytes, 2);
}

void WriteCount(ruvo::Stream& out, std::size_t count) { WriteU30(out, static_cast<std::uint32_t>(count)); }

// A pool's count includes the implicit entry 0, except that an empty pool is written as 0.
void WritePoolCount(ruvo::Stream& out, std::size_t entries) {
  WriteCount(out, entries == 0 ? 0 : entries + 1);
}

std::uint32_t Require(std::optional<std::uint32_t> index, const char* what) {
  if (!index) throw std::runtime_error(what);
  return *index;
}

void WriteStrings(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WritePoolCount(out, file.Strings().size());
  for (const std::string& text : file.Strings()) {
    WriteCount(out, text.size());
    out.Write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  }
}

void WriteNamespaces(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WritePoolCount(out, file.Namespaces().size());
  for (const ABCNamespace& ns : file.Namespaces()) {
    WriteU8(out, static_cast<std::uint8_t>(ns.kind));
    WriteU30(out, Require(file.FindString(ns.name), "namespace name"));
  }
}

void WriteNamespaceSets(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WritePoolCount(out, file.NamespaceSets().size());
  for (const auto& set : file.NamespaceSets()) {
    WriteCount(out, set.size());
    for (const ABCNamespace& ns : set) WriteU30(out, Require(file.FindNamespace(ns), "namespace"));
  }
}

void WriteMultinames(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WritePoolCount(out, file.Multinames().size());
  for (const ABCMultiname& multiname : file.Multinames()) {
    switch (multiname.kind) {
      case MultinameKind::kQName:
        WriteU8(out, static_cast<std::uint8_t>(multiname.kind));
        WriteU30(out, Require(multiname.namespaces.empty() ? std::nullopt
                                                           : file.FindNamespace(multiname.namespaces.front()),
                              "multiname namespace"));
        WriteU30(out, Require(file.FindString(multiname.name), "multiname name"));
        break;
      case MultinameKind::kMultiname:
        WriteU8(out, static_cast<std::uint8_t>(multiname.kind));
        WriteU30(out, Require(file.FindString(multiname.name), "multiname name"));
        WriteU30(out, Require(file.FindNamespaceSet(multiname.namespaces), "multiname namespace"));
        break;
      default: throw std::runtime_error("Unsupported multiname type");
    }
  }
}

void WriteMethods(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WriteCount(out, file.Methods().size());
  // No parameters, any return type, no name, no flags.
  static constexpr std::uint8_t kSignature[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < file.Methods().size(); ++i) out.Write(kSignature, sizeof kSignature);
}

void WriteClasses(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WriteCount(out, file.Instances().size());
  for (const ABCInstance& instance : file.Instances()) {
    WriteU30(out, instance.name);
    WriteU30(out, instance.super_name);
    WriteU8(out, instance.flags);
    if (instance.flags & kClassProtectedNamespace) WriteU30(out, instance.protected_namespace);
    WriteU30(out, 0);  // interfaces
    WriteU30(out, instance.instance_initializer);
    WriteU30(out, 0);  // traits
  }
  for (const ABCInstance& instance : file.Instances()) {
    WriteU30(out, instance.class_initializer);
    WriteU30(out, 0);  // traits
  }
}

void WriteScripts(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WriteCount(out, file.Scripts().size());
  for (const ABCScript& script : file.Scripts()) {
    WriteU30(out, script.initializer);
    WriteCount(out, script.traits.size());
    for (const auto& trait : script.traits) trait->Write(out);
  }
}

void WriteMethodBodies(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WriteCount(out, file.Methods().size());
  for (std::size_t i = 0; i < file.Methods().size(); ++i) {
    const ABCMethod& method = file.Methods()[i];
    WriteCount(out, i);
    WriteU30(out, method.limits.max_stack);
    WriteU30(out, method.limits.local_count);
    WriteU30(out, method.limits.init_scope_depth);
    WriteU30(out, method.limits.max_scope_depth);
    WriteCount(out, method.code.size());
    out.Write(method.code);
    WriteU30(out, 0);  // exception handlers
    WriteU30(out, 0);  // traits
  }
}

}  // namespace

void WriteABCConstantPool(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WriteU30(out, 0);  // integers
  WriteU30(out, 0);  // unsigned integers
  WriteU30(out, 0);  // doubles
  WriteStrings(file, out);
  WriteNamespaces(file, out);
  WriteNamespaceSets(file, out);
  WriteMultinames(file, out);
}

void WriteABCFile(const ruvo::ABCFile& file, ruvo::Stream& out) {
  WriteU16(out, kMinorVersion);
  WriteU16(out, kMajorVersion);
  WriteABCConstantPool(file, out);
  WriteMethods(file, out);
  WriteU30(out, 0);  // metadata
  WriteClasses(file, out);
  WriteScripts(file, out);
  WriteMethodBodies(file, out);
}

}  // namespace lumapage
