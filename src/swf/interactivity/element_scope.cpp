/*
 * Converts names and values to wide strings and passes them to the XML writer. The typed setters
 * all end in Text, so attributes keep the order of the calls, and a repeated name is appended
 * again, not replaced.
 */
#include "element_scope.h"

namespace lumapage {

namespace {
WideString Name(std::string_view name) { return WideString::FromUTF8(name); }
}  // namespace

Attributes& Attributes::Text(std::string_view name, const KXString& value) {
  list_.push_back({Name(name), value.GetWideString()});
  return *this;
}

Attributes& Attributes::Text(std::string_view name, std::string_view ascii) {
  list_.push_back({Name(name), WideString::FromUTF8(ascii)});
  return *this;
}

Attributes& Attributes::Int(std::string_view name, std::int64_t value) {
  return Text(name, KXString().AppendNumber(value));
}

Attributes& Attributes::Real(std::string_view name, double value) {
  return Text(name, KXString().AppendNumber(value, -1, false, false));
}

Attributes& Attributes::Bool(std::string_view name, bool value) { return Text(name, value ? "t" : "f"); }

void WriteEmptyElement(IXMLOutStream& out, std::string_view name, const Attributes& attributes) {
  out.WriteEmptyElement(Name(name), attributes.List(), false);
}

// The previous indentation is saved before it is switched on, so nested scopes each restore what
// they found.
ElementScope::ElementScope(IXMLOutStream& out, std::string_view name, const Attributes& attributes)
    : out_(out), savedIndent_(out.GetIndent()) {
  out_.SetIndent(true);
  if (attributes.Empty()) {
    out_.Push(Name(name), true);
  } else {
    out_.PushWithAttributes(Name(name), attributes.List(), true);
  }
}

ElementScope::~ElementScope() {
  // Closed while indentation is still on, so that the end tag is laid out like the start tag.
  out_.Pop(true);
  out_.SetIndent(savedIndent_);
}

}  // namespace lumapage
