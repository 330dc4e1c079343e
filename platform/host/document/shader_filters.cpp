#include "document/shader_filters.h"

#include "database/byte_stream.h"
#include "object_model/boss.h"
#include "tessaryn/command.h"

namespace host {
namespace {

// The plug-in's: the commands and the data that both carry.
constexpr ClassID kApplyBytecodeCommand{0x205E8};
constexpr ClassID kApplyParametersCommand{0x205E9};
constexpr InterfaceID kShaderFilterData{0x20523};

// The data's stored form: the bytecode's length and bytes, then the parameters in name order, each
// its name, its count and four values.
std::vector<std::uint8_t> StoredForm(const ShaderFilter& filter) {
  ByteStream stream;
  auto length = std::int32_t(filter.bytecode.size());
  stream.XferInt32(length);
  std::vector<std::uint8_t> bytes = filter.bytecode;
  if (!bytes.empty()) stream.XferByte(bytes.data(), bytes.size());
  auto count = std::int32_t(filter.parameters.size());
  stream.XferInt32(count);
  for (const auto& [name, values] : filter.parameters) {
    KXString::FromUTF8(name).ReadWrite(&stream);
    auto used = std::int32_t(values.size());
    stream.XferInt32(used);
    for (std::size_t i = 0; i < 4; ++i) {
      double value = i < values.size() ? values[i] : 0;
      stream.XferRealNumber(value);
    }
  }
  return stream.TakeBytes();
}

// A command of `cls` whose data is read from `stored`.
Ref<ICommand> FilledCommand(ClassID cls, const std::vector<std::uint8_t>& stored) {
  Ref<ICommand> command = CmdUtils::CreateCommand(cls);
  auto* boss = command ? static_cast<Boss*>(Query<IBoss>(command).get()) : nullptr;
  const ImplementationID data = boss ? boss->GetImplementation(kShaderFilterData) : kInvalidImpl;
  ReadWriteProc readWrite = boss ? boss->ReadWriteOf(data) : nullptr;
  IKXUnknown* object = readWrite ? boss->Instance(data) : nullptr;
  if (!object) return nullptr;
  ByteStream stream(stored);
  readWrite(object, &stream, data);
  return command;
}

}  // namespace

ErrorCode ApplyShaderFilter(const UIDRef& item, const ShaderFilter& filter) {
  const std::vector<std::uint8_t> stored = StoredForm(filter);
  for (ClassID cls : {kApplyBytecodeCommand, kApplyParametersCommand}) {
    Ref<ICommand> command = FilledCommand(cls, stored);
    if (!command) return kFailure;
    command->SetItemList(UIDList(item));
    if (const ErrorCode result = CmdUtils::ProcessCommand(command); result != kSuccess) return result;
  }
  return kSuccess;
}

}  // namespace host
