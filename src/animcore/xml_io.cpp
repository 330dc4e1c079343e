#include "lumapage/animcore/xml_io.h"

#include <cstring>

#include "tessaryn/command.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace AnimationCore::XML {
namespace {

using DataTypes::BasicColorGradient;
using DataTypes::BasicRGBAColor;
using DataTypes::CubicBezierPoint;

constexpr std::u16string_view kHandleNames[] = {u"previous", u"anchor", u"next"};

template <class T>
bool SetNumber(XMLElement* element, std::u16string_view name, T value) {
  Q9::WideStringOutStream text;
  text << value;
  return CAnimCoreXmlWriter::SetAttributeText(element, name, text.str());
}

template <class T>
bool GetNumber(const AnimCoreXmlNode* node, std::u16string_view name, T& value) {
  WideString text;
  CAnimCoreXmlReader::GetAttribute(node, text, name);
  if (text.empty()) return false;
  Q9::WideStringInStream in(text.View());
  in >> value;
  return true;
}

// Reads "first,second" when the text splits into exactly two parts.
template <class First, class Second>
bool ReadPair(const WideString& text, First& first, Second& second) {
  std::vector<WideString> parts;
  if (!SplitList(text.View(), u',', parts) || parts.size() != 2) return false;
  Q9::WideStringInStream(parts[0].View()) >> first;
  Q9::WideStringInStream(parts[1].View()) >> second;
  return true;
}

void WriteElement(IXMLOutStream& out, const XMLElement& element, bool indent) {
  if (element.Attributes().empty()) {
    out.Push(element.GetName(), indent);
  } else {
    out.PushWithAttributes(element.GetName(), element.Attributes(), indent);
  }
  for (const auto& child : element.Children()) WriteElement(out, *child, indent);
  out.Pop(indent);
}

std::size_t Depth(const XMLElement* root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const XMLElement*, std::size_t>> pending{{root, 1}};
  while (!pending.empty()) {
    auto [element, depth] = pending.back();
    pending.pop_back();
    deepest = std::max(deepest, depth);
    if (deepest > CAnimCoreXmlReader::kMaxDepth) break;
    for (const auto& child : element->Children()) pending.emplace_back(child.get(), depth + 1);
  }
  return deepest;
}

}  // namespace

bool SplitList(std::u16string_view text, char16_t separator, std::vector<WideString>& list) {
  list.clear();
  if (text.empty()) return false;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::u16string_view::npos;
       at = text.find(separator, start)) {
    list.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  if (start < text.size()) list.emplace_back(text.substr(start));
  return true;
}

CAnimCoreXmlWriter::CAnimCoreXmlWriter() = default;
CAnimCoreXmlWriter::~CAnimCoreXmlWriter() = default;

bool CAnimCoreXmlWriter::CreateDocument(const WideString* ns, const WideString& rootName) {
  if (rootName.empty()) return false;
  try {
    document_.reset();
    documentCreated_ = false;
    auto utils = UtilsBoss::QueryUtils<IXMLDocumentUtils>();
    if (!utils) return false;
    document_ = utils->NewDocument();
    if (!document_) return false;
    document_->SetRootName(rootName);
    auto root = document_->CreateElement(ns ? *ns : WideString(), rootName);
    if (!root) return false;
    document_->AppendRoot(std::move(root));
    documentCreated_ = true;
    return true;
  } catch (...) {
    return false;
  }
}

XMLElement* CAnimCoreXmlWriter::GetRoot() const { return document_ ? document_->GetRootElement() : nullptr; }

std::unique_ptr<XMLElement> CAnimCoreXmlWriter::CreateElement(std::u16string_view name) const {
  if (name.empty() || !document_) return nullptr;
  const XMLElement* root = document_->GetRootElement();
  return document_->CreateElement(root ? root->GetNamespace() : WideString(), WideString(name));
}

bool CAnimCoreXmlWriter::SetAttributeText(XMLElement* element, std::u16string_view name,
                                          const WideString& text) {
  if (!element || name.empty() || !element->GetOwnerDocument()) return false;
  element->SetAttribute(WideString(name), text);
  return true;
}

bool CAnimCoreXmlWriter::SetIntAttribute(XMLElement* element, std::u16string_view name, std::int32_t value) {
  return SetNumber(element, name, value);
}
bool CAnimCoreXmlWriter::SetUIntAttribute(XMLElement* element, std::u16string_view name,
                                          std::uint32_t value) {
  return SetNumber(element, name, value);
}
bool CAnimCoreXmlWriter::SetLongAttribute(XMLElement* element, std::u16string_view name, std::int32_t value) {
  return SetNumber(element, name, value);
}
bool CAnimCoreXmlWriter::SetULongAttribute(XMLElement* element, std::u16string_view name,
                                           std::uint32_t value) {
  return SetNumber(element, name, value);
}
bool CAnimCoreXmlWriter::SetDoubleAttribute(XMLElement* element, std::u16string_view name, double value) {
  return SetNumber(element, name, value);
}
bool CAnimCoreXmlWriter::SetBoolAttribute(XMLElement* element, std::u16string_view name, bool value) {
  return SetNumber(element, name, value);
}

