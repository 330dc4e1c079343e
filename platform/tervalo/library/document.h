#pragma once
// One document as it is written: events become XML elements, and the nesting is checked as they come.

#include <string>
#include <vector>

#include "arguments.h"
#include "common.h"

namespace tervalo {

class Document {
 public:
  // A main document runs from Document (or Document2) to its end, a symbol document from
  // SymbolItem (or SymbolItem2); a free document only nests.
  enum class Rule { kMain, kSymbol, kFree };

  Document(Rule rule, std::string root, Attributes rootAttributes);

  TervaloError* Start(const char* element, Attributes attributes);
  // An end carries its start's leading arguments (EndProperty its number), nothing else.
  TervaloError* End(const char* element, const Attributes& attributes);
  TervaloError* Leaf(const char* element, const Attributes& attributes);

  // Null when every element is closed and the document holds what its rule asks.
  TervaloError* CheckComplete() const;
  std::string Text() const;
  void Clear();

 private:
  struct Open {
    std::string element;
    Attributes attributes;
  };
  TervaloError* Admit(const char* element, bool start);
  void Indent();
  void AppendTag(const char* element, const Attributes& attributes);

  Rule rule_;
  std::string root_;
  Attributes rootAttributes_;
  std::string body_;
  std::vector<Open> open_;
  bool ended_ = false;
};

}  // namespace tervalo
