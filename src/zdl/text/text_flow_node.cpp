/*
 * Builds a tree of text nodes and writes it to a ZDL handler. A caller makes a root with one of
 * the Create functions, hangs children under it through the Add methods and calls Write, which
 * runs a node's start, its children and its end in that order. A text flow root turns its subtree
 * into XML in memory and hands it over as one block during its own start. Text data nodes below it
 * remember that they went into the block, so the block has to be made before the walk reaches
 * them. A failed start throws and ends the walk.
 */
#include "text_flow_node.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "lumapage/build_settings.h"
#include "tervalo_check.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage::zdl::text {
namespace {

using tvlo::CTVReal;

// Passed where the handler takes a length, for strings handed over as zero-terminated pointers.
constexpr std::uint32_t kZeroTerminated = 0xFFFFFFFFu;
constexpr std::uint32_t kAccessGroupWord = 0x10000;

std::string UTF8(const WideString& text) { return text.ToUTF8(); }

// The property list (or text run) that a Simple node writes by its kind.
struct SimpleKindRow {
  TextFlowKind kind;
  std::uint32_t property;  // 0: a text run
};
// Start and end both look their kind up here, so a new row is enough to give a kind a matching
// pair of calls. For example, kFonts opens and closes property 58, while kTextRun has property 0
// and opens and closes a text run instead.
constexpr SimpleKindRow kSimpleKinds[] = {
    {TextFlowKind::kContainerLinks, 47}, {TextFlowKind::kTextMarkup, 46},
    {TextFlowKind::kElements, 10},       {TextFlowKind::kTextRuns, 40},
    {TextFlowKind::kTextRun, 0},         {TextFlowKind::kRunCharacters, 4},
    {TextFlowKind::kRunAttributes, 39},  {TextFlowKind::kElementMatrix, 21},
    {TextFlowKind::kFonts, 58},
};

// Null for a kind without a row; such a node writes neither start nor end, but Write still visits
// its children.
const SimpleKindRow* FindSimpleKind(TextFlowKind kind) {
  for (const SimpleKindRow& row : kSimpleKinds)
    if (row.kind == kind) return &row;
  return nullptr;
}

class SimpleTextFlowNode final : public TextFlowNode {
 public:
  SimpleTextFlowNode(ITextFlowNode* parent, TextFlowKind kind) : TextFlowNode(parent), kind_(kind) {}
  TextFlowKind GetKind() const override { return kind_; }
  void WriteStart(IZDLHandler& h) override {
    if (const SimpleKindRow* row = FindSimpleKind(kind_))
      ThrowOnTervaloError(row->property ? h.StartProperty(row->property) : h.StartTextRun());
  }
  void WriteEnd(IZDLHandler& h) override {
    if (const SimpleKindRow* row = FindSimpleKind(kind_))
      ThrowOnTervaloError(row->property ? h.EndProperty(row->property) : h.EndTextRun());
  }

 private:
  TextFlowKind kind_;
};

class StaticTextFlowNode final : public TextFlowNode {
 public:
  // The horizontal origin comes first here and second in the record that WriteStart fills; both
  // are doubles, so swapped arguments would compile unnoticed.
  StaticTextFlowNode(double horizontal, double vertical, std::uint32_t orientation, bool flag)
      : TextFlowNode(nullptr),
        horizontal_(horizontal),
        vertical_(vertical),
        orientation_(orientation),
        flag_(flag) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kStaticText; }
  void WriteStart(IZDLHandler& h) override {
    tvlo::CZDLDOMTextAbstract text;
    // The library's group takes the vertical origin first.
    text.verticalOrigin = CTVReal(vertical_);
    text.horizontalOrigin = CTVReal(horizontal_);
    text.field5 = flag_;
    text.field6 = 3;
    tvlo::CZDAccessAttribGroup access;
    access.field4 = kAccessGroupWord;
    ThrowOnTervaloError(h.StartStaticText(&text, &access, orientation_, false));
  }
  void WriteEnd(IZDLHandler& h) override { ThrowOnTervaloError(h.EndStaticText()); }

 private:
  double horizontal_, vertical_;
  std::uint32_t orientation_;
  bool flag_;
};

