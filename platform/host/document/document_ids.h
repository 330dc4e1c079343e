#pragma once
// Inside the host only: the implementations and command classes of the document model. The stored
// documents name these implementations, so a number never changes its meaning.

#include "object_model/host_classes.h"
#include "tessaryn/ids.h"

namespace host {

inline constexpr ClassID kLayoutViewClass{0x7F100019};
inline constexpr ClassID kMotionBehaviorClass{0x1562F};

namespace impl {
inline constexpr ImplementationID kHierarchy{0x7F400001};
inline constexpr ImplementationID kTransform{0x7F400002};
inline constexpr ImplementationID kGeometry{0x7F400003};
inline constexpr ImplementationID kPathGeometry{0x7F400004};
inline constexpr ImplementationID kItemName{0x7F400005};
inline constexpr ImplementationID kAdornmentList{0x7F400006};
inline constexpr ImplementationID kAttributeKindSets{0x7F400007};
inline constexpr ImplementationID kGraphicStyle{0x7F400008};
inline constexpr ImplementationID kClipData{0x7F400009};
inline constexpr ImplementationID kGraphicFrame{0x7F40000A};
inline constexpr ImplementationID kHyperlinkSourceRef{0x7F40000B};

inline constexpr ImplementationID kDocument{0x7F400010};
inline constexpr ImplementationID kSpreadList{0x7F400011};
inline constexpr ImplementationID kMasterSpreadList{0x7F400012};
inline constexpr ImplementationID kPageList{0x7F400013};
inline constexpr ImplementationID kLayerList{0x7F400014};
inline constexpr ImplementationID kDocumentLayer{0x7F400015};
inline constexpr ImplementationID kSpreadLayer{0x7F400016};
inline constexpr ImplementationID kSpread{0x7F400017};
inline constexpr ImplementationID kMasterSpread{0x7F400018};
inline constexpr ImplementationID kMasterSpreadState{0x7F400019};
inline constexpr ImplementationID kPageMaster{0x7F40001A};
inline constexpr ImplementationID kPaperColor{0x7F40001B};

inline constexpr ImplementationID kBehaviorList{0x7F400020};
inline constexpr ImplementationID kBehavior{0x7F400021};
inline constexpr ImplementationID kMultiStateObject{0x7F400022};
inline constexpr ImplementationID kStateName{0x7F400023};
inline constexpr ImplementationID kFormFieldState{0x7F400024};

inline constexpr ImplementationID kMediaData{0x7F400030};
inline constexpr ImplementationID kMediaAttributes{0x7F400031};
inline constexpr ImplementationID kMediaSize{0x7F400032};
inline constexpr ImplementationID kNavigationPoints{0x7F400033};
inline constexpr ImplementationID kLinkedFile{0x7F400034};
inline constexpr ImplementationID kPlacedImage{0x7F400035};
inline constexpr ImplementationID kHyperlink{0x7F400036};
inline constexpr ImplementationID kHyperlinkAppearance{0x7F400037};
inline constexpr ImplementationID kHyperlinkSource{0x7F400038};
inline constexpr ImplementationID kHyperlinkDestination{0x7F400039};
inline constexpr ImplementationID kPageDestination{0x7F40003A};
inline constexpr ImplementationID kMarker{0x7F40003B};

inline constexpr ImplementationID kStoryText{0x7F400040};
inline constexpr ImplementationID kTextFrame{0x7F400041};

inline constexpr ImplementationID kItemScript{0x7F400050};
inline constexpr ImplementationID kProxyScript{0x7F400051};

inline constexpr ImplementationID kModelCommand{0x7F400060};
inline constexpr ImplementationID kModelCommandData{0x7F400061};
inline constexpr ImplementationID kSetMediaFlagCommand{0x7F400065};
inline constexpr ImplementationID kMediaFlagData{0x7F400066};
inline constexpr ImplementationID kLayoutViewData{0x7F400062};
inline constexpr ImplementationID kLayoutSelection{0x7F400063};
inline constexpr ImplementationID kActiveContext{0x7F400064};

inline constexpr ImplementationID kDocumentUtils{0x7F400070};
inline constexpr ImplementationID kPageUtils{0x7F400071};
inline constexpr ImplementationID kLayerUtils{0x7F400072};
inline constexpr ImplementationID kItemNameUtils{0x7F400073};
inline constexpr ImplementationID kPageItemTests{0x7F400074};
inline constexpr ImplementationID kDeletionUtils{0x7F400075};
inline constexpr ImplementationID kMultiStateUtils{0x7F400076};
inline constexpr ImplementationID kButtonStateUtils{0x7F400077};
inline constexpr ImplementationID kMediaUtils{0x7F400078};
inline constexpr ImplementationID kLinkUtils{0x7F400079};
inline constexpr ImplementationID kBoundsUtils{0x7F40007D};
inline constexpr ImplementationID kTransformUtils{0x7F40007E};
inline constexpr ImplementationID kPathCreationUtils{0x7F40007F};
inline constexpr ImplementationID kScriptUtils{0x7F40007A};
inline constexpr ImplementationID kScriptErrorUtils{0x7F40007B};
}  // namespace impl

// Presence markers: interfaces whose existence is the answer.
inline constexpr InterfaceID kVideoItemMarker{0x14803};
inline constexpr InterfaceID kSoundItemMarker{0x14F03};
inline constexpr InterfaceID kFormFieldMarker{0x1450A};
inline constexpr InterfaceID kLinkedObjectMarker{0x8C42};

// The user-level commands of the document model, one class each.
namespace commands {
inline constexpr ClassID kCreateItems{0x7F100100};
inline constexpr ClassID kDeleteItems{0x7F100101};
inline constexpr ClassID kMoveItems{0x7F100102};
inline constexpr ClassID kDuplicateItems{0x7F100103};
inline constexpr ClassID kRenameItem{0x7F100104};
inline constexpr ClassID kAddBehavior{0x7F100105};
inline constexpr ClassID kRemoveBehavior{0x7F100106};
inline constexpr ClassID kReorderBehavior{0x7F100107};
inline constexpr ClassID kEditBehavior{0x7F100108};
inline constexpr ClassID kSetBehaviorEnabled{0x7F100109};
inline constexpr ClassID kSetMediaPageLoad{0x1400F};
inline constexpr ClassID kEditNavigationPoints{0x7F10010A};
inline constexpr ClassID kEditItem{0x7F10010B};
inline constexpr ClassID kAddSpread{0x7F10010C};
}  // namespace commands

}  // namespace host
