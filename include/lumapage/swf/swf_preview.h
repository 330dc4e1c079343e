#pragma once
// The SWF preview: a command that exports part of the document into the file that the host's SWF
// preview panel shows, and the selection suite that previews the selected items.

#include <cstdint>

#include "tessaryn/file.h"
#include "tessaryn/unknown.h"

namespace lumapage {

class ISWFExportPreferences;

inline constexpr ClassID kSWFPreviewCmdBoss{0x205C0};
inline constexpr ClassID kOverlayDataConversionBoss{0x205C1};
inline constexpr ImplementationID kSWFPreviewCmdImpl{0x2059C};
inline constexpr ImplementationID kSWFPreviewSuiteASBImpl{0x20524};
inline constexpr ImplementationID kSWFPreviewSuiteLayoutCSBImpl{0x20525};
inline constexpr ImplementationID kRemoveOverlayDataCodeConverterImpl{0x205A3};
inline constexpr InterfaceID kSWFPreviewSuiteIID{0x20515};

// What the preview command exports.
enum class SWFPreviewMode : std::int32_t {
  kPageRange = 0,   // the session's page range
  kViewSpread = 1,  // the layout view's spread, at the spread's size
  kSelection = 2,   // the layout view's selection
  kPageRangeWithHTML = 3,
};

class ISWFPreviewSuite : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kSWFPreviewSuiteIID;
  // Exports the selected items into `file`. `warned` receives whether the check before the export
  // warned. 0 also when nothing is selected.
  virtual ErrorCode PreviewSelection(const TsFile& file, const ISWFExportPreferences* preferences,
                                     bool& warned) = 0;

 protected:
  ~ISWFPreviewSuite() = default;
};

}  // namespace lumapage
