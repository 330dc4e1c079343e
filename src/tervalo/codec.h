/*
 * Works by walking compile-time lists. `LayoutCodec` picks a codec for each layout item of a row,
 * items delegate to `ParamCodec` or to a range of fields, and those end in `FieldCodec`. Encoding
 * concatenates small tuples; decoding uses offsets summed from the flat sizes to pick its
 * arguments out of one tuple. `Dispatch` and `Send` are the way out and `Rebuild` the way in. Both
 * keep their values on the stack, so the pointers they pass to those values hold only until the
 * call returns.
 */
#pragma once
// One codec for each kind of field and parameter, and the layout walker that uses them: a sender
// turns an operation's parameters into the flat arguments of its row, a receiver turns the flat
// arguments back into parameters. Both sides read the same row, so neither can drift.

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "library.h"
#include "lumapage/tervalo/handlers.h"

namespace tvlo::codec {

namespace w = ::tervalo::wire;

// ---- Flat values as a sender holds them: numbers as records in its own frame.
template <class A>
struct StoredT {
  using Type = typename A::Type;
};
// A record argument crosses as a pointer, so the sender needs a real record to point at; this
// stores one by value in its tuple.
template <>
struct StoredT<w::RecordArg> {
  using Type = TervaloValueRecord;
};
template <class A>
using Stored = typename StoredT<A>::Type;

// Accepts the argument list either as `w::List` or as `std::tuple`, and gives the same stored
// tuple for both.
template <class Flat>
struct StoredTupleT;
template <class... A>
struct StoredTupleT<w::List<A...>> {
  using Type = std::tuple<Stored<A>...>;
};
template <class... A>
struct StoredTupleT<std::tuple<A...>> {
  using Type = std::tuple<Stored<A>...>;
};

// The arguments with their own types and no record put in place of a pointer, which is the form
// `RealOf` reads from.
template <class Flat>
struct ArgTupleT;
template <class... A>
struct ArgTupleT<w::List<A...>> {
  using Type = std::tuple<typename A::Type...>;
};

// The tags are set here so that `RealOf` will accept the text. Only the text pointer is copied, so
// the text must outlive the record.
inline TervaloValueRecord RecordOf(const CTVReal& real) {
  TervaloValueRecord record{0.0, TERVALO_VALUE_TAG1, TERVALO_VALUE_TAG2, nullptr};
  record.value = real.GetValue();
  record.text = real.GetText();
  return record;
}
// The value always; the text only from a record whose two tags are right.
inline CTVReal RealOf(const TervaloValueRecord* record) {
  // A missing record gives a default number instead of a failure.
  if (!record) return {};
  bool tagged = record->tag1 == TERVALO_VALUE_TAG1 && record->tag2 == TERVALO_VALUE_TAG2;
  return {record->value, tagged ? record->text : nullptr};
}
inline std::uint32_t FlagOf(bool value) { return value ? 1u : 0u; }
// Stricter than a C test: only 1 is true, so 2 reads as false.
inline bool BoolOf(std::uint32_t value) { return value == 1; }

template <class T>
T Pass(T value) {
  return value;
}
// Chosen over the template for a stored record, since a non-template wins an equal match. It
// answers the record's address, so the argument must be an lvalue that outlives the call.
inline const TervaloValueRecord* Pass(const TervaloValueRecord& record) { return &record; }

// ---- Fields.
template <class Kind>
struct FieldCodec;

// Fields are numbered from 1 and the list from 0, hence `I - 1`.
template <class Class, int I>
using KindOfField = w::At<w::AllFields<typename GroupTraits<Class>::Wire>, I - 1>;

template <class Kind>
constexpr std::size_t kFlatSize = Kind::Flat::kSize;

// Each field gives a tuple of its flat arguments, and joining them in field order gives the wire
// order. With First = 3 and Last = 5 the sequence is 0, 1, 2 and the fields are 3, 4, 5.
template <class Class, int First, std::size_t... I>
auto EncodeFieldsImpl(const Class& group, std::index_sequence<I...>) {
  return std::tuple_cat(
      FieldCodec<KindOfField<Class, First + int(I)>>::Encode(group, FieldOf<First + int(I)>(group))...);
}
template <class Class, int First, int Last>
auto EncodeFields(const Class& group) {
  return EncodeFieldsImpl<Class, First>(group, std::make_index_sequence<Last - First + 1>{});
}

// Finds where each field's first flat argument lies, relative to the first field. A text, a color
// and a bool take 1, 3 and 1 arguments, so the offsets are 0, 1 and 4, and the extra last element
// holds the total, 5.
template <class Class, int First, int Count>
constexpr std::array<std::size_t, Count + 1> FieldOffsets() {
  std::array<std::size_t, Count + 1> offsets{};
  [&]<std::size_t... I>(std::index_sequence<I...>) {
    std::size_t running = 0;
    ((offsets[I] = running, running += kFlatSize<KindOfField<Class, First + int(I)>>), ...);
    offsets[Count] = running;
  }
  (std::make_index_sequence<Count>{});
  return offsets;
}

template <std::size_t Offset, class Class, int First, class Flat, std::size_t... I>
void DecodeFieldsImpl(Class& group, const Flat& flat, std::index_sequence<I...>) {
  // Computed at compile time because `std::get` needs a constant index. An empty range of fields
  // leaves it unused, hence the attribute.
  [[maybe_unused]] constexpr auto kOffsets = FieldOffsets<Class, First, int(sizeof...(I))>();
  (FieldCodec<KindOfField<Class, First + int(I)>>::template Decode<Offset + kOffsets[I]>(
       group, FieldOf<First + int(I)>(group), flat),
   ...);
}
template <std::size_t Offset, class Class, int First, int Last, class Flat>
void DecodeFields(Class& group, const Flat& flat) {
  DecodeFieldsImpl<Offset, Class, First>(group, flat, std::make_index_sequence<Last - First + 1>{});
}

template <>
struct FieldCodec<w::Text> {
  template <class G>
  static auto Encode(const G&, const char* value) {
    return std::tuple<const char*>{value};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, const char*& field, const Flat& flat) {
    // Copies the pointer, not the characters, so the field is good only while the sender's text
    // is.
    field = std::get<O>(flat);
  }
};
template <>
struct FieldCodec<w::TextOrDefault> : FieldCodec<w::Text> {
  // Hides the inherited `Decode`, while `Encode` still comes from the plain text codec and may
  // send null.
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, const char*& field, const Flat& flat) {
    if (const char* text = std::get<O>(flat)) field = text;  // else the group's default stays
  }
};
template <>
struct FieldCodec<w::U32> {
  template <class G>
  static auto Encode(const G&, std::uint32_t value) {
    return std::tuple<std::uint32_t>{value};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, std::uint32_t& field, const Flat& flat) {
    field = std::get<O>(flat);
  }
};
template <>
struct FieldCodec<w::Word> {
  template <class G>
  static auto Encode(const G&, std::uint64_t value) {
    return std::tuple<std::uint64_t>{value};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, std::uint64_t& field, const Flat& flat) {
    field = std::get<O>(flat);
  }
};
template <>
struct FieldCodec<w::Bool> {
  template <class G>
  static auto Encode(const G&, bool value) {
    return std::tuple<std::uint32_t>{FlagOf(value)};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, bool& field, const Flat& flat) {
    field = BoolOf(std::get<O>(flat));
  }
};
template <>
struct FieldCodec<w::Real> {
  template <class G>
  static auto Encode(const G&, const CTVReal& value) {
    return std::tuple<TervaloValueRecord>{RecordOf(value)};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, CTVReal& field, const Flat& flat) {
    field = RealOf(std::get<O>(flat));
  }
};
// Sent as stored; received masked to 8 bits a component.
template <>
struct FieldCodec<w::Color> {
  template <class G>
  static auto Encode(const G&, const CTVColor& value) {
    return std::tuple<std::uint16_t, std::uint16_t, std::uint16_t>{value.red, value.green, value.blue};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, CTVColor& field, const Flat& flat) {
    // A color takes three arguments in a row. The mask drops the high byte, so 0x1234 arrives as
    // 0x34.
    field.red = std::get<O>(flat) & 0xFF;
    field.green = std::get<O + 1>(flat) & 0xFF;
    field.blue = std::get<O + 2>(flat) & 0xFF;
  }
};
template <>
struct FieldCodec<w::Percent> {
  // Number and flag travel side by side as two arguments, the number first.
  template <class G>
  static auto Encode(const G&, const CTLFDoublePercentUnion& value) {
    return std::tuple<TervaloValueRecord, std::uint32_t>{RecordOf(value.value), FlagOf(value.percent)};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, CTLFDoublePercentUnion& field, const Flat& flat) {
    field.value = RealOf(std::get<O>(flat));
    field.percent = BoolOf(std::get<O + 1>(flat));
  }
};
// Sends the number alone and leaves `percent` untouched on receipt, so another field's codec has
// to carry the flag.
template <int F>
struct FieldCodec<w::PercentValue<F>> {
  template <class G>
  static auto Encode(const G&, const CTLFDoublePercentUnion& value) {
    return std::tuple<TervaloValueRecord>{RecordOf(value.value)};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, CTLFDoublePercentUnion& field, const Flat& flat) {
    field.value = RealOf(std::get<O>(flat));  // the flag came with field F
  }
};
// Packs a number and the percent flag of field F into one argument. The whole group is needed on
// both sides, because the flag lives in another field.
template <int F>
struct FieldCodec<w::U32OrPercentFlag<F>> {
  static constexpr std::uint32_t kMarker = w::U32OrPercentFlag<F>::kMarker;
  template <class G>
  static auto Encode(const G& group, std::uint32_t value) {
    // The marker goes out only for a zero value whose partner is a percentage. A value of 5
    // travels as 5 even if the flag is set, and then arrives with the flag false.
    bool marks = value == 0 && FieldOf<F>(group).percent;
    return std::tuple<std::uint32_t>{marks ? kMarker : value};
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G& group, std::uint32_t& field, const Flat& flat) {
    std::uint32_t value = std::get<O>(flat);
    // The flag is written in both cases, so a default of true in the group doesn't survive an
    // ordinary number.
    FieldOf<F>(group).percent = value == kMarker;
    field = value == kMarker ? 0 : value;
  }
};
// Takes no argument at all: the empty tuple vanishes when tuples are joined, so the fields after
// it close up.
template <class K>
struct FieldCodec<w::NotSent<K>> {
  template <class G, class T>
  static auto Encode(const G&, const T&) {
    return std::tuple<>{};
  }
  // The receiver's field keeps the value its group was built with. O may already be past the last
  // argument here, so nothing may be read.
  template <std::size_t O, class G, class T, class Flat>
  static void Decode(G&, T&, const Flat&) {}
};
// A group inside a group is laid out in place, all of its fields in order. Decoding passes O on as
// the base, so the inner offsets count from the group's first argument.
template <class D>
struct FieldCodec<w::Group<D>> {
  using Class = ClassOfT<D>;
  static constexpr int kCount = int(w::AllFields<D>::kSize);
  template <class G>
  static auto Encode(const G&, const Class& inner) {
    return EncodeFields<Class, 1, kCount>(inner);
  }
  template <std::size_t O, class G, class Flat>
  static void Decode(G&, Class& inner, const Flat& flat) {
    DecodeFields<O, Class, 1, kCount>(inner, flat);
  }
};