class TLFTextFlowNode final : public TextFlowNode {
 public:
  // The identifier is kept as UTF-8 because the element attributes take only a pointer to its
  // characters, which has to stay valid during the call.
  TLFTextFlowNode(const KXString& identifier, double width, double height)
      : TextFlowNode(nullptr), width_(width), height_(height), identifier_(identifier.GetUTF8String()) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kTLFText; }
  void WriteStart(IZDLHandler& h) override {
    tvlo::CZDElementAttrs element;
    element.name = identifier_.c_str();
    const CTVReal zero{0.0};
    // The size goes out in twentieths of a point, with the fraction cut off: a width of 100.37
    // gives 2007.4 and is written as 2007. The step through a signed integer gives a negative size
    // a defined result, which a direct conversion from double to unsigned would not have: -1.5
    // becomes -30 and then wraps to 4294967266.
    ThrowOnTervaloError(h.StartTLFText(&element, 0, 0,
                                       static_cast<std::uint32_t>(static_cast<std::int32_t>(width_ * 20)),
                                       static_cast<std::uint32_t>(static_cast<std::int32_t>(height_ * 20)),
                                       11, nullptr, &zero, &zero, &zero, &zero, &zero, &zero, 0, 0));
  }
  void WriteEnd(IZDLHandler& h) override { ThrowOnTervaloError(h.EndTLFText()); }

 private:
  double width_, height_;  // points
  std::string identifier_;
};

class MatrixTextFlowNode final : public TextFlowNode {
 public:
  MatrixTextFlowNode(ITextFlowNode* parent, const KXMatrix& matrix) : TextFlowNode(parent), matrix_(matrix) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kMatrix; }
  void WriteStart(IZDLHandler& h) override {
    tvlo::CTVMatrix m;
    // The six entries go over in their own order and without a change of unit, so the translation
    // must already be in the unit that the handler expects.
    m.a = matrix_[0];
    m.b = matrix_[1];
    m.c = matrix_[2];
    m.d = matrix_[3];
    m.tx = matrix_[4];
    m.ty = matrix_[5];
    ThrowOnTervaloError(h.WriteMatrix(&m));
  }

 private:
  KXMatrix matrix_;
};

class TLFFontTextFlowNode final : public TextFlowNode {
 public:
  TLFFontTextFlowNode(ITextFlowNode* parent, const KXString& family, const KXString& style, bool bold,
                      bool italic)
      : TextFlowNode(parent),
        family_(family.GetUTF8String()),
        style_(style.GetUTF8String()),
        bold_(bold),
        italic_(italic) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kTLFFont; }
  void WriteStart(IZDLHandler& h) override {
    ThrowOnTervaloError(h.WriteTLFFont(family_.c_str(), style_.c_str(), bold_, italic_));
  }

 private:
  std::string family_, style_;
  bool bold_, italic_;
};

// Scales a component from the range 0 to 1 to the range 0 to 255, cutting the fraction off and
// clamping what lies outside: 0.5 gives 127, 1.0 gives 255, 1.2 gives 306 and is held at 255, and
// a negative component gives 0.
std::uint16_t ColourByte(double component) {
  return static_cast<std::uint16_t>(std::clamp(static_cast<int>(component * 255), 0, 255));
}

class TextAttributesTextFlowNode final : public TextFlowNode {
 public:
  TextAttributesTextFlowNode(ITextFlowNode* parent, const TextAttributes& attributes)
      : TextFlowNode(parent), a_(attributes), font_(attributes.font.GetUTF8String()) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kTextAttributes; }
  void WriteStart(IZDLHandler& h) override {
    const tvlo::CTVColor colour(ColourByte(a_.red), ColourByte(a_.green), ColourByte(a_.blue));
    // The handler takes these numbers by address, so they need names that live until the call
    // returns. Size and spacing are passed as they were set, without the factor of 20 that the TLF
    // text's size gets.
    const CTVReal one{1.0}, zero{0.0}, spacing{a_.letterSpacing}, size{a_.pointSize};
    ThrowOnTervaloError(h.WriteTextAttributes(true, 0, false, a_.bold, GetTextPositionCode(a_.position),
                                              font_.c_str(), &colour, &one, &zero, a_.italic, &zero, &spacing,
                                              &zero, &zero, &size, kZeroTerminated, 0, 0, false, false));
  }

 private:
  TextAttributes a_;
  std::string font_;
};

