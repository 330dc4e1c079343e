#pragma once
// Every event of the three writer suites, declared once. A row gives the operation's name, its entry
// in the ZDL writer suite and in the JSX writer suite, its form, its parameter kinds and, where the
// parameters do not travel whole and in order, its layout:
//
//   BOTH(name, ZDL entry, JSX entry, form, (parameters), (layout))   in both suites
//   ZDL(name, ZDL entry, form, (parameters), (layout))               ZDL writer only
//   JSX(name, JSX entry, form, (parameters), (layout))               JSX writer only
//   OLD(name, ZDL entry, (parameters), (layout))                     an older entry that readers still
//                                                                    accept for the operation `name`
//   TLF(name, TLF entry, form, (parameters), (layout))               the TLF writer suite
//
// An empty layout sends every parameter in order. Order of rows is the order of the handlers' slots.

#include "tervalo/groups.h"

namespace tervalo::wire {

// Shared heads and tails of the layouts below.
using DocumentLayout = Layout<Fields<1, 8>, Fields<1, 9, 11>, Fields<1, 12>, EmptyText, Fields<1, 1, 7>,
                              Fields<1, 13, 74>, Arg<2>>;
using InstanceHead =
    Layout<Arg<1>, Fields<3, 2>, Fields<3, 1>, Arg<4>, Arg<5>, Fields<3, 5>, Arg<6>, Arg<7>, Arg<8>, Arg<9>,
           Arg<10>, Arg<11>, Arg<12>, Arg<13>, Arg<14>, Arg<15>, Arg<16>, Arg<17>, Arg<18>>;
using InstanceTail = Layout<Arg<2>, Fields<3, 3>, Fields<3, 4>, Fields<3, 6>, Fields<3, 7>>;
using InstanceLayout = Layout<InstanceHead, InstanceTail>;
using Instance2Layout = Layout<InstanceHead, Arg<19>, Arg<20>, Arg<21>, InstanceTail>;
using InstanceB2Layout = Layout<InstanceHead, Arg<20>, Arg<21>, Arg<22>, InstanceTail, Arg<19>>;
using TextHead = Layout<Fields<1, 3>, Fields<1, 4>, Nested<1, 9, 1>, Nested<1, 9, 2>, Fields<1, 1>,
                        Fields<1, 2>, Fields<1, 5, 8>, Fields<1, 10>>;
using TextTail = Layout<Arg<2>, Nested<1, 9, 3, 7>>;
using TextLayout = Layout<TextHead, Arg<3>, Arg<4>, Arg<5>, Arg<6>, Arg<7>, Arg<8>, TextTail>;
using StaticTextLayout = Layout<TextHead, Arg<3>, Arg<4>, TextTail>;
using PropsSymbolItemLayout = Layout<Arg<1>, Arg<3>, Arg<4>, Arg<5>, Arg<6>, Arg<7>, Arg<8>, Arg<9>, Arg<10>,
                                     Arg<11>, Arg<12>, Arg<13>, Arg<2>>;
using PrimitiveHead = Layout<Arg<1>, Arg<2>, Arg<3>, Arg<4>, Fields<5, 1>, Fields<5, 2>, Arg<6>>;
using ItemInstanceHead = Layout<Arg<1>, Fields<3, 1>, Fields<3, 2>, Arg<2>, Fields<3, 3, 7>>;
using Leaf = Zero<WordArg>;  // the reserved word in front of every text leaf group

}  // namespace tervalo::wire

#define TERVALO_PASS (Word, Word, Word)

#define TERVALO_SYMBOL_INSTANCE_PARAMS                                                                   \
  Text, Group<AccessAttribGroup>, Group<ElementAttrs>, U32, U32, Matrix3D, Real, Real, Real, Real, Real, \
      Real, U32, U32, Bool, Bool, Word, Word
#define TERVALO_SYMBOL_ITEM_PARAMS \
  Group<DOMItem>, U32, Real, Real, Real, Real, U32, Bool, U32, Bool, Bool, PairAt
#define TERVALO_PROPS_SYMBOL_ITEM_PARAMS \
  Group<DOMItem>, Group<ItemPropsAtts>, U32, Real, Real, Real, Real, U32, Bool, U32, Bool, Bool, PairAt
#define TERVALO_TLF_TEXT_PARAMS \
  Group<ElementAttrs>, U32, U32, U32, U32, U32, Matrix3D, Real, Real, Real, Real, Real, Real, Word, Word
#define TERVALO_LIBRARY_ITEM_A_PARAMS \
  Group<DOMItem>, Word, U32, Bool, Bool, Bool, Real, U32, Bool, Bool, Word, Word, U32

