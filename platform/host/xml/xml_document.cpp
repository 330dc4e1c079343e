/*
 * Keeps the XML tree: an element owns its children, the document owns the root, and the pointers
 * handed out are borrowed.
 */
#include "tessaryn/xml.h"

XMLElement* XMLElement::AppendChild(std::unique_ptr<XMLElement> child) {
  if (!child || child.get() == this) return nullptr;
  children_.push_back(std::move(child));
  // Points at the element, not at its slot in the vector, so it stays valid as more children are
  // added.
  return children_.back().get();
}

// Replacing in place keeps names unique and in the order of their first setting.
void XMLElement::SetAttribute(const WideString& name, const WideString& value) {
  for (IXMLOutStream::Attribute& attribute : attributes_)
    if (attribute.name == name) {
      attribute.value = value;
      return;
    }
  attributes_.push_back({name, value});
}

std::optional<WideString> XMLElement::GetAttribute(std::u16string_view name) const {
  for (const IXMLOutStream::Attribute& attribute : attributes_)
    if (attribute.name.View() == name) return attribute.value;
  return std::nullopt;
}

XMLElement* XMLElement::FindChild(std::u16string_view name) const {
  for (const std::unique_ptr<XMLElement>& child : children_)
    if (child->GetName().View() == name) return child.get();
  return nullptr;
}

// A document has one root; a second one is refused.
XMLElement* XMLDocument::AppendRoot(std::unique_ptr<XMLElement> root) {
  if (!root || root_) return nullptr;
  root_ = std::move(root);
  return root_.get();
}
