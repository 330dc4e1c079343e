#include "runtime_bytecode.h"

#include <string_view>

#include "drw/swf_interfaces.h"
#include "lumapage/ids.h"
#include "swf/bytecode/generated_classes.h"
#include "tessaryn/stream.h"

namespace lumapage {

namespace {

constexpr const char* kRuntimePresetsFolder = "Vexal Export";

struct RuntimeSource {
  RuntimeMode mode;
  const char* fileName;
  ResourceID resource;
};
constexpr RuntimeSource kRuntimeSources[] = {
    {RuntimeMode::kStopOnly, "StopOnly.abc", ResourceID(100)},
    {RuntimeMode::kInteractive, "TsSWFFile.abc", ResourceID(110)},
};

const RuntimeSource* SourceOf(RuntimeMode mode) {
  for (const RuntimeSource& source : kRuntimeSources)
    if (source.mode == mode) return &source;
  return nullptr;
}

zov::SharedBuffer ReadWhole(IKXStream& stream) {
  const std::int64_t length = stream.Seek(0, SeekMode::kFromEnd);
  stream.Seek(0, SeekMode::kFromStart);
  // An empty file holds no runtime.
  if (length <= 0) return {};
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
  if (stream.XferByte(bytes.data(), bytes.size()) != bytes.size()) return {};
  return CopyToSharedBuffer(bytes);
}

}  // namespace

std::optional<TsFile> FindRuntimeABCFile(RuntimeMode mode) {
  const RuntimeSource* source = SourceOf(mode);
  if (!source) return std::nullopt;
  TsFile folder = FileUtils::GetPresetsFolder(kRuntimePresetsFolder);
  if (!folder.IsValid() || !FileUtils::IsDirectory(folder)) return std::nullopt;
  TsFile file = folder.AppendPath(source->fileName);
  if (!FileUtils::DoesFileExist(file)) return std::nullopt;
  return file;
}

zov::SharedBuffer LoadRuntimeABC(RuntimeMode mode) {
  Ref<IKXStream> stream;
  if (std::optional<TsFile> file = FindRuntimeABCFile(mode))
    stream = StreamUtil::CreateFileStreamRead(*file, 1, MakeFourCC("????"), MakeFourCC("????"));
  if (!stream) {
    // Any mode but the stop-only one is the interactive runtime.
    const RuntimeSource& source =
        *SourceOf(mode == RuntimeMode::kStopOnly ? mode : RuntimeMode::kInteractive);
    stream = StreamUtil::CreateResourceStreamRead(kPluginID, MakeFourCC("BBlb"), source.resource);
  }
  if (!stream) return {};
  return ReadWhole(*stream);
}

zov::SharedBuffer CopyToSharedBuffer(std::span<const std::uint8_t> bytes) {
  try {
    return zov::SharedBuffer(bytes);
  } catch (const zov::CZOVError&) {
    return {};
  }
}

zov::SharedBuffer GenerateFrameAndDataClasses(std::span<const zov::String> frameClassNames,
                                              std::span<const BinaryDataEntry> binaryData) {
  std::vector<std::string_view> frames;
  frames.reserve(frameClassNames.size());
  for (const zov::String& name : frameClassNames) frames.push_back(name.view());
  std::vector<std::string_view> data;
  data.reserve(binaryData.size());
  for (const BinaryDataEntry& entry : binaryData) data.push_back(entry.className.view());
  return CopyToSharedBuffer(lumapage::GenerateFrameAndDataClasses(frames, data));
}

bool GenerateButtonClasses(std::span<const SymbolClassEntry> entries, const zov::Object& frame) {
  if (entries.empty()) return true;
  std::vector<SymbolClassKind> kinds;
  kinds.reserve(entries.size());
  for (const SymbolClassEntry& entry : entries) kinds.push_back(static_cast<SymbolClassKind>(entry.kind));
  SymbolClasses classes = lumapage::GenerateButtonClasses(kinds);
  const auto& frames = zov::Procs<drw::SWFFrameProcs>();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!classes.class_names[i]) continue;
    zov::String name(*classes.class_names[i]);
    frames.AddSymbol(frame.get(), entries[i].symbol.get(), name.get());
  }
  if (classes.bytecode.empty()) return true;
  zov::SharedBuffer bytecode = CopyToSharedBuffer(classes.bytecode);
  if (!bytecode) return false;
  frames.AddABC(frame.get(), bytecode.get());
  return true;
}

}  // namespace lumapage