class TextDataTextFlowNode final : public TextFlowNode {
 public:
  TextDataTextFlowNode(ITextFlowNode* parent, const WideString& characters)
      : TextFlowNode(parent), characters_(characters) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kTextData; }
  void WriteStart(IZDLHandler& h) override {
    // Characters that went into a markup block are not written a second time.
    if (writtenAsMarkup_) return;
    ThrowOnTervaloError(h.WriteTextData(UTF8(characters_).c_str(), kZeroTerminated));
  }
  // Runs while the enclosing text flow node makes its block, which is before Write comes to this
  // node. The flag is not reset afterwards: a second pass over the tree puts the characters into
  // the new block again, and WriteStart still leaves them out.
  void WriteMarkupStart(IXMLOutStream& writer) override {
    writer.Write(characters_);
    writtenAsMarkup_ = true;
  }

 private:
  WideString characters_;
  bool writtenAsMarkup_ = false;
};

class MarkupElementTextFlowNode final : public TextFlowNode {
 public:
  // Link and UID have the same type and stand here in the opposite order to the handler's call, so
  // a mix-up between them would compile without a warning.
  MarkupElementTextFlowNode(ITextFlowNode* parent, const KXString& name, std::uint32_t link,
                            std::uint32_t uid)
      : TextFlowNode(parent), name_(name.GetUTF8String()), link_(link), uid_(uid) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kMarkupElement; }
  // The library takes the UID before the link kind.
  void WriteStart(IZDLHandler& h) override {
    ThrowOnTervaloError(h.StartMarkupElement(name_.c_str(), uid_, link_));
  }
  void WriteEnd(IZDLHandler& h) override { ThrowOnTervaloError(h.EndMarkupElement()); }

 private:
  std::string name_;
  std::uint32_t link_, uid_;
};

// Written only when its start succeeded, so that no end closes an element that never opened.
class SymbolInstanceTextFlowNode final : public TextFlowNode {
 public:
  SymbolInstanceTextFlowNode(ITextFlowNode* parent, const WideString& symbol, const WideString& instance)
      : TextFlowNode(parent), symbol_(UTF8(symbol)), instance_(UTF8(instance)) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kSymbolInstance; }
  void WriteStart(IZDLHandler& h) override {
    tvlo::CZDAccessAttribGroup access;
    access.field4 = kAccessGroupWord;
    tvlo::CZDElementAttrs element;
    element.name = instance_.c_str();
    const CTVReal zero{0.0};
    ThrowOnTervaloError(h.StartSymbolInstance(symbol_.c_str(), &access, &element, 2, 11, nullptr, &zero,
                                              &zero, &zero, &zero, &zero, &zero, 0, 0, false, false, 0, 0));
  }
  // Write gets here only after WriteStart has returned; when the start fails, its exception leaves
  // Write before the children and this end are reached.
  void WriteEnd(IZDLHandler& h) override { h.EndSymbolInstance(); }

 private:
  std::string symbol_, instance_;
};

class BitmapInstanceTextFlowNode final : public TextFlowNode {
 public:
  BitmapInstanceTextFlowNode(ITextFlowNode* parent, const WideString& bitmap, const WideString& instance)
      : TextFlowNode(parent), bitmap_(UTF8(bitmap)), instance_(UTF8(instance)) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kBitmapInstance; }
  void WriteStart(IZDLHandler& h) override {
    tvlo::CZDElementAttrs element;
    element.name = instance_.c_str();
    ThrowOnTervaloError(h.StartBitmapInstance(bitmap_.c_str(), &element));
  }
  void WriteEnd(IZDLHandler& h) override { h.EndBitmapInstance(); }

 private:
  std::string bitmap_, instance_;
};

// The markup classes: an element of their own name with the node's values.
template <TextFlowKind Kind>
class MarkupTextFlowNode final : public TextFlowNodeWithValues {
 public:
  MarkupTextFlowNode(ITextFlowNode* parent, const char16_t* element)
      : TextFlowNodeWithValues(parent), element_(element) {}
  TextFlowKind GetKind() const override { return Kind; }
  // The attributes are read from the node's values at this moment, so values set after the block
  // was made do not appear in it. A node without values gives an element without attributes.
  void WriteMarkupStart(IXMLOutStream& writer) override {
    IXMLOutStream::AttributeList attributes;
    GetMarkupAttributes(attributes);
    writer.PushWithAttributes(element_, attributes, false);
  }
  void WriteMarkupEnd(IXMLOutStream& writer) override { writer.Pop(false); }

