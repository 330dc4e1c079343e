#pragma once
// The receivers of document events: IZDLHandler (a ZDL document), IJSXHandler (a JSX document) and
// ITLFHandler (TLF text). Their operations are the rows of the library's operation lists; every
// operation answers an error record, null for success, which the caller never deletes. Whatever is
// passed by pointer is borrowed for the call.

#include <cstdint>

#include "lumapage/tervalo/groups.h"
#include "lumapage/tervalo/values.h"
#include "tervalo/operations.h"

namespace tvlo {

namespace detail {

// The parameter type of each kind.
template <class Kind>
struct ParamTypeT {
  using Type = const FieldType<Kind>*;  // numbers, colours, percentages and groups by pointer
};
template <>
struct ParamTypeT<::tervalo::wire::Text> {
  using Type = const char*;
};
template <>
struct ParamTypeT<::tervalo::wire::U32> {
  using Type = std::uint32_t;
};
template <>
struct ParamTypeT<::tervalo::wire::Word> {
  using Type = std::uint64_t;
};
template <>
struct ParamTypeT<::tervalo::wire::Bool> {
  using Type = bool;
};
template <>
struct ParamTypeT<::tervalo::wire::Matrix3D> {
  using Type = const CTVMatrix3D*;  // or null
};
template <>
struct ParamTypeT<::tervalo::wire::PrivAttrs> {
  using Type = const CTKPrivAttrs*;  // or null
};
template <>
struct ParamTypeT<::tervalo::wire::TlfPrivAttrs> {
  using Type = const CTKPrivAttrs*;  // or null
};
template <>
struct ParamTypeT<::tervalo::wire::U32At> {
  using Type = const std::uint32_t*;
};
template <>
struct ParamTypeT<::tervalo::wire::U32Pointer> {
  using Type = const std::uint32_t*;  // or null; passed on as the pointer
};
template <>
struct ParamTypeT<::tervalo::wire::PairAt> {
  using Type = const U32Pair*;
};
template <>
struct ParamTypeT<::tervalo::wire::SixAt> {
  using Type = const U32Six*;
};
template <>
struct ParamTypeT<::tervalo::wire::SevenReals> {
  using Type = const CTVReal*;  // seven of them
};
template <class Kind>
using ParamType = typename ParamTypeT<Kind>::Type;

template <class Row, int I>
using ParamOf = ParamType<::tervalo::wire::At<typename Row::Params, I>>;

}  // namespace detail

// Parameter lists p1, p2, ... of a row, for declaring and forwarding the operations.
#define TVLO_COUNT(...)                                                                                      \
  TVLO_COUNT_(__VA_OPT__(__VA_ARGS__, ) 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, \
              6, 5, 4, 3, 2, 1, 0)
#define TVLO_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19, \
                    _20, _21, _22, _23, _24, N, ...)                                                      \
  N
#define TVLO_CAT(a, b) TVLO_CAT_(a, b)
#define TVLO_CAT_(a, b) a##b
#define TVLO_COUNT_OF(params) TVLO_COUNT params
#define TVLO_PARAMS(Row, params) TVLO_CAT(TVLO_P, TVLO_COUNT_OF(params))(Row)
#define TVLO_ARGS(params) TVLO_CAT(TVLO_A, TVLO_COUNT_OF(params))
#define TVLO_PD(Row, n) ::tvlo::detail::ParamOf<Row, (n)-1> p##n
#define TVLO_P0(R)
#define TVLO_P1(R) TVLO_PD(R, 1)
#define TVLO_P2(R) TVLO_P1(R), TVLO_PD(R, 2)
#define TVLO_P3(R) TVLO_P2(R), TVLO_PD(R, 3)
#define TVLO_P4(R) TVLO_P3(R), TVLO_PD(R, 4)
#define TVLO_P5(R) TVLO_P4(R), TVLO_PD(R, 5)
#define TVLO_P6(R) TVLO_P5(R), TVLO_PD(R, 6)
#define TVLO_P7(R) TVLO_P6(R), TVLO_PD(R, 7)
#define TVLO_P8(R) TVLO_P7(R), TVLO_PD(R, 8)
#define TVLO_P9(R) TVLO_P8(R), TVLO_PD(R, 9)
#define TVLO_P10(R) TVLO_P9(R), TVLO_PD(R, 10)
#define TVLO_P11(R) TVLO_P10(R), TVLO_PD(R, 11)
#define TVLO_P12(R) TVLO_P11(R), TVLO_PD(R, 12)
#define TVLO_P13(R) TVLO_P12(R), TVLO_PD(R, 13)
#define TVLO_P14(R) TVLO_P13(R), TVLO_PD(R, 14)
#define TVLO_P15(R) TVLO_P14(R), TVLO_PD(R, 15)
#define TVLO_P16(R) TVLO_P15(R), TVLO_PD(R, 16)
#define TVLO_P17(R) TVLO_P16(R), TVLO_PD(R, 17)
#define TVLO_P18(R) TVLO_P17(R), TVLO_PD(R, 18)
#define TVLO_P19(R) TVLO_P18(R), TVLO_PD(R, 19)
#define TVLO_P20(R) TVLO_P19(R), TVLO_PD(R, 20)
#define TVLO_P21(R) TVLO_P20(R), TVLO_PD(R, 21)
#define TVLO_P22(R) TVLO_P21(R), TVLO_PD(R, 22)
#define TVLO_P23(R) TVLO_P22(R), TVLO_PD(R, 23)
#define TVLO_P24(R) TVLO_P23(R), TVLO_PD(R, 24)
#define TVLO_A0
#define TVLO_A1 p1
#define TVLO_A2 TVLO_A1, p2
#define TVLO_A3 TVLO_A2, p3
#define TVLO_A4 TVLO_A3, p4
#define TVLO_A5 TVLO_A4, p5
#define TVLO_A6 TVLO_A5, p6
#define TVLO_A7 TVLO_A6, p7
#define TVLO_A8 TVLO_A7, p8
#define TVLO_A9 TVLO_A8, p9
#define TVLO_A10 TVLO_A9, p10
#define TVLO_A11 TVLO_A10, p11
#define TVLO_A12 TVLO_A11, p12
#define TVLO_A13 TVLO_A12, p13
#define TVLO_A14 TVLO_A13, p14
#define TVLO_A15 TVLO_A14, p15
#define TVLO_A16 TVLO_A15, p16
#define TVLO_A17 TVLO_A16, p17
#define TVLO_A18 TVLO_A17, p18
#define TVLO_A19 TVLO_A18, p19
#define TVLO_A20 TVLO_A19, p20
#define TVLO_A21 TVLO_A20, p21
#define TVLO_A22 TVLO_A21, p22
#define TVLO_A23 TVLO_A22, p23
#define TVLO_A24 TVLO_A23, p24

