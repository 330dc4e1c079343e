#pragma once
// The attribute groups and value records that travel as blocks of fields. Each group lists its
// fields once, in number order: F(name, kind, (default)). Fields whose meaning is known carry its
// name; the others are numbered. Defaults are what a group holds before a sender fills it, and
// what a receiver keeps for a field that the flat form leaves out.

#include "tervalo/wire.h"

// The field lists are tables, laid out by hand.
// clang-format off

// 2-D affine matrix.
#define TERVALO_FIELDS_Matrix(F) \
  F(a, Real, (1.0))              \
  F(b, Real, (0.0)) F(c, Real, (0.0)) F(d, Real, (1.0)) F(tx, Real, (0.0)) F(ty, Real, (0.0))

#define TERVALO_FIELDS_Gradient(F) F(first, U32, (0)) F(second, U32, (0)) F(number, Real, (0.0))

#define TERVALO_FIELDS_FilterCommon(F)                                                       \
  F(field1, Real, (0.0))                                                                     \
  F(field2, Real, (0.0)) F(field3, U32, (0)) F(field4, Bool, (false)) F(field5, Real, (1.0)) \
      F(field6, Bool, (false))
#define TERVALO_FIELDS_ZDLFilterCommon(F)

#define TERVALO_FIELDS_CoreDocAttributes(F)                                                              \
  F(version, Text, (nullptr))                                                                            \
  F(field2, Word, (0)) F(field3, Word, (0)) F(field4, Word, (0)) F(field5, U32, (0)) F(field6, U32, (0)) \
      F(field7, U32, (0))

#define TERVALO_FIELDS_DocumentAttributes(F)                                                                 \
  F(background, Color, (255, 255, 255))                                                                      \
  F(width, Real, (550.0)) F(height, Real, (400.0)) F(frameRate, Real, (24.0)) F(field12, U32, (0))           \
      F(field13, Real, (10.0)) F(field14, Real, (10.0)) F(field15, Color, (148, 148, 148))                   \
          F(field16, U32, (1)) F(field17, Bool, (false)) F(field18, Color, (88, 255, 255)) F(                \
              field19, Bool, (false)) F(field20, U32, (1)) F(field21, Bool, (true)) F(field22, Bool, (true)) \
              F(field23, Bool, (false)) F(field24, Bool, (false)) F(field25, Bool, (false)) F(               \
                  field26, Bool, (true)) F(field27, Bool, (false)) F(field28, Real, (0.0))                   \
                  F(field29, Bool, (false)) F(field30, Real, (0.0)) F(field31, Bool, (false)) F(             \
                      field32, Real, (0.0)) F(field33, Bool, (true)) F(field34, U32, (1))                    \
                      F(field35, U32, (1)) F(field36, U32, (1)) F(field37, U32, (0))                         \
                          F(field38, U32, (0xFFFFFFFFu)) F(field39, U32, (0xFFFFFFFFu))                      \
                              F(field40, Bool, (false)) F(field41, Word, (0)) F(field42, Bool, (true)) F(    \
                                  field43, Real, (55.0)) F(field44, Real, (275.0)) F(field45, Real, (200.0)) \
                                  F(field46, U32, (0)) F(field47, Word, (0)) F(field48, Word, (0)) F(        \
                                      field49, Word, (0)) F(field50, Bool, (false)) F(field51, U32, (5))     \
                                      F(field52, U32, (3)) F(field53, U32, (0)) F(field54, Bool, (false))    \
                                          F(field55, U32, (0xFFFFFFFFu)) F(field56, Word, (0))               \
                                              F(field57, Word, (0)) F(field58, Word, (0))                    \
                                                  F(field59, Word, (0)) F(field60, Bool, (true)) F(          \
                                                      field61, U32, (0)) F(field62, Bool, (false))           \
                                                      F(field63, U32, (1)) F(field64, U32, (1)) F(           \
                                                          field65, Word, (0)) F(field66, Word, (0))          \
                                                          F(field67, Bool, (true)) F(field68, Bool, (false)) \
                                                              F(field69, Bool, (true))                       \
                                                                  F(field70, Bool, (true))                   \
                                                                      F(field71, Bool, (true))               \
                                                                          F(field72, Bool, (true))           \
                                                                              F(field73, Bool, (true))       \
                                                                                  F(field74, Bool, (true))

#define TERVALO_FIELDS_DocumentAttributes2(F) \
  F(field75, Bool, (false))                   \
  F(field76, Bool, (false)) F(field77, U32, (0)) F(field78, Bool, (false)) F(field79, Bool, (false))

