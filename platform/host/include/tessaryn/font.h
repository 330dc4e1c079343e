#pragma once
// Fonts as the host knows them: a face of a family, or a composite font whose component fonts each
// draw some ranges of characters. A document defines its composite fonts by name; a run that names
// one in place of a family is set in it.

#include <cstdint>
#include <vector>

#include "tessaryn/database.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"
#include "zov/zov_core.h"

// Characters first to last, code points inclusive.
struct CharacterRange {
  char32_t first = 0;
  char32_t last = 0;
  bool operator==(const CharacterRange&) const = default;
};

// A composite font: its first component draws every character that no other component's ranges
// hold; the ranges of a later component win over those of an earlier one.
struct CompositeFontDefinition {
  struct Component {
    KXString family;
    KXString style = "Regular";
    std::vector<CharacterRange> ranges;  // none for the first component
    // Fractions of the run's size: the component's glyphs are drawn at size × scale, raised by the
    // baseline shift.
    double size = 1, horizontalScale = 1, verticalScale = 1, baselineShift = 0;
    bool operator==(const Component&) const = default;
  };
  KXString name;
  std::vector<Component> components;
  bool operator==(const CompositeFontDefinition&) const = default;
};

class IHostFont : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x7F0010A0};
  enum class Kind : std::int32_t { kPlain = 1, kComposite = 4 };
  virtual Kind GetFontKind() const = 0;
  // A composite font's name, or a face's family.
  virtual KXString GetFamilyName() const = 0;
  virtual KXString GetStyleName() const = 0;
  virtual std::int32_t GetComponentCount() const = 0;
  // The component that draws `c`; 0 for a plain font.
  virtual std::int32_t GetComponentIndex(char32_t c) const = 0;
  // The component font (a plain font), or null; a plain font is its own only component.
  virtual Ref<IHostFont> QueryComponentFont(std::int32_t index) const = 0;
  // The font engine's font (no reference added), or null when no face is found for it.
  virtual ZOVObject GetEngineFont() const = 0;

 protected:
  ~IHostFont() = default;
};

// On the document workspace: the fonts that the document's text uses, and its composite fonts.
class IFontManager : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x3E01};
  // The composite font of that name, else the face of that family and style.
  virtual Ref<IHostFont> QueryFont(const KXString& family, const KXString& style) const = 0;
  // The font that the font engine's font belongs to, or null.
  virtual Ref<IHostFont> QueryFontOfEngineFont(ZOVObject font) const = 0;
  virtual const std::vector<CompositeFontDefinition>& GetCompositeFonts() const = 0;
  virtual void SetCompositeFonts(std::vector<CompositeFontDefinition> fonts) = 0;

 protected:
  ~IFontManager() = default;
};

// The font manager of the document that `database` holds, or null.
Ref<IFontManager> QueryFontManager(IDataBase* database);
