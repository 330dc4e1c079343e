#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "abc_reader.h"

namespace abc {

namespace {

enum class Arg : std::uint8_t { kNone, kU8, kS8, kLocal, kString, kMultiname, kClass, kArgCount };

enum Effect : std::uint8_t {
  kPlain = 0,
  kPushesScope = 1,
  kPopsScope = 2,
  kReadsScope = 4,  // getscopeobject: its operand indexes the method's own scope stack
  kEnds = 8,
};

struct Op {
  std::uint8_t code;
  const char* name;
  Arg first;
  Arg second;
  int pops;  // not counting call arguments
  int pushes;
  int local;  // the local that the opcode itself names, or -1
  std::uint8_t effect;
};

constexpr std::array kOps{
    Op{0xD0, "getlocal0", Arg::kNone, Arg::kNone, 0, 1, 0, kPlain},
    Op{0xD1, "getlocal1", Arg::kNone, Arg::kNone, 0, 1, 1, kPlain},
    Op{0xD2, "getlocal2", Arg::kNone, Arg::kNone, 0, 1, 2, kPlain},
    Op{0xD3, "getlocal3", Arg::kNone, Arg::kNone, 0, 1, 3, kPlain},
    Op{0x62, "getlocal", Arg::kLocal, Arg::kNone, 0, 1, -1, kPlain},
    Op{0xD4, "setlocal1", Arg::kNone, Arg::kNone, 1, 0, 1, kPlain},
    Op{0xD5, "setlocal2", Arg::kNone, Arg::kNone, 1, 0, 2, kPlain},
    Op{0xD6, "setlocal3", Arg::kNone, Arg::kNone, 1, 0, 3, kPlain},
    Op{0x63, "setlocal", Arg::kLocal, Arg::kNone, 1, 0, -1, kPlain},
    Op{0x30, "pushscope", Arg::kNone, Arg::kNone, 1, 0, -1, kPushesScope},
    Op{0x1D, "popscope", Arg::kNone, Arg::kNone, 0, 0, -1, kPopsScope},
    Op{0x24, "pushbyte", Arg::kS8, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x2C, "pushstring", Arg::kString, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x20, "pushnull", Arg::kNone, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x21, "pushundefined", Arg::kNone, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x26, "pushtrue", Arg::kNone, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x27, "pushfalse", Arg::kNone, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x2A, "dup", Arg::kNone, Arg::kNone, 1, 2, -1, kPlain},
    Op{0x29, "pop", Arg::kNone, Arg::kNone, 1, 0, -1, kPlain},
    Op{0x2B, "swap", Arg::kNone, Arg::kNone, 2, 2, -1, kPlain},
    Op{0xA0, "add", Arg::kNone, Arg::kNone, 2, 1, -1, kPlain},
    Op{0x49, "constructsuper", Arg::kArgCount, Arg::kNone, 1, 0, -1, kPlain},
    Op{0x4A, "constructprop", Arg::kMultiname, Arg::kArgCount, 1, 1, -1, kPlain},
    Op{0x46, "callproperty", Arg::kMultiname, Arg::kArgCount, 1, 1, -1, kPlain},
    Op{0x4F, "callpropvoid", Arg::kMultiname, Arg::kArgCount, 1, 0, -1, kPlain},
    Op{0x66, "getproperty", Arg::kMultiname, Arg::kNone, 1, 1, -1, kPlain},
    Op{0x61, "setproperty", Arg::kMultiname, Arg::kNone, 2, 0, -1, kPlain},
    Op{0x68, "initproperty", Arg::kMultiname, Arg::kNone, 2, 0, -1, kPlain},
    Op{0x5D, "findpropstrict", Arg::kMultiname, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x5E, "findproperty", Arg::kMultiname, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x60, "getlex", Arg::kMultiname, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x58, "newclass", Arg::kClass, Arg::kNone, 1, 1, -1, kPlain},
    Op{0x65, "getscopeobject", Arg::kU8, Arg::kNone, 0, 1, -1, kReadsScope},
    Op{0x64, "getglobalscope", Arg::kNone, Arg::kNone, 0, 1, -1, kPlain},
    Op{0x47, "returnvoid", Arg::kNone, Arg::kNone, 0, 0, -1, kEnds},
    Op{0x48, "returnvalue", Arg::kNone, Arg::kNone, 1, 0, -1, kEnds},
};

struct Instruction {
  std::size_t offset;
  const Op* op;
  std::int64_t first = 0;
  std::int64_t second = 0;
};

struct Decoded {
  std::vector<Instruction> instructions;
  std::string error;  // empty when the whole code decoded
};

Decoded Decode(const std::vector<std::uint8_t>& code) {
  Decoded out;
  std::size_t at = 0;
  auto operand = [&](Arg kind, std::int64_t& value) {
    if (kind == Arg::kNone) return true;
    if (kind == Arg::kU8 || kind == Arg::kS8) {
      if (at >= code.size()) return false;
      value = kind == Arg::kS8 ? static_cast<std::int8_t>(code[at]) : code[at];
      ++at;
      return true;
    }
    std::uint32_t v = 0;
    for (int shift = 0; shift < 35; shift += 7) {
      if (at >= code.size()) return false;
      std::uint8_t byte = code[at++];
      v |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
      if (!(byte & 0x80)) {
        value = v;
        return true;
      }
    }
    return false;
  };
  while (at < code.size()) {
    std::size_t offset = at;
    auto op = std::ranges::find(kOps, code[at], &Op::code);
    if (op == kOps.end()) {
      out.error = "unknown opcode " + std::to_string(code[at]) + " at " + std::to_string(offset);
      return out;
    }
    ++at;
    Instruction instruction{offset, &*op};
    if (!operand(op->first, instruction.first) || !operand(op->second, instruction.second)) {
      out.error = std::string(op->name) + " at " + std::to_string(offset) + " is cut short";
      return out;
    }
    out.instructions.push_back(instruction);
  }
  return out;
}

class Checker {
 public:
  explicit Checker(const File& file) : file_(file) {}