void CAnimCoreXmlWriter::WriteColorHex(Q9::WideStringOutStream& stream, BasicRGBAColor colour) {
  stream << std::u16string_view(u"0x");
  stream.Hex(colour.ToPacked(), 8);
}

bool CAnimCoreXmlWriter::SetColorAttribute(XMLElement* element, std::u16string_view name,
                                           BasicRGBAColor colour) {
  Q9::WideStringOutStream text;
  WriteColorHex(text, colour);
  return SetAttributeText(element, name, text.str());
}

bool CAnimCoreXmlWriter::SetBezierPointAttributes(XMLElement* element, std::u16string_view,
                                                  const CubicBezierPoint& point) {
  if (!element) return false;
  const DataTypes::BezierControlPoint* handles[] = {&point.previous, &point.anchor, &point.next};
  for (int i = 0; i < 3; ++i) {
    Q9::WideStringOutStream text;
    text << handles[i]->time.GetValue() << std::u16string_view(u",") << handles[i]->value;
    SetAttributeText(element, kHandleNames[i], text.str());
  }
  return true;
}

bool CAnimCoreXmlWriter::SetCustomPointAttributes(XMLElement* element, std::u16string_view,
                                                  const CustomTimeMapPoint& point) {
  if (!element) return false;
  const double pairs[3][2] = {
      {point.previousX, point.previousY}, {point.anchorX, point.anchorY}, {point.nextX, point.nextY}};
  for (int i = 0; i < 3; ++i) {
    Q9::WideStringOutStream text;
    text << pairs[i][0] << std::u16string_view(u",") << pairs[i][1];
    SetAttributeText(element, kHandleNames[i], text.str());
  }
  return true;
}

bool CAnimCoreXmlWriter::SetGradientAttributes(XMLElement* element, std::u16string_view,
                                               const BasicColorGradient& gradient) {
  if (!element || gradient.GetColorCount() == 0) return false;
  Q9::WideStringOutStream colors, indexes;
  for (std::size_t i = 0; i < gradient.Colors().size(); ++i) {
    if (i) colors << std::u16string_view(u",");
    WriteColorHex(colors, gradient.Colors()[i]);
  }
  for (std::size_t i = 0; i < gradient.Indexes().size(); ++i) {
    if (i) indexes << std::u16string_view(u",");
    indexes << gradient.Indexes()[i];
  }
  SetAttributeText(element, u"colors", colors.str());
  SetAttributeText(element, u"indexes", indexes.str());
  return true;
}

bool CAnimCoreXmlWriter::SerializeToString(WideString& out, bool indent) const {
  const XMLElement* root = GetRoot();
  if (!root) return false;
  auto utils = UtilsBoss::QueryUtils<IXMLUtils>();
  if (!utils) return false;
  CVirtualXferBytes bytes;
  {
    auto stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
    if (!stream) return false;
    auto xml = utils->CreateXMLOutStream(stream.get(), XMLEncoding::kUTF16);
    if (!xml) return false;
    WriteElement(*xml, *root, indent);
    xml->Close();
    stream->Flush();
  }
  auto reader = StreamUtil::CreateMemoryStreamRead(&bytes);
  if (!reader) return false;
  const std::int64_t size = reader->Seek(0, SeekMode::kFromEnd);
  if (size < 2) return false;
  reader->Seek(0, SeekMode::kFromStart);
  std::vector<std::uint8_t> raw(static_cast<std::size_t>(size));
  raw.resize(reader->XferByte(raw.data(), raw.size()));
  std::u16string units(raw.size() / 2, u'\0');
  std::memcpy(units.data(), raw.data(), units.size() * 2);
  if (units.empty()) return false;
  out.SetX16String(units.data(), units.size());
  return true;
}

CAnimCoreXmlReader::CAnimCoreXmlReader() = default;
CAnimCoreXmlReader::~CAnimCoreXmlReader() = default;

bool CAnimCoreXmlReader::Init() {
  if (initialised_) return true;
  ISession* session = GetExecutionContextSession();
  if (!session) return true;
  auto registry = Query<IServiceRegistry>(session);
  if (!registry) return true;
  auto provider = Ref<IKXUnknown>::Adopt(registry->QueryDefaultServiceProvider(kXMLParserService));
  auto parser = Query<IXMLParser>(provider);
  if (parser) {
    parser_ = parser;
    initialised_ = true;
  }
  return true;
}

bool CAnimCoreXmlReader::Parse(const char16_t* text, std::size_t length) {
  if (!initialised_ || !text) return false;
  auto stream = StreamUtil::CreatePointerStreamRead(text, length * sizeof(char16_t));
  if (!stream) return false;
  // A code left by an earlier failure is not this parse's.
  const ErrorCode before = ErrorUtils::KXGetGlobalErrorCode();
  auto document = parser_->Parse(stream.get());
  const ErrorCode after = ErrorUtils::KXGetGlobalErrorCode();
  if (!document || !document->GetRootElement() || (after != kSuccess && after != before)) return false;
  // Containers are read by recursion: nesting beyond any real motion is refused here.
  if (Depth(document->GetRootElement()) > kMaxDepth) return false;
  document_ = std::move(document);
  return true;
}

