#pragma once
// A text element of a ZDL document is first built as a tree of counted nodes and then written by its
// root in one go: the Tervalo events of the element and, below its TextFlow node, the TLF markup
// that crosses to the library as one text block.
//
// A node owns its first child and its next sibling; the parent link is not counted. The child order
// is the order of writing.

#include <cstdint>
#include <map>
#include <vector>

#include "lumapage/graphics_ref_counted.h"
#include "lumapage/tervalo/handlers.h"
#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/wide_string.h"
#include "tessaryn/xml.h"

namespace lumapage::zdl::text {

using tvlo::IZDLHandler;

// The kind of a node. Classes have a kind of their own; a Simple node takes the kind it is made with
// and writes one property list (or a text run) by it.
enum class TextFlowKind : std::uint32_t {
  kTextFlow = 1,
  kDiv = 2,
  kParagraph = 4,
  kSpan = 9,
  kImage = 10,
  kHyperlink = 11,
  kTCY = 12,
  kBreak = 13,
  kTLFText = 14,
  kContainerLinks = 15,  // Simple: property 47
  kMarkupElement = 16,
  kTextMarkup = 17,  // Simple: property 46
  kElements = 18,    // Simple: property 10
  kSymbolInstance = 19,
  kBitmapInstance = 20,
  kStaticText = 21,
  kTextRuns = 22,       // Simple: property 40
  kTextRun = 23,        // Simple: a text run
  kRunCharacters = 24,  // Simple: property 4
  kRunAttributes = 25,  // Simple: property 39
  kTextAttributes = 26,
  kElementMatrix = 27,  // Simple: property 21
  kMatrix = 28,
  kFonts = 29,  // Simple: property 58
  kTLFFont = 30,
  kTextData = 100,
};

struct TextFlowValue {
  enum Kind : std::uint32_t { kText = 1, kNumber = 2, kFlag = 3 };
  std::uint32_t kind = kText;
  WideString text;
  double number = 0.0;
  bool flag = false;
};

// "true"/"false", the host's number text at full precision, or the text itself.
WideString FormatTextFlowValue(const TextFlowValue& value);

// 1 for "superscript", 2 for "subscript", 0 for anything else.
std::uint32_t GetTextPositionCode(const KXString& position);

class ITextFlowNode;
using TextFlowNodePtr = GraphicsSmartPtr<ITextFlowNode>;

class ITextFlowNode : public GraphicsRefCountedObject {
 public:
  virtual TextFlowKind GetKind() const = 0;
  virtual ITextFlowNode* GetParent() const = 0;
  virtual ITextFlowNode* GetFirstChild() const = 0;
  virtual ITextFlowNode* GetNextSibling() const = 0;
  // Appends `node` as the last child and answers it.
  virtual ITextFlowNode* AppendChild(TextFlowNodePtr node) = 0;
  // Appends `node` at the end of this node's sibling chain and answers this node.
  virtual ITextFlowNode* AppendSibling(TextFlowNodePtr node) = 0;
  virtual void RemoveChildren() = 0;
  // The Tervalo pass over this node, its subtree and the siblings that follow it. A failed library
  // call throws std::runtime_error and leaves the tree as it is.
  virtual void Write(IZDLHandler& handler) = 0;

  virtual bool GetBoolValue(const WideString& name, bool& value) const = 0;
  virtual bool GetNumberValue(const WideString& name, double& value) const = 0;
  virtual bool GetStringValue(const WideString& name, WideString& value) const = 0;
  virtual bool CopyValuesToPrivateAttributes(const tvlo::CTKPrivAttrs& attributes) const = 0;
  virtual void SetBoolValue(const WideString& name, bool value) = 0;
  virtual void SetNumberValue(const WideString& name, double value) = 0;
  virtual void SetStringValue(const WideString& name, const WideString& value) = 0;

