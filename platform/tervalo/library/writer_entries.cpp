// The entries of the three writer suites, one for each row of the operation lists: each checks the
// writer, turns its flat arguments into attributes and hands the event to the writer's document.

#include <cstdint>
#include <tuple>

#include "arguments.h"
#include "suites.h"
#include "tervalo/operations.h"
#include "tervalo/suites.h"
#include "writer.h"

namespace tervalo {
namespace {

// Gives null both for a handle that is not registered and for a writer whose vocabulary lacks this
// suite. The registry is asked before the cast, as the handle comes from the client as a bare
// pointer.
template <std::uint32_t Suite>
Writer* WriterOf(void* handle) {
  if (!Writers().Has(handle)) return nullptr;
  auto* writer = static_cast<Writer*>(handle);
  return writer->Accepts(Suite) ? writer : nullptr;
}

// Turns the flat arguments of one row into attributes. A row of sized text must have exactly two
// arguments, text and length, or the binding below does not compile; the length both bounds the
// text and is added after it as a value of its own.
template <class Row, class... A>
Attributes Format(const typename A::Type&... args) {
  if constexpr (Row::kForm == wire::Form::kSizedText) {
    Attributes attributes;
    ArgumentWriter writer(attributes);
    auto [text, length] = std::tie(args...);
    writer.AddSized(text, length);
    writer.Add(length);
    return attributes;
  } else {
    return WriteArguments<A...>(args...);
  }
}

template <std::uint32_t Suite, class Row, class Flat = typename Row::Flat>
struct EventEntry;
// Unpacks the row's list of flat types into real parameters, so that Call is a plain function with
// exactly the signature of its table entry.
template <std::uint32_t Suite, class Row, class... A>
struct EventEntry<Suite, Row, wire::List<A...>> {
  static TervaloError* Call(void* handle, typename A::Type... args) {
    Gate gate(Suite, Row::kEntry);
    Writer* writer = WriterOf<Suite>(handle);
    if (!writer)
      return Failure(Fault::kBadArgument, std::string("not a writer of this suite: ") + Row::kName);
    // A planned failure is kept like a real one, so the writer's later events and its finish
    // answer it too.
    if (gate.failure()) return writer->Keep(gate.failure());
    // The first entry of a pair is a start whatever its name says; for other forms the name
    // decides, at compile time.
    constexpr wire::EventKind kKind =
        Row::kForm == wire::Form::kPair ? wire::EventKind::kStart : wire::KindOfName(Row::kName);
    return gate.Answer(writer->Event(kKind, wire::ElementOfName(Row::kName), Format<Row, A...>(args...)));
  }
};

// The end entry of a pair, which sits right after the start entry in the table. It takes no
// arguments besides the handle, so the event carries no attributes.
template <std::uint32_t Suite, class Row>
TervaloError* SecondOfPair(void* handle) {
  Gate gate(Suite, Row::kEntry + 1);
  Writer* writer = WriterOf<Suite>(handle);
  if (!writer) return Failure(Fault::kBadArgument, std::string("not a writer of this suite: ") + Row::kName);
  if (gate.failure()) return writer->Keep(gate.failure());
  return gate.Answer(writer->Event(wire::EventKind::kEnd, Row::kName, {}));
}

// Drops one reference; the writer goes with the last.
template <std::uint32_t Suite>
TervaloError* ReleaseWriter(void* handle, std::uint64_t) {
  Gate gate(Suite, kTervaloReleaseWriter);
  // The reference is dropped even when the gate plans a failure, so a client that sees an error
  // has still given up its share. Null and unknown handles are ignored without an error.
  if (handle && Writers().Has(handle)) Writer::DropReference(static_cast<Writer*>(handle));
  return gate.failure() ? gate.failure() : gate.Answer(nullptr);
}

template <std::uint32_t Suite, class Row>
void Put(std::uint64_t* table) {
  // A kLocal row gets no procedure, and its place in the table stays as the caller left it. A pair
  // fills two places: a row with entry 5 sets words 5 and 6.
  if constexpr (Row::kForm != wire::Form::kLocal) {
    table[Row::kEntry] = ProcedureWord(&EventEntry<Suite, Row>::Call);
    if constexpr (Row::kForm == wire::Form::kPair)
      table[Row::kEntry + 1] = ProcedureWord(&SecondOfPair<Suite, Row>);
  }
}
// The list is passed only so that its row types can be deduced; the fold then calls Put for each
// row in list order.
template <std::uint32_t Suite, class... Rows>
void Fill(std::uint64_t* table, wire::List<Rows...>) {
  (Put<Suite, Rows>(table), ...);
  table[kTervaloReleaseWriter] = ProcedureWord(&ReleaseWriter<Suite>);
}

}  // namespace

void FillZDLWriterSuite(std::uint64_t* table) { Fill<kTervaloZDLWriterSuite>(table, wire::ZDLRows{}); }
void FillTLFWriterSuite(std::uint64_t* table) { Fill<kTervaloTLFWriterSuite>(table, wire::TLFRows{}); }
void FillJSXWriterSuite(std::uint64_t* table) { Fill<kTervaloJSXWriterSuite>(table, wire::JSXRows{}); }

}  // namespace tervalo
