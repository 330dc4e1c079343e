#pragma once
// The host's XML services: a writer over a stream, a SAX parser and a small document model.

#include <memory>
#include <optional>
#include <vector>

#include "tessaryn/stream.h"
#include "tessaryn/wide_string.h"

enum class XMLEncoding : std::uint32_t { kUTF8 = 0, kUTF16 = 1 };  // UTF-16 is little-endian

// The global error codes of a failed parse: the base plus the parser's own error number (1 to
// 0xEF), or one of the host's refusals below.
inline constexpr ErrorCode kXMLParserErrorBase = 0x17C00;
inline constexpr ErrorCode kXMLErrorNoStream = 0x17CF0;          // no stream, or one that failed
inline constexpr ErrorCode kXMLErrorEntityDeclared = 0x17CF1;    // a DTD that declares entities
inline constexpr ErrorCode kXMLErrorTooDeep = 0x17CF2;           // nesting beyond kXMLMaxDepth
inline constexpr ErrorCode kXMLErrorUnexpandedEntity = 0x17CF3;  // a reference to an undeclared entity
inline constexpr std::size_t kXMLMaxDepth = 256;

// Writes elements to a stream. Text and attribute values are escaped; attributes stay in the
// order given. Motion XML relies on there being no declaration and no byte-order mark.
//
// With indentation on, a tag written with `indent` true starts a new line, indented one tab for
// each open element (plus the steps of IndentLevel), unless its parent already holds text: text is
// never changed by layout. A character that XML forbids becomes U+FFFD; a character that a name
// cannot hold becomes "_". Close ends the elements left open and flushes the stream.
class IXMLOutStream : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xBF36};
  struct Attribute {
    WideString name;
    WideString value;
  };
  using AttributeList = std::vector<Attribute>;

  virtual void Push(const WideString& tag, bool indent = true) = 0;
  virtual void PushWithAttributes(const WideString& tag, const AttributeList& attributes,
                                  bool indent = true) = 0;
  virtual void Pop(bool indent = true) = 0;
  virtual void Write(const WideString& text) = 0;
  virtual void WriteEmptyElement(const WideString& tag, const AttributeList& attributes = {},
                                 bool indent = true) = 0;
  // One indentation step in (true, after opening a parent) or out (false, before closing it).
  virtual void IndentLevel(bool increase) = 0;
  virtual void SetIndent(bool on) = 0;
  virtual bool GetIndent() const = 0;
  virtual void Close() = 0;

 protected:
  ~IXMLOutStream() = default;
};

// On the utility boss.
class IXMLUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0xBF35};
  virtual Ref<IXMLOutStream> CreateXMLOutStream(IKXStream* stream,
                                                XMLEncoding encoding = XMLEncoding::kUTF8) = 0;

 protected:
  ~IXMLUtils() = default;
};

class ISAXAttributes {
 public:
  virtual std::size_t GetLength() const = 0;
  virtual WideString GetName(std::size_t i) const = 0;
  virtual WideString GetValue(std::size_t i) const = 0;
  virtual std::optional<WideString> GetValue(std::u16string_view name) const = 0;

 protected:
  ~ISAXAttributes() = default;
};

class ISAXContentHandler {
 public:
  virtual void StartDocument() {}
  virtual void EndDocument() {}
  virtual void StartElement(const WideString& uri, const WideString& localName, const WideString& qName,
                            const ISAXAttributes& attributes) = 0;
  virtual void EndElement(const WideString& uri, const WideString& localName, const WideString& qName) = 0;
  virtual void Characters(const WideString& text) = 0;

 protected:
  ~ISAXContentHandler() = default;
};

// Parses UTF-8 or UTF-16 (either byte order, with or without a mark and a declaration). No DTD
// is expanded and no external entity is read; nesting is bounded. Malformed text sets a parser
// error code (0x17C00 and up) as the global error and answers false; success leaves it alone.
class ISAXServices : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x17C10};
  virtual bool ParseStream(IKXStream* stream, ISAXContentHandler* handler) = 0;

 protected:
  ~ISAXServices() = default;
};

class XMLDocument;

class XMLElement {
 public:
  XMLElement(XMLDocument* owner, WideString ns, WideString name)
      : owner_(owner), namespace_(std::move(ns)), name_(std::move(name)) {}
  XMLElement(const XMLElement&) = delete;
  XMLElement& operator=(const XMLElement&) = delete;

  XMLDocument* GetOwnerDocument() const { return owner_; }
  const WideString& GetName() const { return name_; }
  const WideString& GetNamespace() const { return namespace_; }
  const std::vector<std::unique_ptr<XMLElement>>& Children() const { return children_; }
  XMLElement* AppendChild(std::unique_ptr<XMLElement> child);
  // Text content of this element alone (not written by motion XML).
  const WideString& GetText() const { return text_; }
  void AppendText(std::u16string_view text) { text_.Append(text); }

  // Attributes in the order in which they were first set.
  void SetAttribute(const WideString& name, const WideString& value);
  std::optional<WideString> GetAttribute(std::u16string_view name) const;
  const std::vector<IXMLOutStream::Attribute>& Attributes() const { return attributes_; }
  // The first child of that name, or null.
  XMLElement* FindChild(std::u16string_view name) const;

 private:
  XMLDocument* owner_;
  WideString namespace_;
  WideString name_;
  WideString text_;
  std::vector<IXMLOutStream::Attribute> attributes_;
  std::vector<std::unique_ptr<XMLElement>> children_;
};

class XMLDocument {
 public:
  XMLDocument() = default;
  XMLDocument(const XMLDocument&) = delete;
  XMLDocument& operator=(const XMLDocument&) = delete;

  void SetRootName(const WideString& name) { rootName_ = name; }
  const WideString& GetRootName() const { return rootName_; }
  std::unique_ptr<XMLElement> CreateElement(const WideString& ns, const WideString& name) {
    return std::make_unique<XMLElement>(this, ns, name);
  }
  XMLElement* AppendRoot(std::unique_ptr<XMLElement> root);
  XMLElement* GetRootElement() const { return root_.get(); }

 private:
  WideString rootName_;
  std::unique_ptr<XMLElement> root_;
};

// Provider of service 0x17C05.
class IXMLParser : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x17C13};
  // An owned document, or none (with the global error set).
  virtual std::unique_ptr<XMLDocument> Parse(IKXStream* stream) = 0;

 protected:
  ~IXMLParser() = default;
};

class IXMLDocumentUtils : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x17C0D};
  virtual std::unique_ptr<XMLDocument> NewDocument() = 0;

 protected:
  ~IXMLDocumentUtils() = default;
};
