/*
 * Reads a multi-state object by awaiting its states one after another, then fixes their order and
 * brings the active one to the front of the object's children.
 */
#include <set>

#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {

NestedRead<void> DocumentReader::ReadStates(Fields& fields, const UIDRef& object) {
  const JSONElements states = fields.Array("states");
  if (states.empty()) Fail(fields.At("states"), "a multi-state object has at least one state");
  std::vector<UID> order;
  std::set<std::string> names;
  for (std::size_t i = 0; i < states.size(); ++i) {
    Fields state(states[i], Index(fields.At("states"), i));
    const std::string name = state.Text("name");
    // Names must be unique, since "active" picks a state by name alone.
    if (!names.insert(name).second) Fail(state.At("name"), fmt::format("\"{}\" is given twice", name));
    order.push_back(
        co_await ReadState(state.Need("items"), state.At("items"), object.uid, KXString::FromUTF8(name)));
  }
  Query<IMultiStateObject>(object)->SetStateOrder(order);
  if (const JSONValue* active = fields.Find("active")) {
    const std::string name = Fields::AsText(*active, fields.At("active"));
    // Checked against the names just read, so the loop below finds its state. With states a, b and
    // c and "active" c, c moves to child index 0 while the state order stays a, b, c.
    if (!names.contains(name)) Fail(fields.At("active"), fmt::format("no state is named \"{}\"", name));
    for (UID state : order)
      if (Query<IStateName>(UIDRef{db_, state})->GetStateName() == KXString::FromUTF8(name))
        Query<IHierarchy>(object)->MoveChild(Query<IHierarchy>(object)->GetChildIndex(state), 0);
  }
}

}  // namespace host::loader
