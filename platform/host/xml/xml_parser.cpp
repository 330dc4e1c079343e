/*
 * Parses XML from a stream with Expat and passes it on as SAX events. ParseBytes reads pieces,
 * settles the encoding from the first and feeds them to Parse, whose static callbacks translate
 * Expat's names and text for the handler. DocumentBuilder is one such handler and grows an
 * XMLDocument from the events. ParseXML adds the global error code to a failure, and
 * ParseXMLDocument stands on top of it.
 */
#include <expat.h>

#include <array>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "tessaryn/command.h"
#include "xml_services.h"

namespace {

// Expat joins a namespace, a local name and a prefix with this; no name or URI can hold it.
constexpr char kNamespaceSeparator = '\x01';
// Also keeps the count within the int that XML_Parse takes.
constexpr std::size_t kChunk = std::size_t{64} * 1024;

struct Encoding {
  const char* name;  // none: the document's own declaration decides
  std::size_t byteOrderMark;
};

// UTF-16 without a byte-order mark is told by its first character, which must be ASCII in any
// well-formed document ("<", or white space before it).
Encoding DetectEncoding(const std::uint8_t* bytes, std::size_t count) {
  // Marks are tested before the guesses from zero bytes. Without a mark, 3C 00 is taken as
  // little-endian, 00 3C as big-endian, and 3C 3F falls through to the last line.
  if (count >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) return {"UTF-8", 3};
  if (count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) return {"UTF-16LE", 2};
  if (count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF) return {"UTF-16BE", 2};
  if (count >= 2 && bytes[0] != 0 && bytes[1] == 0) return {"UTF-16LE", 0};
  if (count >= 2 && bytes[0] == 0 && bytes[1] != 0) return {"UTF-16BE", 0};
  return {nullptr, 0};  // 8-bit: the declaration says which, UTF-8 by default
}

struct Name {
  WideString uri;
  WideString local;
  WideString qualified;
};

// Takes Expat's joined name apart, with | standing for the separator: "urn:x|item|p" gives the URI
// "urn:x", the local name "item" and the qualified name "p:item". "urn:x|item" has no prefix, so
// its qualified name is "item"; a lone "item" has no URI either.
Name SplitName(const char* name) {
  std::string_view text(name);
  std::string_view parts[3];
  std::size_t count = 0;
  while (count < 2) {
    std::size_t at = text.find(kNamespaceSeparator);
    if (at == std::string_view::npos) break;
    parts[count++] = text.substr(0, at);
    text.remove_prefix(at + 1);
  }
  parts[count++] = text;
  if (count == 1) {
    WideString local = WideString::FromUTF8(parts[0]);
    return {{}, local, local};
  }
  Name split{WideString::FromUTF8(parts[0]), WideString::FromUTF8(parts[1]), {}};
  split.qualified =
      count == 3 ? WideString::FromUTF8(parts[2]).Append(u':').Append(split.local.View()) : split.local;
  return split;
}

class Attributes final : public ISAXAttributes {
 public:
  std::size_t GetLength() const override { return entries_.size(); }
  WideString GetName(std::size_t i) const override {
    return i < entries_.size() ? entries_[i].name : WideString{};
  }
  WideString GetValue(std::size_t i) const override {
    return i < entries_.size() ? entries_[i].value : WideString{};
  }
  // Looks up by qualified name, prefix included, since that is what OnStart stores.
  std::optional<WideString> GetValue(std::u16string_view name) const override {
    for (const IXMLOutStream::Attribute& entry : entries_)
      if (entry.name.View() == name) return entry.value;
    return std::nullopt;
  }
  void Add(WideString name, WideString value) { entries_.push_back({std::move(name), std::move(value)}); }