#define TERVALO_OPERATIONS(BOTH, ZDL, JSX, OLD)                                                              \
  BOTH(Reserved1, 1, 1, Local, TERVALO_PASS, ())                                                             \
  BOTH(Reserved2, 2, 2, Local, TERVALO_PASS, ())                                                             \
  BOTH(Operation3, 3, 3, Plain, TERVALO_PASS, ())                                                            \
  BOTH(Operation4, 4, 4, Plain, TERVALO_PASS, ())                                                            \
  BOTH(StartProperty, 5, 5, Plain, (U32), ())                                                                \
  BOTH(EndProperty, 6, 6, Plain, (U32), ())                                                                  \
  ZDL(StartDocument, 21, Plain, (Group<DocumentAttributes>, Group<AccessAttribGroup>), (DocumentLayout))     \
  JSX(StartDocument, 21, Plain, (Group<DocumentAttributes2>, Group<AccessAttribGroup>),                      \
      (DocumentLayout, Fields<1, 75, 79>))                                                                   \
  BOTH(EndDocument, 22, 22, Plain, (), ())                                                                   \
  ZDL(StartTimeline, 23, Plain, (Text, Word, Word), ())                                                      \
  JSX(StartTimeline, 23, Plain, (Word, Word, Word, Word, U32), ())                                           \
  BOTH(EndTimeline, 24, 24, Plain, (), ())                                                                   \
  BOTH(StartLayer, 25, 25, Plain,                                                                            \
       (Text, Color, U32, Bool, U32, U32, Bool, Bool, Bool, Bool, Real, Real, Bool, Word, Bool, Bool), ())   \
  BOTH(EndLayer, 26, 26, Plain, (), ())                                                                      \
  BOTH(StartFrame, 27, 27, Plain, (Group<FrameAttributes>), ())                                              \
  BOTH(EndFrame, 28, 28, Plain, (), ())                                                                      \
  BOTH(StartShape, 57, 57, Plain, (Group<ElementAttrs>, Bool, Bool), ())                                     \
  BOTH(EndShape, 58, 58, Plain, (), ())                                                                      \
  BOTH(StartBitmapInstance, 47, 47, Plain, (Text, Group<ElementAttrs>), ())                                  \
  BOTH(EndBitmapInstance, 48, 48, Plain, (), ())                                                             \
  ZDL(StartSymbolInstance, 53, Plain, (TERVALO_SYMBOL_INSTANCE_PARAMS), (InstanceLayout))                    \
  JSX(StartSymbolInstance, 53, Plain, (TERVALO_SYMBOL_INSTANCE_PARAMS, Bool, Bool, Bool, Bool, U32),         \
      (Instance2Layout, Arg<23>, Arg<22>))                                                                   \
  BOTH(EndSymbolInstance, 54, 54, Plain, (), ())                                                             \
  ZDL(StartItemInstance, 49, Plain, (Word, Group<AccessAttribGroup>, Group<ElementAttrs>, U32, U32, Bool),   \
      (ItemInstanceHead, Arg<4>, Arg<5>, Arg<6>))                                                            \
  JSX(StartItemInstance, 49, Plain, (Word, Group<AccessAttribGroup>, Group<ElementAttrs>, U32),              \
      (ItemInstanceHead, Arg<4>))                                                                            \
  BOTH(EndItemInstance, 50, 50, Plain, (), ())                                                               \
  ZDL(StartSymbolInstanceB, 51, Plain, (TERVALO_SYMBOL_INSTANCE_PARAMS, U32), (InstanceLayout, Arg<19>))     \
  JSX(StartSymbolInstanceB, 51, Plain, (TERVALO_SYMBOL_INSTANCE_PARAMS, U32, Bool, Bool, Bool),              \
      (InstanceB2Layout))                                                                                    \
  BOTH(EndSymbolInstanceB, 52, 52, Plain, (), ())                                                            \
  ZDL(StartTLFText, 164, Plain, (TERVALO_TLF_TEXT_PARAMS), ())                                               \
  JSX(StartTLFText, 165, Plain, (TERVALO_TLF_TEXT_PARAMS, U32, U32), ())                                     \
  BOTH(EndTLFText, 165, 166, Plain, (), ())                                                                  \
  BOTH(StartTLFTextObject, 166, 167, Plain, (Group<TLFTextObject>), ())                                      \
  BOTH(EndTLFTextObject, 167, 168, Plain, (), ())                                                            \
  BOTH(StartMarkupElement, 168, 169, Plain, (Text, U32, U32), ())                                            \
  BOTH(EndMarkupElement, 169, 170, Plain, (), ())                                                            \
  BOTH(WriteTLFFont, 193, 194, Plain, (Text, Text, Bool, Bool), ())                                          \
  BOTH(StartElement, 99, 100, Plain, (Group<ElementAttrs>), ())                                              \
  BOTH(EndElement, 100, 101, Plain, (), ())                                                                  \
  BOTH(WriteColor, 97, 98, Plain, (Color, Real), ())                                                         \
  BOTH(WriteLibrarySymbol, 196, 99, Plain, (Text, Word, Bool, Word, U32), ())                                \
  OLD(WriteLibrarySymbol, 98, (Text, Word, Bool, Word, U32), (Arg<1>, Set<2, 2>, Set<3, 1>))                 \
  BOTH(StartPrimitive, 59, 59, NanCheck,                                                                     \
       (Real, Real, Real, Real, Group<ElementAttrs>, Bool, Real, Real, Real),                                \
       (PrimitiveHead, Arg<7>, Arg<8>, Arg<9>, Fields<5, 3, 7>))                                             \
  BOTH(EndPrimitive, 60, 60, Plain, (), ())                                                                  \
  BOTH(StartRectangle, 61, 61, NanCheck,                                                                     \
       (Real, Real, Real, Real, Group<ElementAttrs>, Bool, Real, Real, Real, Real),                          \
       (PrimitiveHead, Arg<7>, Arg<8>, Arg<9>, Arg<10>, Fields<5, 3, 7>))                                    \
  BOTH(EndRectangle, 62, 62, Plain, (), ())                                                                  \
  BOTH(StartTextA, 198, 198, Plain,                                                                          \
       (Group<DOMTextAbstract>, Group<AccessAttribGroup>, U32, Bool, Bool, Word, Bool, U32),                 \
       (TextLayout, Fields<1, 11>))                                                                          \
  OLD(StartTextA, 101, (Group<DOMTextAbstract>, Group<AccessAttribGroup>, U32, Bool, Bool, Word, Bool, U32), \
      (TextLayout))                                                                                          \
  BOTH(EndTextA, 102, 103, Plain, (), ())                                                                    \
  BOTH(StartTextB, 199, 199, Plain,                                                                          \
       (Group<DOMTextAbstract>, Group<AccessAttribGroup>, Bool, Bool, Bool, Word, Bool, U32),                \
       (TextLayout, Fields<1, 11>))                                                                          \
  OLD(StartTextB, 103,                                                                                       \
      (Group<DOMTextAbstract>, Group<AccessAttribGroup>, Bool, Bool, Bool, Word, Bool, U32), (TextLayout))   \
  BOTH(EndTextB, 104, 105, Plain, (), ())                                                                    \
  BOTH(StartStaticText, 200, 200, Plain, (Group<DOMTextAbstract>, Group<AccessAttribGroup>, U32, Bool),      \
       (StaticTextLayout, Fields<1, 11>))                                                                    \
  OLD(StartStaticText, 105, (Group<DOMTextAbstract>, Group<AccessAttribGroup>, U32, Bool),                   \
      (StaticTextLayout))                                                                                    \
  BOTH(EndStaticText, 106, 107, Plain, (), ())                                                               \
  BOTH(Operation46, 110, 111, Plain, TERVALO_PASS, ())                                                       \
  BOTH(Operation47, 111, 112, Plain, TERVALO_PASS, ())                                                       \
  BOTH(WriteTextAttributes, 63, 63, Plain,                                                                   \
       (Bool, Word, Bool, Bool, U32, Text, Color, Real, Real, Bool, Real, Real, Real, Real, Real, U32, Word, \
        Word, Bool, Bool),                                                                                   \
       ())                                                                                                   \
  BOTH(StartTextRun, 64, 64, Plain, (), ())                                                                  \
  BOTH(EndTextRun, 65, 65, Plain, (), ())                                                                    \
  BOTH(WriteTextBlock, 112, 113, SizedText, (Text, U32), ())                                                 \
  BOTH(WriteTextData, 108, 109, SizedText, (Text, U32), ())                                                  \
  BOTH(Operation53, 109, 110, Plain, TERVALO_PASS, ())                                                       \
  BOTH(StartElementInstance, 55, 55, Plain, (Word, Group<ElementAttrs>, Bool, U32, U32, U32, U32), ())       \
  BOTH(EndElementInstance, 56, 56, Plain, (), ())                                                            \
  BOTH(StartNamedElement, 160, 161, Plain, (Word, Group<ElementAttrs>), ())                                  \
  BOTH(EndNamedElement, 161, 162, Plain, (), ())                                                             \
  BOTH(WritePoint, 66, 66, Plain, (Real, Real), ())                                                          \
  BOTH(WriteColorTransform, 67, 67, Plain,                                                                   \
       (Color, Real, Real, Real, Real, Real, Real, Real, Real, Real, Real), ())                              \
  BOTH(StartPropsMediaItem, 33, 33, Plain,                                                                   \
       (Group<DOMMediaItem>, Group<ItemPropsAtts>, U32, U32, Word, Word, U32, U32, U32, U32, Bool, Word),    \
       ())                                                                                                   \
  BOTH(EndPropsMediaItem, 34, 34, Plain, (), ())                                                             \
  ZDL(StartPropsSymbolItem, 35, Plain, (TERVALO_PROPS_SYMBOL_ITEM_PARAMS), (PropsSymbolItemLayout))          \
  JSX(StartPropsSymbolItem, 35, Plain, (TERVALO_PROPS_SYMBOL_ITEM_PARAMS, Word),                             \
      (PropsSymbolItemLayout, Arg<14>))                                                                      \
  BOTH(EndPropsSymbolItem, 36, 36, Plain, (), ())                                                            \
  ZDL(StartPropsSymbolItem2, 220, Plain, (TERVALO_PROPS_SYMBOL_ITEM_PARAMS, Word),                           \
      (PropsSymbolItemLayout, Arg<14>))                                                                      \
  ZDL(EndPropsSymbolItem2, 221, Plain, (), ())                                                               \
  BOTH(StartLibraryItemA, 197, 197, Plain, (TERVALO_LIBRARY_ITEM_A_PARAMS), ())                              \
  OLD(StartLibraryItemA, 39, (TERVALO_LIBRARY_ITEM_A_PARAMS),                                                \
      (Arg<1>, Arg<2>, Arg<3>, Arg<4>, Arg<5>, Arg<6>, Arg<7>, Arg<8>, Arg<9>, Arg<10>, Arg<11>, Arg<12>,    \
       Set<13, 0xFFFFFFFFu>))                                                                                \
  BOTH(EndLibraryItemA, 40, 40, Plain, (), ())                                                               \
  BOTH(StartLibraryItemB, 37, 37, Plain, (Group<DOMItem>, Bool), ())                                         \
  BOTH(EndLibraryItemB, 38, 38, Plain, (), ())                                                               \
  ZDL(StartSymbolItem, 29, Plain, (TERVALO_SYMBOL_ITEM_PARAMS), ())                                          \
  JSX(StartSymbolItem, 29, Plain, (TERVALO_SYMBOL_ITEM_PARAMS, Word), ())                                    \
  BOTH(EndSymbolItem, 30, 30, Plain, (), ())                                                                 \
  ZDL(StartSymbolItem2, 218, Plain, (TERVALO_SYMBOL_ITEM_PARAMS, Word), ())                                  \
  ZDL(EndSymbolItem2, 219, Plain, (), ())                                                                    \
  BOTH(StartBitmapItem, 31, 31, Plain,                                                                       \
       (Group<DOMMediaItem>, Bool, Bool, U32, Bool, U32, U32, Text, Word, U32, U32, U32, U32, Bool), ())     \
  BOTH(EndBitmapItem, 32, 32, Plain, (), ())                                                                 \
  BOTH(StartMediaItemA, 41, 41, Plain,                                                                       \
       (Group<DOMMediaItem>, Word, Word, Word, U32, U32, U32, U32, U32, Bool, U32, U32, Bool, U32, U32), ()) \
  BOTH(EndMediaItemA, 42, 42, Plain, (), ())                                                                 \
  BOTH(                                                                                                      \
      StartMediaItemB, 45, 45, Plain,                                                                        \
      (Group<DOMMediaItem>, Word, Word, U32, Real, Real, U32, Real, U32, U32, Real, Bool, Bool, Word, Word), \
      ())                                                                                                    \
  BOTH(EndMediaItemB, 46, 46, Plain, (), ())                                                                 \
  BOTH(StartMediaItemC, 43, 43, Plain, (Group<DOMMediaItem>, Word), ())                                      \
  BOTH(EndMediaItemC, 44, 44, Plain, (), ())                                                                 \
  BOTH(StartPath, 68, 68, Plain, (Text, U32), ())                                                            \
  BOTH(EndPath, 69, 69, Plain, (), ())                                                                       \
  BOTH(Operation84, 12, 12, Plain, TERVALO_PASS, ())                                                         \
  BOTH(Operation85, 7, 7, Plain, (Real, Real, Word), ())                                                     \
  BOTH(Operation86, 8, 8, Plain, (Real, Real, Word, U32), ())                                                \
  BOTH(Operation87, 9, 9, Plain, (Real, Real, Real, Real, Bool, U32), ())                                    \
  BOTH(Operation88, 10, 10, Plain, (Real, Real, Real, Real, Real, Real, Bool, U32), ())                      \
  ZDL(Operation89, 11, Plain, TERVALO_PASS, ())                                                              \
  JSX(Operation89, 11, Plain, (Real, Real), ())                                                              \
  BOTH(Operation90, 13, 13, Plain, TERVALO_PASS, ())                                                         \
  BOTH(WriteMatrix, 70, 70, Plain, (Group<Matrix>), ())                                                      \
  JSX(WriteSevenReals, 71, Plain, (SevenReals), ())                                                          \
  BOTH(WriteSolidColor, 71, 72, Plain, (Color, Real), ())                                                    \
  BOTH(StartLinearGradientFill, 72, 73, Plain, (Group<Gradient>), (Fields<1, 1, 2>))                         \
  BOTH(EndLinearGradientFill, 73, 74, Plain, (), ())                                                         \
  BOTH(StartRadialGradientFill, 74, 75, Plain, (Group<Gradient>), ())                                        \
  BOTH(EndRadialGradientFill, 75, 76, Plain, (), ())                                                         \
  BOTH(StartBitmapFill, 76, 77, Plain, (Text, Bool), ())                                                     \
  BOTH(EndBitmapFill, 77, 78, Plain, (), ())                                                                 \
  BOTH(Operation99, 107, 108, Plain, (Real, Real, Real, Real, Bool), ())                                     \
  BOTH(WriteFilterA, 78, 79, Plain, (Group<ZDLFilterCommon>, Color, Real, Real, Real, Bool, Bool), ())       \
  BOTH(WriteFilterB, 79, 80, Plain, (Group<ZDLFilterCommon>), (Fields<1, 1, 3>, Fields<1, 6>))               \
  BOTH(WriteFilterC, 80, 81, Plain, (Group<ZDLFilterCommon>, Color, Color, Real, Real, Real, Real, U32), ()) \
  BOTH(WriteFilterD, 81, 82, Plain, (Group<ZDLFilterCommon>, Color, Real, Bool), ())                         \
  BOTH(StartGradientFilterA, 82, 83, Plain, (Group<ZDLFilterCommon>, Group<GradientFilterExtras>), ())       \
  BOTH(EndGradientFilterA, 83, 84, Plain, (), ())                                                            \
  BOTH(StartGradientFilterB, 84, 85, Plain, (Group<ZDLFilterCommon>, Group<GradientFilterExtras>), ())       \
  BOTH(EndGradientFilterB, 85, 86, Plain, (), ())                                                            \
  BOTH(WriteGradientEntry, 86, 87, Plain, (Real, Color, Real), ())                                           \
  BOTH(StartStrokeA, 87, 88, Plain, (Group<ZDLStrokeAttr>, Real, Real), ())                                  \
  BOTH(EndStrokeA, 88, 89, Plain, (), ())                                                                    \
  BOTH(StartStrokeB, 89, 90, Plain, (Group<ZDLStrokeAttr>, Real), ())                                        \
  BOTH(EndStrokeB, 90, 91, Plain, (), ())                                                                    \
  BOTH(StartStrokeC, 91, 92, Plain, (Group<ZDLStrokeAttr>, SixAt), ())                                       \
  BOTH(EndStrokeC, 92, 93, Plain, (), ())                                                                    \
  BOTH(StartStrokeD, 93, 94, Plain, (Group<ZDLStrokeAttr>, Word, Word, U32), ())                             \
  BOTH(EndStrokeD, 94, 95, Plain, (), ())                                                                    \
  BOTH(StartStrokeE, 95, 96, Plain, (Group<ZDLStrokeAttr>, Word, Word, U32), ())                             \
  BOTH(EndStrokeE, 96, 97, Plain, (), ())                                                                    \
  BOTH(StartStroke, 113, 114, Plain, (Group<ZDLStrokeAttr>, Word), ())                                       \
  BOTH(EndStroke, 114, 115, Plain, (), ())                                                                   \
  BOTH(Operation121, 116, 117, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation122, 117, 118, Plain, TERVALO_PASS, ())                                                      \
  BOTH(WriteSoundEnvelopePoint, 118, 119, Plain, (Group<SoundEnvelopePointAttrs>), ())                       \
  BOTH(Operation124, 119, 120, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation125, 120, 121, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation126, 121, 122, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation127, 122, 123, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation128, 123, 124, Plain, (Word, Word, Word, Word, Word), ())                                    \
  BOTH(Operation129, 124, 125, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation130, 125, 126, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation131, 126, 127, Plain, TERVALO_PASS, ())                                                      \
  BOTH(StartSolidSwatch, 128, 129, Plain, (Color, Real, Real, Real, Real), ())                               \
  BOTH(EndSolidSwatch, 129, 130, Plain, (), ())                                                              \
  BOTH(StartLinearGradient, 130, 131, Plain, (Word, Word), ())                                               \
  BOTH(EndLinearGradient, 131, 132, Plain, (), ())                                                           \
  BOTH(StartRadialGradient, 162, 163, Plain, (Word, Word, Real), ())                                         \
  BOTH(EndRadialGradient, 163, 164, Plain, (), ())                                                           \
  BOTH(Operation138, 127, 128, Plain,                                                                        \
       (Word, Word, Word, U32, U32, Bool, Bool, Bool, Real, U32, U32, Bool, U32, U32, Word, Word), ())       \
  BOTH(Operation139, 134, 135, Plain, (Word, Word, Word, U32, U32, U32), ())                                 \
  BOTH(Operation140, 135, 136, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation141, 136, 137, Plain, (Word, Word, Word, U32), ())                                           \
  BOTH(Operation142, 137, 138, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation143, 138, 139, Pair, (), ())                                                                 \
  BOTH(Operation144, 140, 141, Plain, (Word, Word, Word, Bool, Word, Word), ())                              \
  BOTH(Operation145, 141, 142, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation146, 142, 143, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation147, 143, 144, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation148, 144, 145, Pair, (), ())                                                                 \
  BOTH(Operation149, 146, 147, Plain, (Word, Word, Word, Bool, Word, Word), ())                              \
  BOTH(Operation150, 147, 148, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation151, 148, 149, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation152, 149, 150, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation153, 132, 133, Plain, (Word, Word, Word, U32, U32, U32, U32, U32, Bool, Bool, Word), ())     \
  BOTH(Operation154, 133, 134, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation155, 170, 171, Plain, (Word, Word, Word, U32, U32, U32, U32, U32, Bool, Bool, Word), ())     \
  BOTH(Operation156, 171, 172, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation157, 150, 151, Plain, (Word, Word, Word, Bool, Word, Word), ())                              \
  BOTH(Operation158, 151, 152, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation159, 152, 153, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation160, 153, 154, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation161, 154, 155, Plain, (PairAt, PairAt, U32, U32, U32, U32), ())                              \
  BOTH(Operation162, 155, 156, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation163, 156, 157, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation164, 157, 158, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation165, 158, 159, Pair, (PairAt, PairAt, PairAt, PairAt, Bool), ())                             \
  BOTH(Operation166, 115, 116, Plain, (PairAt, PairAt, U32), ())                                             \
  BOTH(StartIKTree, 172, 173, Plain, (Group<IKTree>), ())                                                    \
  BOTH(EndIKTree, 173, 174, Plain, (), ())                                                                   \
  BOTH(StartIKNode, 174, 175, Plain, (Group<IKNode>), ())                                                    \
  BOTH(EndIKNode, 175, 176, Plain, (), ())                                                                   \
  BOTH(StartIKNodeB, 178, 179, Plain, (Group<IKNode>), ())                                                   \
  BOTH(EndIKNodeB, 179, 180, Plain, (), ())                                                                  \
  BOTH(StartIKContour, 176, 177, Plain, (Group<IKContour>), ())                                              \
  BOTH(EndIKContour, 177, 178, Plain, (), ())                                                                \
  BOTH(StartIKContourB, 180, 181, Plain, (Group<IKContour>), ())                                             \
  BOTH(EndIKContourB, 181, 182, Plain, (), ())                                                               \
  BOTH(StartIKContourC, 182, 183, Plain, (Group<IKContour>), ())                                             \
  BOTH(EndIKContourC, 183, 184, Plain, (), ())                                                               \
  BOTH(WriteIKState, 184, 185, Plain, (Group<IKState>), ())                                                  \
  BOTH(WriteIKStateB, 185, 186, Plain, (Group<IKState>), ())                                                 \
  BOTH(Operation181, 186, 187, Plain, (PairAt), ())                                                          \
  BOTH(Operation182, 187, 188, Plain, (PairAt), ())                                                          \
  BOTH(Operation183, 188, 189, Plain, (Word, Word, Bool), ())                                                \
  BOTH(Operation184, 189, 190, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation185, 190, 191, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation186, 191, 192, Pair, (), ())                                                                 \
  BOTH(Operation187, 16, 16, Plain, (U32At, U32At), ())                                                      \
  BOTH(Operation188, 17, 17, Plain, (U32At, U32At), ())                                                      \
  BOTH(Operation189, 14, 14, Plain, (U32At, U32At, U32At, U32At, U32At, U32At, U32Pointer, U32Pointer), ())  \
  BOTH(Operation190, 15, 15, Plain, (U32Pointer, U32Pointer), ())                                            \
  BOTH(Operation191, 20, 20, Plain, (U32At, U32At, Bool, Bool), ())                                          \
  BOTH(Operation192, 18, 18, Plain, (U32At, U32At, Bool, Bool, Bool, Bool),                                  \
       (Arg<1>, Arg<2>, Arg<3>, Mask<4, 5, 6>))                                                              \
  BOTH(Operation193, 19, 19, Plain, (U32At, U32At, U32At, U32At, Bool, Bool, Bool, Bool),                    \
       (Arg<1>, Arg<2>, Arg<3>, Arg<4>, Arg<5>, Mask<6, 7, 8>))                                              \
  BOTH(WritePrivateAttributes, 194, 195, Plain, (Word, PrivAttrs, Word, Word), ())                           \
  BOTH(Operation195, 195, 196, Plain, TERVALO_PASS, ())                                                      \
  ZDL(StartDocument2, 201, Plain, (Group<DocumentAttributes2>, Group<AccessAttribGroup>),                    \
      (DocumentLayout, Fields<1, 75, 79>))                                                                   \
  ZDL(EndDocument2, 202, Plain, (), ())                                                                      \
  ZDL(StartTimeline2, 203, Plain, (Word, Word, Word, Word), ())                                              \
  ZDL(EndTimeline2, 204, Plain, (), ())                                                                      \
  BOTH(StartElement2, 205, 201, Plain, (Group<ElementAttrs>, U32, U32, U32, U32), ())                        \
  BOTH(EndElement2, 206, 202, Plain, (), ())                                                                 \
  BOTH(Operation202, 207, 203, Plain, TERVALO_PASS, ())                                                      \
  BOTH(Operation203, 208, 204, Plain, TERVALO_PASS, ())                                                      \
  BOTH(StartElementB, 209, 205, Plain,                                                                       \
       (Group<ElementAttrs>, U32, U32, U32, U32, U32, Matrix3D, Real, Real, Real, Real, Real, Real), ())     \
  BOTH(EndElementB, 210, 206, Plain, (), ())                                                                 \
  ZDL(StartSymbolInstance2, 211, Plain, (TERVALO_SYMBOL_INSTANCE_PARAMS, Bool, Bool, Bool),                  \
      (Instance2Layout))                                                                                     \
  ZDL(EndSymbolInstance2, 212, Plain, (), ())                                                                \
  ZDL(StartSymbolInstanceB2, 213, Plain, (TERVALO_SYMBOL_INSTANCE_PARAMS, U32, Bool, Bool, Bool),            \
      (InstanceB2Layout))                                                                                    \
  ZDL(EndSymbolInstanceB2, 214, Plain, (), ())                                                               \
  ZDL(StartTLFText2, 215, Plain, (TERVALO_TLF_TEXT_PARAMS, U32, U32), ())                                    \
  ZDL(EndTLFText2, 216, Plain, (), ())                                                                       \
  BOTH(WriteColor2, 217, 207, Plain, (Color, Real), ())

