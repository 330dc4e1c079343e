#pragma once
// Writes the instructions of one method body. Instructions that name a multiname register it in the
// file as they are written, so the order of instructions fixes the order of new pool entries.

#include <cstdint>

#include "abc_file.h"

namespace lumapage {

enum class Opcode : std::uint8_t {
  kGetLocal0,
  kPushScope,
  kPopScope,
  kConstructSuper,
  kReturnVoid,
  kGetScopeObject,
  kGetLex,
  kNewClass,
  kInitProperty,
  kFindPropStrict,
  kPushByte,
  kDup,
  kAdd,
  kGetProperty,
  kConstructProp,
  kCallProperty,
  kCallPropVoid,
};

class ABCCodeWriter {
 public:
  ABCCodeWriter(ruvo::Stream& out, ruvo::ABCFile& file) : out_(out), file_(file) {}

  void EmitGetLocal0() { Emit(Opcode::kGetLocal0); }
  void EmitPushScope() { Emit(Opcode::kPushScope); }
  void EmitPopScope() { Emit(Opcode::kPopScope); }
  void EmitConstructSuper(std::uint32_t argument_count) { Emit(Opcode::kConstructSuper, argument_count); }
  void EmitReturnVoid() { Emit(Opcode::kReturnVoid); }
  void EmitGetScopeObject(std::uint8_t index) { Emit(Opcode::kGetScopeObject, index); }
  void EmitGetLex(const ABCMultiname& name) { Emit(Opcode::kGetLex, file_.AddMultiname(name)); }
  void EmitNewClass(std::uint32_t class_index) { Emit(Opcode::kNewClass, class_index); }
  void EmitInitProperty(const ABCMultiname& name) { Emit(Opcode::kInitProperty, file_.AddMultiname(name)); }
  void EmitFindPropStrict(const ABCMultiname& name) {
    Emit(Opcode::kFindPropStrict, file_.AddMultiname(name));
  }
  void EmitPushByte(std::int8_t value) { Emit(Opcode::kPushByte, static_cast<std::uint8_t>(value)); }
  void EmitDup() { Emit(Opcode::kDup); }
  void EmitAdd() { Emit(Opcode::kAdd); }
  void EmitGetProperty(const ABCMultiname& name) { Emit(Opcode::kGetProperty, file_.AddMultiname(name)); }
  void EmitConstructProp(const ABCMultiname& name, std::uint32_t argument_count) {
    Emit(Opcode::kConstructProp, file_.AddMultiname(name), argument_count);
  }
  void EmitCallProperty(const ABCMultiname& name, std::uint32_t argument_count) {
    Emit(Opcode::kCallProperty, file_.AddMultiname(name), argument_count);
  }
  void EmitCallPropVoid(const ABCMultiname& name, std::uint32_t argument_count) {
    Emit(Opcode::kCallPropVoid, file_.AddMultiname(name), argument_count);
  }

 private:
  void Emit(Opcode opcode, std::uint32_t first = 0, std::uint32_t second = 0);

  ruvo::Stream& out_;
  ruvo::ABCFile& file_;
};

}  // namespace lumapage
