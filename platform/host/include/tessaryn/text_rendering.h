#pragma once
// How the application renders text: the settings it offers and the one in use. A session
// preference, kept with the application's data.

#include <cstdint>

#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"

struct TextRenderingSetting {
  KXString name;  // as scripts name it
  // Text is drawn from the fonts' compact outlines, hinted on their horizontal stems.
  bool compactFontOutlines = false;
};

class ITextRenderingPrefs : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x1C8};
  virtual std::int32_t GetEntryCount() const = 0;
  // The setting at `index`, or null.
  virtual const TextRenderingSetting* GetEntry(std::int32_t index) const = 0;
  virtual std::int32_t GetCurrentIndex() const = 0;
  // Marks the application's data changed; false for an index that names no setting.
  virtual bool SetCurrentIndex(std::int32_t index) = 0;

 protected:
  ~ITextRenderingPrefs() = default;
};