 private:
  // Only the pointer is kept, so the name must outlive the node, as the string literals passed by
  // the Add methods do.
  const char16_t* element_;
};

class TCYTextFlowNode final : public TextFlowNode {
 public:
  explicit TCYTextFlowNode(ITextFlowNode* parent) : TextFlowNode(parent) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kTCY; }
  void WriteMarkupStart(IXMLOutStream& writer) override { writer.PushWithAttributes(u"tcy", {}, false); }
  void WriteMarkupEnd(IXMLOutStream& writer) override { writer.Pop(false); }
};

// The element is complete once its start is written, which is why there is no end to write. A
// child added to this node would come out after the break, not inside it.
class BreakTextFlowNode final : public TextFlowNode {
 public:
  explicit BreakTextFlowNode(ITextFlowNode* parent) : TextFlowNode(parent) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kBreak; }
  void WriteMarkupStart(IXMLOutStream& writer) override { writer.WriteEmptyElement(u"br", {}, false); }
};

// Gives a null pointer when there is no memory for the node itself, so callers have to test the
// result. Copying strings inside a node's constructor can still throw.
template <class Node, class... A>
TextFlowNodePtr NewNode(A&&... args) {
  return TextFlowNodePtr::Adopt(new (std::nothrow) Node(std::forward<A>(args)...));
}

}  // namespace

WideString FormatTextFlowValue(const TextFlowValue& value) {
  switch (value.kind) {
    case TextFlowValue::kFlag: return value.flag ? u"true" : u"false";
    case TextFlowValue::kNumber: {
      KXString text;
      text.AppendNumber(value.number, -1, false, false);
      return text.GetWideString();
    }
    case TextFlowValue::kText: return value.text;
    // A value of some other kind becomes an empty text; GetMarkupAttributes would still list its
    // name, with nothing as the value.
    default: return {};
  }
}

// The comparison is exact, and every other position, "normal" included, gives 0.
std::uint32_t GetTextPositionCode(const KXString& position) {
  if (position == KXString("superscript")) return 1;
  if (position == KXString("subscript")) return 2;
  return 0;
}

// XML readers compare a namespace character by character, so even a small change to this text
// would make the TextFlow element a different one to them.
WideString TLFNamespaceURI() {
  return WideString::FromUTF8(std::string("http://") + kTLFHost + "/textLayout/2008");
}

// ---- Links.

TextFlowNode::~TextFlowNode() {
  // Long sibling chains are released in a loop rather than by nested destructors.
  TextFlowNodePtr next = std::move(nextSibling_);
  // A count of 1 means that this chain is the node's last owner. The loop stops at the first node
  // that is also held elsewhere, because that owner still needs the node and the siblings after
  // it.
  while (next && next->GetRefCount() == 1) {
    auto* node = static_cast<TextFlowNode*>(next.get());
    // The rest of the chain is taken out before the node is released, so its destructor finds no
    // sibling to go on with. With A, B and C in a row, B is freed alone while C is held here.
    // Children are still released by nested destructors, as deep as the tree goes.
    TextFlowNodePtr after = std::move(node->nextSibling_);
    next = std::move(after);
  }
}

// The list takes ownership and the result is a plain pointer that lives as long as the node does.
// A null node changes nothing and gives null. The node's parent stays the one given to its
// constructor; it is not set here.
ITextFlowNode* TextFlowNode::AppendChild(TextFlowNodePtr node) {
  ITextFlowNode* added = node.get();
  if (!firstChild_)
    firstChild_ = std::move(node);
  else
    firstChild_->AppendSibling(std::move(node));
  return added;
}

// Walks to the end of the chain each time, so the cost of adding a child grows with the number
// already there. The result is this node, not the added one, which is why AppendChild keeps its
// own pointer.
ITextFlowNode* TextFlowNode::AppendSibling(TextFlowNodePtr node) {
  TextFlowNode* last = this;
  while (last->nextSibling_) last = static_cast<TextFlowNode*>(last->nextSibling_.get());
  last->nextSibling_ = std::move(node);
  return this;
}