 private:
  std::vector<IXMLOutStream::Attribute> entries_;
};

// One parse: Expat's callbacks land here. Nothing is thrown through Expat's C frames; an exception
// of the handler is kept and thrown again once the parser has stopped.
class Parse {
 public:
  Parse(XML_Parser parser, ISAXContentHandler* handler) : parser_(parser), handler_(handler) {
    // Expat keeps this address for its callbacks, so the object must stay in place while the
    // parser runs.
    XML_SetUserData(parser, this);
    // Makes Expat append the prefix as a third part, without which SplitName could not rebuild
    // qualified names.
    XML_SetReturnNSTriplet(parser, XML_TRUE);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetElementHandler(parser, &Parse::OnStart, &Parse::OnEnd);
    XML_SetCharacterDataHandler(parser, &Parse::OnText);
    XML_SetEntityDeclHandler(parser, &Parse::OnEntityDeclaration);
    XML_SetSkippedEntityHandler(parser, &Parse::OnSkippedEntity);
  }

  // kSuccess, or the code of the failure.
  ErrorCode Feed(const std::uint8_t* bytes, std::size_t count, bool last) {
    if (XML_Parse(parser_, reinterpret_cast<const char*>(bytes), int(count), last) == XML_STATUS_OK)
      return kSuccess;
    // Both ways of stopping make Expat report a mere abort, so the kept exception and the refusal
    // code are looked at before Expat's own code.
    if (failure_) std::rethrow_exception(failure_);
    if (refusal_ != kSuccess) return refusal_;
    // The cap keeps Expat's code within 0xEF of the base.
    return kXMLParserErrorBase + std::min<ErrorCode>(ErrorCode(XML_GetErrorCode(parser_)), 0xEF);
  }

 private:
  static Parse& Of(void* data) { return *static_cast<Parse*>(data); }

  void Refuse(ErrorCode code) {
    // The first reason stands; later callbacks cannot replace it.
    if (refusal_ == kSuccess) refusal_ = code;
    XML_StopParser(parser_, XML_FALSE);
  }

  template <class F>
  void Guarded(F step) {
    // Expat may still deliver a callback after being stopped, such as the end of an empty element.
    // The handler must not see it.
    if (refusal_ != kSuccess || failure_) return;
    try {
      step();
    } catch (...) {
      failure_ = std::current_exception();
      XML_StopParser(parser_, XML_FALSE);
    }
  }

  // Expat can deliver one run of text in several calls, so it is collected and handed over at the
  // next tag. As comments have no callback, "a<!-- -->b" arrives as the single text "ab".
  void FlushText() {
    if (text_.empty()) return;
    WideString text = WideString::FromUTF8(text_);
    text_.clear();
    handler_->Characters(text);
  }

  static void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    Parse& parse = Of(data);
    // Counted outside Guarded, as in OnEnd, so that the two stay in balance even when the handler
    // is skipped. An element at exactly kXMLMaxDepth is still accepted.
    if (++parse.depth_ > kXMLMaxDepth) return parse.Refuse(kXMLErrorTooDeep);
    parse.Guarded([&] {
      parse.FlushText();
      // Only the attributes written in the tag: defaults from a DTD are not expanded.
      int specified = XML_GetSpecifiedAttributeCount(parse.parser_);
      // Names and values alternate in the array and the count covers both: two attributes give 4,
      // read at 0 and 2.
      Attributes list;
      for (int i = 0; i + 1 < specified && attributes[i]; i += 2)
        list.Add(SplitName(attributes[i]).qualified, WideString::FromUTF8(attributes[i + 1]));
      Name split = SplitName(name);
      parse.handler_->StartElement(split.uri, split.local, split.qualified, list);
    });
  }

  static void XMLCALL OnEnd(void* data, const XML_Char* name) {
    Parse& parse = Of(data);
    --parse.depth_;
    parse.Guarded([&] {
      // Pending text belongs before the end tag, so it goes out first.
      parse.FlushText();
      Name split = SplitName(name);
      parse.handler_->EndElement(split.uri, split.local, split.qualified);
    });
  }

  static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    Of(data).text_.append(text, std::size_t(length));
  }

  static void XMLCALL OnEntityDeclaration(void* data, const XML_Char*, int, const XML_Char*, int,
                                          const XML_Char*, const XML_Char*, const XML_Char*,
                                          const XML_Char*) {
    // Refusing the declaration itself leaves no entity of the document's own to expand; character
    // references and the five predefined entities still work.
    Of(data).Refuse(kXMLErrorEntityDeclared);
  }

  static void XMLCALL OnSkippedEntity(void* data, const XML_Char*, int) {
    Of(data).Refuse(kXMLErrorUnexpandedEntity);
  }

  XML_Parser parser_;
  ISAXContentHandler* handler_;
  std::string text_;
  std::size_t depth_ = 0;
  ErrorCode refusal_ = kSuccess;
  std::exception_ptr failure_;
};

