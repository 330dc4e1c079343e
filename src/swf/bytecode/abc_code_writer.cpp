#include "abc_code_writer.h"

#include <array>

namespace lumapage {

namespace {

enum class Operand : std::uint8_t { kNone, kByte, kU30 };

struct Instruction {
  Opcode opcode;
  std::uint8_t code;
  Operand first;
  Operand second;
};

// Multiname operands are pool indices, written as u30 like the counts.
constexpr std::array kInstructions{
    Instruction{Opcode::kGetLocal0, 0xD0, Operand::kNone, Operand::kNone},
    Instruction{Opcode::kPushScope, 0x30, Operand::kNone, Operand::kNone},
    Instruction{Opcode::kPopScope, 0x1D, Operand::kNone, Operand::kNone},
    Instruction{Opcode::kConstructSuper, 0x49, Operand::kU30, Operand::kNone},
    Instruction{Opcode::kReturnVoid, 0x47, Operand::kNone, Operand::kNone},
    Instruction{Opcode::kGetScopeObject, 0x65, Operand::kByte, Operand::kNone},
    Instruction{Opcode::kGetLex, 0x60, Operand::kU30, Operand::kNone},
    Instruction{Opcode::kNewClass, 0x58, Operand::kU30, Operand::kNone},
    Instruction{Opcode::kInitProperty, 0x68, Operand::kU30, Operand::kNone},
    Instruction{Opcode::kFindPropStrict, 0x5D, Operand::kU30, Operand::kNone},
    Instruction{Opcode::kPushByte, 0x24, Operand::kByte, Operand::kNone},
    Instruction{Opcode::kDup, 0x2A, Operand::kNone, Operand::kNone},
    Instruction{Opcode::kAdd, 0xA0, Operand::kNone, Operand::kNone},
    Instruction{Opcode::kGetProperty, 0x66, Operand::kU30, Operand::kNone},
    Instruction{Opcode::kConstructProp, 0x4A, Operand::kU30, Operand::kU30},
    Instruction{Opcode::kCallProperty, 0x46, Operand::kU30, Operand::kU30},
    Instruction{Opcode::kCallPropVoid, 0x4F, Operand::kU30, Operand::kU30},
};

constexpr bool RowsFollowTheEnumeration() {
  for (std::size_t i = 0; i < kInstructions.size(); ++i) {
    if (static_cast<std::size_t>(kInstructions[i].opcode) != i) return false;
  }
  return true;
}
static_assert(RowsFollowTheEnumeration());

void WriteOperand(ruvo::Stream& out, Operand kind, std::uint32_t value) {
  switch (kind) {
    case Operand::kNone: break;
    case Operand::kByte: WriteU8(out, static_cast<std::uint8_t>(value)); break;
    case Operand::kU30: WriteU30(out, value); break;
  }
}

}  // namespace

void ABCCodeWriter::Emit(Opcode opcode, std::uint32_t first, std::uint32_t second) {
  const Instruction& row = kInstructions[static_cast<std::size_t>(opcode)];
  WriteU8(out_, row.code);
  WriteOperand(out_, row.first, first);
  WriteOperand(out_, row.second, second);
}

}  // namespace lumapage
