#include "lumapage/page_templates.h"

#include <vector>

#include "lumapage/ids.h"
#include "lumapage/naming.h"

namespace lumapage {
namespace {

std::string Decimal(std::uint32_t value) { return std::to_string(value); }

}  // namespace

std::optional<TsFile> WriteHTMLWrapper(const TsFile& movie, std::uint32_t width, std::uint32_t height,
                                       const KXString& scaleMode) {
  const std::string base = movie.GetBaseName(false).GetUTF8String();
  Ref<IKXStream> page = OpenPlugInResourceStream(kBlobResourceType, kHTMLPageTemplate);
  if (!page) return std::nullopt;
  const TsFile pageFile = movie.GetParent().AppendPath(KXString::FromUTF8(base + ".html"));
  constexpr FourCC kAnyType{0x3F3F3F3F};  // '????'
  Ref<IKXStream> out = StreamUtil::CreateFileStreamWrite(pageFile, 10, kAnyType, kAnyType);
  if (!out) return std::nullopt;
  TemplateValues values;
  values[0] = EscapeForMarkup(base);
  values[1] = Decimal(width);
  values[2] = Decimal(height);
  values[3] = FormatColorLiteral(153, 153, 153, true).GetUTF8String();
  values[4] = EscapeForScriptString(base);
  values[5] = EscapeForMarkup(scaleMode.GetUTF8String());
  values[6] = EscapeForURLPath(base);
  const bool written = ExpandTemplate(page.get(), out.get(), values);
  out->Flush();
  const bool good = written && out->GetStreamState() != StreamState::kFailed;
  out->Close();
  if (!good) return std::nullopt;
  return pageFile;
}

bool WriteTemplateResource(IKXStream* out, const TsFile& document, std::uint32_t width,
                           std::uint32_t height) {
  if (!out) return false;
  Ref<IKXStream> in = OpenPlugInResourceStream(kBlobResourceType, kZDLTemplate);
  if (!in) return false;
  TemplateValues values;
  values[0] = EscapeForMarkup(document.GetBaseName(false).GetUTF8String());
  values[1] = Decimal(width);
  values[2] = Decimal(height);
  return ExpandTemplate(in.get(), out, values);
}

Ref<IKXStream> OpenPlugInResourceStream(FourCC type, ResourceID id) {
  return StreamUtil::CreateResourceStreamRead(kPluginID, type, id);
}

std::optional<TsFile> GetStreamFile(IKXStream* stream) {
  Ref<IStreamFile> file = Query<IStreamFile>(stream);
  if (!file) return std::nullopt;
  return file->GetFile();
}

bool CopyStreamFile(IKXStream* from, IKXStream* to) {
  if (!from || !to) return false;
  auto fromFile = GetStreamFile(from);
  auto toFile = GetStreamFile(to);
  if (fromFile && toFile) return FileUtils::CopyFile(*fromFile, *toFile);
  std::vector<std::uint8_t> buffer(1024);
  for (;;) {
    const std::size_t count = from->XferByte(buffer.data(), buffer.size());
    if (count == 0) return true;
    if (to->XferByte(buffer.data(), count) != count) return false;
  }
}

KXString GetResourcesFolderName(const TsFile& output) {
  return output.GetBaseName(false) + KXString("_Resources");
}

bool OpenFileInEditor(const TsFile& file) { return FileUtils::OpenFileInEditor(file) == kSuccess; }

}  // namespace lumapage