#define TERVALO_TLF_OPERATIONS(TLF)                                                                    \
  TLF(TLFOp1, 1, Local, TERVALO_PASS, ())                                                              \
  TLF(TLFOp2, 2, Local, TERVALO_PASS, ())                                                              \
  TLF(TLFOp3, 3, Plain,                                                                                \
      (Group<FXGGroupAttributes>, Group<TLFTextFlowAttrs>, Group<TLFParagraphAttrs>,                   \
       Group<TLFTextLeafAttrs>, TlfPrivAttrs),                                                         \
      (Arg<1>, Arg<2>, Arg<3>, Leaf, Arg<4>, Arg<5>))                                                  \
  TLF(TLFOp4, 4, Plain, TERVALO_PASS, ())                                                              \
  TLF(TLFOp5, 5, Plain,                                                                                \
      (Group<TLFTextFlowAttrs>, Group<TLFParagraphAttrs>, Group<TLFTextLeafAttrs>, TlfPrivAttrs),      \
      (Arg<1>, Arg<2>, Leaf, Arg<3>, Arg<4>))                                                          \
  TLF(TLFOp6, 6, Plain, TERVALO_PASS, ())                                                              \
  TLF(TLFOp7, 7, Plain, (Group<TLFParagraphAttrs>, Group<TLFTextLeafAttrs>, TlfPrivAttrs, Bool),       \
      (Arg<1>, Leaf, Arg<2>, Arg<3>, ZeroSent<4>))                                                     \
  TLF(TLFOp8, 8, Plain, (Bool, Word, Word), (ZeroSent<1>, Arg<2>, Arg<3>))                             \
  TLF(TLFOp9, 9, Plain, (Group<TLFTextLeafAttrs>, TlfPrivAttrs, Bool), (Leaf, Arg<1>, Arg<2>, Arg<3>)) \
  TLF(TLFOp10, 10, Plain, (Bool, Word, Word), ())                                                      \
  TLF(TLFOp11, 11, Plain, (Group<TLFTextLeafAttrs>, Word, Word, TlfPrivAttrs),                         \
      (Leaf, Arg<1>, Arg<2>, Arg<3>, Arg<4>))                                                          \
  TLF(TLFOp12, 12, Plain, TERVALO_PASS, ())                                                            \
  TLF(TLFOp13, 13, Plain, (Group<TLFTextLeafAttrs>, TlfPrivAttrs), (Leaf, Arg<1>, Arg<2>))             \
  TLF(TLFOp14, 14, Plain, TERVALO_PASS, ())                                                            \
  TLF(TLFOp15, 15, Plain, (Group<TLFTextLeafAttrs>, TlfPrivAttrs), (Leaf, Arg<1>, Arg<2>))             \
  TLF(TLFOp16, 16, Plain, (TlfPrivAttrs), ())                                                          \
  TLF(TLFOp17, 17, Plain, TERVALO_PASS, ())                                                            \
  TLF(TLFOp18, 18, Plain, (TlfPrivAttrs), ())                                                          \
  TLF(TLFOp19, 19, Plain, TERVALO_PASS, ())                                                            \
  TLF(TLFOp20, 20, Plain, (TlfPrivAttrs), ())                                                          \
  TLF(TLFOp21, 21, Plain, TERVALO_PASS, ())                                                            \
  TLF(TLFOp22, 22, Plain, (TlfPrivAttrs), ())                                                          \
  TLF(TLFOp23, 23, Plain, (TlfPrivAttrs), ())                                                          \
  TLF(TLFOp24, 24, Plain, (Group<TLFTextLeafAttrs>, Word, Percent, Word, Percent, Word, TlfPrivAttrs), \
      (Leaf, Arg<1>, Arg<2>, Arg<3>, Arg<4>, Arg<5>, Arg<6>, Arg<7>))                                  \
  TLF(TLFOp25, 25, Plain, TERVALO_PASS, ())                                                            \
  TLF(TLFOp26, 26, Plain, TERVALO_PASS, ())                                                            \
  TLF(TLFOp27, 27, Plain, (Word, TlfPrivAttrs), ())                                                    \
  TLF(TLFOp28, 28, Plain, TERVALO_PASS, ())

