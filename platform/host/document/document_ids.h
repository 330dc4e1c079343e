#pragma once
// Inside the host only: the implementations and command classes of the document model. The stored
// documents name these implementations, so a number never changes its meaning.

#include "object_model/host_classes.h"
#include "tessaryn/ids.h"

namespace host {

inline constexpr ClassID kLayoutViewClass{0x7F100019};
inline constexpr ClassID kMotionBehaviorClass{0x1562F};

namespace impl {
inline constexpr ImplementationID kHierarchy{0x7F300001};
inline constexpr ImplementationID kTransform{0x7F300002};
inline constexpr ImplementationID kGeometry{0x7F300003};
inline constexpr ImplementationID kPathGeometry{0x7F300004};
inline constexpr ImplementationID kItemName{0x7F300005};
inline constexpr ImplementationID kAdornmentList{0x7F300006};
inline constexpr ImplementationID kAttributeKindSets{0x7F300007};
inline constexpr ImplementationID kGraphicStyle{0x7F300008};
inline constexpr ImplementationID kClipData{0x7F300009};
inline constexpr ImplementationID kGraphicFrame{0x7F30000A};
inline constexpr ImplementationID kHyperlinkSourceRef{0x7F30000B};

inline constexpr ImplementationID kDocument{0x7F300010};
inline constexpr ImplementationID kSpreadList{0x7F300011};
inline constexpr ImplementationID kMasterSpreadList{0x7F300012};
inline constexpr ImplementationID kPageList{0x7F300013};
inline constexpr ImplementationID kLayerList{0x7F300014};
inline constexpr ImplementationID kDocumentLayer{0x7F300015};
inline constexpr ImplementationID kSpreadLayer{0x7F300016};
inline constexpr ImplementationID kSpread{0x7F300017};
inline constexpr ImplementationID kMasterSpread{0x7F300018};
inline constexpr ImplementationID kMasterSpreadState{0x7F300019};
inline constexpr ImplementationID kPageMaster{0x7F30001A};
inline constexpr ImplementationID kPaperColor{0x7F30001B};
inline constexpr ImplementationID kSpreadUIDList{0x7F30001C};  // stored as kSpreadList is
inline constexpr ImplementationID kTransparencyBlendSpace{0x7F3001A0};

inline constexpr ImplementationID kBehaviorList{0x7F300020};
inline constexpr ImplementationID kBehavior{0x7F300021};
inline constexpr ImplementationID kMultiStateObject{0x7F300022};
inline constexpr ImplementationID kStateName{0x7F300023};
inline constexpr ImplementationID kFormFieldState{0x7F300024};

inline constexpr ImplementationID kMediaData{0x7F300030};
inline constexpr ImplementationID kMediaAttributes{0x7F300031};
inline constexpr ImplementationID kMediaSize{0x7F300032};
inline constexpr ImplementationID kNavigationPoints{0x7F300033};
inline constexpr ImplementationID kLinkedFile{0x7F300034};
inline constexpr ImplementationID kPlacedImage{0x7F300035};
inline constexpr ImplementationID kHyperlink{0x7F300036};
inline constexpr ImplementationID kHyperlinkAppearance{0x7F300037};
inline constexpr ImplementationID kHyperlinkSource{0x7F300038};
inline constexpr ImplementationID kHyperlinkDestination{0x7F300039};
inline constexpr ImplementationID kPageDestination{0x7F30003A};
inline constexpr ImplementationID kMarker{0x7F30003B};
inline constexpr ImplementationID kTextAnchorDestination{0x7F30003C};

inline constexpr ImplementationID kStoryText{0x7F300040};
inline constexpr ImplementationID kTextFrame{0x7F300041};
inline constexpr ImplementationID kTextFrameOptions{0x7F300042};
inline constexpr ImplementationID kTextInset{0x7F300043};
inline constexpr ImplementationID kTextColumns{0x7F300044};
inline constexpr ImplementationID kTextMarker{0x7F300045};

inline constexpr ImplementationID kItemScript{0x7F300050};
inline constexpr ImplementationID kProxyScript{0x7F300051};

inline constexpr ImplementationID kModelCommand{0x7F300060};
inline constexpr ImplementationID kModelCommandData{0x7F300061};
inline constexpr ImplementationID kSetMediaFlagCommand{0x7F300065};
inline constexpr ImplementationID kMediaFlagData{0x7F300066};
inline constexpr ImplementationID kCreateBehaviorCommand{0x7F300067};
inline constexpr ImplementationID kAttachBehaviorCommand{0x7F300068};
inline constexpr ImplementationID kEditBehaviorCommand{0x7F300069};
inline constexpr ImplementationID kDeleteBehaviorCommand{0x7F30006A};
inline constexpr ImplementationID kBehaviorCommandFactory{0x7F30006B};
inline constexpr ImplementationID kBehaviorEventData{0x7F30006C};
inline constexpr ImplementationID kLayoutViewData{0x7F300062};
inline constexpr ImplementationID kLayoutSelection{0x7F300063};
inline constexpr ImplementationID kActiveContext{0x7F300064};
inline constexpr ImplementationID kLayoutView{0x7F3000E0};

inline constexpr ImplementationID kDocumentUtils{0x7F300070};
inline constexpr ImplementationID kPageUtils{0x7F300071};
inline constexpr ImplementationID kLayerUtils{0x7F300072};
inline constexpr ImplementationID kItemNameUtils{0x7F300073};
inline constexpr ImplementationID kPageItemTests{0x7F300074};
inline constexpr ImplementationID kDeletionUtils{0x7F300075};
inline constexpr ImplementationID kMultiStateUtils{0x7F300076};
inline constexpr ImplementationID kButtonStateUtils{0x7F300077};
inline constexpr ImplementationID kMediaUtils{0x7F300078};
inline constexpr ImplementationID kLinkUtils{0x7F300079};
inline constexpr ImplementationID kBoundsUtils{0x7F30007D};
inline constexpr ImplementationID kTransformUtils{0x7F30007E};
inline constexpr ImplementationID kPathCreationUtils{0x7F30007F};
inline constexpr ImplementationID kScriptUtils{0x7F30007A};
inline constexpr ImplementationID kScriptErrorUtils{0x7F30007B};
inline constexpr ImplementationID kScriptEnumerationUtils{0x7F300080};
inline constexpr ImplementationID kColorData{0x7F3000C0};
inline constexpr ImplementationID kInterfaceColors{0x7F3000C1};
inline constexpr ImplementationID kPageItemStyleUtils{0x7F3000C2};
inline constexpr ImplementationID kLinkedPathItem{0x7F3000C3};
inline constexpr ImplementationID kAttributeKindUtils{0x7F3000C4};
inline constexpr ImplementationID kToolBox{0x7F3000C5};
inline constexpr ImplementationID kSpreadIterator{0x7F3000C6};
inline constexpr ImplementationID kExportCheckCommand{0x7F3000A1};
inline constexpr ImplementationID kExportCheckData{0x7F3000A2};
inline constexpr ImplementationID kIterationTargets{0x7F3000A3};
inline constexpr ImplementationID kCheckResultCollector{0x7F3000A4};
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
inline constexpr ClassID kCopyItemsToDataBase{0x7F100110};
inline constexpr ClassID kBuildDocument{0x7F100111};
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