// ---- Parameters. Value kinds travel as their field codec says; kinds passed by pointer are the
// same field behind a pointer; the rest are parameters only.
template <class Kind>
struct ParamCodec {
  using Param = detail::ParamType<Kind>;
  using Local = detail::FieldType<Kind>;
  // Text is a pointer too, but it is itself the value sent, so it is kept out of the kinds that
  // are dereferenced.
  static constexpr bool kByPointer = std::is_pointer_v<Param> && !std::is_same_v<Param, const char*>;
  static auto Encode(Param value) {
    // Field codecs expect the enclosing group first. A value behind a pointer serves as its own
    // group, and that pointer must not be null. A plain value gets a dummy 0, which suits only
    // kinds that ignore the group.
    if constexpr (kByPointer)
      return FieldCodec<Kind>::Encode(*value, *value);
    else
      return FieldCodec<Kind>::Encode(0, value);
  }
  template <std::size_t O, class Flat>
  static void Decode(Local& local, const Flat& flat) {
    FieldCodec<Kind>::template Decode<O>(local, local, flat);
  }
  // For pointer kinds this is the address of the local, so the locals must stay alive until the
  // receiver's method has returned.
  static Param ToParam(Local& local) {
    if constexpr (kByPointer)
      return &local;
    else
      return local;
  }
};
template <>
struct ParamCodec<w::Matrix3D> {
  using Local = CTVMatrix3D;
  static auto Encode(const CTVMatrix3D* matrix) {
    // A null matrix is allowed and is sent as a null pointer.
    return std::tuple<const double*>{matrix ? matrix->GetValues() : nullptr};
  }
  template <std::size_t O, class Flat>
  static void Decode(Local& local, const Flat& flat) {
    // The 16 numbers are copied into the receiver's own matrix. With a null pointer the matrix
    // keeps its default, and the method still gets a valid address, not null.
    if (const double* values = std::get<O>(flat)) std::memcpy(local.Values(), values, 16 * sizeof(double));
  }
  static const CTVMatrix3D* ToParam(Local& local) { return &local; }
};
// `optional` tells "no attributes" from an object around a null handle. The flag picks which of
// the two a null handle becomes.
template <bool kAlwaysObject>
struct PrivAttrsCodec {
  using Local = std::optional<CTKPrivAttrs>;
  static auto Encode(const CTKPrivAttrs* attrs) {
    return std::tuple<TervaloPrivAttrs*>{attrs ? attrs->Handle() : nullptr};
  }
  template <std::size_t O, class Flat>
  static void Decode(Local& local, const Flat& flat) {
    TervaloPrivAttrs* handle = std::get<O>(flat);
    // With a null handle, `PrivAttrs` leaves the local empty and the method gets null, while
    // `TlfPrivAttrs` gives it an object built from that null handle.
    if (handle || kAlwaysObject) local.emplace(handle);
  }
  static const CTKPrivAttrs* ToParam(Local& local) { return local ? &*local : nullptr; }
};
template <>
struct ParamCodec<w::PrivAttrs> : PrivAttrsCodec<false> {};
template <>
struct ParamCodec<w::TlfPrivAttrs> : PrivAttrsCodec<true> {};
template <>
struct ParamCodec<w::U32At> {
  using Local = std::uint32_t;
  // The number itself is sent, not its address, so the pointer must not be null; the receiver
  // points at its own copy.
  static auto Encode(const std::uint32_t* value) { return std::tuple<std::uint32_t>{*value}; }
  template <std::size_t O, class Flat>
  static void Decode(Local& local, const Flat& flat) {
    local = std::get<O>(flat);
  }
  static const std::uint32_t* ToParam(Local& local) { return &local; }
};
template <>
struct ParamCodec<w::PairAt> {
  using Local = U32Pair;
  static auto Encode(const U32Pair* pair) {
    return std::tuple<std::uint32_t, std::uint32_t>{pair->first, pair->second};
  }
  template <std::size_t O, class Flat>
  static void Decode(Local& local, const Flat& flat) {
    // Two arguments in a row, in the order `Encode` wrote them, rebuild the pair.
    local = {std::get<O>(flat), std::get<O + 1>(flat)};
  }
  static const U32Pair* ToParam(Local& local) { return &local; }
};
template <>
struct ParamCodec<w::SixAt> {
  using Local = U32Six;
  static auto Encode(const U32Six* six) {
    const U32Six& v = *six;
    return std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint32_t>{v[0], v[1], v[2], v[3], v[4], v[5]};
  }
  template <std::size_t O, class Flat>
  static void Decode(Local& local, const Flat& flat) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((local[I] = std::get<O + I>(flat)), ...); }
    (std::make_index_sequence<6>{});
  }
  static const U32Six* ToParam(Local& local) { return &local; }
};
template <>
struct ParamCodec<w::SevenReals> {
  using Local = std::array<CTVReal, 7>;
  // The pointer must lead to at least seven numbers, as no count is sent or checked. Each becomes
  // a record of its own.
  static auto Encode(const CTVReal* reals) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) { return std::tuple{RecordOf(reals[I])...}; }
    (std::make_index_sequence<7>{});
  }
  template <std::size_t O, class Flat>
  static void Decode(Local& local, const Flat& flat) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { ((local[I] = RealOf(std::get<O + I>(flat))), ...); }
    (std::make_index_sequence<7>{});
  }
  static const CTVReal* ToParam(Local& local) { return local.data(); }
};
template <>
struct ParamCodec<w::U32Pointer> {
  // `present` keeps a null pointer apart from a pointer to 0.
  struct Local {
    std::uint32_t value = 0;
    bool present = false;
  };
  static auto Encode(const std::uint32_t* pointer) { return std::tuple<const std::uint32_t*>{pointer}; }
  template <std::size_t O, class Flat>
  static void Decode(Local& local, const Flat& flat) {
    // The number is read while the arguments are unpacked, so the method sees a copy and not the
    // sender's variable.
    if (const std::uint32_t* pointer = std::get<O>(flat)) local = {*pointer, true};
  }
  static const std::uint32_t* ToParam(Local& local) { return local.present ? &local.value : nullptr; }
};

