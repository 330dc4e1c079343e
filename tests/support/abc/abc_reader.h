#pragma once
// Reads a whole ABC bytecode file and checks it: every constant-pool, method and class index, and every
// method body by running its code on a model of the operand and scope stacks.

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace abc {

struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Pools keep the format's implicit entry 0 in front, so that entry i of the file is element i.
struct Namespace {
  std::uint8_t kind = 0;
  std::uint32_t name = 0;
};

struct Multiname {
  std::uint8_t kind = 0;
  std::uint32_t ns = 0;
  std::uint32_t name = 0;
  std::uint32_t ns_set = 0;
  std::uint32_t type_name = 0;
  std::vector<std::uint32_t> parameters;
};

inline constexpr std::uint8_t kQName = 0x07;
inline constexpr std::uint8_t kMultiname = 0x09;
inline constexpr std::uint8_t kPackageNamespace = 0x16;
inline constexpr std::uint8_t kProtectedNamespace = 0x18;

struct Method {
  std::vector<std::uint32_t> parameter_types;
  std::uint32_t return_type = 0;
  std::uint32_t name = 0;
  std::uint8_t flags = 0;
};

struct Trait {
  std::uint32_t name = 0;
  std::uint8_t kind = 0;  // low four bits of the kind byte
  std::uint8_t attributes = 0;
  std::uint32_t slot_id = 0;
  std::uint32_t index = 0;  // class, method or type name, by kind
  std::uint32_t value = 0;
  std::uint8_t value_kind = 0;
  std::vector<std::uint32_t> metadata;
};

inline constexpr std::uint8_t kTraitClass = 4;

struct Instance {
  std::uint32_t name = 0;
  std::uint32_t super_name = 0;
  std::uint8_t flags = 0;
  std::uint32_t protected_ns = 0;
  std::vector<std::uint32_t> interfaces;
  std::uint32_t initializer = 0;
  std::vector<Trait> traits;
};

struct Class {
  std::uint32_t initializer = 0;
  std::vector<Trait> traits;
};

struct Script {
  std::uint32_t initializer = 0;
  std::vector<Trait> traits;
};

struct Body {
  std::uint32_t method = 0;
  std::uint32_t max_stack = 0;
  std::uint32_t local_count = 0;
  std::uint32_t init_scope_depth = 0;
  std::uint32_t max_scope_depth = 0;
  std::vector<std::uint8_t> code;
  std::size_t exception_count = 0;
  std::vector<Trait> traits;
};

struct File {
  std::uint16_t minor = 0;
  std::uint16_t major = 0;
  std::vector<std::int32_t> ints{0};
  std::vector<std::uint32_t> uints{0};
  std::vector<double> doubles{0};
  std::vector<std::string> strings{""};
  std::vector<Namespace> namespaces{{}};
  std::vector<std::vector<std::uint32_t>> ns_sets{{}};
  std::vector<Multiname> multinames{{}};
  std::vector<Method> methods;
  std::size_t metadata_count = 0;
  std::vector<Instance> instances;
  std::vector<Class> classes;
  std::vector<Script> scripts;
  std::vector<Body> bodies;
};

// Throws ParseError at the first malformed byte, and for bytes after the last body.
File Parse(std::span<const std::uint8_t> bytes);

// Every problem found, each on its own line of text; none for a valid file.
std::vector<std::string> Check(const File& file);

// "package.Name" for a QName ("Name" in the empty package), "Name in {a, b}" for a Multiname.
std::string NameOf(const File& file, std::uint32_t multiname);
std::string NamespaceName(const File& file, std::uint32_t ns);
std::optional<std::size_t> FindClass(const File& file, const std::string& qualified_name);
const Body* BodyOf(const File& file, std::uint32_t method);

// The code as text, one instruction a line: "getlex vexal.display.MovieClip", "callpropvoid stop 0".
std::vector<std::string> Listing(const File& file, const Body& body);

}  // namespace abc
