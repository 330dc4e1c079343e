#pragma once
// The in-memory builder of one ABC bytecode file: its constant pools, methods, classes and scripts.
// Pool entries are kept by value and shared: adding an entry equal to an existing one answers the
// existing index. Pool indices are 1-based (entry 0 is the format's implicit empty entry); method and
// class indices are 0-based positions.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "byte_code_stream.h"

namespace lumapage {

enum class NamespaceKind : std::uint32_t { kPackage = 0x16, kProtected = 0x18 };
enum class MultinameKind : std::uint32_t { kQName = 0x07, kMultiname = 0x09 };

struct ABCNamespace {
  NamespaceKind kind = NamespaceKind::kPackage;
  std::string name;  // bytes as the caller gives them; the empty name is an entry of its own

  friend bool operator==(const ABCNamespace&, const ABCNamespace&) = default;
};

// A QName names its first namespace; a Multiname searches the whole vector as its namespace set.
struct ABCMultiname {
  MultinameKind kind = MultinameKind::kQName;
  std::vector<ABCNamespace> namespaces;
  std::string name;

  friend bool operator==(const ABCMultiname&, const ABCMultiname&) = default;
};

inline ABCNamespace PackageNamespace(std::string_view name) {
  return {NamespaceKind::kPackage, std::string(name)};
}
inline ABCMultiname QName(ABCNamespace ns, std::string_view name) {
  return {MultinameKind::kQName, {std::move(ns)}, std::string(name)};
}
inline ABCMultiname Multiname(std::string_view name, std::vector<ABCNamespace> set) {
  return {MultinameKind::kMultiname, std::move(set), std::string(name)};
}

struct MethodLimits {
  std::uint32_t max_stack = 0;
  std::uint32_t local_count = 0;
  std::uint32_t init_scope_depth = 0;
  std::uint32_t max_scope_depth = 0;

  friend bool operator==(const MethodLimits&, const MethodLimits&) = default;
};

// A method and its body: the writer gives every method one body, no parameters and no name.
struct ABCMethod {
  MethodLimits limits;
  std::vector<std::uint8_t> code;
};

inline constexpr std::uint8_t kClassSealed = 0x01;
inline constexpr std::uint8_t kClassProtectedNamespace = 0x08;

// One class, written both as its instance entry and as its class entry.
struct ABCInstance {
  std::uint8_t flags = 0;
  std::uint32_t name = 0;        // multiname index
  std::uint32_t super_name = 0;  // multiname index
  std::uint32_t protected_namespace = 0;
  std::uint32_t instance_initializer = 0;
  std::uint32_t class_initializer = 0;
};

namespace ruvo {

class ABCTrait {
 public:
  virtual ~ABCTrait() = default;
  virtual std::uint32_t Kind() const = 0;
  virtual void Write(Stream& out) const = 0;
};

class ABCClassTrait final : public ABCTrait {
 public:
  static constexpr std::uint32_t kKind = 4;

  ABCClassTrait(std::uint32_t name, std::uint32_t class_index, std::uint32_t slot_id)
      : name_(name), class_index_(class_index), slot_id_(slot_id) {}
  std::uint32_t Kind() const override { return kKind; }
  void Write(Stream& out) const override;

 private:
  std::uint32_t name_;
  std::uint32_t class_index_;
  std::uint32_t slot_id_;
};

}  // namespace ruvo

struct ABCScript {
  std::uint32_t initializer = 0;  // method index
  std::vector<std::unique_ptr<ruvo::ABCTrait>> traits;
};

namespace ruvo {

class ABCFile {
 public:
  std::uint32_t AddString(std::string_view bytes);
  // Each Add appends the entry first and then what it refers to, which fixes the numbering.
  std::uint32_t AddNamespace(const ABCNamespace& ns);
  std::uint32_t AddNamespaceSet(std::span<const ABCNamespace> set);
  std::uint32_t AddMultiname(const ABCMultiname& multiname);

  // Registers the super name before the class name.
  ABCInstance& AddInstance(const ABCMultiname& name, const ABCMultiname& super_name);
  std::uint32_t NewMethod();
  void SetMethodCode(std::uint32_t method, std::span<const std::uint8_t> code);
  void SetMethodLimits(std::uint32_t method, const MethodLimits& limits);
  ABCScript& NewScript();
  void AddClassTrait(ABCScript& script, std::uint32_t name, std::uint32_t class_index, std::uint32_t slot_id);

  std::optional<std::uint32_t> FindString(std::string_view bytes) const;
  std::optional<std::uint32_t> FindNamespace(const ABCNamespace& ns) const;
  std::optional<std::uint32_t> FindNamespaceSet(std::span<const ABCNamespace> set) const;
  std::optional<std::uint32_t> FindMultiname(const ABCMultiname& multiname) const;

  const std::vector<std::string>& Strings() const { return strings_; }
  const std::vector<ABCNamespace>& Namespaces() const { return namespaces_; }
  const std::vector<std::vector<ABCNamespace>>& NamespaceSets() const { return namespace_sets_; }
  const std::vector<ABCMultiname>& Multinames() const { return multinames_; }
  const std::vector<ABCMethod>& Methods() const { return methods_; }
  const std::deque<ABCInstance>& Instances() const { return instances_; }
  const std::deque<ABCScript>& Scripts() const { return scripts_; }

 private:
  std::vector<std::string> strings_;
  std::vector<ABCNamespace> namespaces_;
  std::vector<std::vector<ABCNamespace>> namespace_sets_;
  std::vector<ABCMultiname> multinames_;
  std::vector<ABCMethod> methods_;
  // Callers keep references to instances and scripts while adding more.
  std::deque<ABCInstance> instances_;
  std::deque<ABCScript> scripts_;
};

}  // namespace ruvo

// Writes the whole file: version 46.16, the constant pool, methods, classes, scripts and bodies.
void WriteABCFile(const ruvo::ABCFile& file, ruvo::Stream& out);
// Raises std::runtime_error when a reference cannot be found again in its pool.
void WriteABCConstantPool(const ruvo::ABCFile& file, ruvo::Stream& out);

}  // namespace lumapage