// ---- Layout items.
template <class Row>
using ParamsTuple = typename w::AsTuple<typename Row::Params>::Type;

// Parameters too are numbered from 1 in a row, as in the `P - 1` used throughout the item codecs.
template <class Row, int P>
using KindOfParam = w::At<typename Row::Params, P - 1>;

template <class Row, class... K>
struct LocalsT;
// One local for each parameter, in parameter order, whatever order the layout puts them on the
// wire.
template <class Row, class... K>
struct LocalsT<Row, w::List<K...>> {
  using Type = std::tuple<typename ParamCodec<K>::Local...>;
};
template <class Row>
using Locals = typename LocalsT<Row, typename Row::Params>::Type;

template <class Row, class Item>
struct ItemCodec;

// Sends one whole parameter by way of its `ParamCodec`.
template <class Row, int P>
struct ItemCodec<Row, w::Arg<P>> {
  template <class Args>
  static auto Encode(const Args& args) {
    return ParamCodec<KindOfParam<Row, P>>::Encode(std::get<P - 1>(args));
  }
  template <std::size_t O, class L, class Flat>
  static void Decode(L& locals, const Flat& flat) {
    ParamCodec<KindOfParam<Row, P>>::template Decode<O>(std::get<P - 1>(locals), flat);
  }
};
// Sends only fields First to Last of a group parameter, so a layout can split one group and place
// other arguments between the parts. The group pointer is dereferenced and must not be null.
template <class Row, int P, int First, int Last>
struct ItemCodec<Row, w::Fields<P, First, Last>> {
  using Class = ClassOfT<typename w::GroupOf<KindOfParam<Row, P>>::Type>;
  template <class Args>
  static auto Encode(const Args& args) {
    return EncodeFields<Class, First, Last>(*std::get<P - 1>(args));
  }
  template <std::size_t O, class L, class Flat>
  static void Decode(L& locals, const Flat& flat) {
    DecodeFields<O, Class, First, Last>(std::get<P - 1>(locals), flat);
  }
};
// Goes one level deeper than `Fields`: the range is taken from the group held in field F of
// parameter P.
template <class Row, int P, int F, int First, int Last>
struct ItemCodec<Row, w::Nested<P, F, First, Last>> {
  using Outer = ClassOfT<typename w::GroupOf<KindOfParam<Row, P>>::Type>;
  using Inner = std::remove_cvref_t<decltype(FieldOf<F>(std::declval<Outer&>()))>;
  template <class Args>
  static auto Encode(const Args& args) {
    return EncodeFields<Inner, First, Last>(FieldOf<F>(*std::get<P - 1>(args)));
  }
  template <std::size_t O, class L, class Flat>
  static void Decode(L& locals, const Flat& flat) {
    DecodeFields<O, Inner, First, Last>(FieldOf<F>(std::get<P - 1>(locals)), flat);
  }
};
// Holds a place that no parameter supplies. The receiver skips it, but its size still counts in
// the offsets of later items.
template <class Row>
struct ItemCodec<Row, w::EmptyText> {
  template <class Args>
  static auto Encode(const Args&) {
    return std::tuple<const char*>{""};
  }
  template <std::size_t O, class L, class Flat>
  static void Decode(L&, const Flat&) {}
};
// Sends a value-initialised argument of type A and, on receipt, ignores whatever arrives there.
template <class Row, class A>
struct ItemCodec<Row, w::Zero<A>> {
  template <class Args>
  static auto Encode(const Args&) {
    return std::tuple<Stored<A>>{};
  }
  template <std::size_t O, class L, class Flat>
  static void Decode(L&, const Flat&) {}
};
// One-sided: the sender puts zeros in the parameter's place whatever the caller passed, while the
// inherited `Decode` still reads what arrives.
template <class Row, int P>
struct ItemCodec<Row, w::ZeroSent<P>> : ItemCodec<Row, w::Arg<P>> {
  template <class Args>
  static auto Encode(const Args&) {
    return typename StoredTupleT<typename KindOfParam<Row, P>::Flat>::Type{};
  }
};
// Packs three parameters into one argument as bits 1, 2 and 4. True, false, true becomes 1 + 4 =
// 5.
template <class Row, int A, int B, int C>
struct ItemCodec<Row, w::Mask<A, B, C>> {
  template <class Args>
  static auto Encode(const Args& args) {
    return std::tuple<std::uint32_t>{(std::get<A - 1>(args) ? 1u : 0u) | (std::get<B - 1>(args) ? 2u : 0u) |
                                     (std::get<C - 1>(args) ? 4u : 0u)};
  }
  template <std::size_t O, class L, class Flat>
  static void Decode(L& locals, const Flat& flat) {
    // Each bit is tested alone, so bits above the third have no effect.
    std::uint32_t mask = std::get<O>(flat);
    std::get<A - 1>(locals) = (mask & 1u) != 0;
    std::get<B - 1>(locals) = (mask & 2u) != 0;
    std::get<C - 1>(locals) = (mask & 4u) != 0;
  }
};
// Uses no argument. The sender drops its value of P, and the receiver's method is given the
// constant V instead.
template <class Row, int P, std::uint64_t V>
struct ItemCodec<Row, w::Set<P, V>> {
  template <class Args>
  static auto Encode(const Args&) {
    return std::tuple<>{};
  }
  template <std::size_t O, class L, class Flat>
  static void Decode(L& locals, const Flat&) {
    auto& local = std::get<P - 1>(locals);
    // V is held as 64 bits, so it is cast to the local's own type.
    local = static_cast<std::remove_reference_t<decltype(local)>>(V);
  }
};