const AnimCoreXmlNode* CAnimCoreXmlReader::GetRoot() const {
  if (!initialised_ || !document_) return nullptr;
  return document_->GetRootElement();
}

const AnimCoreXmlNode* CAnimCoreXmlReader::FindChild(const AnimCoreXmlNode* node, std::u16string_view name,
                                                     std::uint32_t n) {
  if (!node) return nullptr;
  for (const auto& child : node->Children()) {
    if (child->GetName().View() == name && n-- == 0) return child.get();
  }
  return nullptr;
}

std::uint32_t CAnimCoreXmlReader::CountChildren(const AnimCoreXmlNode* node, std::u16string_view name) {
  if (!node) return 0;
  std::uint32_t count = 0;
  for (const auto& child : node->Children()) count += child->GetName().View() == name;
  return count;
}

void CAnimCoreXmlReader::GetAttribute(const AnimCoreXmlNode* node, WideString& text,
                                      std::u16string_view name) {
  text.Clear();
  if (!node || name.empty()) return;
  if (auto value = node->GetAttribute(name)) text = *value;
}

bool CAnimCoreXmlReader::GetULongAttribute(const AnimCoreXmlNode* node, std::u16string_view name,
                                           std::uint32_t& value) {
  return GetNumber(node, name, value);
}
bool CAnimCoreXmlReader::GetLongAttribute(const AnimCoreXmlNode* node, std::u16string_view name,
                                          std::int32_t& value) {
  return GetNumber(node, name, value);
}
bool CAnimCoreXmlReader::GetUIntAttribute(const AnimCoreXmlNode* node, std::u16string_view name,
                                          std::uint32_t& value) {
  return GetNumber(node, name, value);
}
bool CAnimCoreXmlReader::GetIntAttribute(const AnimCoreXmlNode* node, std::u16string_view name,
                                         std::int32_t& value) {
  return GetNumber(node, name, value);
}
bool CAnimCoreXmlReader::GetBoolAttribute(const AnimCoreXmlNode* node, std::u16string_view name,
                                          bool& value) {
  return GetNumber(node, name, value);
}
bool CAnimCoreXmlReader::GetDoubleAttribute(const AnimCoreXmlNode* node, std::u16string_view name,
                                            double& value) {
  return GetNumber(node, name, value);
}

bool CAnimCoreXmlReader::GetColorAttribute(const AnimCoreXmlNode* node, std::u16string_view name,
                                           BasicRGBAColor& colour) {
  WideString text;
  GetAttribute(node, text, name);
  if (text.empty()) return false;
  std::uint32_t packed = colour.ToPacked();
  Q9::WideStringInStream(text.View()).Hex(packed);
  colour = BasicRGBAColor::FromPacked(packed);
  return true;
}

bool CAnimCoreXmlReader::GetGradientAttributes(const AnimCoreXmlNode* node, std::u16string_view name,
                                               BasicColorGradient& gradient) {
  if (name.empty()) return false;
  gradient.SetStopCount(0);
  WideString text;
  std::vector<WideString> entries;
  GetAttribute(node, text, u"colors");
  if (SplitList(text.View(), u',', entries)) {
    for (const auto& entry : entries) {
      std::uint32_t packed = 0;
      Q9::WideStringInStream(entry.View()).Hex(packed);
      gradient.AppendColor(BasicRGBAColor::FromPacked(packed));
    }
  }
  GetAttribute(node, text, u"indexes");
  if (SplitList(text.View(), u',', entries)) {
    for (const auto& entry : entries) {
      std::int32_t index = 0;
      Q9::WideStringInStream(entry.View()) >> index;
      gradient.AppendIndex(std::uint32_t(index));
    }
  }
  return gradient.Colors().size() == gradient.Indexes().size() && gradient.Colors().size() >= 2;
}

bool CAnimCoreXmlReader::GetBezierPointAttributes(const AnimCoreXmlNode* node, std::u16string_view name,
                                                  CubicBezierPoint& point) {
  if (name.empty()) return false;
  DataTypes::BezierControlPoint* handles[] = {&point.previous, &point.anchor, &point.next};
  WideString text;
  for (int i = 0; i < 3; ++i) {
    GetAttribute(node, text, kHandleNames[i]);
    std::int32_t ticks = handles[i]->time.GetValue();
    if (ReadPair(text, ticks, handles[i]->value)) handles[i]->time.SetValue(ticks);
  }
  return true;
}

bool CAnimCoreXmlReader::GetCustomPointAttributes(const AnimCoreXmlNode* node, CustomTimeMapPoint& point) {
  double* pairs[3][2] = {
      {&point.previousX, &point.previousY}, {&point.anchorX, &point.anchorY}, {&point.nextX, &point.nextY}};
  WideString text;
  for (int i = 0; i < 3; ++i) {
    GetAttribute(node, text, kHandleNames[i]);
    ReadPair(text, *pairs[i][0], *pairs[i][1]);
  }
  return true;
}

}  // namespace AnimationCore::XML