#define TERVALO_FIELDS_AccessAttribGroup(F)                                              \
  F(field1, Word, (0))                                                                   \
  F(field2, Word, (0)) F(field3, Word, (0)) F(field4, U32, (0)) F(field5, Bool, (false)) \
      F(field6, Bool, (false)) F(field7, Bool, (true)) F(field8, Bool, (false))

// Field 1 is the element's name (an instance name or a text object's identifier), or null.
#define TERVALO_FIELDS_ElementAttrs(F)                                                                \
  F(name, Text, (nullptr))                                                                            \
  F(field2, Bool, (false)) F(field3, Bool, (false)) F(field4, Bool, (false)) F(field5, Bool, (false)) \
      F(field6, Word, (0)) F(field7, U32, (0))

#define TERVALO_FIELDS_FrameAttributes(F)                                                                   \
  F(index, U32, (0))                                                                                        \
  F(duration, U32, (1)) F(field3, Text, ("")) F(field4, U32, (0)) F(field5, Bool, (false))                  \
      F(field6, U32, (0)) F(field7, Text, ("")) F(field8, U32, (0)) F(field9, Bool, (true)) F(              \
          field10, U32, (1)) F(field11, Real, (0.0)) F(field12, Bool, (false)) F(field13, Bool, (false))    \
          F(field14, Bool, (false)) F(field15, U32, (0)) F(field16, Bool, (false)) F(field17, Bool, (true)) \
              F(field18, Bool, (false)) F(field19, U32, (0x600)) F(field20, Real, (0.0))                    \
                  F(field21, U32, (0)) F(field22, Text, ("")) F(field23, U32, (0)) F(field24, U32, (0))     \
                      F(field25, U32, (1)) F(field26, U32, (0)) F(field27, U32, (0x3FFFFFFFu))              \
                          F(field28, U32, (0xFFFFFFFFu)) F(field29, Bool, (false)) F(field30, Text, (""))

// A library item; field 1 is its name in the library.
#define TERVALO_FIELDS_DOMItem(F)                                                                    \
  F(name, Text, (nullptr))                                                                           \
  F(field2, Bool, (false)) F(field3, Bool, (false)) F(field4, Bool, (false)) F(field5, Bool, (true)) \
      F(field6, Word, (0)) F(field7, Word, (0)) F(field8, Word, (0)) F(field9, Word, (0))            \
          F(field10, Word, (0)) F(field11, Word, (0)) F(field12, Word, (0)) F(field13, U32, (0))     \
              F(field14, U32, (0)) F(field15, Bool, (false))

#define TERVALO_FIELDS_DOMMediaItem(F) \
  F(field16, Text, ("")) F(field17, U32, (0)) F(field18, U32, (0)) F(field19, U32, (0)) F(field20, U32, (0))

#define TERVALO_FIELDS_ItemPropsAtts(F)                                                                  \
  F(field1, Bool, (false))                                                                               \
  F(field2, Word, (0)) F(field3, U32, (0)) F(field4, U32, (0)) F(field5, Word, (0)) F(field6, Word, (0)) \
      F(field7, Word, (0)) F(field8, Word, (0)) F(field9, Word, (0)) F(field10, Bool, (false))           \
          F(field11, Word, (0)) F(field12, Word, (0)) F(field13, Word, (0)) F(field14, Word, (0))        \
              F(field15, Word, (0)) F(field16, U32, (0)) F(field17, Word, (0)) F(field18, U32, (0))      \
                  F(field19, U32, (0)) F(field20, Bool, (false)) F(field21, Bool, (false))

// A text element; fields 1 and 2 are its vertical and horizontal origin.
#define TERVALO_FIELDS_DOMTextAbstract(F)                                                                   \
  F(verticalOrigin, Real, (0.0))                                                                            \
  F(horizontalOrigin, Real, (0.0)) F(field3, Real, (0.0)) F(field4, Real, (0.0)) F(field5, Bool, (false))   \
      F(field6, U32, (3)) F(field7, Real, (0.0)) F(field8, Real, (0.0)) F(element, Group<ElementAttrs>, ()) \
          F(field10, Word, (0)) F(field11, Bool, (false))