// The same names with a comma in front, for lists that have arguments before them.
#define TVLO_CARGS(params) TVLO_CAT(TVLO_C, TVLO_COUNT_OF(params))
#define TVLO_C0
#define TVLO_C1 , TVLO_A1
#define TVLO_C2 , TVLO_A2
#define TVLO_C3 , TVLO_A3
#define TVLO_C4 , TVLO_A4
#define TVLO_C5 , TVLO_A5
#define TVLO_C6 , TVLO_A6
#define TVLO_C7 , TVLO_A7
#define TVLO_C8 , TVLO_A8
#define TVLO_C9 , TVLO_A9
#define TVLO_C10 , TVLO_A10
#define TVLO_C11 , TVLO_A11
#define TVLO_C12 , TVLO_A12
#define TVLO_C13 , TVLO_A13
#define TVLO_C14 , TVLO_A14
#define TVLO_C15 , TVLO_A15
#define TVLO_C16 , TVLO_A16
#define TVLO_C17 , TVLO_A17
#define TVLO_C18 , TVLO_A18
#define TVLO_C19 , TVLO_A19
#define TVLO_C20 , TVLO_A20
#define TVLO_C21 , TVLO_A21
#define TVLO_C22 , TVLO_A22
#define TVLO_C23 , TVLO_A23
#define TVLO_C24 , TVLO_A24

#define TVLO_DECLARE_OPERATION(ns, Name, params) \
  virtual ::xkxb::KXBError* Name(TVLO_PARAMS(::tervalo::wire::ns::Name, params)) = 0;
#define TVLO_DECLARE_ZDL_BOTH(Name, e1, e2, form, params, layout) TVLO_DECLARE_OPERATION(zdl, Name, params)
#define TVLO_DECLARE_ZDL_ONLY(Name, e1, form, params, layout) TVLO_DECLARE_OPERATION(zdl, Name, params)
#define TVLO_DECLARE_JSX_BOTH(Name, e1, e2, form, params, layout) TVLO_DECLARE_OPERATION(jsx, Name, params)
#define TVLO_DECLARE_JSX_ONLY(Name, e1, form, params, layout) TVLO_DECLARE_OPERATION(jsx, Name, params)
#define TVLO_DECLARE_TLF(Name, entry, form, params, layout) TVLO_DECLARE_OPERATION(tlf, Name, params)
#define TVLO_IGNORE_ROW5(Name, a, b, c, d)
#define TVLO_IGNORE_ROW4(Name, a, b, c)
#define TVLO_IGNORE_ROW6(Name, a, b, c, d, e)

// The events of one ZDL document.
class IZDLHandler {
 public:
  IZDLHandler() = default;
  IZDLHandler(const IZDLHandler&) = delete;
  IZDLHandler& operator=(const IZDLHandler&) = delete;
  virtual ~IZDLHandler() = default;

  TERVALO_OPERATIONS(TVLO_DECLARE_ZDL_BOTH, TVLO_DECLARE_ZDL_ONLY, TVLO_IGNORE_ROW5, TVLO_IGNORE_ROW4)
};

// The events of one JSX document: the ZDL vocabulary with each older and newer pair merged.
class IJSXHandler {
 public:
  IJSXHandler() = default;
  IJSXHandler(const IJSXHandler&) = delete;
  IJSXHandler& operator=(const IJSXHandler&) = delete;
  virtual ~IJSXHandler() = default;

  TERVALO_OPERATIONS(TVLO_DECLARE_JSX_BOTH, TVLO_IGNORE_ROW5, TVLO_DECLARE_JSX_ONLY, TVLO_IGNORE_ROW4)
};

// TLF text as events.
class ITLFHandler {
 public:
  ITLFHandler() = default;
  ITLFHandler(const ITLFHandler&) = delete;
  ITLFHandler& operator=(const ITLFHandler&) = delete;
  virtual ~ITLFHandler() = default;

  TERVALO_TLF_OPERATIONS(TVLO_DECLARE_TLF)
};

}  // namespace tvlo
