/*
 * Turns the library's field lists into C++ classes whose members can be reached by name or by
 * number. Expanding TVLO_GROUP_CLASSES defines, for each row, the class, then its ClassOf entry,
 * then its GroupTraits entry. Later rows read those entries, so a group's base and the groups it
 * holds as members need earlier rows. The leading-value constructor and FieldOf both go through
 * kFields, so reordering a field list renumbers the fields for both.
 */
#pragma once
// The attribute groups, made from the library's field lists: one class for each group, a field for
// each entry of its list, numbered from 1 in declaration order (a derived group goes on from its
// base). GroupTraits<Class>::kFields reaches the fields by number.

#include <cstdint>
#include <tuple>
#include <type_traits>
#include <utility>

#include "lumapage/tervalo/values.h"
#include "tervalo/groups.h"

namespace tvlo {

// The base of every group. The aliases let the field lists name their kinds unqualified.
class GroupBase {
 public:
  GroupBase() = default;
  GroupBase(const GroupBase&) = default;
  GroupBase& operator=(const GroupBase&) = default;
  // Virtual, so that a group can be deleted through a GroupBase pointer. It also gives groups a
  // vtable, so they must not be filled or copied as raw memory.
  virtual ~GroupBase() = default;

 protected:
  using Text = ::tervalo::wire::Text;
  using TextOrDefault = ::tervalo::wire::TextOrDefault;
  using U32 = ::tervalo::wire::U32;
  using Word = ::tervalo::wire::Word;
  using Bool = ::tervalo::wire::Bool;
  using Real = ::tervalo::wire::Real;
  using Color = ::tervalo::wire::Color;
  using Percent = ::tervalo::wire::Percent;
  using ElementAttrs = ::tervalo::wire::ElementAttrs;
  // G is a wire descriptor, not a generated class; FieldTypeT finds the class through ClassOf.
  template <class G>
  using Group = ::tervalo::wire::Group<G>;
  template <class K>
  using NotSent = ::tervalo::wire::NotSent<K>;
  // F has no influence on the member's C++ type, here or in U32OrPercentFlag.
  template <int F>
  using PercentValue = ::tervalo::wire::PercentValue<F>;
  template <int F>
  using U32OrPercentFlag = ::tervalo::wire::U32OrPercentFlag<F>;
};

// Left undefined, so a descriptor that has no row yet stops the compilation.
template <class Descriptor>
struct ClassOf;
// Ends the chain of bases: a descriptor whose Base is NoBase gets a class derived directly from
// GroupBase.
template <>
struct ClassOf<::tervalo::wire::NoBase> {
  using Type = GroupBase;
};
template <class Descriptor>
using ClassOfT = typename ClassOf<Descriptor>::Type;

template <class Class>
struct GroupTraits;
// The empty start of the concatenation in TVLO_GROUP_CLASS. If a base has two fields and its
// derived group adds three, the derived ones get numbers 3 to 5.
template <>
struct GroupTraits<GroupBase> {
  static constexpr std::tuple<> kFields{};
};

namespace detail {

// The C++ type of a field of each kind.
template <class Kind>
struct FieldTypeT;
// A bare pointer: copying a group copies the address only, and the group never frees the text,
// which must outlive its use.
template <>
struct FieldTypeT<::tervalo::wire::Text> {
  using Type = const char*;
};
template <>
struct FieldTypeT<::tervalo::wire::TextOrDefault> {
  using Type = const char*;
};
template <>
struct FieldTypeT<::tervalo::wire::U32> {
  using Type = std::uint32_t;
};
template <int F>
struct FieldTypeT<::tervalo::wire::U32OrPercentFlag<F>> {
  using Type = std::uint32_t;
};
template <>
struct FieldTypeT<::tervalo::wire::Word> {
  using Type = std::uint64_t;
};
template <>
struct FieldTypeT<::tervalo::wire::Bool> {
  using Type = bool;
};
template <>
struct FieldTypeT<::tervalo::wire::Real> {
  using Type = CTVReal;
};
template <>
struct FieldTypeT<::tervalo::wire::Color> {
  using Type = CTVColor;
};
template <>
struct FieldTypeT<::tervalo::wire::Percent> {
  using Type = CTLFDoublePercentUnion;
};
template <int F>
struct FieldTypeT<::tervalo::wire::PercentValue<F>> {
  using Type = CTLFDoublePercentUnion;
};
// Unwraps to the inner kind, so NotSent<U32> is still a std::uint32_t member and still takes a
// field number.
template <class K>
struct FieldTypeT<::tervalo::wire::NotSent<K>> {
  using Type = typename FieldTypeT<K>::Type;
};
// The nested group is held by value, so its class must be complete before the class that contains
// it.
template <class G>
struct FieldTypeT<::tervalo::wire::Group<G>> {
  using Type = ClassOfT<G>;
};
template <class Kind>
using FieldType = typename FieldTypeT<Kind>::Type;

// Assigns from left to right through the member pointers; fields beyond the given values keep
// their defaults. More values than fields fail to compile in std::get. Pointers to a base's
// members work here too, since the group derives from that base.
template <class Class, std::size_t... I, class... A>
void AssignLeading(Class& group, std::index_sequence<I...>, A&&... values) {
  ((group.*std::get<I>(GroupTraits<Class>::kFields) = std::forward<A>(values)), ...);
}

}  // namespace detail

// Defaults stand in parentheses in the field lists so that their commas do not split the macro
// argument. Put before such a default, this drops the parentheses: (1, 0) becomes {1, 0}, and ()
// becomes {}, which value-initialises the member.
#define TVLO_STRIP(...) __VA_ARGS__
// The names that these macros declare (members and classes) take no parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define TVLO_FIELD_MEMBER(name, kind, def) ::tvlo::detail::FieldType<kind> name{TVLO_STRIP def};
// Leaves a comma after the last pointer, which is valid only because the expansion sits in the
// braces of std::tuple{...}.
#define TVLO_FIELD_POINTER(name, kind, def) &Self::name,
// The requires clause turns away a single argument that is itself a group. Without it, copying a
// non-const group would choose this forwarding template over the copy constructor, as A&& binds to
// it more closely than a const reference. A nested group can therefore not be passed as the only
// value. The defaults are set before the constructor body assigns.
#define TVLO_GROUP_CLASS(Descriptor, Class)                                                               \
  class Class : public ClassOfT<::tervalo::wire::Descriptor::Base> {                                      \
   public:                                                                                                \
    Class() = default;                                                                                    \
    /* Sets the leading fields in order: Class("2.0") sets field 1. */                                    \
    template <class... A>                                                                                 \
    requires(sizeof...(A) > 0 && !(sizeof...(A) == 1 && (std::is_base_of_v<GroupBase, std::decay_t<A>> && \
                                                         ...))) explicit Class(A&&... values) {           \
      detail::AssignLeading(*this, std::index_sequence_for<A...>{}, std::forward<A>(values)...);          \
    }                                                                                                     \
    TERVALO_FIELDS_##Descriptor(TVLO_FIELD_MEMBER)                                                        \
  };                                                                                                      \
  template <>                                                                                             \
  struct ClassOf<::tervalo::wire::Descriptor> {                                                           \
    using Type = Class;                                                                                   \
  };                                                                                                      \
  template <>                                                                                             \
  struct GroupTraits<Class> {                                                                             \
    using Self = Class;                                                                                   \
    using Wire = ::tervalo::wire::Descriptor;                                                             \
    static constexpr auto kFields =                                                                       \
        std::tuple_cat(GroupTraits<ClassOfT<Wire::Base>>::kFields,                                        \
                       std::tuple{TERVALO_FIELDS_##Descriptor(TVLO_FIELD_POINTER)});                      \
  };

// NOLINTEND(bugprone-macro-parentheses)

#define TVLO_GROUP_CLASSES(X)                            \
  X(Matrix, CTVMatrix)                                   \
  X(Gradient, CTVGradient)                               \
  X(FilterCommon, CTVFilterCommon)                       \
  X(ZDLFilterCommon, CZDLFilterCommon)                   \
  X(CoreDocAttributes, CZDCoreDocAttributes)             \
  X(DocumentAttributes, CZDDocumentAttributes)           \
  X(DocumentAttributes2, CZDDocumentAttributes2)         \
  X(AccessAttribGroup, CZDAccessAttribGroup)             \
  X(ElementAttrs, CZDElementAttrs)                       \
  X(FrameAttributes, CZDFrameAttributes)                 \
  X(DOMItem, CZDLDOMItem)                                \
  X(DOMMediaItem, CZDLDOMMediaItem)                      \
  X(ItemPropsAtts, CZDItemPropsAtts)                     \
  X(DOMTextAbstract, CZDLDOMTextAbstract)                \
  X(TLFTextObject, CZDTLFTextObject)                     \
  X(StrokeAttr, CTKStrokeAttr)                           \
  X(ZDLStrokeAttr, CZDLStrokeAttr)                       \
  X(GradientFilterExtras, CZDGradientFilterExtras)       \
  X(SoundEnvelopePointAttrs, CZDSoundEnvelopePointAttrs) \
  X(IKTree, CZDIKTree)                                   \
  X(IKNode, CZDIKNode)                                   \
  X(IKState, CZDIKState)                                 \
  X(IKContour, CZDIKContour)                             \
  X(FXGGroupAttributes, CFXGGroupAttributes)             \
  X(TLFTextFlowAttrs, CTLFTextFlowAttrs)                 \
  X(TLFParagraphAttrs, CTLFParagraphAttrs)               \
  X(TLFTextLeafAttrs, CTLFTextLeafAttrs)

// Has to come after ClassOf, GroupTraits and the FieldTypeT entries, which the expansion uses, and
// before the helper macros are undefined.
TVLO_GROUP_CLASSES(TVLO_GROUP_CLASS)

#undef TVLO_GROUP_CLASS
#undef TVLO_FIELD_POINTER
#undef TVLO_FIELD_MEMBER

// Field F (from 1) of a group.
template <int F, class Class>
decltype(auto) FieldOf(Class& group) {
  // F = 1 reads tuple element 0; an F of 0 or past the last field does not compile. The result is
  // a reference into the group, const when the group is const, so it can be assigned through and
  // must not outlive the group. The const is removed for the lookup because GroupTraits is
  // specialised for the plain class only.
  return group.*std::get<F - 1>(GroupTraits<std::remove_const_t<Class>>::kFields);
}

}  // namespace tvlo
