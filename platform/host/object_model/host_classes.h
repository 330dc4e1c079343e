#pragma once
// Inside the host only: the host's own boss classes. Numbers that the plug-in knows come from the
// host's published IDs; the others lie in the host's private range from 0x7F100000.

#include <array>
#include <string_view>

#include "tessaryn/ids.h"

namespace host {

// Classes the plug-in names.
inline constexpr ClassID kDocumentClass{0xE01};
inline constexpr ClassID kSpreadClass{0x501};
inline constexpr ClassID kSpreadLayerClass{0x301};
inline constexpr ClassID kPathItemClass{0x6201};
inline constexpr ClassID kGroupClass{0x401};  // a child of a multi-state object is a state
inline constexpr ClassID kMultiStateObjectClass{0x145D8};
inline constexpr ClassID kButtonClass{0x1450C};
inline constexpr ClassID kVideoItemClass{0x14801};
inline constexpr ClassID kSoundItemClass{0x14F01};
inline constexpr ClassID kPreferenceProxyScriptClass{0x770A};

// The host's private classes.
inline constexpr ClassID kSessionClass{0x7F100001};
inline constexpr ClassID kApplicationClass{0x7F100002};
inline constexpr ClassID kApplicationWorkspaceClass{0x7F100003};
inline constexpr ClassID kDocumentWorkspaceClass{0x7F100004};
inline constexpr ClassID kUtilsClass{0x7F100005};
inline constexpr ClassID kCommandSequenceClass{0x7F100006};
inline constexpr ClassID kApplicationRootClass{0x7F100007};
// The root of a document stored in the earlier form, whose spreads were a plain UID list.
inline constexpr ClassID kEarlierDocumentClass{0x7F100008};
inline constexpr ClassID kMasterSpreadClass{0x7F100010};
inline constexpr ClassID kPageClass{0x7F100011};
inline constexpr ClassID kDocumentLayerClass{0x7F100012};
inline constexpr ClassID kTextFrameClass{0x7F100013};
inline constexpr ClassID kImageItemClass{0x7F100014};
inline constexpr ClassID kSWFItemClass{0x7F100015};
inline constexpr ClassID kGraphicFrameClass{0x7F100016};
inline constexpr ClassID kStoryClass{0x7F100017};
inline constexpr ClassID kHyperlinkClass{0x7F100020};
inline constexpr ClassID kHyperlinkSourceClass{0x7F100021};
inline constexpr ClassID kTextMarkerClass{0x7F100022};
inline constexpr ClassID kColorClass{0x7F100025};
inline constexpr ClassID kURLDestinationClass{0x13506};
inline constexpr ClassID kPageDestinationClass{0x13505};
inline constexpr ClassID kTextDestinationClass{0x13504};
inline constexpr ClassID kBehaviorClass{0x7F100030};
inline constexpr ClassID kStreamClass{0x7F100040};
inline constexpr ClassID kPageItemClass{0x7F100041};  // the base of every page item class
inline constexpr ClassID kAbstractSelectionClass{0x7F100050};
inline constexpr ClassID kDefaultSelectionClass{0x7F100051};
inline constexpr ClassID kLayoutSelectionClass{0x7F100052};
inline constexpr ClassID kSignalManagerClass{0x7F100060};
inline constexpr ClassID kExportDialogClass{0x7F100120};
inline constexpr ClassID kExportOptionsPanelClass{0x7F100121};
inline constexpr ClassID kPathPointTrackerClass{0x7F100130};

// The names by which a resource file may name a host class.
struct HostClassName {
  std::string_view name;
  ClassID id;
};
inline constexpr std::array kHostClassNames{
    HostClassName{"session", kSessionClass},
    HostClassName{"application", kApplicationClass},
    HostClassName{"application workspace", kApplicationWorkspaceClass},
    HostClassName{"document workspace", kDocumentWorkspaceClass},
    HostClassName{"document", kDocumentClass},
    HostClassName{"utils", kUtilsClass},
    HostClassName{"spread", kSpreadClass},
    HostClassName{"master spread", kMasterSpreadClass},
    HostClassName{"page", kPageClass},
    HostClassName{"spread layer", kSpreadLayerClass},
    HostClassName{"document layer", kDocumentLayerClass},
    HostClassName{"page item", kPageItemClass},
    HostClassName{"path item", kPathItemClass},
    HostClassName{"group", kGroupClass},
    HostClassName{"multi-state object", kMultiStateObjectClass},
    HostClassName{"button", kButtonClass},
    HostClassName{"video item", kVideoItemClass},
    HostClassName{"sound item", kSoundItemClass},
    HostClassName{"swf item", kSWFItemClass},
    HostClassName{"image item", kImageItemClass},
    HostClassName{"graphic frame", kGraphicFrameClass},
    HostClassName{"text frame", kTextFrameClass},
    HostClassName{"behavior", kBehaviorClass},
    HostClassName{"abstract selection", kAbstractSelectionClass},
    HostClassName{"default selection", kDefaultSelectionClass},
    HostClassName{"layout selection", kLayoutSelectionClass},
    HostClassName{"export options panel", kExportOptionsPanelClass},
};

}  // namespace host
