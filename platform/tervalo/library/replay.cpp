#include "replay.h"

#include <expat.h>

#include <functional>
#include <memory>

#include "arguments.h"
#include "tervalo/operations.h"

namespace tervalo {
namespace {

constexpr std::size_t kDeepest = 512;

struct ParseState {
  std::vector<XmlNode*> open;
  XmlNode* root;
  bool tooDeep = false;
  XML_Parser parser;
};

void OnStart(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* state = static_cast<ParseState*>(data);
  if (state->open.size() >= kDeepest) {
    state->tooDeep = true;
    XML_StopParser(state->parser, XML_FALSE);
    return;
  }
  XmlNode* node = state->open.empty() ? state->root : &state->open.back()->children.emplace_back();
  node->name = name;
  for (const XML_Char** a = attributes; *a; a += 2) node->attributes[a[0]] = a[1];
  state->open.push_back(node);
}
void OnEnd(void* data, const XML_Char*) { static_cast<ParseState*>(data)->open.pop_back(); }

using RowCall = TervaloError* (*)(ArgumentReader&, const EventTable&);
struct ElementRows {
  RowCall start = nullptr;
  RowCall end = nullptr;
  const char* row = nullptr;
};
using Catalogue = std::map<std::string, ElementRows, std::less<>>;

template <class Row>
TervaloError* CallRow(ArgumentReader& reader, const EventTable& target) {
  auto args = ReadArguments(reader, typename Row::Flat{});
  if (!reader.ok())
    return Failure(Fault::kDamaged,
                   std::string("damaged document: ") + reader.problem() + " of " + Row::kName);
  auto entry = Row::kEntry < target.table[0]
                   ? ProcedureAt<wire::EntryFn<typename Row::Flat>>(target.table, Row::kEntry)
                   : nullptr;
  if (!entry) return nullptr;  // the reader takes no such event
  return std::apply([&](auto... values) { return entry(target.context, values...); }, args);
}
template <class Row>
TervaloError* CallSecondOfPair(ArgumentReader&, const EventTable& target) {
  constexpr int kSecond = Row::kEntry + 1;
  auto end = kSecond < int(target.table[0]) ? ProcedureAt<wire::PairEndFn>(target.table, kSecond) : nullptr;
  return end ? end(target.context) : nullptr;
}

template <class Row>
void Enter(Catalogue& catalogue) {
  if constexpr (Row::kForm != wire::Form::kLocal) {
    ElementRows& rows = catalogue[wire::ElementOfName(Row::kName)];
    rows.row = Row::kName;
    if constexpr (Row::kForm == wire::Form::kPair) {
      rows.start = &CallRow<Row>;
      rows.end = &CallSecondOfPair<Row>;
    } else if constexpr (wire::KindOfName(Row::kName) == wire::EventKind::kEnd) {
      rows.end = &CallRow<Row>;
    } else {
      rows.start = &CallRow<Row>;
    }
  }
}
template <class... Rows>
Catalogue Make(wire::List<Rows...>) {
  Catalogue catalogue;
  (Enter<Rows>(catalogue), ...);
  return catalogue;
}

const Catalogue& ZDLCatalogue() {
  static const Catalogue catalogue = Make(wire::ZDLRows{});
  return catalogue;
}
const Catalogue& TLFCatalogue() {
  static const Catalogue catalogue = Make(wire::TLFRows{});
  return catalogue;
}

TervaloError* ReplayChildren(const XmlNode& node, const EventTable& zdl, const EventTable& tlf) {
  for (const XmlNode& child : node.children) {
    const ElementRows* rows = nullptr;
    const EventTable* target = nullptr;
    if (zdl.table) {
      auto found = ZDLCatalogue().find(child.name);
      if (found != ZDLCatalogue().end()) rows = &found->second, target = &zdl;
    }
    if (!rows && tlf.table) {
      auto found = TLFCatalogue().find(child.name);
      if (found != TLFCatalogue().end()) rows = &found->second, target = &tlf;
    }
    if (!rows || !rows->start)
      return Failure(Fault::kDamaged, "damaged document: unknown element " + child.name);
    if (!rows->end && !child.children.empty())
      return Failure(Fault::kDamaged, "damaged document: " + child.name + " holds elements");
    ArgumentReader reader(child.attributes);
    TervaloError* result = rows->start(reader, *target);
    if (IsFailure(result)) return result;
    if (!rows->end) continue;
    result = ReplayChildren(child, zdl, tlf);
    if (IsFailure(result)) return result;
    ArgumentReader endReader(child.attributes);
    result = rows->end(endReader, *target);
    if (IsFailure(result)) return result;
  }
  return nullptr;
}

}  // namespace

TervaloError* ParseXml(std::string_view text, XmlNode& root) {
  std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
      XML_ParserCreate("UTF-8"), &XML_ParserFree);
  if (!parser) return Failure(Fault::kInputOutput, "no memory for the XML parser");
  ParseState state{{}, &root, false, parser.get()};
  state.open.reserve(kDeepest);
  XML_SetUserData(parser.get(), &state);
  XML_SetElementHandler(parser.get(), &OnStart, &OnEnd);
  if (XML_Parse(parser.get(), text.data(), static_cast<int>(text.size()), XML_TRUE) != XML_STATUS_OK) {
    if (state.tooDeep) return Failure(Fault::kDamaged, "damaged document: elements nest too deep");
    return Failure(Fault::kDamaged, std::string("damaged document: ") +
                                        XML_ErrorString(XML_GetErrorCode(parser.get())) + " at line " +
                                        std::to_string(XML_GetCurrentLineNumber(parser.get())));
  }
  return nullptr;
}

TervaloError* Replay(std::string_view text, const char* rootName, EventTable zdl, EventTable tlf) {
  XmlNode root;
  if (TervaloError* error = ParseXml(text, root)) return error;
  if (root.name != rootName)
    return Failure(Fault::kDamaged, "damaged document: it is not a " + std::string(rootName) + " document");
  return ReplayChildren(root, zdl, tlf);
}

}  // namespace tervalo