#define TERVALO_FIELDS_TLFTextObject(F)                                                            \
  F(field1, U32, (0))                                                                              \
  F(field2, Real, (0.0)) F(field3, U32, (0)) F(field4, U32, (0)) F(field5, Real, (0.0))            \
      F(field6, Real, (0.0)) F(field7, Real, (0.0)) F(field8, Real, (0.0)) F(field9, Real, (0.0))  \
          F(field10, U32, (0)) F(field11, Bool, (false)) F(field12, Color, (0, 0, 0))              \
              F(field13, Real, (0.0)) F(field14, Bool, (false)) F(field15, Color, (0, 0, 0))       \
                  F(field16, Real, (0.0)) F(field17, Real, (0.0)) F(field18, Bool, (false))        \
                      F(field19, Bool, (false)) F(field20, U32, (0)) F(field21, U32, (0))          \
                          F(field22, Bool, (false)) F(field23, U32, (0)) F(field24, Bool, (false)) \
                              F(field25, Word, (0))

// A stroke: weight, style, caps, a flag, joints, miter limit and a flag.
#define TERVALO_FIELDS_StrokeAttr(F)                                                \
  F(weight, Real, (1.0))                                                            \
  F(style, U32, (0)) F(caps, U32, (0)) F(field4, Bool, (false)) F(joints, U32, (0)) \
      F(miterLimit, Real, (3.0)) F(field7, Bool, (false))
#define TERVALO_FIELDS_ZDLStrokeAttr(F)

#define TERVALO_FIELDS_GradientFilterExtras(F) \
  F(field1, Real, (0.0)) F(field2, Real, (0.0)) F(field3, U32, (0))

#define TERVALO_FIELDS_SoundEnvelopePointAttrs(F) F(field1, U32, (0)) F(field2, U32, (0)) F(field3, U32, (0))

#define TERVALO_FIELDS_IKTree(F)                                                                         \
  F(field1, Word, (0))                                                                                   \
  F(field2, Word, (0)) F(field3, U32, (0)) F(field4, U32, (0)) F(field5, Word, (0)) F(field6, Word, (0)) \
      F(field7, Bool, (false))

#define TERVALO_FIELDS_IKNode(F)                                                                        \
  F(field1, Bool, (false))                                                                              \
  F(field2, Word, (0)) F(field3, Word, (0)) F(field4, U32, (0)) F(field5, U32, (0)) F(field6, U32, (0)) \
      F(field7, Bool, (false)) F(field8, Word, (0)) F(field9, Word, (0)) F(field10, Word, (0))          \
          F(field11, Real, (0.0)) F(field12, Bool, (false)) F(field13, Bool, (false))                   \
              F(field14, Real, (0.0)) F(field15, Real, (0.0)) F(field16, Bool, (false))                 \
                  F(field17, Bool, (false)) F(field18, Real, (0.0)) F(field19, Real, (0.0))             \
                      F(field20, Bool, (false)) F(field21, Bool, (false)) F(field22, Real, (0.0))       \
                          F(field23, Real, (0.0)) F(field24, Real, (0.0)) F(field25, Real, (0.0))       \
                              F(field26, U32, (0)) F(field27, U32, (0)) F(field28, Real, (0.0))         \
                                  F(field29, U32, (0)) F(field30, Word, (0))

#define TERVALO_FIELDS_IKState(F)                                                                 \
  F(field1, U32, (0))                                                                             \
  F(field2, U32, (0)) F(field3, U32, (0)) F(field4, Real, (0.0)) F(field5, Real, (0.0))           \
      F(field6, Real, (0.0)) F(field7, Real, (0.0)) F(field8, Real, (0.0)) F(field9, Real, (0.0)) \
          F(field10, U32, (0))

#define TERVALO_FIELDS_IKContour(F)                                                                   \
  F(field1, Bool, (false))                                                                            \
  F(field2, U32, (0)) F(field3, U32, (0)) F(field4, U32, (0)) F(field5, U32, (0)) F(field6, U32, (0)) \
      F(field7, Bool, (false)) F(field8, Bool, (false)) F(field9, Bool, (false))

// Group attributes that travel with TLF text; fields 13 to 16 stay on the client's side.
#define TERVALO_FIELDS_FXGGroupAttributes(F)                                                                 \
  F(field1, Real, (0.0))                                                                                     \
  F(field2, Real, (1.0)) F(field3, Real, (1.0)) F(field4, Real, (0.0)) F(field5, Real, (0.0))                \
      F(field6, U32, (0)) F(field7, Real, (1.0)) F(field8, TextOrDefault, ("undefined")) F(field9, U32, (0)) \
          F(field10, Bool, (true)) F(field11, Bool, (false)) F(field12, Bool, (false))                       \
              F(field13, NotSent<Real>, (0.0)) F(field14, NotSent<Real>, (0.0))                              \
                  F(field15, NotSent<Real>, (0.0)) F(field16, NotSent<Real>, (0.0))

