// The document's fonts: faces found by family and style, and the document's composite fonts, each
// made once into a font of the font engine whose components draw their own ranges.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/model_fields.h"
#include "document/xfer.h"
#include "drawing/drawing_ids.h"
#include "drawing/drw_client.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "streams/standalone_boss.h"
#include "tessaryn/font.h"
#include "tessaryn/host_database.h"

namespace host::text {
namespace {

constexpr ClassID kHostFontClass{0x7F100084};

using FontList = std::vector<Ref<IHostFont>>;

// Gives an empty object when the drawing library cannot be bound, its font table is missing or no
// face is found; the error is released here, so callers only test the object.
zov::Object FindFace(const KXString& family, const KXString& style) {
  zov::Object face;
  if (const auto* fonts = drawing::BindDRW() ? zov::GetTable<drw::FontDictProcs>() : nullptr) {
    // The UTF-8 strings are held in locals because FindFont receives pointers into them.
    const std::string f = family.GetUTF8String(), s = style.GetUTF8String();
    if (ZOVError error = fonts->FindFont(f.c_str(), s.c_str(), face.Out())) zov::Release(error);
  }
  return face;
}

// Carries one font interface inside its own boss. A font without components is plain; one with
// components is composite, and ranges[i] then belongs to components[i].
class HostFontBoss final : public StandaloneBoss {
 public:
  HostFontBoss(KXString family, KXString style, zov::Object engine, FontList components = {},
               std::vector<std::vector<CharacterRange>> ranges = {})
      : StandaloneBoss(kHostFontClass),
        font_(this, std::move(family), std::move(style), std::move(engine), std::move(components),
              std::move(ranges)) {}
  IHostFont* Font() { return &font_; }

 private:
  struct Impl : CKXUnknown<IHostFont> {
    Impl(IBoss* boss, KXString f, KXString s, zov::Object e, FontList c,
         std::vector<std::vector<CharacterRange>> r)
        : CKXUnknown(boss),
          family(std::move(f)),
          style(std::move(s)),
          engine(std::move(e)),
          components(std::move(c)),
          ranges(std::move(r)) {}
    Kind GetFontKind() const override { return components.empty() ? Kind::kPlain : Kind::kComposite; }
    KXString GetFamilyName() const override { return family; }
    KXString GetStyleName() const override { return style; }
    // A plain font counts as its own single component, which QueryComponentFont returns for index
    // 0.
    std::int32_t GetComponentCount() const override {
      return components.empty() ? 1 : std::int32_t(components.size());
    }
    // Component 0 is the fallback: its own ranges are not looked at, and it gets each character
    // that no other component claims. With three components the search visits 2, then 1, then
    // settles on 0. Both ends of a range are included.
    std::int32_t GetComponentIndex(char32_t c) const override {
      // A later component's ranges win over an earlier one's.
      for (std::size_t i = ranges.size(); i-- > 1;)
        for (const CharacterRange& range : ranges[i])
          if (c >= range.first && c <= range.last) return std::int32_t(i);
      return 0;
    }
    Ref<IHostFont> QueryComponentFont(std::int32_t index) const override {
      // The cast is needed because the method is const while the reference it returns is not.
      if (components.empty()) return index == 0 ? Ref<IHostFont>(const_cast<Impl*>(this)) : nullptr;
      return index >= 0 && std::size_t(index) < components.size() ? components[std::size_t(index)] : nullptr;
    }
    // The pointer is borrowed; the font keeps the engine object.
    ZOVObject GetEngineFont() const override { return engine.get(); }

