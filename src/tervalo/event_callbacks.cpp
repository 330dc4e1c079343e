// The tables of procedures that the library calls while it reads a document back: entry k receives
// the flat arguments of writer entry k, rebuilds the parameters and calls the handler's operation.
// No exception leaves a procedure.

#include <array>
#include <cstdint>
#include <tuple>

#include "binding_errors.h"
#include "codec.h"
#include "lumapage/tervalo/zdl_file.h"

namespace tvlo {
namespace {

namespace w = ::tervalo::wire;

template <class F>
TervaloError* Guarded(xkxb::KXBError& shared, F&& body) {
  try {
    xkxb::KXBError* result = body();
    return result ? result->ToC() : nullptr;
  } catch (xkxb::KXBError* thrown) {
    return thrown ? thrown->ToC() : nullptr;
  } catch (...) {
    return shared.Fill(4, 2, TERVALO_STATUS_FAILURE)->ToC();
  }
}

template <class C, class R, class... P>
C* ReceiverOf(R (C::*)(P...));

template <class Receiver>
xkxb::KXBError& SharedRecord() {
  if constexpr (std::is_same_v<Receiver, ITLFHandler>)
    return TLFBindingError();
  else
    return ZDLBindingError();
}

template <class Row, auto Method, class Flat = typename Row::Flat>
struct Callback;
template <class Row, auto Method, class... A>
struct Callback<Row, Method, w::List<A...>> {
  using Receiver = std::remove_pointer_t<decltype(ReceiverOf(Method))>;
  static TervaloError* Call(void* context, typename A::Type... args) {
    return Guarded(SharedRecord<Receiver>(), [&] {
      return codec::Rebuild<Row>(static_cast<Receiver*>(context), Method,
                                 std::tuple<typename A::Type...>(args...));
    });
  }
};

// The second entry of an element sent as two: the handler had the element with the first.
TervaloError* SecondOfPair(void*) { return nullptr; }

template <class Row, auto Method, std::size_t N>
void Put(std::array<std::uint64_t, N>& table) {
  table[Row::kEntry] = reinterpret_cast<std::uint64_t>(&Callback<Row, Method>::Call);
  if constexpr (Row::kForm == w::Form::kPair)
    table[Row::kEntry + 1] = reinterpret_cast<std::uint64_t>(&SecondOfPair);
}

#define TVLO_PUT_ZDL(Name, ...) Put<w::zdl::Name, &IZDLHandler::Name>(table);
#define TVLO_PUT_OLDER(Name, ...) Put<w::zdl::older::Name, &IZDLHandler::Name>(table);
#define TVLO_PUT_TLF(Name, ...) Put<w::tlf::Name, &ITLFHandler::Name>(table);
#define TVLO_PUT_NOTHING(...)

}  // namespace

const std::uint64_t* ZDLEventCallbackTable() {
  static const std::array<std::uint64_t, kTervaloZDLWriterWords> kTable = [] {
    std::array<std::uint64_t, kTervaloZDLWriterWords> table{};
    table[0] = kTervaloZDLWriterWords;
    TERVALO_OPERATIONS(TVLO_PUT_ZDL, TVLO_PUT_ZDL, TVLO_PUT_NOTHING, TVLO_PUT_OLDER)
    return table;
  }();
  return kTable.data();
}

const std::uint64_t* TLFEventCallbackTable() {
  static const std::array<std::uint64_t, kTervaloTLFWriterWords> kTable = [] {
    std::array<std::uint64_t, kTervaloTLFWriterWords> table{};
    table[0] = kTervaloTLFWriterWords;
    TERVALO_TLF_OPERATIONS(TVLO_PUT_TLF)
    return table;
  }();
  return kTable.data();
}

}  // namespace tvlo