  std::vector<std::string> Run() {
    if (file_.major != 46 || file_.minor != 16) {
      Problem("version " + std::to_string(file_.major) + "." + std::to_string(file_.minor));
    }
    CheckPools();
    CheckDeclarations();
    CheckBodies();
    CheckClassCreation();
    return problems_;
  }

 private:
  void Problem(std::string text) { problems_.push_back(std::move(text)); }

  bool InRange(std::uint32_t index, std::size_t size, bool zero_allowed) const {
    return index < size && (zero_allowed || index != 0);
  }
  void String(const std::string& where, std::uint32_t index, bool zero_allowed) {
    if (!InRange(index, file_.strings.size(), zero_allowed))
      Problem(where + ": string " + std::to_string(index));
  }
  void Namespace(const std::string& where, std::uint32_t index, bool zero_allowed) {
    if (!InRange(index, file_.namespaces.size(), zero_allowed)) {
      Problem(where + ": namespace " + std::to_string(index));
    }
  }
  void Name(const std::string& where, std::uint32_t index, bool zero_allowed) {
    if (!InRange(index, file_.multinames.size(), zero_allowed)) {
      Problem(where + ": multiname " + std::to_string(index));
    }
  }
  void QualifiedName(const std::string& where, std::uint32_t index) {
    Name(where, index, false);
    if (InRange(index, file_.multinames.size(), false) && file_.multinames[index].kind != kQName) {
      Problem(where + ": multiname " + std::to_string(index) + " is not a QName");
    }
  }
  void MethodIndex(const std::string& where, std::uint32_t index) {
    if (index >= file_.methods.size()) {
      Problem(where + ": method " + std::to_string(index));
      return;
    }
    if (!method_users_.emplace(index, where).second) {
      Problem(where + ": method " + std::to_string(index) + " is also " + method_users_[index]);
    }
  }

  void CheckPools() {
    // An empty namespace name is a string entry of its own; index 0 would be no name at all.
    for (std::size_t i = 1; i < file_.namespaces.size(); ++i) {
      String("namespace " + std::to_string(i), file_.namespaces[i].name, false);
    }
    for (std::size_t i = 1; i < file_.ns_sets.size(); ++i) {
      for (std::uint32_t ns : file_.ns_sets[i]) Namespace("namespace set " + std::to_string(i), ns, false);
    }
    for (std::size_t i = 1; i < file_.multinames.size(); ++i) {
      const Multiname& m = file_.multinames[i];
      std::string where = "multiname " + std::to_string(i);
      Namespace(where, m.ns, true);
      String(where, m.name, true);
      if (m.kind == kMultiname || m.kind == 0x0E || m.kind == 0x1B || m.kind == 0x1C) {
        if (!InRange(m.ns_set, file_.ns_sets.size(), false)) Problem(where + ": namespace set");
      }
      if (m.kind == 0x1D) {
        Name(where, m.type_name, false);
        for (std::uint32_t p : m.parameters) Name(where, p, true);
      }
    }
  }

  void CheckTraits(const std::string& where, const std::vector<Trait>& traits) {
    for (const Trait& t : traits) {
      std::string at = where + " trait " + NameOf(file_, t.name);
      QualifiedName(at, t.name);
      switch (t.kind) {
        case 0:
        case 6: Name(at, t.index, true); break;
        case kTraitClass:
          if (t.index >= file_.instances.size()) Problem(at + ": class " + std::to_string(t.index));
          break;
        default: MethodIndex(at, t.index); break;
      }
    }
  }