    KXString family, style;
    zov::Object engine;
    FontList components;
    std::vector<std::vector<CharacterRange>> ranges;
  };
  const IKXUnknown* Find(InterfaceID iid) const override {
    return iid == IHostFont::kDefaultIID ? &font_ : nullptr;
  }
  Impl font_;
};

Ref<IHostFont> MakeFont(KXString family, KXString style, zov::Object engine, FontList components = {},
                        std::vector<std::vector<CharacterRange>> ranges = {}) {
  auto* boss = new HostFontBoss(std::move(family), std::move(style), std::move(engine), std::move(components),
                                std::move(ranges));
  return Ref<IHostFont>(boss->Font());
}

// The composite's engine font: its components' faces, with the ranges in the order that makes a
// later component's win.
zov::Object MakeEngineComposite(const FontList& components,
                                const std::vector<std::vector<CharacterRange>>& ranges,
                                const std::vector<DRWMatrix>& matrices) {
  // Stays empty on each early return and when the engine refuses the composite.
  zov::Object composite;
  const auto* fonts = zov::GetTable<drw::FontDictProcs>();
  if (!fonts) return composite;
  std::vector<ZOVObject> faces;
  for (const Ref<IHostFont>& component : components) {
    // One component without an engine font gives up the whole composite: leaving it out would
    // shift the later faces, and the indices in the range table would point at the wrong ones.
    if (!component->GetEngineFont()) return composite;
    faces.push_back(component->GetEngineFont());
  }
  std::vector<GQCharacterRange> table;
  // The order and the skipped component 0 must match GetComponentIndex, or the engine would draw a
  // character with another face than the host reports. Three components give the entries of 2
  // first, then those of 1.
  for (std::size_t i = ranges.size(); i-- > 1;)
    for (const CharacterRange& range : ranges[i])
      table.push_back({std::uint32_t(range.first), std::uint32_t(range.last), std::uint32_t(i)});
  if (ZOVError error = fonts->NewRangedCompositeFont(faces.data(), std::uint32_t(faces.size()), table.data(),
                                                     std::uint32_t(table.size()), composite.Out()))
    zov::Release(error);
  // Runs only when the composite was made. A matrix that cannot be set is passed over and the
  // others are still tried.
  for (std::size_t i = 0; composite && i < matrices.size(); ++i)
    if (ZOVError error = fonts->SetNthATCMatrix(composite.get(), std::uint32_t(i), &matrices[i]))
      zov::Release(error);
  return composite;
}

// Answers font queries from three caches that fill as fonts are asked for: composites by name,
// faces by family and style, and both by engine font. A change of the composite definitions drops
// the first and the last; faces do not depend on the definitions and stay.
class FontManager : public CKXUnknown<IFontManager> {
 public:
  explicit FontManager(IBoss* boss) : CKXUnknown(boss) {}

  Ref<IHostFont> QueryFont(const KXString& family, const KXString& style) const override {
    // A composite's name takes precedence over a face family of the same name, and the style asked
    // for is then ignored.
    if (auto composite = composites_.find(family); composite != composites_.end()) {
      // A null entry marks a composite that is defined but not made yet.
      if (!composite->second) composite->second = MakeComposite(Definition(family));
      return composite->second;
    }
    return Face(family, style);
  }

  Ref<IHostFont> QueryFontOfEngineFont(ZOVObject font) const override {
    if (!font) return nullptr;
    if (auto known = byEngine_.find(font); known != byEngine_.end()) return known->second;
    // Composites are made on demand, so the font may belong to one that nobody has asked for by
    // name; this loop makes those still missing and compares their engine fonts.
    for (const CompositeFontDefinition& definition : definitions_) {
      Ref<IHostFont> composite = QueryFont(definition.name, {});
      if (composite && composite->GetEngineFont() == font) return composite;
    }
    // A face made elsewhere: known by its family and style.
    const auto* fonts = zov::GetTable<drw::FontDictProcs>();
    DRWFontDesc desc{};
    // Only a font of one component can be found again by family and style.
    if (!fonts || fonts->GetFontDesc(font, &desc) || desc.componentCount != 1) return nullptr;
    Ref<IHostFont> face =
        Face(KXString(desc.family ? desc.family : ""), KXString(desc.style ? desc.style : ""));
    // Family and style may lead to a different engine object than the one given; the face is
    // returned only when it is the very same.
    return face && face->GetEngineFont() == font ? face : nullptr;
  }

  const std::vector<CompositeFontDefinition>& GetCompositeFonts() const override { return definitions_; }
  void SetCompositeFonts(std::vector<CompositeFontDefinition> fonts) override {
    // The caches are dropped only when SetField reports a change, so setting equal definitions
    // keeps the fonts already made.
    if (SetField(this, definitions_, fonts)) Forget();
  }