// ---- Row types: tervalo::wire::zdl::StartLayer and so on; zdl::older:: holds the older entries.
#define TERVALO_STRIP(...) __VA_ARGS__
#define TERVALO_ROW(Name, entry, form, params, layout)                                \
  struct Name : ::tervalo::wire::Row<entry, ::tervalo::wire::Form::k##form,           \
                                     ::tervalo::wire::List<TERVALO_STRIP params>,     \
                                     ::tervalo::wire::Layout<TERVALO_STRIP layout>> { \
    static constexpr const char* kName = #Name;                                       \
  };

namespace tervalo::wire::zdl {
#define TERVALO_ZDL_BOTH(Name, zdlEntry, jsxEntry, form, params, layout) \
  TERVALO_ROW(Name, zdlEntry, form, params, layout)
#define TERVALO_ZDL_ONLY(Name, zdlEntry, form, params, layout) \
  TERVALO_ROW(Name, zdlEntry, form, params, layout)
#define TERVALO_IGNORE_JSX(Name, jsxEntry, form, params, layout)
#define TERVALO_IGNORE_OLD(Name, zdlEntry, params, layout)
TERVALO_OPERATIONS(TERVALO_ZDL_BOTH, TERVALO_ZDL_ONLY, TERVALO_IGNORE_JSX, TERVALO_IGNORE_OLD)

namespace older {
#define TERVALO_IGNORE_BOTH(Name, zdlEntry, jsxEntry, form, params, layout)
#define TERVALO_IGNORE_ZDL(Name, zdlEntry, form, params, layout)
#define TERVALO_OLD_ROW(Name, zdlEntry, params, layout) TERVALO_ROW(Name, zdlEntry, Plain, params, layout)
TERVALO_OPERATIONS(TERVALO_IGNORE_BOTH, TERVALO_IGNORE_ZDL, TERVALO_IGNORE_JSX, TERVALO_OLD_ROW)
}  // namespace older
}  // namespace tervalo::wire::zdl

