#pragma once
// The preferences of the HTML preview: the session's copy lies on the application workspace and
// changes only through the command kSetHTMLPreviewPrefsCmdBoss.

#include <cstdint>

#include "lumapage/frame_ids.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

namespace lumapage {

class IHTMLPreviewPreferences : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID = kHTMLPreviewPreferencesIID;

  // Each setter marks the object dirty only when the value changes.
  virtual void SetPreviewSetting(std::int32_t value) = 0;
  virtual std::int32_t GetPreviewSetting() const = 0;
  virtual void CopyFrom(const IHTMLPreviewPreferences& other) = 0;
  // An XML fragment that describes the preview's chrome and devices.
  virtual void SetSettingsText(const KXString& text) = 0;
  virtual const KXString& GetSettingsText() const = 0;

 protected:
  ~IHTMLPreviewPreferences() = default;
};

}  // namespace lumapage
