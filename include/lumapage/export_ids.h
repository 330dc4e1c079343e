/*
 * Gives the export front its compile-time numbers, each wrapped in ImplementationID, InterfaceID
 * or ClassID so that one kind can't be passed for another. The export preferences, controller and
 * facade interfaces take their kDefaultIID from here. A number has meaning only together with its
 * type: 0x20504 is both an interface and a boss class below.
 */
#pragma once
// The numbers of the export front: its implementations, interfaces, boss classes and script IDs.

#include "lumapage/ids.h"

namespace lumapage {

// Implementations.
inline constexpr ImplementationID kExportProviderImpl{0x20501};
inline constexpr ImplementationID kSWFExportPreferencesImpl{0x20506};
inline constexpr ImplementationID kExportCommandImpl{0x20509};
// 0x2050A is also the number of kSetSWFSessionPrefsCmdBoss; the two don't clash because one is an
// ImplementationID and the other a ClassID.
inline constexpr ImplementationID kExportCommandDataImpl{0x2050A};
inline constexpr ImplementationID kZDLExportPreferencesImpl{0x20512};
inline constexpr ImplementationID kZDLExportCommandDataImpl{0x20514};
inline constexpr ImplementationID kSWFExportPrefsScriptProviderImpl{0x20517};
inline constexpr ImplementationID kZDLExportPrefsScriptProviderImpl{0x20518};
inline constexpr ImplementationID kSetSWFSessionPrefsCmdImpl{0x2051A};
inline constexpr ImplementationID kSetZDLSessionPrefsCmdImpl{0x2051B};
inline constexpr ImplementationID kSWFExportFacadeImpl{0x2051C};
inline constexpr ImplementationID kZDLExportFacadeImpl{0x2051D};
inline constexpr ImplementationID kSWFExportPrivatePreferencesImpl{0x2051E};
// The order isn't numeric here, and other headers take numbers from the same range, such as
// 0x20544 for the animation suite and 0x2056B for the animation facade. A gap in this list is
// therefore no proof that a number is free.
inline constexpr ImplementationID kSWFPreviewPreferencesImpl{0x20526};
inline constexpr ImplementationID kUnsupportedMediaCheckImpl{0x20521};
inline constexpr ImplementationID kSelectionDrawEventHandlerImpl{0x20522};
inline constexpr ImplementationID kLumapageDrawEventHandlerImpl{0x20523};
inline constexpr ImplementationID kPageDrawEventHandlerImpl{0x20591};

// Interfaces.
inline constexpr InterfaceID kSWFExportPreferencesIID{0x20504};
inline constexpr InterfaceID kExportCommandDataIID{0x20506};
inline constexpr InterfaceID kZDLExportPreferencesIID{0x2050C};
inline constexpr InterfaceID kZDLExportCommandDataIID{0x2050D};
// Each format has its own page-range ID, although the facades' SetPreferences takes the same
// IExportPageRangePrefs type for both, so the compiler won't notice a mix-up of these two.
inline constexpr InterfaceID kSWFPageRangeIID{0x2050E};
inline constexpr InterfaceID kZDLPageRangeIID{0x2050F};
inline constexpr InterfaceID kSWFExportFacadeIID{0x20511};
inline constexpr InterfaceID kZDLExportFacadeIID{0x20512};
// Kept apart from the SWF preferences interface, whose CopyFrom has no accessor for the preview
// mark and so can't carry it from one command to another.
inline constexpr InterfaceID kSWFExportPrivatePreferencesIID{0x20513};
inline constexpr InterfaceID kSWFPreviewPreferencesIID{0x2051B};
inline constexpr InterfaceID kExportControllerIID{0x20529};

// Boss classes.
inline constexpr ClassID kSWFExportCommandBoss{0x20504};
inline constexpr ClassID kZDLExportCommandBoss{0x20507};
inline constexpr ClassID kSetSWFSessionPrefsCmdBoss{0x2050A};
inline constexpr ClassID kSetZDLSessionPrefsCmdBoss{0x2050B};
inline constexpr ClassID kExportProviderBoss{0x205E0};
// The draw-event handler classes have the type that InstallDrawEventHandler takes, and a class
// passed there has to answer IDrwEvtHandler.
inline constexpr ClassID kSelectionDrawEventHandlerBoss{0x2050F};
inline constexpr ClassID kLumapageDrawEventHandlerBoss{0x20523};
inline constexpr ClassID kPageDrawEventHandlerBoss{0x205F0};

// UI flags of an export: 2 shows the options dialog and alerts, 1 (a preview) progress only.
inline constexpr std::uint32_t kExportUINone = 0;
inline constexpr std::uint32_t kExportUIProgress = 1;
inline constexpr std::uint32_t kExportUIInteractive = 2;

// The page transition that takes each spread's own transition from the document.
inline constexpr ClassID kDocumentPageTransition{0x25EE};

}  // namespace lumapage