  // The factories make the child with this node as its parent, link it and answer it uncounted:
  // the tree keeps it alive. `index` places it (-1 last, 0 first, n after n children).
  virtual ITextFlowNode* AddSimpleChild(TextFlowKind kind) = 0;
  virtual ITextFlowNode* AddMatrixChild(const KXMatrix& matrix) = 0;
  virtual ITextFlowNode* AddTLFFontChild(const KXString& family, const KXString& style, bool bold,
                                         bool italic) = 0;
  struct TextAttributes {
    KXString font;
    double pointSize = 0.0;
    bool bold = false;
    bool italic = false;
    double red = 0.0, green = 0.0, blue = 0.0, alpha = 1.0;  // 0 to 1
    double letterSpacing = 0.0;
    KXString position;
    bool last = false;  // kept, not written
  };
  virtual ITextFlowNode* AddTextAttributesChild(const TextAttributes& attributes) = 0;
  virtual ITextFlowNode* AddTextDataChild(const WideString& characters) = 0;
  virtual ITextFlowNode* AddChild(TextFlowNodePtr node) = 0;
  virtual ITextFlowNode* AddSpanChild(std::int32_t index) = 0;
  virtual ITextFlowNode* AddParagraphChild() = 0;
  virtual ITextFlowNode* AddImageChild(std::int32_t index) = 0;
  virtual ITextFlowNode* AddHyperlinkChild(std::int32_t index) = 0;
  virtual ITextFlowNode* AddTCYChild(std::int32_t index) = 0;
  virtual ITextFlowNode* AddDivChild() = 0;
  virtual ITextFlowNode* AddBreakChild() = 0;
  // `link` is the link kind (0 inline symbol, 1 previous frame, 2 next frame), `uid` a UID or -1.
  virtual ITextFlowNode* AddMarkupElementChild(const KXString& name, std::uint32_t link,
                                               std::uint32_t uid) = 0;
  virtual ITextFlowNode* AddSymbolInstanceChild(const WideString& symbol, const WideString& instance) = 0;
  virtual ITextFlowNode* AddBitmapInstanceChild(const WideString& bitmap, const WideString& instance) = 0;

  virtual void WriteStart(IZDLHandler& handler) = 0;
  virtual void WriteEnd(IZDLHandler& handler) = 0;
  virtual void WriteMarkupStart(IXMLOutStream& writer) = 0;
  virtual void WriteMarkupEnd(IXMLOutStream& writer) = 0;
};

class TextFlowNode : public ITextFlowNode {
 public:
  ~TextFlowNode() override;

  ITextFlowNode* GetParent() const override { return parent_; }
  ITextFlowNode* GetFirstChild() const override { return firstChild_.get(); }
  ITextFlowNode* GetNextSibling() const override { return nextSibling_.get(); }
  ITextFlowNode* AppendChild(TextFlowNodePtr node) override;
  ITextFlowNode* AppendSibling(TextFlowNodePtr node) override;
  void RemoveChildren() override { firstChild_.reset(); }
  void Write(IZDLHandler& handler) override;

  bool GetBoolValue(const WideString&, bool&) const override { return false; }
  bool GetNumberValue(const WideString&, double&) const override { return false; }
  bool GetStringValue(const WideString&, WideString&) const override { return false; }
  bool CopyValuesToPrivateAttributes(const tvlo::CTKPrivAttrs&) const override { return false; }
  void SetBoolValue(const WideString&, bool) override {}
  void SetNumberValue(const WideString&, double) override {}
  void SetStringValue(const WideString&, const WideString&) override {}

  ITextFlowNode* AddSimpleChild(TextFlowKind kind) override;
  ITextFlowNode* AddMatrixChild(const KXMatrix& matrix) override;
  ITextFlowNode* AddTLFFontChild(const KXString& family, const KXString& style, bool bold,
                                 bool italic) override;
  ITextFlowNode* AddTextAttributesChild(const TextAttributes& attributes) override;
  ITextFlowNode* AddTextDataChild(const WideString& characters) override;
  ITextFlowNode* AddChild(TextFlowNodePtr node) override { return AppendChild(std::move(node)); }
  ITextFlowNode* AddSpanChild(std::int32_t index) override;
  ITextFlowNode* AddParagraphChild() override;
  ITextFlowNode* AddImageChild(std::int32_t index) override;
  ITextFlowNode* AddHyperlinkChild(std::int32_t index) override;
  ITextFlowNode* AddTCYChild(std::int32_t index) override;
  ITextFlowNode* AddDivChild() override;
  ITextFlowNode* AddBreakChild() override;
  ITextFlowNode* AddMarkupElementChild(const KXString& name, std::uint32_t link, std::uint32_t uid) override;
  ITextFlowNode* AddSymbolInstanceChild(const WideString& symbol, const WideString& instance) override;
  ITextFlowNode* AddBitmapInstanceChild(const WideString& bitmap, const WideString& instance) override;

