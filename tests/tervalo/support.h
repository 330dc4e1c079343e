/*
 * Turns the arguments of any operation into text, so that a test can compare what it sent with
 * what arrived. Samples makes parameter values from a seed, and FlatText runs them through the
 * binding's codec and describes each flat value. The same text comes from Recorder, which stands
 * behind an event callback table, and from the FlatEntry functions, which fill a suite and see the
 * flat call directly. A recording suite needs the address of a FlatLog as its writer handle, and
 * the pointers that Samples returns last no longer than the Samples object.
 */
#pragma once
// What the binding's tests share: a text form of flat arguments, handlers that record what reaches
// them, suites that record the flat calls they get, and distinct sample values for every kind.

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "codec.h"
#include "lumapage/tervalo/handlers.h"
#include "tervalo/operations.h"
#include "writer_handlers.h"

namespace tvlo::testing {

namespace w = ::tervalo::wire;

// Gives the shortest text that reads back as the same double, so 150.0 becomes 150 and the tests
// can write their literals that way.
inline std::string Number(double value) {
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}
// A null string reads as null and an empty one as nothing, so the two can be told apart.
inline std::string Describe(const char* text) { return text ? text : "null"; }
inline std::string Describe(std::uint32_t value) { return std::to_string(value); }
inline std::string Describe(std::uint16_t value) { return std::to_string(value); }
inline std::string Describe(std::uint64_t value) { return std::to_string(value); }
inline std::string Describe(const TervaloValueRecord* record) {
  // A value with text shows both, as in 0.5/half, so losing either one makes the comparison fail.
  if (!record) return "null";
  return Number(record->value) + (record->text ? std::string("/") + record->text : "");
}
// A matrix of sixteen unset values reads as none, which is what a reader makes of a null one.
inline std::string Describe(const double* values) {
  if (!values || std::all_of(values, values + 16, [](double v) { return std::isnan(v); })) return "null";
  std::string text = "m";
  for (int i = 0; i < 16; ++i) text += (i ? "," : "") + Number(values[i]);
  return text;
}
// The star keeps a pointer to 2 apart from a plain 2. The target is read at once, so a later
// change to it does not alter the record.
inline std::string Describe(const std::uint32_t* pointer) {
  return pointer ? "*" + std::to_string(*pointer) : "null";
}
// The handle is printed as a decimal address and not followed, because Samples makes up handles
// that point at nothing.
inline std::string Describe(TervaloPrivAttrs* handle) {
  return handle ? "h" + std::to_string(reinterpret_cast<std::uintptr_t>(handle)) : "null";
}

// The flat arguments of a row's operation, in text.
template <class Row, class... P>
std::vector<std::string> FlatText(const P&... params) {
  // The flattened values are kept in a local so that they outlive the conversion to text. The
  // braces then convert them from left to right, which keeps the argument order.
  auto stored = codec::Flatten<Row>(params...);
  return std::apply([](auto&... value) { return std::vector<std::string>{Describe(codec::Pass(value))...}; },
                    stored);
}

// Equality compares the name and the arguments; the stream operator lets a failed expectation
// print the call in readable form.
struct Call {
  std::string operation;
  std::vector<std::string> arguments;
  bool operator==(const Call&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const Call& call) {
    out << call.operation << "(";
    for (std::size_t i = 0; i < call.arguments.size(); ++i) out << (i ? ", " : "") << call.arguments[i];
    return out << ")";
  }
};

// Records every operation with its flat arguments; answers `result`, or throws it when asked to.
template <class Base>
class Recorder : public Base {
 public:
  std::vector<Call> calls;
  xkxb::KXBError* result = nullptr;
  // Throws the result pointer itself, which a test uses to check that the same record comes back
  // out.
  bool throwResult = false;
  // Throws an exception that carries no record; it wins over throwResult when both are set.
  bool throwOther = false;