  void CheckDeclarations() {
    for (std::size_t i = 0; i < file_.methods.size(); ++i) {
      const Method& m = file_.methods[i];
      std::string where = "method " + std::to_string(i);
      Name(where, m.return_type, true);
      for (std::uint32_t type : m.parameter_types) Name(where, type, true);
      String(where, m.name, true);
    }
    for (std::size_t i = 0; i < file_.instances.size(); ++i) {
      const Instance& instance = file_.instances[i];
      std::string where = "class " + std::to_string(i);
      QualifiedName(where, instance.name);
      Name(where, instance.super_name, true);
      if (instance.flags & 0x08) Namespace(where + " protected namespace", instance.protected_ns, false);
      for (std::uint32_t interface : instance.interfaces) Name(where, interface, false);
      MethodIndex(where + " constructor", instance.initializer);
      CheckTraits(where, instance.traits);
      MethodIndex(where + " class initializer", file_.classes[i].initializer);
      CheckTraits(where + " static", file_.classes[i].traits);
    }
    for (std::size_t i = 0; i < file_.scripts.size(); ++i) {
      std::string where = "script " + std::to_string(i);
      MethodIndex(where + " initializer", file_.scripts[i].initializer);
      CheckTraits(where, file_.scripts[i].traits);
      for (const Trait& t : file_.scripts[i].traits) {
        if (t.kind == kTraitClass && t.index < file_.instances.size() &&
            NameOf(file_, t.name) != NameOf(file_, file_.instances[t.index].name)) {
          Problem(where + ": class trait " + NameOf(file_, t.name) + " holds class " +
                  std::to_string(t.index));
        }
      }
    }
  }

  void CheckBodies() {
    std::vector<int> bodies(file_.methods.size(), 0);
    for (const Body& body : file_.bodies) {
      if (body.method >= file_.methods.size()) {
        Problem("body of method " + std::to_string(body.method) + ": no such method");
        continue;
      }
      if (++bodies[body.method] > 1) Problem("method " + std::to_string(body.method) + " has two bodies");
      CheckTraits("body of method " + std::to_string(body.method), body.traits);
      Simulate(body);
    }
    for (std::size_t i = 0; i < file_.methods.size(); ++i) {
      bool native = file_.methods[i].flags & 0x20;
      if (!native && bodies[i] == 0) Problem("method " + std::to_string(i) + " has no body");
    }
  }

  // Runs the code on a model of the stacks. Each operand-stack entry remembers the multiname that a
  // getlex pushed, so that newclass can be held against the class's declared base.
  void Simulate(const Body& body) {
    std::string where = "body of method " + std::to_string(body.method);
    Decoded decoded = Decode(body.code);
    if (!decoded.error.empty()) Problem(where + ": " + decoded.error);
    if (body.local_count < file_.methods[body.method].parameter_types.size() + 1) {
      Problem(where + ": too few locals for its parameters");
    }
    if (body.max_scope_depth < body.init_scope_depth)
      Problem(where + ": max scope depth below the initial one");
    std::vector<std::uint32_t> stack;
    std::uint32_t scope = body.init_scope_depth;
    bool ended = false;
    for (const Instruction& in : decoded.instructions) {
      std::string at = where + ", " + in.op->name + " at " + std::to_string(in.offset);
      if (ended) {
        Problem(at + ": follows a return");
        return;
      }
      if (!CheckOperand(at, in.op->first, in.first, body) ||
          !CheckOperand(at, in.op->second, in.second, body)) {
        return;
      }
      if (in.op->local >= 0 && static_cast<std::uint32_t>(in.op->local) >= body.local_count) {
        Problem(at + ": local " + std::to_string(in.op->local) + " beyond the local count");
      }
      std::size_t pops = in.op->pops;
      if (in.op->first == Arg::kArgCount) pops += in.first;
      if (in.op->second == Arg::kArgCount) pops += in.second;
      if (stack.size() < pops) {
        Problem(at + ": stack underflow");
        return;
      }
      std::uint32_t top = stack.empty() ? 0 : stack.back();
      stack.resize(stack.size() - pops);
      if (in.op->code == 0x58) {  // newclass
        created_.push_back({static_cast<std::uint32_t>(in.first), scope, top, at});
      }
      if (in.op->effect & kPushesScope) {
        if (++scope > body.max_scope_depth) {
          Problem(at + ": scope depth " + std::to_string(scope) + " above " +
                  std::to_string(body.max_scope_depth));
          return;
        }
      }
      if (in.op->effect & kPopsScope) {
        if (scope == body.init_scope_depth) {
          Problem(at + ": scope stack underflow");
          return;
        }
        --scope;
      }
      if ((in.op->effect & kReadsScope) && in.first >= scope - body.init_scope_depth) {
        Problem(at + ": scope object " + std::to_string(in.first) + " not on the method's scope stack");
      }
      for (int i = 0; i < in.op->pushes; ++i) {
        bool copies = in.op->code == 0x2A;                                   // dup
        stack.push_back(copies ? top : in.op->code == 0x60 ? in.first : 0);  // getlex remembers its name
      }
      if (stack.size() > body.max_stack) {
        Problem(at + ": stack depth " + std::to_string(stack.size()) + " above " +
                std::to_string(body.max_stack));
        return;
      }
      ended = in.op->effect & kEnds;
    }
    if (!ended && decoded.error.empty()) Problem(where + ": code runs off its end");
  }