  void ReadWrite(IKXStream* stream, ImplementationID) {
    // One routine both reads and writes, so the order of the transfers is the stored layout:
    // changing it would misread documents already saved.
    XferVector(stream, definitions_, 8, [&](CompositeFontDefinition& font) {
      XferString(stream, font.name);
      XferVector(stream, font.components, 8, [&](CompositeFontDefinition::Component& component) {
        XferString(stream, component.family);
        XferString(stream, component.style);
        XferVector(stream, component.ranges, 8, [&](CharacterRange& range) {
          // The code points pass through 32-bit integers and are put back afterwards; when
          // writing, this leaves the range as it was.
          auto first = std::uint32_t(range.first), last = std::uint32_t(range.last);
          stream->XferInt32(first);
          stream->XferInt32(last);
          range = {char32_t(first), char32_t(last)};
        });
        stream->XferRealNumber(component.size);
        stream->XferRealNumber(component.horizontalScale);
        stream->XferRealNumber(component.verticalScale);
        stream->XferRealNumber(component.baselineShift);
      });
    });
    // Fonts made from the definitions held before reading must not answer for the new ones.
    if (stream->IsReading()) Forget();
  }

 private:
  const CompositeFontDefinition& Definition(const KXString& name) const {
    // With two definitions of one name the first is used.
    for (const CompositeFontDefinition& definition : definitions_)
      if (definition.name == name) return definition;
    // Static, so that the returned reference outlives the call; having no components, it leads
    // MakeComposite to a plain face.
    static const CompositeFontDefinition none;
    return none;
  }

  Ref<IHostFont> Face(const KXString& family, const KXString& style) const {
    const auto key = std::make_pair(family.GetUTF8String(), style.GetUTF8String());
    auto found = faces_.find(key);
    if (found == faces_.end()) {
      zov::Object engine = FindFace(family, style);
      // A font is made and kept even when no engine face was found, so a missing family is
      // searched for only once. Its GetEngineFont then gives null.
      Ref<IHostFont> face = MakeFont(family, style, engine);
      if (engine) byEngine_[engine.get()] = face;
      found = faces_.emplace(key, std::move(face)).first;
    }
    return found->second;
  }

  // The three lists are filled in step, since one index names a component, its ranges and its
  // matrix.
  Ref<IHostFont> MakeComposite(const CompositeFontDefinition& definition) const {
    FontList components;
    std::vector<std::vector<CharacterRange>> ranges;
    std::vector<DRWMatrix> matrices;
    for (const CompositeFontDefinition::Component& component : definition.components) {
      components.push_back(Face(component.family, component.style));
      ranges.push_back(component.ranges);
      // The first and fourth entries scale across and up, the last one shifts: size 1.2 with a
      // horizontal scale of 0.5 and a vertical scale of 1 gives 0.6 and 1.2.
      matrices.push_back({float(component.size * component.horizontalScale), 0, 0,
                          float(component.size * component.verticalScale), 0,
                          float(component.baselineShift)});
    }
    // A definition without components falls back to the face whose family is the composite's name.
    if (components.empty()) return Face(definition.name, {});
    zov::Object engine = MakeEngineComposite(components, ranges, matrices);
    // Taken before the components are moved into the font. The composite reports the style of its
    // first component.
    const KXString style = components.front()->GetStyleName();
    Ref<IHostFont> font = MakeFont(definition.name, style, engine, std::move(components), std::move(ranges));
    // A composite whose engine font could not be made is still returned, with its host components,
    // but cannot be found by engine font.
    if (engine) byEngine_[engine.get()] = font;
    return font;
  }

  void Forget() {
    composites_.clear();
    byEngine_.clear();
    // Each defined name is entered again with a null font; without these entries QueryFont would
    // take the name for a face family.
    for (const CompositeFontDefinition& definition : definitions_) composites_[definition.name] = nullptr;
  }

  std::vector<CompositeFontDefinition> definitions_;
  // The caches are mutable because the const queries fill them.
  mutable std::map<KXString, Ref<IHostFont>> composites_;
  mutable std::map<std::pair<std::string, std::string>, Ref<IHostFont>> faces_;
  // Keyed by the raw engine pointer; the font in the entry holds that engine object while the
  // entry lasts.
  mutable std::map<ZOVObject, Ref<IHostFont>> byEngine_;
};
TESSARYN_HOST_IMPLEMENTATION(FontManager, impl::kFontManager, true)

HostDeclaration fontManagerAddIn{[] {
  DeclareHostAddIn(kDocumentWorkspaceClass, {{IFontManager::kDefaultIID, impl::kFontManager}});
}};

}  // namespace
}  // namespace host::text

Ref<IFontManager> QueryFontManager(IDataBase* database) {
  // The manager sits on the database's workspace, so each document has its own composites.
  return database ? Query<IFontManager>(host::GetWorkspace(database)) : nullptr;
}
