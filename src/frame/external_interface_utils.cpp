/*
 * Offers the external interface's values and their XML form to the rest of the program. Writing
 * recurses through a value onto an XML stream over memory; reading runs an ExtIntXMLReader over
 * the host's SAX parser. Both directions use the same layout, in which dictionary entries and
 * array elements alike are property elements with an id. Operations that fail answer nullopt, so a
 * caller can tell failure from an undefined value.
 */
#include "lumapage/external_interface_utils.h"

#include "ext_int_values.h"
#include "ext_int_xml_reader.h"
#include "lumapage/factory_record.h"
#include "tessaryn/session.h"
#include "tessaryn/xml.h"

namespace lumapage {
namespace {

// Values come out without line breaks: indentation is off while an element is written.
class IndentOff {
 public:
  // Restores the earlier setting instead of turning indentation on, which makes nesting work: an
  // inner guard saves false and puts false back, and the outermost one restores the caller's
  // setting.
  explicit IndentOff(IXMLOutStream& writer) : writer_(writer), was_(writer.GetIndent()) {
    writer.SetIndent(false);
  }
  ~IndentOff() { writer_.SetIndent(was_); }
  IndentOff(const IndentOff&) = delete;
  IndentOff& operator=(const IndentOff&) = delete;

 private:
  IXMLOutStream& writer_;
  bool was_;
};

// Declared ahead because WriteProperty and WriteValue call each other for nested containers.
void WriteValue(IXMLOutStream& writer, const ExtIntObject* value);

void WriteProperty(IXMLOutStream& writer, const KXString& id, const ExtIntObject& value) {
  writer.PushWithAttributes(u"property", {{u"id", id.GetWideString()}}, false);
  WriteValue(writer, &value);
  writer.Pop(false);
}

void WriteValue(IXMLOutStream& writer, const ExtIntObject* value) {
  IndentOff indentOff(writer);
  // Null is written as undefined, so an argument list keeps its positions: for the arguments 1,
  // null, 2 the reader gets three values back.
  switch (value ? value->GetType() : ExtIntType::kUndefined) {
    case ExtIntType::kUndefined: writer.WriteEmptyElement(u"undefined", {}, false); break;
    case ExtIntType::kBool:
      // The dereferences in this switch have no check of their own; they rely on each class
      // answering the getter that matches its GetType.
      writer.WriteEmptyElement(*value->GetBool() ? u"true" : u"false", {}, false);
      break;
    case ExtIntType::kNumber:
      writer.Push(u"number", false);
      writer.Write(KXString().AppendNumber(*value->GetNumber(), -1, false, false).GetWideString());
      writer.Pop(false);
      break;
    case ExtIntType::kString:
      writer.Push(u"string", false);
      writer.Write(value->GetString()->GetWideString());
      writer.Pop(false);
      break;
    case ExtIntType::kObject: {
      writer.Push(u"object", false);
      // Properties that hold null are left out, unlike null arguments; an undefined object is
      // written.
      std::vector<KXString> keys = value->GetKeys().value_or(std::vector<KXString>{});
      for (const KXString& key : keys)
        if (ExtIntPtr property = value->GetProperty(key)) WriteProperty(writer, key, *property);
      writer.Pop(false);
      break;
    }
    case ExtIntType::kArray: {
      writer.Push(u"array", false);
      // Null slots are skipped, but the others keep their index as id. An array with values at 0
      // and 2 writes ids "0" and "2", and the reader restores the gap at 1.
      std::uint64_t count = *value->GetCount();
      for (std::uint64_t i = 0; i < count; ++i)
        if (ExtIntPtr element = value->GetElement(i))
          WriteProperty(writer, KXString().AppendNumber(std::int64_t(i)), *element);
      writer.Pop(false);
      break;
    }
  }
}

// Runs `write` on an XML writer over memory and answers the bytes written.
template <class Write>
std::optional<std::string> WriteXML(Write write) {
  // Declared before the stream that writes into it, so it is destroyed after the stream and the
  // writer.
  CVirtualXferBytes bytes;
  Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
  Ref<IXMLUtils> utils = UtilsBoss::QueryUtils<IXMLUtils>();
  if (!stream || !utils) return std::nullopt;
  Ref<IXMLOutStream> writer = utils->CreateXMLOutStream(stream.get(), XMLEncoding::kUTF8);
  if (!writer) return std::nullopt;
  write(*writer);
  // The writer is closed and then the stream flushed before the bytes are read, so that nothing
  // still buffered is missing from the result.
  writer->Close();
  stream->Flush();
  const std::vector<std::uint8_t>& written = bytes.Bytes();
  // Copied out, since the buffer ends with this function.
  return std::string(written.begin(), written.end());
}

// Runs the reader over the text; false when the parser or the reader failed.
bool ReadXML(std::string_view xml, ExtIntXMLReader& reader) {
  Ref<ISAXServices> sax = UtilsBoss::QueryUtils<ISAXServices>();
  // The stream is given the caller's characters by pointer, so the text must stay alive until
  // parsing ends.
  Ref<IKXStream> stream = StreamUtil::CreatePointerStreamRead(xml.data(), xml.size());
  if (!sax || !stream) return false;
  // Two separate checks: well-formed XML can still have the wrong layout, such as an unknown root
  // element, and that shows only in the reader's state.
  return sax->ParseStream(stream.get(), &reader) && !reader.Failed();
}

class ExternalInterfaceUtils : public CKXUnknown<IExternalInterfaceUtils> {
 public:
  explicit ExternalInterfaceUtils(IBoss* boss) : CKXUnknown(boss) {}