  bool CheckOperand(const std::string& at, Arg kind, std::int64_t value, const Body& body) {
    auto index = static_cast<std::uint32_t>(value);
    switch (kind) {
      case Arg::kLocal:
        if (index >= body.local_count)
          Problem(at + ": local " + std::to_string(index) + " beyond the local count");
        break;
      case Arg::kString: String(at, index, false); break;
      case Arg::kMultiname:
        Name(at, index, false);
        if (!InRange(index, file_.multinames.size(), false)) return false;
        if (std::uint8_t k = file_.multinames[index].kind; k != kQName && k != kMultiname) {
          Problem(at + ": multiname " + std::to_string(index) + " needs names from the stack");
          return false;
        }
        break;
      case Arg::kClass:
        if (index >= file_.instances.size()) {
          Problem(at + ": class " + std::to_string(index));
          return false;
        }
        break;
      default: break;
    }
    return true;
  }

  // Each class is made once, from its declared base, and its initializers expect the scope it is made in.
  void CheckClassCreation() {
    std::vector<int> made(file_.instances.size(), 0);
    for (const Creation& c : created_) {
      ++made[c.class_index];
      const Instance& instance = file_.instances[c.class_index];
      if (c.base == 0 || NameOf(file_, c.base) != NameOf(file_, instance.super_name)) {
        Problem(c.where + ": base " + NameOf(file_, c.base) + ", declared " +
                NameOf(file_, instance.super_name));
      }
      const Body* cinit = BodyOf(file_, file_.classes[c.class_index].initializer);
      const Body* iinit = BodyOf(file_, instance.initializer);
      if (cinit && cinit->init_scope_depth != c.scope) {
        Problem(c.where + ": class initializer starts at scope depth " +
                std::to_string(cinit->init_scope_depth) + ", made at " + std::to_string(c.scope));
      }
      if (iinit && iinit->init_scope_depth != c.scope + 1) {
        Problem(c.where + ": constructor starts at scope depth " + std::to_string(iinit->init_scope_depth) +
                ", made at " + std::to_string(c.scope));
      }
    }
    for (std::size_t i = 0; i < made.size(); ++i) {
      if (made[i] != 1)
        Problem("class " + std::to_string(i) + " is made " + std::to_string(made[i]) + " times");
    }
  }

  struct Creation {
    std::uint32_t class_index;
    std::uint32_t scope;
    std::uint32_t base;  // the multiname its base was read by, or 0
    std::string where;
  };

  const File& file_;
  std::vector<std::string> problems_;
  std::map<std::uint32_t, std::string> method_users_;
  std::vector<Creation> created_;
};

}  // namespace

std::vector<std::string> Check(const File& file) { return Checker(file).Run(); }

std::vector<std::string> Listing(const File& file, const Body& body) {
  Decoded decoded = Decode(body.code);
  std::vector<std::string> lines;
  for (const Instruction& in : decoded.instructions) {
    std::string line = in.op->name;
    for (auto [kind, value] : {std::pair{in.op->first, in.first}, std::pair{in.op->second, in.second}}) {
      if (kind == Arg::kNone) continue;
      line += " ";
      if (kind == Arg::kMultiname) {
        line += NameOf(file, static_cast<std::uint32_t>(value));
      } else if (kind == Arg::kString) {
        line +=
            value < static_cast<std::int64_t>(file.strings.size()) ? "\"" + file.strings[value] + "\"" : "?";
      } else {
        line += std::to_string(value);
      }
    }
    lines.push_back(std::move(line));
  }
  if (!decoded.error.empty()) lines.push_back("error: " + decoded.error);
  return lines;
}

}  // namespace abc
