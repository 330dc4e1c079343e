#pragma once
// The numbers of the plug-in's frame: its implementations, interfaces and boss classes.

#include "lumapage/ids.h"

namespace lumapage {

// Implementations.
inline constexpr ImplementationID kLumapageErrorStringServiceImpl{0x20508};
inline constexpr ImplementationID kLumoTempStreamImpl{0x2051F};
inline constexpr ImplementationID kLumoTempStreamDataImpl{0x20520};
inline constexpr ImplementationID kHTMLPreviewPreferencesImpl{0x20527};
inline constexpr ImplementationID kSetHTMLPreviewPrefsCmdImpl{0x20528};
inline constexpr ImplementationID kExternalInterfaceUtilsImpl{0x2055C};

// Interfaces.
inline constexpr InterfaceID kLumoTempStreamDataIID{0x20514};
inline constexpr InterfaceID kHTMLPreviewPreferencesIID{0x20516};
inline constexpr InterfaceID kExternalInterfaceUtilsIID{0x20554};

// Boss classes.
inline constexpr ClassID kSetHTMLPreviewPrefsCmdBoss{0x20555};
inline constexpr ClassID kLumoTempStreamBoss{0x20557};
inline constexpr ClassID kLumapageErrorStringServiceBoss{0x20558};

// The string table of the user texts of the plug-in's error codes.
inline constexpr StringTableID kErrorStringTable{1200};

}  // namespace lumapage
