#pragma once
// How the interactive description is written: ordered attribute lists with the document's number
// and boolean forms, empty elements, and the scope of a container, which is ended however its writer
// leaves it, so that the document stays well formed.

#include <cstdint>
#include <string_view>

#include "tessaryn/kx_string.h"
#include "tessaryn/xml.h"
#include "zov/zov_handle.h"

namespace lumapage {

class Attributes {
 public:
  Attributes& Text(std::string_view name, const KXString& value);
  Attributes& Text(std::string_view name, std::string_view ascii);
  Attributes& Text(std::string_view name, const char* ascii) { return Text(name, std::string_view(ascii)); }
  Attributes& Text(std::string_view name, const zov::String& value) { return Text(name, value.view()); }
  Attributes& Int(std::string_view name, std::int64_t value);
  // The host's shortest decimal form.
  Attributes& Real(std::string_view name, double value);
  // "t" or "f".
  Attributes& Bool(std::string_view name, bool value);

  const IXMLOutStream::AttributeList& List() const { return list_; }
  bool Empty() const { return list_.empty(); }

 private:
  IXMLOutStream::AttributeList list_;
};

void WriteEmptyElement(IXMLOutStream& out, std::string_view name, const Attributes& attributes = {});

// Opens a container with indentation on; its end restores the writer's indentation switch.
class ElementScope {
 public:
  ElementScope(IXMLOutStream& out, std::string_view name, const Attributes& attributes = {});
  ~ElementScope();
  ElementScope(const ElementScope&) = delete;
  ElementScope& operator=(const ElementScope&) = delete;

 private:
  IXMLOutStream& out_;
  bool savedIndent_;
};

}  // namespace lumapage