template <class Row, class Items>
struct LayoutCodec;
template <class Row, class... Items>
struct LayoutCodec<Row, w::List<Items...>> {
  template <class Args>
  static auto Encode(const Args& args) {
    return std::tuple_cat(ItemCodec<Row, Items>::Encode(args)...);
  }
  // The same running sum as `FieldOffsets`, over layout items: sizes 1, 0 and 2 give offsets 0, 1,
  // 1 and the total 3. The comma fold runs left to right, which keeps `i` and `running` in step.
  static constexpr std::array<std::size_t, sizeof...(Items) + 1> Offsets() {
    std::array<std::size_t, sizeof...(Items) + 1> offsets{};
    std::size_t running = 0, i = 0;
    ((offsets[i++] = running, running += w::ItemFlatT<typename Row::Params, Items>::Type::kSize), ...);
    offsets[i] = running;
    return offsets;
  }
  template <class L, class Flat>
  static void Decode(L& locals, const Flat& flat) {
    // Items are decoded in layout order, so when two items write the same local, the later one
    // stands.
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      [[maybe_unused]] constexpr auto kOffsets = Offsets();
      (ItemCodec<Row, Items>::template Decode<kOffsets[I]>(locals, flat), ...);
    }
    (std::index_sequence_for<Items...>{});
  }
};