 protected:
  template <class Row, class... P>
  xkxb::KXBError* Record(const P&... params) {
    // The call is recorded before anything is thrown, so a handler that fails at its first event
    // still shows one call.
    calls.push_back({Row::kName, FlatText<Row>(params...)});
    if (throwOther) throw std::runtime_error("handler failed");
    if (throwResult) throw result;
    return result;
  }
};

// The recorders' operations are defined once, in recorders.cpp: every test that includes this
// header would otherwise instantiate all of them again.
#define TVLO_DECLARE_RECORD(ns, Name, params) \
  ::xkxb::KXBError* Name(TVLO_PARAMS(::tervalo::wire::ns::Name, params)) override;
#define TVLO_DECLARE_RECORD_ZDL_BOTH(Name, e1, e2, form, params, layout) \
  TVLO_DECLARE_RECORD(zdl, Name, params)
#define TVLO_DECLARE_RECORD_ZDL_ONLY(Name, e1, form, params, layout) TVLO_DECLARE_RECORD(zdl, Name, params)
#define TVLO_DECLARE_RECORD_TLF(Name, entry, form, params, layout) TVLO_DECLARE_RECORD(tlf, Name, params)

class RecordingZDLHandler : public Recorder<IZDLHandler> {
 public:
  TERVALO_OPERATIONS(TVLO_DECLARE_RECORD_ZDL_BOTH, TVLO_DECLARE_RECORD_ZDL_ONLY, TVLO_IGNORE_ROW5,
                     TVLO_IGNORE_ROW4)
};
class RecordingTLFHandler : public Recorder<ITLFHandler> {
 public:
  TERVALO_TLF_OPERATIONS(TVLO_DECLARE_RECORD_TLF)
};

// A suite whose entries record (entry, flat arguments) and succeed.
struct FlatCall {
  int entry;
  std::vector<std::string> arguments;
};
using FlatLog = std::vector<FlatCall>;

// Left undefined, so a row whose flat arguments are not a w::List fails to compile instead of
// getting a wrong entry.
template <class Row, class Flat = typename Row::Flat>
struct FlatEntry;
template <class Row, class... A>
struct FlatEntry<Row, w::List<A...>> {
  // The table stores this address as a bare number, so the compiler cannot check the call. The
  // parameter types are taken from the row's list to match what the proxy passes.
  static TervaloError* Call(void* log, typename A::Type... args) {
    static_cast<FlatLog*>(log)->push_back({Row::kEntry, {Describe(args)...}});
    return nullptr;
  }
  static TervaloError* Second(void* log) {
    static_cast<FlatLog*>(log)->push_back({Row::kEntry + 1, {}});
    return nullptr;
  }
};
// Leaves the log alone, so that letting go of a writer does not show up among the recorded calls.
inline TervaloError* DropWriter(void*, std::uint64_t) { return nullptr; }

template <std::size_t N, class... Rows>
std::array<std::uint64_t, N> RecordingSuite(w::List<Rows...>) {
  // Entries without a row stay 0. The first word holds the number of words in the table, and local
  // rows are skipped because they have no entry to fill.
  std::array<std::uint64_t, N> table{};
  table[0] = N;
  table[2] = reinterpret_cast<std::uint64_t>(&DropWriter);
  auto put = [&]<class Row>(Row*) {
    if constexpr (Row::kForm != w::Form::kLocal) {
      table[Row::kEntry] = reinterpret_cast<std::uint64_t>(&FlatEntry<Row>::Call);
      if constexpr (Row::kForm == w::Form::kPair)
        table[Row::kEntry + 1] = reinterpret_cast<std::uint64_t>(&FlatEntry<Row>::Second);
    }
  };
  (put(static_cast<Rows*>(nullptr)), ...);
  return table;
}

// Distinct values for every kind; a pool keeps them alive for the test.
class Samples {
 public:
  // Plain kinds come back by value and the others as pointers into the pool. The result type has
  // to match the operation's parameter, hence the casts to pointers to const.
  template <class Kind>
  auto Param(int seed) {
    using P = detail::ParamType<Kind>;
    if constexpr (std::is_same_v<Kind, w::Text>) {
      return Text(seed);
    } else if constexpr (std::is_same_v<Kind, w::U32>) {
      return P(seed * 7 + 1);
    } else if constexpr (std::is_same_v<Kind, w::Word>) {
      // The factor makes this 64-bit arithmetic, and large seeds go beyond 32 bits: row seed 68
      // gives its first parameter seed 4352 and the word 4352013061, so a cut to 32 bits would
      // show.
      return P(seed * 1000003ull + 5);
    } else if constexpr (std::is_same_v<Kind, w::Bool>) {
      return seed % 2 == 1;
    } else if constexpr (std::is_same_v<Kind, w::Matrix3D>) {
      auto& matrix = Keep<CTVMatrix3D>();
      // Steps of a quarter make the sixteen cells differ: seed 2 gives 2, 2.25 and so on up to
      // 5.75.
      for (int i = 0; i < 16; ++i) matrix.Values()[i] = seed + i / 4.0;
      return static_cast<const CTVMatrix3D*>(&matrix);
    } else if constexpr (std::is_same_v<Kind, w::PrivAttrs> || std::is_same_v<Kind, w::TlfPrivAttrs>) {
      // The handle is an invented address that differs for each seed: seed 1 gives 0x1010, which
      // is described as h4112.
      attrs_.emplace_back(reinterpret_cast<TervaloPrivAttrs*>(std::uintptr_t(0x1000 + 16 * seed)));
      return static_cast<const CTKPrivAttrs*>(&attrs_.back());
    } else if constexpr (std::is_same_v<Kind, w::U32At>) {
      return static_cast<const std::uint32_t*>(&(Keep<std::uint32_t>() = seed + 3));
    } else if constexpr (std::is_same_v<Kind, w::U32Pointer>) {
      return static_cast<const std::uint32_t*>(&(Keep<std::uint32_t>() = seed + 11));
    } else if constexpr (std::is_same_v<Kind, w::PairAt>) {
      return static_cast<const U32Pair*>(&(Keep<U32Pair>() = {std::uint32_t(seed), std::uint32_t(seed + 1)}));
    } else if constexpr (std::is_same_v<Kind, w::SixAt>) {
      auto& six = Keep<U32Six>();
      for (int i = 0; i < 6; ++i) six[i] = seed + i;
      return static_cast<const U32Six*>(&six);
    } else if constexpr (std::is_same_v<Kind, w::SevenReals>) {
      auto& seven = Keep<std::array<CTVReal, 7>>();
      for (int i = 0; i < 7; ++i) seven[i] = CTVReal(seed + i + 0.5, Text(seed + i));
      return static_cast<const CTVReal*>(seven.data());
    } else {
      auto& field = Keep<detail::FieldType<Kind>>();
      Fill<Kind>(field, field, seed);
      return static_cast<P>(&field);
    }
  }