  ObjectPtr NewUndefined() override { return MakeGraphicsObject<ExtIntUndefined>(); }
  ObjectPtr NewNumber(double value) override { return MakeGraphicsObject<ExtIntNumber>(value); }
  ObjectPtr NewString(const KXString& value) override { return MakeGraphicsObject<ExtIntString>(value); }
  ObjectPtr NewBool(bool value) override { return MakeGraphicsObject<ExtIntBool>(value); }
  ObjectPtr NewDictionary() override { return MakeGraphicsObject<ExtIntDictionary>(); }
  ObjectPtr NewArray(std::uint64_t count) override { return MakeGraphicsObject<ExtIntArray>(count); }

  std::optional<Invocation> ParseInvocationXML(std::string_view xml) override {
    ExtIntXMLReader reader(ExtIntXMLReader::Mode::kInvocation);
    if (!ReadXML(xml, reader)) return std::nullopt;
    // The arguments can be moved out because the reader is local and ends here.
    return Invocation{reader.Name(), std::move(reader.Arguments())};
  }

  std::optional<std::string> ValueToXML(const Object* value) override {
    // A null value is valid input and gives the undefined element.
    return WriteXML([&](IXMLOutStream& writer) { WriteValue(writer, value); });
  }

  std::optional<std::string> InvocationToXML(const KXString& name,
                                             std::span<const ObjectPtr> arguments) override {
    return WriteXML([&](IXMLOutStream& writer) {
      // WriteValue guards only its own element, so the invoke and arguments tags need this guard
      // to stay on one line as well.
      IndentOff indentOff(writer);
      writer.PushWithAttributes(u"invoke", {{u"name", name.GetWideString()}, {u"returntype", u"xml"}}, false);
      writer.Push(u"arguments", false);
      for (const ObjectPtr& argument : arguments) WriteValue(writer, argument.get());
      writer.Pop(false);
      writer.Pop(false);
    });
  }

  std::optional<ObjectPtr> ParseValueXML(std::string_view xml) override {
    ExtIntXMLReader reader(ExtIntXMLReader::Mode::kSingleValue);
    if (!ReadXML(xml, reader)) return std::nullopt;
    return std::move(reader.Result());
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(ExternalInterfaceUtils, kExternalInterfaceUtilsImpl)

}  // namespace lumapage
