/*
 * Keeps the shared ids of event timing and page transitions as compile-time constants, so that
 * code naming an interface, command or error agrees on its number. Each sort of id is counted on
 * its own: 0x20509 is both the interface kPageTransitionFacadeIID and the error
 * kUnknownPageTransition, so a bare number says little without its type.
 */
#pragma once
// The numbers of event timing and page transitions: interfaces, implementations, boss classes,
// errors, protocols and changes.

#include "lumapage/ids.h"

namespace lumapage {

// Event timing.
inline constexpr InterfaceID kDynamicEventTimingMgrIID{0x20535};
inline constexpr InterfaceID kPrivateDynamicEventStateDataIID{0x2053D};

// Page transitions.
inline constexpr InterfaceID kPageTransitionIID{0x20507};
inline constexpr InterfaceID kPageTransitionInfoIID{0x20508};
inline constexpr InterfaceID kPageTransitionFacadeIID{0x20509};
inline constexpr InterfaceID kPageTransitionListIID{0x2050A};
inline constexpr InterfaceID kSetPageTransitionCmdDataIID{0x2050B};

inline constexpr ImplementationID kPageTransitionInfoImpl{0x2050C};
inline constexpr ImplementationID kPageTransitionFacadeImpl{0x2050D};
inline constexpr ImplementationID kPageTransitionListImpl{0x2050E};
inline constexpr ImplementationID kSetPageTransitionCmdImpl{0x2050F};
inline constexpr ImplementationID kSetPageTransitionCmdDataImpl{0x20510};
inline constexpr ImplementationID kPageTransitionScriptProviderImpl{0x20511};

inline constexpr ClassID kSetPageTransitionCmdBoss{0x20505};
inline constexpr ClassID kPageTransitionScriptProviderBoss{0x205B0};

inline constexpr ErrorCode kUnknownPageTransition = 0x20509;
inline constexpr ErrorCode kPageTransitionDirectionRefused = 0x2050B;

// Told on the document's subject after transitions changed.
inline constexpr ProtocolID kPageTransitionProtocol{0x20508};
// The same number as kSetPageTransitionCmdBoss: the change is named by the command's class, as on
// the timing protocol.
inline constexpr ChangeID kSetPageTransitionChange{0x20505};

// Script elements of a spread's transition.
inline constexpr ScriptID kTransitionTypeProperty = MakeFourCC("PgTT");
inline constexpr ScriptID kTransitionDirectionProperty = MakeFourCC("PgTD");
inline constexpr ScriptID kTransitionSpeedProperty = MakeFourCC("PgTA");
// The speed codes share no pattern, so none can be derived from another; the speeds in
// page_transition.h are plain numbers instead, 20, 40 and 60.
inline constexpr ScriptID kTransitionSlowValue = MakeFourCC("ptSL");
inline constexpr ScriptID kTransitionMediumValue = MakeFourCC("enMd");
inline constexpr ScriptID kTransitionFastValue = MakeFourCC("Fast");

}  // namespace lumapage