namespace tervalo::wire::jsx {
#define TERVALO_JSX_BOTH(Name, zdlEntry, jsxEntry, form, params, layout) \
  TERVALO_ROW(Name, jsxEntry, form, params, layout)
#define TERVALO_JSX_ONLY(Name, jsxEntry, form, params, layout) \
  TERVALO_ROW(Name, jsxEntry, form, params, layout)
TERVALO_OPERATIONS(TERVALO_JSX_BOTH, TERVALO_IGNORE_ZDL, TERVALO_JSX_ONLY, TERVALO_IGNORE_OLD)
}  // namespace tervalo::wire::jsx

namespace tervalo::wire::tlf {
TERVALO_TLF_OPERATIONS(TERVALO_ROW)
}  // namespace tervalo::wire::tlf

// ---- The rows of each suite as one list, for code that walks them all.
#define TERVALO_LIST_ITEM(ns, Name) , ns::Name
#define TERVALO_ZDL_ITEM(Name, ...) TERVALO_LIST_ITEM(zdl, Name)
#define TERVALO_ZDL_OLD_ITEM(Name, ...) TERVALO_LIST_ITEM(zdl::older, Name)
#define TERVALO_JSX_ITEM(Name, ...) TERVALO_LIST_ITEM(jsx, Name)
#define TERVALO_TLF_ITEM(Name, ...) TERVALO_LIST_ITEM(tlf, Name)
#define TERVALO_NO_ITEM(...)

namespace tervalo::wire {
using ZDLRows =
    Tail<List<void TERVALO_OPERATIONS(TERVALO_ZDL_ITEM, TERVALO_ZDL_ITEM, TERVALO_NO_ITEM, TERVALO_NO_ITEM)>>;
using ZDLOlderRows = Tail<
    List<void TERVALO_OPERATIONS(TERVALO_NO_ITEM, TERVALO_NO_ITEM, TERVALO_NO_ITEM, TERVALO_ZDL_OLD_ITEM)>>;
using JSXRows =
    Tail<List<void TERVALO_OPERATIONS(TERVALO_JSX_ITEM, TERVALO_NO_ITEM, TERVALO_JSX_ITEM, TERVALO_NO_ITEM)>>;
using TLFRows = Tail<List<void TERVALO_TLF_OPERATIONS(TERVALO_TLF_ITEM)>>;
}  // namespace tervalo::wire