#define TERVALO_FIELDS_TLFTextFlowAttrs(F)                                                                  \
  F(field1, U32, (0))                                                                                       \
  F(field2, U32, (0)) F(field3, Real, (0.0)) F(field4, U32, (0)) F(field5, Real, (0.0)) F(field6, U32, (0)) \
      F(field7, Real, (0.0)) F(field8, U32, (0)) F(field9, Real, (0.0)) F(field10, U32, (0))                \
          F(field11, U32, (0)) F(field12, Real, (20.0)) F(field13, U32, (1)) F(field14, U32, (0))           \
              F(field15, U32, (1)) F(field16, Real, (0.0)) F(field17, U32, (1)) F(field18, Real, (0.0))     \
                  F(field19, U32, (0))

#define TERVALO_FIELDS_TLFParagraphAttrs(F)                                                 \
  F(field1, U32, (0))                                                                       \
  F(field2, U32, (0)) F(field3, Real, (0.0)) F(field4, Real, (0.0)) F(field5, Real, (0.0))  \
      F(field6, Real, (0.0)) F(field7, Real, (0.0)) F(field8, U32, (0)) F(field9, U32, (0)) \
          F(field10, U32, (0)) F(field11, U32, (0)) F(field12, U32, (0)) F(field13, TextOrDefault, (""))

// The flag of field 17 travels in field 16 (see U32OrPercentFlag).
#define TERVALO_FIELDS_TLFTextLeafAttrs(F)                                                                  \
  F(field1, TextOrDefault, ("Arial"))                                                                   \
  F(field2, Real, (12.0)) F(field3, U32, (0)) F(field4, U32, (0)) F(field5, U32, (2))                     \
      F(field6, Percent, ("120%")) F(field7, U32, (0)) F(field8, Bool, (false)) F(field9, Color, (0, 0, 0)) \
          F(field10, Real, (1.0)) F(field11, U32, (2)) F(field12, U32, (0)) F(field13, Real, (1.0))         \
              F(field14, U32, (1)) F(field15, Color, (0, 0, 0)) F(field16, U32OrPercentFlag<17>, (0))       \
                  F(field17, PercentValue<16>, ("0")) F(field18, U32, (0)) F(field19, U32, (0))             \
                      F(field20, U32, (0)) F(field21, U32, (0)) F(field22, U32, (0)) F(field23, U32, (1))   \
                          F(field24, TextOrDefault, ("en")) F(field25, U32, (0)) F(field26, Percent, ("0"))  \
                              F(field27, Percent, ("0")) F(field28, U32, (0))

// Every group: descriptor and base descriptor.
#define TERVALO_GROUPS(G)                    \
  G(Matrix, NoBase)                          \
  G(Gradient, NoBase)                        \
  G(FilterCommon, NoBase)                    \
  G(ZDLFilterCommon, FilterCommon)           \
  G(CoreDocAttributes, NoBase)               \
  G(DocumentAttributes, CoreDocAttributes)   \
  G(DocumentAttributes2, DocumentAttributes) \
  G(AccessAttribGroup, NoBase)               \
  G(ElementAttrs, NoBase)                    \
  G(FrameAttributes, NoBase)                 \
  G(DOMItem, NoBase)                         \
  G(DOMMediaItem, DOMItem)                   \
  G(ItemPropsAtts, NoBase)                   \
  G(DOMTextAbstract, NoBase)                 \
  G(TLFTextObject, NoBase)                   \
  G(StrokeAttr, NoBase)                      \
  G(ZDLStrokeAttr, StrokeAttr)               \
  G(GradientFilterExtras, NoBase)            \
  G(SoundEnvelopePointAttrs, NoBase)         \
  G(IKTree, NoBase)                          \
  G(IKNode, NoBase)                          \
  G(IKState, NoBase)                         \
  G(IKContour, NoBase)                       \
  G(FXGGroupAttributes, NoBase)              \
  G(TLFTextFlowAttrs, NoBase)                \
  G(TLFParagraphAttrs, NoBase)               \
  G(TLFTextLeafAttrs, NoBase)

namespace tervalo::wire {

#define TERVALO_FIELD_KIND(name, kind, def) , kind
#define TERVALO_DESCRIBE_GROUP(Name, BaseGroup)                             \
  struct Name {                                                             \
    using Base = BaseGroup;                                                 \
    using Own = Tail<List<void TERVALO_FIELDS_##Name(TERVALO_FIELD_KIND)>>; \
  };
TERVALO_GROUPS(TERVALO_DESCRIBE_GROUP)
#undef TERVALO_DESCRIBE_GROUP
#undef TERVALO_FIELD_KIND

}  // namespace tervalo::wire
// clang-format on
