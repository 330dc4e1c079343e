/*
 * Builds the XML text of one document from a sequence of start, end and leaf events. The stack of
 * open elements decides what may come next, how deep a line is indented and whether an end matches
 * its start. Events are checked before anything is appended, so a refused one leaves the text and
 * the stack as they were. CheckComplete tells whether the sequence was finished; Text joins the
 * pieces without asking.
 */
#include "document.h"

#include <cstring>

#include "xml_text.h"

namespace tervalo {
namespace {

bool OneOf(const char* element, const char* first, const char* second) {
  return std::strcmp(element, first) == 0 || std::strcmp(element, second) == 0;
}

}  // namespace

Document::Document(Rule rule, std::string root, Attributes rootAttributes)
    : rule_(rule), root_(std::move(root)), rootAttributes_(std::move(rootAttributes)) {}

// The rule matters only at the top level: inside an open element everything is admitted here.
// Outside one, a document that is not free takes a single outermost element, which must be opened
// by a start, so a leaf is refused there even under the right name.
TervaloError* Document::Admit(const char* element, bool start) {
  if (!open_.empty() || rule_ == Rule::kFree) return nullptr;
  if (ended_) return Failure(Fault::kNesting, std::string(element) + " comes after the document has ended");
  bool first = rule_ == Rule::kMain ? OneOf(element, "Document", "Document2")
                                    : OneOf(element, "SymbolItem", "SymbolItem2");
  if (!start || !first)
    return Failure(Fault::kNesting,
                   std::string(element) + (rule_ == Rule::kMain ? " comes before the document's start"
                                                                : " comes before the symbol's start"));
  return nullptr;
}

// One level more than the open elements, because the root tag is added around the body later: an
// outermost element gets 2 spaces, its child 4.
void Document::Indent() { body_.append(2 * (open_.size() + 1), ' '); }

void Document::AppendTag(const char* element, const Attributes& attributes) {
  body_ += '<';
  body_ += element;
  for (const Attribute& attribute : attributes) {
    body_ += ' ';
    body_ += attribute.name;
    body_ += "=\"";
    AppendEscaped(body_, attribute.value);
    body_ += '"';
  }
}

TervaloError* Document::Start(const char* element, Attributes attributes) {
  if (TervaloError* refused = Admit(element, true)) return refused;
  Indent();
  AppendTag(element, attributes);
  body_ += ">\n";
  // Pushed after the line is written, so the element is indented by its parents only. The
  // attributes are kept for End to compare, and moved only once the tag has used them.
  open_.push_back({element, std::move(attributes)});
  return nullptr;
}

TervaloError* Document::End(const char* element, const Attributes& attributes) {
  if (open_.empty()) return Failure(Fault::kNesting, std::string("End") + element + " closes nothing");
  const Open& top = open_.back();
  if (top.element != element)
    return Failure(Fault::kNesting, std::string("End") + element + " does not close the open " + top.element);
  // An end may repeat just the leading attributes of its start. After a start with a1=5 and a2=7,
  // an end with a1=5 or with none closes it, while a1=6 is refused. The size test also keeps the
  // loop within the start's list.
  bool same = attributes.size() <= top.attributes.size();
  for (std::size_t i = 0; same && i < attributes.size(); ++i)
    same = attributes[i].name == top.attributes[i].name && attributes[i].value == top.attributes[i].value;
  if (!same) {
    std::string given = attributes.empty() ? "" : attributes[0].value;
    std::string opened = top.attributes.empty() ? "" : top.attributes[0].value;
    return Failure(Fault::kNesting,
                   std::string("End") + element + " carries " + given + " where its start has " + opened);
  }
  // Popping first puts the closing tag at the indent of its start. The reference top is not valid
  // after this.
  open_.pop_back();
  Indent();
  body_ += "</";
  body_ += element;
  body_ += ">\n";
  if (open_.empty()) ended_ = true;
  return nullptr;
}

TervaloError* Document::Leaf(const char* element, const Attributes& attributes) {
  if (TervaloError* refused = Admit(element, false)) return refused;
  Indent();
  AppendTag(element, attributes);
  body_ += "/>\n";
  return nullptr;
}

TervaloError* Document::CheckComplete() const {
  if (!open_.empty())
    return Failure(Fault::kUnfinished, "the document ends with " + open_.back().element + " open");
  // A free document may be empty; the others need their outermost element opened and closed.
  if (rule_ != Rule::kFree && !ended_) return Failure(Fault::kUnfinished, "the document is empty");
  return nullptr;
}

std::string Document::Text() const {
  std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<";
  head += root_;
  for (const Attribute& attribute : rootAttributes_) {
    head += ' ';
    head += attribute.name;
    head += "=\"";
    AppendEscaped(head, attribute.value);
    head += '"';
  }
  head += ">\n";
  const std::string tail = "</" + root_ + ">\n";
  // The package keeps the text until it is written: no spare room.
  std::string text;
  text.reserve(head.size() + body_.size() + tail.size());
  text.append(head).append(body_).append(tail);
  return text;
}

void Document::Clear() {
  // Only the text and the stack go. The ended mark stays, so a finished document that is not free
  // still refuses new elements after this.
  body_.clear();
  body_.shrink_to_fit();
  open_.clear();
}

}  // namespace tervalo