  template <class Row>
  auto Params(int seed) {
    // Each parameter gets its own seed: row seed 2 uses 128, 129 and so on, and row seed 3 starts
    // at 192, so rows do not overlap while they have at most 64 parameters.
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return std::tuple<detail::ParamOf<Row, int(I)>...>{
          Param<w::At<typename Row::Params, I>>(seed * 64 + int(I))...};
    }
    (std::make_index_sequence<Row::Params::kSize>{});
  }

  const char* Text(int seed) { return texts_.emplace_back("t" + std::to_string(seed)).c_str(); }

 private:
  template <class T>
  T& Keep() {
    // A shared_ptr<void> remembers how to destroy the object it was made with, so one pool can
    // hold objects of different types.
    return *static_cast<T*>(kept_.emplace_back(std::make_shared<T>()).get());
  }

  // Exact kinds are tried first, then kinds recognised by a member they have, and last the
  // structures, which are filled field by field. A kind that fits no branch leaves its field at
  // the default.
  template <class Kind, class G, class T>
  void Fill(G& group, T& field, int seed) {
    if constexpr (std::is_same_v<Kind, w::Text> || std::is_same_v<Kind, w::TextOrDefault>) {
      field = Text(seed);
    } else if constexpr (std::is_same_v<Kind, w::U32> || std::is_same_v<Kind, w::Word>) {
      field = seed * 3 + 2;
    } else if constexpr (std::is_same_v<Kind, w::Bool>) {
      field = seed % 2 == 1;
    } else if constexpr (std::is_same_v<Kind, w::Real>) {
      field = CTVReal(seed + 0.125, Text(seed));
    } else if constexpr (std::is_same_v<Kind, w::Color>) {
      // The remainders keep the three components below 200.
      field = CTVColor(seed % 200, (seed + 1) % 200, (seed + 2) % 200);
    } else if constexpr (std::is_same_v<Kind, w::Percent>) {
      field = CTLFDoublePercentUnion(seed + 0.5, seed % 2 == 1);
    } else if constexpr (requires {
                           Kind::kFlagField;
                         }) {  // the value of a percentage whose flag is elsewhere
      field.value = CTVReal(seed + 0.75, Text(seed));
    } else if constexpr (requires { Kind::kPercentField; }) {
      field = seed + 1;  // not 0, so its percentage comes back plain
    } else if constexpr (requires { typename Kind::Descriptor; }) {
      [&]<std::size_t... I>(std::index_sequence<I...>) {
        (Fill<codec::KindOfField<T, int(I) + 1>>(field, FieldOf<int(I) + 1>(field), seed * 50 + int(I)), ...);
      }
      (std::make_index_sequence<w::AllFields<typename Kind::Descriptor>::kSize>{});
    }
    (void)group;
  }

  // Adding to the end of a deque leaves existing elements where they are, so pointers handed out
  // earlier stay valid. A vector would move its strings as it grows, and the text of short ones
  // with them.
  std::deque<std::string> texts_;
  std::deque<std::shared_ptr<void>> kept_;
  std::deque<CTKPrivAttrs> attrs_;
};

}  // namespace tvlo::testing
