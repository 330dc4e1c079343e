#pragma once
// How the writer suites' events travel: the kinds of flat argument, the kinds of field and parameter
// that become them, and the layouts that place fields at fixed positions. The operation lists
// (operations.h) are written in these terms; both the library and its clients read them, so the
// two sides can never disagree on a function type.

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "tervalo/tervalo.h"

namespace tervalo::wire {

template <class... T>
struct List {
  static constexpr std::size_t kSize = sizeof...(T);
};

template <class... L>
struct ConcatT;
template <>
struct ConcatT<> {
  using Type = List<>;
};
template <class... A>
struct ConcatT<List<A...>> {
  using Type = List<A...>;
};
template <class... A, class... B, class... R>
struct ConcatT<List<A...>, List<B...>, R...> {
  using Type = typename ConcatT<List<A..., B...>, R...>::Type;
};
template <class... L>
using Concat = typename ConcatT<L...>::Type;

template <class L>
struct AsTuple;
template <class... T>
struct AsTuple<List<T...>> {
  using Type = std::tuple<T...>;
};
template <class L, std::size_t I>
using At = std::tuple_element_t<I, typename AsTuple<L>::Type>;

template <class L>
struct TailT;
template <class H, class... T>
struct TailT<List<H, T...>> {
  using Type = List<T...>;
};
template <class L>
using Tail = typename TailT<L>::Type;

// ---- Flat arguments: one 64-bit position each, read at the width given.
struct TextArg {
  using Type = const char*;
};
struct U32Arg {
  using Type = std::uint32_t;
};
struct U16Arg {
  using Type = std::uint16_t;
};
struct WordArg {
  using Type = std::uint64_t;
};
struct RecordArg {
  using Type = const TervaloValueRecord*;
};
struct Matrix3DArg {
  using Type = const double*;
};
struct U32PointerArg {
  using Type = const std::uint32_t*;
};
struct HandleArg {
  using Type = TervaloPrivAttrs*;
};

// ---- Kinds of field and parameter, each with its flat form.
struct Text {
  using Flat = List<TextArg>;
};
// A text that a receiver never leaves null: null comes back as the field's default.
struct TextOrDefault {
  using Flat = List<TextArg>;
};
struct U32 {
  using Flat = List<U32Arg>;
};
struct Word {
  using Flat = List<WordArg>;
};
struct Bool {
  using Flat = List<U32Arg>;
};
struct Real {
  using Flat = List<RecordArg>;
};
struct Color {
  using Flat = List<U16Arg, U16Arg, U16Arg>;
};
// A number that may be a percentage: the record, then the flag.
struct Percent {
  using Flat = List<RecordArg, U32Arg>;
};
// A percentage whose flag travels in the integer field F of the same group.
template <int F>
struct PercentValue {
  using Flat = List<RecordArg>;
  static constexpr int kFlagField = F;
};
// An integer that stands for 0 plus the flag of percentage field F when it is 0x3fffffff.
template <int F>
struct U32OrPercentFlag {
  using Flat = List<U32Arg>;
  static constexpr int kPercentField = F;
  static constexpr std::uint32_t kMarker = 0x3fffffffu;
};
// A field that never crosses the boundary.
template <class K>
struct NotSent {
  using Flat = List<>;
  using Kind = K;
};
// Parameters only.
struct Matrix3D {
  using Flat = List<Matrix3DArg>;
};
struct PrivAttrs {  // a null handle reaches the receiver as a null pointer
  using Flat = List<HandleArg>;
};
struct TlfPrivAttrs {  // the receiver always gets an object
  using Flat = List<HandleArg>;
};
struct U32At {
  using Flat = List<U32Arg>;
};
struct PairAt {
  using Flat = List<U32Arg, U32Arg>;
};
struct SixAt {
  using Flat = List<U32Arg, U32Arg, U32Arg, U32Arg, U32Arg, U32Arg>;
};
struct SevenReals {
  using Flat = List<RecordArg, RecordArg, RecordArg, RecordArg, RecordArg, RecordArg, RecordArg>;
};
struct U32Pointer {  // passed on as the pointer itself, null allowed
  using Flat = List<U32PointerArg>;
};

// ---- Attribute groups. A group descriptor has `Base` (NoBase or another descriptor) and `Own`, the
// kinds of its own fields; a derived group continues its base's field numbers.
struct NoBase {};

template <class G>
struct AllFieldsT {
  using Type = Concat<typename AllFieldsT<typename G::Base>::Type, typename G::Own>;
};
template <>
struct AllFieldsT<NoBase> {
  using Type = List<>;
};
template <class G>
using AllFields = typename AllFieldsT<G>::Type;

template <class L>
struct FlatOfKindsT;
template <class... K>
struct FlatOfKindsT<List<K...>> {
  using Type = Concat<typename K::Flat...>;
};
template <class L>
using FlatOfKinds = typename FlatOfKindsT<L>::Type;

template <class G>
struct Group {
  using Descriptor = G;
  using Flat = FlatOfKinds<AllFields<G>>;
};

template <class K>
struct GroupOf;
template <class G>
struct GroupOf<Group<G>> {
  using Type = G;
};

// Kinds of fields First..Last (numbered from 1) of group G.
template <class G, int First, int Last, class = std::make_integer_sequence<int, Last - First + 1>>
struct FieldRangeT;
template <class G, int First, int Last, int... I>
struct FieldRangeT<G, First, Last, std::integer_sequence<int, I...>> {
  using Type = List<At<AllFields<G>, First - 1 + I>...>;
};
template <class G, int First, int Last>
using FieldRange = typename FieldRangeT<G, First, Last>::Type;

// ---- Layout items: where each part of an operation's parameters travels.
template <int P>
struct Arg {};  // parameter P whole, in its flat form
template <int P, int First, int Last = First>
struct Fields {};  // fields First..Last of group parameter P
template <int P, int F, int First, int Last = First>
struct Nested {};     // fields First..Last of the group that is field F of parameter P
struct EmptyText {};  // the address of a constant empty text
template <class Arg>
struct Zero {};  // a zero (or null) argument
template <int P>
struct ZeroSent {};  // parameter P's position, always sent as zero, read back into P
template <int A, int B, int C>
struct Mask {};  // three bool parameters as bits 0, 1 and 2 of one u32
template <int P, std::uint64_t V>
struct Set {};  // nothing travels; the receiver gives parameter P the value V
template <class... Items>
struct Layout {};

template <class Params, class Item>
struct ItemFlatT;
template <class Params, int P>
struct ItemFlatT<Params, Arg<P>> {
  using Type = typename At<Params, P - 1>::Flat;
};
template <class Params, int P, int First, int Last>
struct ItemFlatT<Params, Fields<P, First, Last>> {
  using Type = FlatOfKinds<FieldRange<typename GroupOf<At<Params, P - 1>>::Type, First, Last>>;
};
template <class Params, int P, int F, int First, int Last>
struct ItemFlatT<Params, Nested<P, F, First, Last>> {
  using Outer = typename GroupOf<At<Params, P - 1>>::Type;
  using Inner = typename GroupOf<At<AllFields<Outer>, F - 1>>::Type;
  using Type = FlatOfKinds<FieldRange<Inner, First, Last>>;
};
template <class Params>
struct ItemFlatT<Params, EmptyText> {
  using Type = List<TextArg>;
};
template <class Params, class A>
struct ItemFlatT<Params, Zero<A>> {
  using Type = List<A>;
};
template <class Params, int P>
struct ItemFlatT<Params, ZeroSent<P>> {
  using Type = typename At<Params, P - 1>::Flat;
};
template <class Params, int A, int B, int C>
struct ItemFlatT<Params, Mask<A, B, C>> {
  using Type = List<U32Arg>;
};
template <class Params, int P, std::uint64_t V>
struct ItemFlatT<Params, Set<P, V>> {
  using Type = List<>;
};
template <class Params, class... Items>
struct ItemFlatT<Params, Layout<Items...>> {
  using Type = Concat<typename ItemFlatT<Params, Items>::Type...>;
};

// Nested layouts are spliced, so that shared heads and tails can be named once.
template <class... Items>
struct SpliceT;
template <>
struct SpliceT<> {
  using Type = List<>;
};
template <class Item, class... Rest>
struct SpliceT<Item, Rest...> {
  using Type = Concat<List<Item>, typename SpliceT<Rest...>::Type>;
};
template <class... Inner, class... Rest>
struct SpliceT<Layout<Inner...>, Rest...> {
  using Type = Concat<typename SpliceT<Inner...>::Type, typename SpliceT<Rest...>::Type>;
};

// An empty layout means every parameter in order.
template <class Params, class Layout>
struct ResolveT;
template <class... P, class First, class... Items>
struct ResolveT<List<P...>, Layout<First, Items...>> {
  using Type = typename SpliceT<First, Items...>::Type;
};
template <class... P>
struct ResolveT<List<P...>, Layout<>> {
  template <int... I>
  static List<Arg<I + 1>...> Make(std::integer_sequence<int, I...>);
  using Type = decltype(Make(std::make_integer_sequence<int, sizeof...(P)>{}));
};

template <class Params, class Items>
struct FlatOfItemsT;
template <class Params, class... Items>
struct FlatOfItemsT<Params, List<Items...>> {
  using Type = Concat<typename ItemFlatT<Params, Items>::Type...>;
};

// How an operation reaches the library.
enum class Form {
  kPlain,
  kPair,       // an element without content: the entry and the one after it, which takes nothing
  kNanCheck,   // an unset first number is refused before anything is sent
  kSizedText,  // (text, byte length): the text need not end in a zero
  kLocal       // answered by the proxy itself; the library has no entry for it
};

template <int EntryNumber, Form F, class ParamList, class LayoutSpec>
struct Row {
  static constexpr int kEntry = EntryNumber;
  static constexpr Form kForm = F;
  using Params = ParamList;
  using Items = typename ResolveT<ParamList, LayoutSpec>::Type;
  using Flat = typename FlatOfItemsT<ParamList, Items>::Type;
};

// The exact type of an entry or callback procedure: the handle or context, then the flat arguments.
template <class Flat>
struct EntryFnT;
template <class... A>
struct EntryFnT<List<A...>> {
  using Type = TervaloError* (*)(void*, typename A::Type...);
};
template <class Flat>
using EntryFn = typename EntryFnT<Flat>::Type;
using PairEndFn = TervaloError* (*)(void*);

// Names: "StartLayer" opens the element "Layer", "EndLayer" closes it, "WritePoint" is the leaf
// "Point"; other names stand for themselves.
enum class EventKind { kStart, kEnd, kLeaf };

constexpr bool StartsWith(const char* text, const char* prefix) {
  for (; *prefix; ++text, ++prefix)
    if (*text != *prefix) return false;
  return true;
}
constexpr EventKind KindOfName(const char* name) {
  if (StartsWith(name, "Start")) return EventKind::kStart;
  if (StartsWith(name, "End")) return EventKind::kEnd;
  return EventKind::kLeaf;
}
constexpr const char* ElementOfName(const char* name) {
  if (StartsWith(name, "Start")) return name + 5;
  if (StartsWith(name, "End")) return name + 3;
  if (StartsWith(name, "Write")) return name + 5;
  return name;
}

}  // namespace tervalo::wire