struct ParserDeleter {
  void operator()(XML_Parser parser) const { XML_ParserFree(parser); }
};

ErrorCode ParseBytes(IKXStream* stream, ISAXContentHandler* handler) {
  if (!stream || !handler || !stream->IsReading()) return kXMLErrorNoStream;
  std::vector<std::uint8_t> chunk(kChunk);
  bool last = false;
  // The next piece of the stream; none when the stream failed.
  auto readChunk = [&]() -> std::optional<std::size_t> {
    std::size_t n = stream->XferByte(chunk.data(), chunk.size());
    StreamState state = stream->GetStreamState();
    if (state == StreamState::kFailed || state == StreamState::kClosed) return std::nullopt;
    // A last piece may still hold bytes. An empty one is fed as well, since Expat finds an
    // unclosed element or an empty document only when told that the input is over.
    last = n == 0 || state == StreamState::kEnd;
    return n;
  };
  // Read before the parser exists, because the encoding has to be given when it is created.
  std::optional<std::size_t> count = readChunk();
  if (!count) return kXMLErrorNoStream;
  Encoding encoding = DetectEncoding(chunk.data(), *count);
  std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(
      XML_ParserCreateNS(encoding.name, kNamespaceSeparator));
  if (!parser) return kXMLParserErrorBase + ErrorCode(XML_ERROR_NO_MEMORY);
  Parse parse(parser.get(), handler);
  // A handler that got this call is not sure to get EndDocument: that follows only after the whole
  // stream has parsed.
  handler->StartDocument();
  std::size_t skip = encoding.byteOrderMark;
  while (true) {
    if (ErrorCode code = parse.Feed(chunk.data() + skip, *count - skip, last); code != kSuccess) return code;
    if (last) break;
    // The byte-order mark stands in the first piece alone.
    skip = 0;
    count = readChunk();
    if (!count) return kXMLErrorNoStream;
  }
  handler->EndDocument();
  return kSuccess;
}

// Builds the document from the parse's events.
class DocumentBuilder final : public ISAXContentHandler {
 public:
  explicit DocumentBuilder(XMLDocument& document) : document_(document) {}
  void StartElement(const WideString& uri, const WideString&, const WideString& qName,
                    const ISAXAttributes& attributes) override {
    std::unique_ptr<XMLElement> element = document_.CreateElement(uri, qName);
    for (std::size_t i = 0; i < attributes.GetLength(); ++i)
      element->SetAttribute(attributes.GetName(i), attributes.GetValue(i));
    // The stack is empty only for the root, as Expat rejects a second top-level element.
    XMLElement* added = open_.empty() ? document_.AppendRoot(std::move(element))
                                      : open_.back()->AppendChild(std::move(element));
    if (open_.empty()) document_.SetRootName(qName);
    open_.push_back(added);
  }
  void EndElement(const WideString&, const WideString&, const WideString&) override { open_.pop_back(); }
  void Characters(const WideString& text) override {
    if (!open_.empty()) open_.back()->AppendText(text.View());
  }

 private:
  XMLDocument& document_;
  // Borrowed pointers from the root down to the current element; the document owns them all. Expat
  // checks that tags match, so each end event pops its own start.
  std::vector<XMLElement*> open_;
};

}  // namespace

namespace host {

ErrorCode ParseXML(IKXStream* stream, ISAXContentHandler* handler) {
  ErrorCode code = ParseBytes(stream, handler);
  // An exception from the handler passes by this line, leaving the global code as it was.
  if (code != kSuccess) ErrorUtils::KXSetGlobalErrorCode(code);
  return code;
}

std::unique_ptr<XMLDocument> ParseXMLDocument(IKXStream* stream) {
  auto document = std::make_unique<XMLDocument>();
  DocumentBuilder builder(*document);
  // A failure discards whatever part of the tree was already built.
  if (ParseXML(stream, &builder) != kSuccess) return nullptr;
  return document;
}

}  // namespace host
