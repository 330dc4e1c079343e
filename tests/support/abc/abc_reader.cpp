#include "abc_reader.h"

#include <cstring>
#include <string>

namespace abc {

namespace {

class Cursor {
 public:
  explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint8_t U8() {
    Need(1);
    return bytes_[at_++];
  }
  std::uint16_t U16() {
    std::uint16_t low = U8();
    return static_cast<std::uint16_t>(low | (U8() << 8));
  }
  std::uint32_t U30() {
    std::uint32_t value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      std::uint8_t byte = U8();
      value |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return value;
    }
    Fail("variable-length integer longer than five bytes");
  }
  std::vector<std::uint8_t> Bytes(std::size_t count) {
    Need(count);
    std::vector<std::uint8_t> out(bytes_.begin() + at_, bytes_.begin() + at_ + count);
    at_ += count;
    return out;
  }
  bool AtEnd() const { return at_ == bytes_.size(); }
  [[noreturn]] void Fail(const std::string& what) const {
    throw ParseError("offset " + std::to_string(at_) + ": " + what);
  }

 private:
  void Need(std::size_t count) const {
    if (bytes_.size() - at_ < count) Fail("file ends early");
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// A pool count counts the implicit entry 0 too; 0 and 1 both mean no entries.
template <typename ReadEntry>
void ReadPool(Cursor& in, ReadEntry read) {
  std::uint32_t count = in.U30();
  for (std::uint32_t i = 1; i < count; ++i) read();
}

template <typename T, typename ReadEntry>
std::vector<T> ReadList(Cursor& in, ReadEntry read) {
  std::uint32_t count = in.U30();
  std::vector<T> out;
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(read());
  return out;
}

Multiname ReadMultiname(Cursor& in) {
  Multiname m;
  m.kind = in.U8();
  switch (m.kind) {
    case 0x07:  // QName
    case 0x0D:  // QNameA
      m.ns = in.U30();
      m.name = in.U30();
      break;
    case 0x0F:  // RTQName
    case 0x10:  // RTQNameA
      m.name = in.U30();
      break;
    case 0x11:  // RTQNameL
    case 0x12:  // RTQNameLA
      break;
    case 0x09:  // Multiname
    case 0x0E:  // MultinameA
      m.name = in.U30();
      m.ns_set = in.U30();
      break;
    case 0x1B:  // MultinameL
    case 0x1C:  // MultinameLA
      m.ns_set = in.U30();
      break;
    case 0x1D:  // TypeName
      m.type_name = in.U30();
      m.parameters = ReadList<std::uint32_t>(in, [&] { return in.U30(); });
      break;
    default: in.Fail("unknown multiname kind " + std::to_string(m.kind));
  }
  return m;
}

Method ReadMethod(Cursor& in) {
  Method m;
  std::uint32_t parameters = in.U30();
  m.return_type = in.U30();
  for (std::uint32_t i = 0; i < parameters; ++i) m.parameter_types.push_back(in.U30());
  m.name = in.U30();
  m.flags = in.U8();
  if (m.flags & 0x08) {  // optional parameters
    std::uint32_t options = in.U30();
    for (std::uint32_t i = 0; i < options; ++i) {
      in.U30();
      in.U8();
    }
  }
  if (m.flags & 0x80) {  // parameter names
    for (std::uint32_t i = 0; i < parameters; ++i) in.U30();
  }
  return m;
}

Trait ReadTrait(Cursor& in) {
  Trait t;
  t.name = in.U30();
  std::uint8_t kind = in.U8();
  t.kind = kind & 0x0F;
  t.attributes = kind >> 4;
  switch (t.kind) {
    case 0:  // slot
    case 6:  // const
      t.slot_id = in.U30();
      t.index = in.U30();
      t.value = in.U30();
      if (t.value != 0) t.value_kind = in.U8();
      break;
    case 1:  // method
    case 2:  // getter
    case 3:  // setter
    case 4:  // class
    case 5:  // function
      t.slot_id = in.U30();
      t.index = in.U30();
      break;
    default: in.Fail("unknown trait kind " + std::to_string(t.kind));
  }
  if (t.attributes & 0x04) t.metadata = ReadList<std::uint32_t>(in, [&] { return in.U30(); });
  return t;
}

std::vector<Trait> ReadTraits(Cursor& in) {
  return ReadList<Trait>(in, [&] { return ReadTrait(in); });
}

}  // namespace

File Parse(std::span<const std::uint8_t> bytes) {
  Cursor in(bytes);
  File f;
  f.minor = in.U16();
  f.major = in.U16();
  ReadPool(in, [&] { f.ints.push_back(static_cast<std::int32_t>(in.U30())); });
  ReadPool(in, [&] { f.uints.push_back(in.U30()); });
  ReadPool(in, [&] {
    auto raw = in.Bytes(8);
    double value;
    std::memcpy(&value, raw.data(), 8);
    f.doubles.push_back(value);
  });
  ReadPool(in, [&] {
    auto raw = in.Bytes(in.U30());
    f.strings.emplace_back(raw.begin(), raw.end());
  });
  ReadPool(in, [&] {
    Namespace ns;
    ns.kind = in.U8();
    ns.name = in.U30();
    f.namespaces.push_back(ns);
  });
  ReadPool(in, [&] { f.ns_sets.push_back(ReadList<std::uint32_t>(in, [&] { return in.U30(); })); });
  ReadPool(in, [&] { f.multinames.push_back(ReadMultiname(in)); });
  f.methods = ReadList<Method>(in, [&] { return ReadMethod(in); });
  f.metadata_count = in.U30();
  for (std::size_t i = 0; i < f.metadata_count; ++i) {
    in.U30();
    std::uint32_t items = in.U30();
    for (std::uint32_t j = 0; j < 2 * items; ++j) in.U30();
  }
  std::uint32_t class_count = in.U30();
  for (std::uint32_t i = 0; i < class_count; ++i) {
    Instance instance;
    instance.name = in.U30();
    instance.super_name = in.U30();
    instance.flags = in.U8();
    if (instance.flags & 0x08) instance.protected_ns = in.U30();
    instance.interfaces = ReadList<std::uint32_t>(in, [&] { return in.U30(); });
    instance.initializer = in.U30();
    instance.traits = ReadTraits(in);
    f.instances.push_back(std::move(instance));
  }
  for (std::uint32_t i = 0; i < class_count; ++i) {
    Class c;
    c.initializer = in.U30();
    c.traits = ReadTraits(in);
    f.classes.push_back(std::move(c));
  }
  f.scripts = ReadList<Script>(in, [&] {
    Script s;
    s.initializer = in.U30();
    s.traits = ReadTraits(in);
    return s;
  });
  f.bodies = ReadList<Body>(in, [&] {
    Body b;
    b.method = in.U30();
    b.max_stack = in.U30();
    b.local_count = in.U30();
    b.init_scope_depth = in.U30();
    b.max_scope_depth = in.U30();
    b.code = in.Bytes(in.U30());
    b.exception_count = in.U30();
    for (std::size_t i = 0; i < 5 * b.exception_count; ++i) in.U30();
    b.traits = ReadTraits(in);
    return b;
  });
  if (!in.AtEnd()) in.Fail("bytes after the last method body");
  return f;
}

std::string NamespaceName(const File& file, std::uint32_t ns) {
  if (ns == 0 || ns >= file.namespaces.size()) return "?";
  std::uint32_t name = file.namespaces[ns].name;
  return name < file.strings.size() ? file.strings[name] : "?";
}

std::string NameOf(const File& file, std::uint32_t multiname) {
  if (multiname == 0 || multiname >= file.multinames.size()) return "?";
  const Multiname& m = file.multinames[multiname];
  std::string name = m.name < file.strings.size() ? file.strings[m.name] : "?";
  if (m.kind == kQName) {
    std::string package = NamespaceName(file, m.ns);
    return package.empty() ? name : package + "." + name;
  }
  if (m.kind == kMultiname && m.ns_set > 0 && m.ns_set < file.ns_sets.size()) {
    std::string set;
    for (std::uint32_t ns : file.ns_sets[m.ns_set])
      set += (set.empty() ? "" : ", ") + NamespaceName(file, ns);
    return name + " in {" + set + "}";
  }
  return "?" + name;
}

std::optional<std::size_t> FindClass(const File& file, const std::string& qualified_name) {
  for (std::size_t i = 0; i < file.instances.size(); ++i) {
    if (NameOf(file, file.instances[i].name) == qualified_name) return i;
  }
  return std::nullopt;
}

const Body* BodyOf(const File& file, std::uint32_t method) {
  for (const Body& body : file.bodies) {
    if (body.method == method) return &body;
  }
  return nullptr;
}

}  // namespace abc