// Puts the node at position `index` among the children: 0 is the front, a negative index or one
// past the end means last. The node should come without siblings of its own, since inserting at
// the front or in the middle overwrites its link. A null node, as left by a failed allocation,
// gives null.
ITextFlowNode* TextFlowNode::InsertChildAt(TextFlowNodePtr node, std::int32_t index) {
  if (!node) return nullptr;
  ITextFlowNode* added = node.get();
  auto* inserted = static_cast<TextFlowNode*>(added);
  if (index == 0 || (!firstChild_ && index >= 0)) {
    // The old children move behind the new node first; assigning firstChild_ before that would
    // release them.
    inserted->nextSibling_ = std::move(firstChild_);
    firstChild_ = std::move(node);
    return added;
  }
  if (index < 0) return AppendChild(std::move(node));
  auto* before = static_cast<TextFlowNode*>(firstChild_.get());
  // Stops at the child that will stand before the new one. With children A, B, C and index 2, one
  // step leads from A to B, and the node lands between B and C. With index 9 the walk ends at C
  // and the node becomes the last child.
  for (std::int32_t i = 1; i < index && before->nextSibling_; ++i)
    before = static_cast<TextFlowNode*>(before->nextSibling_.get());
  // The tail has to move over before the link is replaced, for the same reason as at the front:
  // overwriting the link would release it.
  inserted->nextSibling_ = std::move(before->nextSibling_);
  before->nextSibling_ = std::move(node);
  return added;
}

// Makes the node with this one as its parent and adds it as the last child; null when the node
// could not be allocated, so the callers of the Add methods have to expect null. The node classes
// are local to this source file, so the template can only be used here.
template <class Node, class... A>
ITextFlowNode* TextFlowNode::Append(A&&... args) {
  TextFlowNodePtr node = NewNode<Node>(this, std::forward<A>(args)...);
  return node ? AppendChild(std::move(node)) : nullptr;
}

// Serves node classes whose constructor takes nothing but the parent. The span, image and
// hyperlink nodes also need an element name and therefore call InsertChildAt themselves.
template <class Node>
ITextFlowNode* TextFlowNode::Insert(std::int32_t index) {
  return InsertChildAt(NewNode<Node>(this), index);
}

ITextFlowNode* TextFlowNode::AddSimpleChild(TextFlowKind kind) { return Append<SimpleTextFlowNode>(kind); }
ITextFlowNode* TextFlowNode::AddMatrixChild(const KXMatrix& matrix) {
  return Append<MatrixTextFlowNode>(matrix);
}
ITextFlowNode* TextFlowNode::AddTLFFontChild(const KXString& family, const KXString& style, bool bold,
                                             bool italic) {
  return Append<TLFFontTextFlowNode>(family, style, bold, italic);
}
ITextFlowNode* TextFlowNode::AddTextAttributesChild(const TextAttributes& attributes) {
  return Append<TextAttributesTextFlowNode>(attributes);
}
ITextFlowNode* TextFlowNode::AddTextDataChild(const WideString& characters) {
  return Append<TextDataTextFlowNode>(characters);
}
// The index follows InsertChildAt, so -1 adds the span after the existing children.
ITextFlowNode* TextFlowNode::AddSpanChild(std::int32_t index) {
  return InsertChildAt(NewNode<MarkupTextFlowNode<TextFlowKind::kSpan>>(this, u"span"), index);
}
ITextFlowNode* TextFlowNode::AddParagraphChild() {
  return Append<MarkupTextFlowNode<TextFlowKind::kParagraph>>(u"p");
}
ITextFlowNode* TextFlowNode::AddImageChild(std::int32_t index) {
  return InsertChildAt(NewNode<MarkupTextFlowNode<TextFlowKind::kImage>>(this, u"img"), index);
}
ITextFlowNode* TextFlowNode::AddHyperlinkChild(std::int32_t index) {
  return InsertChildAt(NewNode<MarkupTextFlowNode<TextFlowKind::kHyperlink>>(this, u"a"), index);
}
ITextFlowNode* TextFlowNode::AddTCYChild(std::int32_t index) { return Insert<TCYTextFlowNode>(index); }
ITextFlowNode* TextFlowNode::AddDivChild() { return Append<MarkupTextFlowNode<TextFlowKind::kDiv>>(u"div"); }
ITextFlowNode* TextFlowNode::AddBreakChild() { return Append<BreakTextFlowNode>(); }
ITextFlowNode* TextFlowNode::AddMarkupElementChild(const KXString& name, std::uint32_t link,
                                                   std::uint32_t uid) {
  return Append<MarkupElementTextFlowNode>(name, link, uid);
}
ITextFlowNode* TextFlowNode::AddSymbolInstanceChild(const WideString& symbol, const WideString& instance) {
  return Append<SymbolInstanceTextFlowNode>(symbol, instance);
}
ITextFlowNode* TextFlowNode::AddBitmapInstanceChild(const WideString& bitmap, const WideString& instance) {
  return Append<BitmapInstanceTextFlowNode>(bitmap, instance);
}