// The flat arguments of one operation, held in the sender's frame.
template <class Row, class... Args>
auto Flatten(const Args&... params) {
  // The parameters are tied by reference, so nothing is copied before the codecs read it.
  auto stored = LayoutCodec<Row, typename Row::Items>::Encode(std::tuple<const Args&...>(params...));
  // Compares every stored type in order, so a codec that yields one argument too many or of
  // another type stops the build instead of shifting the arguments of the call.
  static_assert(std::is_same_v<decltype(stored), typename StoredTupleT<typename Row::Flat>::Type>,
                "a codec and the row disagree on a flat argument");
  return stored;
}

// Rebuilds the parameters of one operation and calls `method` on the receiver.
template <class Row, class Receiver, class Method, class Flat>
xkxb::KXBError* Rebuild(Receiver* receiver, Method method, const Flat& flat) {
  // The tuple value-initialises its elements, so a parameter that no item decodes reaches the
  // method as zero, null or its class default.
  Locals<Row> locals;
  LayoutCodec<Row, typename Row::Items>::Decode(locals, flat);
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return (receiver->*method)(ParamCodec<KindOfParam<Row, int(I) + 1>>::ToParam(std::get<I>(locals))...);
  }
  (std::make_index_sequence<Row::Params::kSize>{});
}