  void WriteStart(IZDLHandler&) override {}
  void WriteEnd(IZDLHandler&) override {}
  void WriteMarkupStart(IXMLOutStream&) override {}
  void WriteMarkupEnd(IXMLOutStream&) override {}

  // Writes this node and its following siblings as markup, each with its subtree.
  void WriteMarkupTree(IXMLOutStream& writer);

 protected:
  explicit TextFlowNode(ITextFlowNode* parent) : parent_(parent) {}
  // Links `node` so that `index` children precede it (-1 or too few: last).
  ITextFlowNode* InsertChildAt(TextFlowNodePtr node, std::int32_t index);

 private:
  template <class Node, class... A>
  ITextFlowNode* Append(A&&... args);
  template <class Node>
  ITextFlowNode* Insert(std::int32_t index);

  ITextFlowNode* parent_;
  TextFlowNodePtr firstChild_;
  TextFlowNodePtr nextSibling_;
};

// A node whose attributes are a map from name to value, written in ascending name order.
class TextFlowNodeWithValues : public TextFlowNode {
 public:
  bool GetBoolValue(const WideString& name, bool& value) const override;
  bool GetNumberValue(const WideString& name, double& value) const override;
  bool GetStringValue(const WideString& name, WideString& value) const override;
  bool CopyValuesToPrivateAttributes(const tvlo::CTKPrivAttrs& attributes) const override;
  void SetBoolValue(const WideString& name, bool value) override;
  void SetNumberValue(const WideString& name, double value) override;
  void SetStringValue(const WideString& name, const WideString& value) override;
  // Appends one attribute per value; false when there is none.
  bool GetMarkupAttributes(IXMLOutStream::AttributeList& attributes) const;

 protected:
  using TextFlowNode::TextFlowNode;
  const TextFlowValue* Find(const WideString& name, std::uint32_t kind) const;

 private:
  std::map<WideString, TextFlowValue> values_;
};

// The root of a TLF text element's markup: "tlfTextObject" holding "TextFlow".
class TextFlowTextFlowNode : public TextFlowNodeWithValues {
 public:
  TextFlowTextFlowNode(ITextFlowNode* parent, WideString blockProgression, WideString direction)
      : TextFlowNodeWithValues(parent),
        blockProgression_(std::move(blockProgression)),
        direction_(std::move(direction)) {}
  TextFlowKind GetKind() const override { return TextFlowKind::kTextFlow; }
  // Writes the markup of this node's subtree into one text block. Throws when the markup cannot be
  // made or handed over, so that no story goes missing unnoticed.
  void WriteStart(IZDLHandler& handler) override;
  void WriteMarkupStart(IXMLOutStream& writer) override;
  void WriteMarkupEnd(IXMLOutStream& writer) override;
  // The markup of the subtree as UTF-8; false when no writer could be had.
  bool MakeMarkup(std::string& markup);

 private:
  WideString blockProgression_;  // "rl" or "tb"
  WideString direction_;         // "rtl" or "ltr"
};

// The root creators: a node without parent, or null when it cannot be had.
void CreateStaticTextFlowNode(TextFlowNodePtr& out, double horizontalOrigin, double verticalOrigin,
                              std::uint32_t orientation, bool flag);
void CreateTLFTextFlowNode(TextFlowNodePtr& out, const KXString& identifier, double width, double height);
void CreateTextFlowTextFlowNode(TextFlowNodePtr& out, const WideString& blockProgression,
                                const WideString& direction);

// The namespace of TLF markup.
WideString TLFNamespaceURI();

}  // namespace lumapage::zdl::text