// ---- Writing.

void TextFlowNode::Write(IZDLHandler& handler) {
  // Siblings are handled by the loop and only children by recursion, so the stack grows with the
  // depth of the tree and not with its width. Calling this on a node also writes the siblings that
  // follow it.
  for (ITextFlowNode* node = this; node; node = node->GetNextSibling()) {
    // An exception from here or from a child passes straight through, and the ends of the nodes
    // already opened are not written.
    node->WriteStart(handler);
    if (ITextFlowNode* child = node->GetFirstChild()) child->Write(handler);
    node->WriteEnd(handler);
  }
}

void TextFlowNode::WriteMarkupTree(IXMLOutStream& writer) {
  for (ITextFlowNode* node = this; node; node = node->GetNextSibling()) {
    node->WriteMarkupStart(writer);
    // The cast relies on each node in the tree deriving from TextFlowNode, as all the node classes
    // here do; a different implementation of the interface must not be hung into a markup subtree.
    if (ITextFlowNode* child = node->GetFirstChild())
      static_cast<TextFlowNode*>(child)->WriteMarkupTree(writer);
    node->WriteMarkupEnd(writer);
  }
}

// ---- Values.

const TextFlowValue* TextFlowNodeWithValues::Find(const WideString& name, std::uint32_t kind) const {
  // The kind has to match as well as the name: a value stored as a number is not found when it is
  // asked for as text, and no conversion is tried.
  auto found = values_.find(name);
  return found != values_.end() && found->second.kind == kind ? &found->second : nullptr;
}

bool TextFlowNodeWithValues::GetBoolValue(const WideString& name, bool& value) const {
  const TextFlowValue* found = Find(name, TextFlowValue::kFlag);
  // The caller's variable is written only on success, so it can hold a default before the call.
  // The number and text getters work the same way.
  if (found) value = found->flag;
  return found;
}

bool TextFlowNodeWithValues::GetNumberValue(const WideString& name, double& value) const {
  const TextFlowValue* found = Find(name, TextFlowValue::kNumber);
  if (found) value = found->number;
  return found;
}

bool TextFlowNodeWithValues::GetStringValue(const WideString& name, WideString& value) const {
  const TextFlowValue* found = Find(name, TextFlowValue::kText);
  if (found) value = found->text;
  return found;
}

void TextFlowNodeWithValues::SetBoolValue(const WideString& name, bool value) {
  // Replaces the whole entry, its kind included: a name set first as text and then as a flag can
  // afterwards be read only as a flag. The fields are filled by position, so their order in
  // TextFlowValue matters to all three setters.
  values_[name] = {TextFlowValue::kFlag, {}, 0.0, value};
}

void TextFlowNodeWithValues::SetNumberValue(const WideString& name, double value) {
  values_[name] = {TextFlowValue::kNumber, {}, value, false};
}

void TextFlowNodeWithValues::SetStringValue(const WideString& name, const WideString& value) {
  values_[name] = {TextFlowValue::kText, value, 0.0, false};
}

// Adds to the list and keeps what is already in it, which the text flow node uses to put its fixed
// attributes first. The result tells whether the node has values at all.
bool TextFlowNodeWithValues::GetMarkupAttributes(IXMLOutStream::AttributeList& attributes) const {
  for (const auto& [name, value] : values_) attributes.push_back({name, FormatTextFlowValue(value)});
  return !values_.empty();
}

// The result again tells whether there are values, not whether they were copied: with a null
// handle nothing is added, yet a node with values still gives true.
bool TextFlowNodeWithValues::CopyValuesToPrivateAttributes(const tvlo::CTKPrivAttrs& attributes) const {
  if (attributes.Handle())
    for (const auto& [name, value] : values_)
      attributes.AddAttribute(UTF8(name).c_str(), UTF8(FormatTextFlowValue(value)).c_str());
  return !values_.empty();
}

// ---- The markup block.

