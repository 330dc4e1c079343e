/*
 * Turns a parsed XML document into a flat list of elements that a client queries by number through
 * the suite's table. MakeXmlTree parses the text, flattens the nodes and registers the tree, whose
 * address is the client's handle. The queries look the handle up first, then let the gate fail
 * them, then check the element number. The tree stays until the client releases it.
 */
#include "xml_tree.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "replay.h"
#include "suites.h"
#include "tervalo/suites.h"

namespace tervalo {
namespace {

// Elements stand in document order, each parent before its children. For a root with children b
// and d, where b holds c, the order is root, b, c, d and the child counts are 2, 1, 0, 0. No links
// are stored: an element's first child, if it has one, is the next in the list.
struct Tree : Counted {
  struct Element {
    std::vector<std::pair<std::string, std::string>> pairs;  // ("#name", the name) first
    std::uint32_t children = 0;
  };
  std::vector<Element> elements;
};

Registry<Tree>& Trees() {
  static Registry<Tree> trees;
  return trees;
}

void Flatten(const XmlNode& node, Tree& tree) {
  // This reference is used only before the recursion, because adding the children may move the
  // vector's elements.
  Tree::Element& element = tree.elements.emplace_back();
  element.pairs.emplace_back("#name", node.name);
  // The attributes come from a map, so they follow in order of name and not as they stood in the
  // document.
  for (const auto& attribute : node.attributes) element.pairs.push_back(attribute);
  element.children = static_cast<std::uint32_t>(node.children.size());
  for (const XmlNode& child : node.children) Flatten(child, tree);
}

Tree* TreeOf(void* handle) { return Trees().Has(handle) ? static_cast<Tree*>(handle) : nullptr; }

TervaloError* NoTree() { return Failure(Fault::kBadArgument, "not an XML tree"); }
TervaloError* NoElement(std::uint64_t element) {
  return Failure(Fault::kNotFound, "the tree has no element " + std::to_string(element));
}

TervaloError* Release(void* handle) {
  Gate gate(kTervaloXmlTreeSuite, kTervaloReleaseTree);
  Tree* tree = TreeOf(handle);
  // The tree goes even when a failure is planned, and an unknown handle is no error. It leaves the
  // registry before it is deleted, so the registry holds no dead pointer.
  if (tree) {
    Trees().Remove(tree);
    delete tree;
  }
  return gate.failure() ? gate.failure() : gate.Answer(nullptr);
}

TervaloError* Size(void* handle, std::uint32_t* count) {
  Gate gate(kTervaloXmlTreeSuite, kTervaloTreeSize);
  Tree* tree = TreeOf(handle);
  if (!tree) return NoTree();
  if (gate.failure()) return gate.failure();
  *count = static_cast<std::uint32_t>(tree->elements.size());
  return gate.Answer(nullptr);
}

// Pairs of `element` from `first` on, at most `most` of them (0: all).
TervaloError* Pairs(void* handle, std::uint64_t element, std::uint64_t first, std::uint64_t most,
                    std::uint32_t* count, void* context, TervaloPairProc pair) {
  Gate gate(kTervaloXmlTreeSuite, kTervaloTreePairs);
  Tree* tree = TreeOf(handle);
  if (!tree) return NoTree();
  if (gate.failure()) return gate.failure();
  if (element >= tree->elements.size()) return NoElement(element);
  const auto& pairs = tree->elements[element].pairs;
  std::uint32_t called = 0;
  // Pair 0 is the name, so a first of 1 starts at the attributes. With 4 pairs, first 1 and most
  // 2, pairs 1 and 2 are passed and the count is 2. A first past the end gives 0, and without a
  // callback the pairs are only counted.
  for (std::uint64_t i = first; i < pairs.size() && (most == 0 || called < most); ++i, ++called)
    if (pair) pair(context, pairs[i].first.c_str(), pairs[i].second.c_str());
  *count = called;
  return gate.Answer(nullptr);
}

// Entry names the table place for the gate and Measure picks the value, so the two queries below
// share their checks.
template <int Entry, std::uint32_t (*Measure)(const Tree::Element&)>
TervaloError* ElementValue(void* handle, std::uint64_t element, std::uint32_t* value) {
  Gate gate(kTervaloXmlTreeSuite, Entry);
  Tree* tree = TreeOf(handle);
  if (!tree) return NoTree();
  if (gate.failure()) return gate.failure();
  if (element >= tree->elements.size()) return NoElement(element);
  *value = Measure(tree->elements[element]);
  return gate.Answer(nullptr);
}
std::uint32_t HasChildren(const Tree::Element& element) { return element.children ? 1 : 0; }
std::uint32_t ChildCount(const Tree::Element& element) { return element.children; }

// Null when element `a` exists.
TervaloError* Check(void* handle, std::uint64_t a, std::uint64_t, std::uint64_t) {
  Gate gate(kTervaloXmlTreeSuite, kTervaloTreeCheck);
  Tree* tree = TreeOf(handle);
  if (!tree) return NoTree();
  if (gate.failure()) return gate.failure();
  return gate.Answer(a < tree->elements.size() ? nullptr : NoElement(a));
}

}  // namespace

TervaloError* MakeXmlTree(std::string_view text, void** handle) {
  XmlNode root;
  // On a parse error no tree has been made and the handle is not set.
  if (TervaloError* error = ParseXml(text, root)) return error;
  auto* tree = new Tree;
  std::size_t count = 0;
  // A std::function, because a lambda cannot call itself by its own name.
  std::function<void(const XmlNode&)> countNodes = [&](const XmlNode& node) {
    ++count;
    for (const XmlNode& child : node.children) countNodes(child);
  };
  countNodes(root);
  // The exact count is reserved up front, so Flatten fills the list without moving it.
  tree->elements.reserve(count);
  Flatten(root, *tree);
  // Registered last, so that only a complete tree can be found by its handle.
  Trees().Add(tree);
  *handle = tree;
  return nullptr;
}

void FillXmlTreeSuite(std::uint64_t* table) {
  table[kTervaloReleaseTree] = ProcedureWord(&Release);
  table[kTervaloTreeSize] = ProcedureWord(&Size);
  table[kTervaloTreePairs] = ProcedureWord(&Pairs);
  // The entry in the template argument must be the same as the index, or the gate would answer for
  // another place in the table.
  table[kTervaloTreeHasChildren] = ProcedureWord(&ElementValue<kTervaloTreeHasChildren, &HasChildren>);
  table[kTervaloTreeChildCount] = ProcedureWord(&ElementValue<kTervaloTreeChildCount, &ChildCount>);
  table[kTervaloTreeCheck] = ProcedureWord(&Check);
}

}  // namespace tervalo
