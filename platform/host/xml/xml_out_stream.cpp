/*
 * Writes XML as a sequence of calls: each start tag, text or end tag is appended to a UTF-16
 * buffer, which goes to the stream in the chosen encoding once it is large and again at Close. A
 * stack of open elements supplies the names for end tags and decides where line breaks may go. No
 * XML declaration or byte-order mark is written here. The boss at the end holds the writer, and
 * NewXMLOutStream is the way in.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "../object_model/host_classes.h"
#include "../streams/standalone_boss.h"
#include "xml_services.h"

namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// Text and attribute values. Line breaks and tabs in values are references, so that a reader's
// value normalisation keeps them; a carriage return is one everywhere, for the same reason.
void AppendEscaped(std::u16string& out, std::u16string_view text, bool value) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A valid pair is copied whole and skips the switch, so a surrogate that gets to the default
    // case is a lone one.
    if (IsHighSurrogate(c) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      out.push_back(c);
      out.push_back(text[++i]);
      continue;
    }
    switch (c) {
      case u'&': out += u"&amp;"; break;
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"': out += u"&quot;"; break;
      case u'\r': out += u"&#13;"; break;
      case u'\n': out += value ? u"&#10;" : u"\n"; break;
      case u'\t': out += value ? u"&#9;" : u"\t"; break;
      default:
        // XML 1.0 cannot carry these units even as references, so U+FFFD takes their place.
        bool forbidden = (c < 0x20) || c == 0xFFFE || c == 0xFFFF || IsHighSurrogate(c) || IsLowSurrogate(c);
        out.push_back(forbidden ? char16_t(0xFFFD) : c);
    }
  }
}

bool IsNameStart(char16_t c) {
  // 0xD7 and 0xF7, the multiplication and division signs, lie among the Latin letters but are not
  // allowed in names.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7 && !(c >= 0xD800 && c <= 0xDFFF) && c < 0xFFFE);
}
bool IsNameUnit(char16_t c) {
  return IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0xB7;
}

// Swaps each unit that may not stand at its place for an underscore: "1a b" becomes "_a_b", and an
// empty name "_". Start and end tags both pass through here, so they still match.
void AppendName(std::u16string& out, std::u16string_view name) {
  if (name.empty()) out.push_back(u'_');
  for (std::size_t i = 0; i < name.size(); ++i)
    out.push_back((i == 0 ? IsNameStart(name[i]) : IsNameUnit(name[i])) ? name[i] : u'_');
}

class XMLOutStream final : public CKXUnknown<IXMLOutStream> {
 public:
  XMLOutStream(IBoss* boss, IKXStream* stream, XMLEncoding encoding)
      : CKXUnknown(boss), stream_(stream), encoding_(encoding) {}
  // Completes a document that was dropped without Close; the stream reference is still held while
  // this body runs.
  ~XMLOutStream() override { Close(); }

  void Push(const WideString& tag, bool indent) override { PushWithAttributes(tag, {}, indent); }

  void PushWithAttributes(const WideString& tag, const AttributeList& attributes, bool indent) override {
    if (closed_) return;
    StartTag(tag, attributes, indent);
    out_ += u'>';
    // Pushed after StartTag, which takes the top of the stack for the parent of the new element.
    open_.push_back({tag});
    FlushIfLarge();
  }

  void Pop(bool indent) override {
    if (closed_ || open_.empty()) return;
    const Element& element = open_.back();
    // The element is still on the stack, so one less than its size gives the depth its start tag
    // had. With text inside, a line break would add to the content.
    if (indent && indent_ && element.hasChildren && !element.hasText) NewLine(open_.size() - 1);
    out_ += u"</";
    AppendName(out_, element.tag.View());
    out_ += u'>';
    // Comes after the name is written, since `element` refers into the stack.
    open_.pop_back();
    FlushIfLarge();
  }

  void Write(const WideString& text) override {
    // Text outside every element would make the document malformed.
    if (closed_ || open_.empty() || text.empty()) return;
    // From here on, no child or end tag of this element gets a line break of its own.
    open_.back().hasText = true;
    AppendEscaped(out_, text.View(), false);
    FlushIfLarge();
  }

  void WriteEmptyElement(const WideString& tag, const AttributeList& attributes, bool indent) override {
    if (closed_) return;
    StartTag(tag, attributes, indent);
    out_ += u"/>";
    FlushIfLarge();
  }

  void IndentLevel(bool increase) override {
    // Shifts later lines by whole tabs on top of their depth; the unsigned count stops at zero
    // instead of wrapping.
    if (increase)
      ++steps_;
    else if (steps_ > 0)
      --steps_;
  }
  void SetIndent(bool on) override { indent_ = on; }
  bool GetIndent() const override { return indent_; }

  void Close() override {
    if (closed_) return;
    while (!open_.empty()) Pop(true);
    Flush();
    if (stream_) stream_->Flush();
    // Set last, because Pop does nothing once the writer is closed.
    closed_ = true;
  }

 private:
  struct Element {
    WideString tag;
    bool hasChildren = false;
    bool hasText = false;
  };

  void StartTag(const WideString& tag, const AttributeList& attributes, bool indent) {
    if (!open_.empty()) open_.back().hasChildren = true;
    // `started_` keeps an empty line from preceding the very first tag.
    if (indent && indent_ && started_ && (open_.empty() || !open_.back().hasText)) NewLine(open_.size());
    started_ = true;
    out_ += u'<';
    AppendName(out_, tag.View());
    // A name given twice would make the tag malformed: it keeps its first place and its last value.
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      const WideString& name = attributes[i].name;
      // For a="1" b="2" a="3" the second "a" is skipped here, and the loop below has already given
      // the first one "3", so the tag reads a="3" b="2".
      if (std::any_of(attributes.begin(), attributes.begin() + std::ptrdiff_t(i),
                      [&](const Attribute& earlier) { return earlier.name == name; }))
        continue;
      const WideString* value = &attributes[i].value;
      for (std::size_t j = i + 1; j < attributes.size(); ++j)
        if (attributes[j].name == name) value = &attributes[j].value;
      out_ += u' ';
      AppendName(out_, name.View());
      out_ += u"=\"";
      AppendEscaped(out_, value->View(), true);
      out_ += u'"';
    }
  }

  void NewLine(std::size_t level) {
    out_ += u'\n';
    out_.append(level + steps_, u'\t');
  }

  void FlushIfLarge() {
    // Counts UTF-16 units, not bytes, and is asked after a whole tag or text, so the buffer can
    // grow well past the limit.
    if (out_.size() >= std::size_t{32} * 1024) Flush();
  }

  // The buffer holds whole characters only: every surrogate pair was appended in one piece.
  void Flush() {
    if (out_.empty() || !stream_) return;
    if (encoding_ == XMLEncoding::kUTF8) {
      std::string bytes = WideString(out_).ToUTF8();
      stream_->XferByte(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size());
    } else {
      std::vector<std::uint8_t> bytes;
      bytes.reserve(out_.size() * 2);
      // Low byte first, whatever the byte order of the machine.
      for (char16_t unit : out_) {
        bytes.push_back(std::uint8_t(unit));
        bytes.push_back(std::uint8_t(unit >> 8));
      }
      stream_->XferByte(bytes.data(), bytes.size());
    }
    out_.clear();
  }

  Ref<IKXStream> stream_;
  XMLEncoding encoding_;
  std::u16string out_;
  std::vector<Element> open_;
  std::size_t steps_ = 0;
  bool indent_ = true;
  bool started_ = false;
  bool closed_ = false;
};

class XMLOutStreamBoss final : public host::StandaloneBoss {
 public:
  XMLOutStreamBoss(IKXStream* stream, XMLEncoding encoding)
      : StandaloneBoss(host::kXMLOutStreamClass), writer_(this, stream, encoding) {}
  IXMLOutStream* Writer() { return &writer_; }

 protected:
  const IKXUnknown* Find(InterfaceID iid) const override {
    // Other interface IDs are answered with null.
    return iid == IXMLOutStream::kDefaultIID ? &writer_ : nullptr;
  }

 private:
  XMLOutStream writer_;
};

}  // namespace

namespace host {

Ref<IXMLOutStream> NewXMLOutStream(IKXStream* stream, XMLEncoding encoding) {
  // A stream opened for reading is refused like a missing one, with an empty reference.
  if (!stream || stream->IsReading()) return {};
  return Ref<IXMLOutStream>((new XMLOutStreamBoss(stream, encoding))->Writer());
}

}  // namespace host