void TextFlowTextFlowNode::WriteMarkupStart(IXMLOutStream& writer) {
  IXMLOutStream::AttributeList object{{u"type", u"Paragraph"}, {u"editPolicy", u"selectable"}};
  // The node's own values join the two fixed attributes on the outer element. A value named "type"
  // or "editPolicy" would put that name into the list twice, so those names are not free for
  // callers.
  GetMarkupAttributes(object);
  writer.PushWithAttributes(u"tlfTextObject", object, false);
  writer.PushWithAttributes(u"TextFlow",
                            {{u"xmlns", TLFNamespaceURI()},
                             {u"whiteSpaceCollapse", u"preserve"},
                             {u"blockProgression", blockProgression_},
                             {u"direction", direction_}},
                            false);
}

void TextFlowTextFlowNode::WriteMarkupEnd(IXMLOutStream& writer) {
  // One pop for each element that the start pushed, first TextFlow and then tlfTextObject.
  writer.Pop(false);
  writer.Pop(false);
}

// Writes the subtree as UTF-8 XML into memory and reads it back into `markup`. False when a stream
// or the writer cannot be made, or when fewer bytes come back than were counted; `markup` may then
// hold a part of the text.
bool TextFlowTextFlowNode::MakeMarkup(std::string& markup) {
  // Declared outside the block because it has to outlast the writing stream and the XML writer,
  // which are let go at the block's end before the bytes are read.
  CVirtualXferBytes bytes;
  {
    Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
    if (!stream) return false;
    Ref<IXMLOutStream> writer;
    if (auto utils = UtilsBoss::QueryUtils<IXMLUtils>())
      writer = utils->CreateXMLOutStream(stream.get(), XMLEncoding::kUTF8);
    if (!writer) return false;
    // The flow is declared to preserve white space, so line breaks and indentation between the
    // elements could turn up as text.
    writer->SetIndent(false);
    // Only this node's subtree: its siblings are other elements' business.
    WriteMarkupStart(*writer);
    if (ITextFlowNode* child = GetFirstChild()) static_cast<TextFlowNode*>(child)->WriteMarkupTree(*writer);
    WriteMarkupEnd(*writer);
    // The writer finishes first, so that what it still holds reaches the stream before the stream
    // is flushed.
    writer->Close();
    stream->Flush();
  }
  Ref<IKXStream> reader = StreamUtil::CreateMemoryStreamRead(&bytes);
  if (!reader) return false;
  // The position at the end is the length in bytes; the second seek goes back so that reading
  // starts with the first byte.
  const std::int64_t length = reader->Seek(0, SeekMode::kFromEnd);
  if (length < 0) return false;
  reader->Seek(0, SeekMode::kFromStart);
  markup.assign(static_cast<std::size_t>(length), '\0');
  // Cut to the number of bytes actually read, which makes the comparison below fail on a short
  // read: with 500 bytes expected and 480 read, the result is false.
  markup.resize(reader->XferByte(reinterpret_cast<std::uint8_t*>(markup.data()), markup.size()));
  return markup.size() == static_cast<std::size_t>(length);
}

void TextFlowTextFlowNode::WriteStart(IZDLHandler& handler) {
  std::string markup;
  // Nothing of this node has reached the handler yet when this throws. Once the markup is made,
  // the text data nodes below are marked, and Write's visit to them after this start adds no
  // second copy.
  if (!MakeMarkup(markup)) throw std::runtime_error("the text markup could not be made");
  ThrowOnTervaloError(handler.WriteTextBlock(markup.c_str(), kZeroTerminated));
}

// ---- Roots.

void CreateStaticTextFlowNode(TextFlowNodePtr& out, double horizontalOrigin, double verticalOrigin,
                              std::uint32_t orientation, bool flag) {
  // `out` is null afterwards when the allocation failed, and a node it held before is let go; the
  // other two roots behave alike.
  out = NewNode<StaticTextFlowNode>(horizontalOrigin, verticalOrigin, orientation, flag);
}

void CreateTLFTextFlowNode(TextFlowNodePtr& out, const KXString& identifier, double width, double height) {
  out = NewNode<TLFTextFlowNode>(identifier, width, height);
}

void CreateTextFlowTextFlowNode(TextFlowNodePtr& out, const WideString& blockProgression,
                                const WideString& direction) {
  out = NewNode<TextFlowTextFlowNode>(nullptr, blockProgression, direction);
}

}  // namespace lumapage::zdl::text