// Calls entry `Row::kEntry` of `suite` with `handle` and the flattened parameters.
template <class Row, class... Args>
xkxb::KXBError* Send(const std::uint64_t* suite, void* handle, const Args&... params) {
  // Must stay a named local: the call below passes the addresses of records held inside it.
  auto stored = Flatten<Row>(params...);
  auto entry = EntryOf<w::EntryFn<typename Row::Flat>>(suite, Row::kEntry);
  // Taking the values as `auto&` lets `Pass` answer the address of the stored record and not of a
  // temporary copy.
  return std::apply([&](auto&... value) { return xkxb::KXBError::FromC(entry(handle, Pass(value)...)); },
                    stored);
}

// The proxies' part: operations answered without the library, the check of an unset first number,
// and elements sent as two entries.
template <class Row, class... Args>
xkxb::KXBError* Dispatch(const std::uint64_t* suite, void* handle, xkxb::KXBError& own,
                         const Args&... params) {
  if constexpr (Row::kForm == w::Form::kLocal) {
    // Null means success, so the operation succeeds without touching the suite or the handle.
    return nullptr;
  } else {
    if constexpr (Row::kForm == w::Form::kNanCheck) {
      // Rows of this form must have a `const CTVReal*` as their first parameter, and it must not
      // be null.
      const CTVReal* first = std::get<0>(std::tie(params...));
      // A NaN marks a number that was never set. The failure goes into the caller's own record,
      // and the library isn't called.
      if (std::isnan(first->GetValue())) return own.Fill(2, 9, TERVALO_STATUS_FAILURE);
    }
    xkxb::KXBError* result = Send<Row>(suite, handle, params...);
    if constexpr (Row::kForm == w::Form::kPair) {
      // The second entry is called only after the first succeeded, so a failed start is never
      // followed by an end.
      if (result) return result;
      // The closing entry is the next one in the suite and takes only the handle: a row with entry
      // 12 ends with entry 13. Its result becomes the result of the whole operation.
      return xkxb::KXBError::FromC(EntryOf<w::PairEndFn>(suite, Row::kEntry + 1)(handle));
    }
    return result;
  }
}

}  // namespace tvlo::codec
