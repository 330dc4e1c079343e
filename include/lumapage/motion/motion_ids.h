/*
 * Gives the motion, animation and shader-filter code one place for its fixed numbers, sorted by
 * kind: interface, implementation, boss class, error, protocol. A number is unique only within its
 * kind, so the constant's type says which table it belongs to; 0x2052E is an interface, an
 * implementation and a boss class here. Three more boss classes of the same range are declared
 * beside the motion drawing interface, and a new class number must avoid those as well. Code
 * elsewhere refers to these names, so a value can be changed here without touching its users, but
 * not without checking for a clash within its kind.
 */
#pragma once
// The numbers of the animation model, the motion presets and the shader filters: implementations,
// interfaces, boss classes, errors, protocols and changes.

#include "lumapage/ids.h"

namespace lumapage {

// Interfaces.
inline constexpr InterfaceID kAnimationCoreHostIID{0x20518};
inline constexpr InterfaceID kAnimationCoreIID{0x20519};
// Out of numeric order, because it stands next to the interface it accompanies. 0x2052A is also an
// implementation, an error and the motion-path handle's boss class.
inline constexpr InterfaceID kAnimationCoreAddInIID{0x2052A};  // added on items beside IAnimationCore
inline constexpr InterfaceID kMotionPresetDataIID{0x2051C};
// The numbers of one command follow no pattern and can't be derived from each other: this
// interface is 0x2051D, the implementations are 0x20533 and 0x20534, and the boss is 0x20518.
inline constexpr InterfaceID kApplyMotionToPageItemCmdDataIID{0x2051D};
inline constexpr InterfaceID kMotionPresetMgrIID{0x2051E};
inline constexpr InterfaceID kMotionPresetCmdDataIID{0x2051F};
inline constexpr InterfaceID kMotionPresetUtilsIID{0x20520};
inline constexpr InterfaceID kGlowsmithDataIID{0x20523};
// 0x20525, in the gap before this number, is taken by the port context handler, which states its
// interface number in its own class.
inline constexpr InterfaceID kAnimationCoreDataIID{0x2052E};
inline constexpr InterfaceID kAnimationAttributeDataIID{0x2052F};
inline constexpr InterfaceID kAnimationDataIID{0x20530};
inline constexpr InterfaceID kAnimationDataPtrAccessIID{0x20531};
inline constexpr InterfaceID kAnimationCmdDataIID{0x20532};
inline constexpr InterfaceID kAppMotionPresetResumeObserverIID{0x20541};
// IItemMotionDrawing takes this as its default interface number. Code outside the plug-in offers
// the interface under it, so both sides must keep the same value.
inline constexpr InterfaceID kItemMotionDrawingIID{0x20543};  // drawn by others; called when present

// Implementations.
inline constexpr ImplementationID kAnimationCoreHostImpl{0x2052F};
inline constexpr ImplementationID kMotionStartupServiceImpl{0x2052D};
inline constexpr ImplementationID kMotionStartupShutdownImpl{0x2052E};
inline constexpr ImplementationID kGlowsmithDataImpl{0x2052A};
inline constexpr ImplementationID kApplyGlowsmithCommandImpl{0x20529};
inline constexpr ImplementationID kApplyGlowsmithParamsCommandImpl{0x2052B};
inline constexpr ImplementationID kMotionPresetDataImpl{0x20532};
inline constexpr ImplementationID kApplyMotionToPageItemCmdImpl{0x20533};
inline constexpr ImplementationID kApplyMotionToPageItemCmdDataImpl{0x20534};
inline constexpr ImplementationID kMotionPresetAdornmentImpl{0x20535};
inline constexpr ImplementationID kAppMotionPresetMgrImpl{0x20536};
inline constexpr ImplementationID kLoadMotionPresetFilesCmdImpl{0x20537};
inline constexpr ImplementationID kNewMotionPresetCmdImpl{0x20538};
inline constexpr ImplementationID kUpdateMotionPresetCmdImpl{0x20539};
inline constexpr ImplementationID kRemoveMotionPresetCmdImpl{0x2053A};
inline constexpr ImplementationID kMotionPresetCmdDataImpl{0x2053D};
inline constexpr ImplementationID kDocMotionPresetMgrImpl{0x2053E};
inline constexpr ImplementationID kMotionPresetLockInfoImpl{0x2053F};
inline constexpr ImplementationID kMotionPresetUtilsImpl{0x20540};
inline constexpr ImplementationID kAnimationAttributeDataImpl{0x2055F};
inline constexpr ImplementationID kWhichAnimationDataImpl{0x20560};
inline constexpr ImplementationID kAnimationCoreObjectImpl{0x20561};
inline constexpr ImplementationID kAnimationCoreDataImpl{0x20562};
inline constexpr ImplementationID kAnimationDataPtrAccessImpl{0x20565};
inline constexpr ImplementationID kUpdateAnimationCmdImpl{0x20567};
inline constexpr ImplementationID kAddAnimationCmdImpl{0x20568};
inline constexpr ImplementationID kRemoveAnimationCmdImpl{0x20569};
inline constexpr ImplementationID kAnimationCmdDataImpl{0x2056A};
inline constexpr ImplementationID kAnimationDataCodeConverterImpl{0x2058E};
inline constexpr ImplementationID kMotionPresetRefConverterImpl{0x2058A};
inline constexpr ImplementationID kMotionPresetRIDXNotifierHandlerImpl{0x2058B};
inline constexpr ImplementationID kAppMotionPresetResumeObserverImpl{0x20594};
inline constexpr ImplementationID kInvalAnimationProxyCmdImpl{0x20595};
inline constexpr ImplementationID kPrivateSetAnimationHasCustomCmdImpl{0x2059B};
// The block isn't sorted: this number is lower than the one before it. Look for the highest value,
// not the last line, when choosing a new one.
inline constexpr ImplementationID kAnimationCoreDrawEventHandlerImpl{0x2055D};
inline constexpr ImplementationID kMotionPresetAdornmentHandleShapeImpl{0x2055E};
// The stored timing lists that the document conversion rewrites.
inline constexpr ImplementationID kDynamicEventTimingMgrImpl{0x2056D};
inline constexpr ImplementationID kFormFieldDynamicEventTimingMgrImpl{0x2056E};
// Not adjacent to the two timing lists above. A test for the range 0x2056D to 0x20592 would also
// take in the converters at 0x2058A and 0x2058E, so compare with the three names.
inline constexpr ImplementationID kMSOStateDynamicEventTimingMgrImpl{0x20592};

// Boss classes.
inline constexpr ClassID kMotionPresetBoss{0x20517};
inline constexpr ClassID kApplyMotionToPageItemCmdBoss{0x20518};
// 0x20519, skipped here, is the motion adornment's boss class.
inline constexpr ClassID kAnimationCoreBoss{0x2051A};
inline constexpr ClassID kLoadMotionPresetFilesCmdBoss{0x2051B};
inline constexpr ClassID kNewMotionPresetCmdBoss{0x2051C};
inline constexpr ClassID kUpdateMotionPresetCmdBoss{0x2051D};
inline constexpr ClassID kRemoveMotionPresetCmdBoss{0x2051E};
// 0x20529 and 0x2052A, just below, are the draw-event handler's and the path handle's boss
// classes.
inline constexpr ClassID kAnimationDataBoss{0x2052B};
inline constexpr ClassID kUpdateAnimationCmdBoss{0x2052E};
inline constexpr ClassID kAddAnimationCmdBoss{0x2052F};
inline constexpr ClassID kRemoveAnimationCmdBoss{0x20530};
inline constexpr ClassID kInvalAnimationProxyCmdBoss{0x20549};
inline constexpr ClassID kPrivateSetAnimationHasCustomCmdBoss{0x2054C};
inline constexpr ClassID kApplyGlowsmithCmdBoss{0x205E8};
inline constexpr ClassID kApplyGlowsmithParamsCmdBoss{0x205E9};

// Errors.
inline constexpr ErrorCode kPresetFileNotOpenedError = 0x2050C;
inline constexpr ErrorCode kNotAPresetFileError = 0x2050D;
inline constexpr ErrorCode kNotAPresetTextError = 0x2050F;
inline constexpr ErrorCode kEmptyPresetNameError = 0x20513;
inline constexpr ErrorCode kReservedPresetNameError = 0x20514;
inline constexpr ErrorCode kBadPresetNameError = 0x20515;
inline constexpr ErrorCode kPresetLockedError = 0x20516;
inline constexpr ErrorCode kAnimationUpdateFailedError = 0x2051A;
inline constexpr ErrorCode kPresetFileNotWrittenError = 0x2051C;
inline constexpr ErrorCode kNoDefaultAnimationError = 0x2052A;
inline constexpr ErrorCode kCustomPresetExistsError = 0x20532;
inline constexpr ErrorCode kPresetFileNotCopiedError = 0x20533;

// Script errors of the conversions.
inline constexpr ErrorCode kScriptWrongShapeError = 30477;
// Decimal and far below the 0x205xx errors above (30477 is 0x770D), so a range check on those
// misses the script errors.
inline constexpr ErrorCode kScriptMissingValueError = 30479;
inline constexpr ErrorCode kScriptOutOfRangeError = 30481;

// Protocols and changes.
inline constexpr ProtocolID kAnimationAttributeProtocol{0x2052F};
// Each protocol repeats the number of the interface it belongs with: 0x2052F is also
// kAnimationAttributeDataIID. Keep the pairs equal.
inline constexpr ProtocolID kMotionPresetDataProtocol{0x2051C};
inline constexpr ProtocolID kMotionPresetMgrProtocol{0x2051E};

}  // namespace lumapage
