// The host's own script properties: what every page item and spread tells about itself.

#include "document/document_model.h"
#include "drawing/flattener_styles.h"
#include "object_model/host_registry.h"
#include "scripting/script_elements.h"
#include "tessaryn/script.h"
#include "tessaryn/session.h"
#include "tessaryn/text_rendering.h"

namespace host {
namespace {

// The JSON at the end of the file spells this number and the property codes below as text, where
// no compiler compares them. Change them together, or scripts will be directed to the wrong
// provider or property.
inline constexpr ImplementationID kHostScriptProvider{0x7F30007C};
inline constexpr ClassID kHostScriptProviderClass{0x7F10001A};
inline constexpr ScriptID kNameProperty = MakeFourCC("pnam");
inline constexpr ScriptID kLabelProperty = MakeFourCC("pLbl");
inline constexpr ScriptID kBoundsProperty = MakeFourCC("gbnd");
inline constexpr ScriptID kPageCountProperty = MakeFourCC("pgCt");
inline constexpr ScriptID kTextRenderingProperty = MakeFourCC("tRnd");

// Keeps the order given, which for bounds is left, top, right, bottom.
ScriptData Reals(std::initializer_list<double> values) {
  ScriptData::List list;
  for (double value : values) list.emplace_back(value);
  return ScriptData(std::move(list));
}

// The application's text rendering, by the name of its setting.
ErrorCode AccessTextRendering(IScriptRequestData* request, IScript* target) {
  Ref<ITextRenderingPrefs> prefs = QuerySessionPreferences<ITextRenderingPrefs>();
  if (!prefs) return kScriptNotApplicableError;
  if (request->IsPropertyGet()) {
    // Without an entry at the current index the script reads an empty string, not an error.
    const TextRenderingSetting* setting = prefs->GetEntry(prefs->GetCurrentIndex());
    return request->AppendReturnData(target, kTextRenderingProperty,
                                     ScriptData(setting ? setting->name : KXString()));
  }
  ScriptData value;
  KXString name;
  if (ErrorCode error = request->ExtractRequestData(kTextRenderingProperty, value)) return error;
  // A value that isn't a string is a bad value, while a string that matches no setting is out of
  // range. As with the line above, a nonzero code means failure.
  if (value.GetKXString(name)) return kScriptBadValueError;
  for (std::int32_t i = 0; i < prefs->GetEntryCount(); ++i)
    if (prefs->GetEntry(i)->name == name) return prefs->SetCurrentIndex(i) ? kSuccess : kFailure;
  return kScriptOutOfRangeError;
}

// Serves every property from a single method that finds the item behind the script target and then
// asks it for the interface the property needs. An item without that interface answers that the
// property doesn't apply, so one provider can serve spreads and page items alike.
class HostScriptProvider : public RepresentScriptProvider {
 public:
  explicit HostScriptProvider(IBoss* boss) : RepresentScriptProvider(boss) {}

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override {
    // Comes before the item is looked up because it works on the session's preferences; a target
    // without a valid UIDRef would be turned away below.
    if (property == kTextRenderingProperty) return AccessTextRendering(request, target);
    auto boss = Query<IBoss>(target);
    const UIDRef item = boss ? boss->GetUIDRef() : UIDRef();
    if (!item.IsValid()) return kScriptNotApplicableError;
    if (property == kNameProperty) {
      auto names = Query<IItemName>(item);
      if (!names) return kScriptNotApplicableError;
      if (request->IsPropertyGet())
        return request->AppendReturnData(target, property, ScriptData(names->GetName()));
      ScriptData value;
      KXString text;
      if (ErrorCode error = request->ExtractRequestData(property, value)) return error;
      if (value.GetKXString(text)) return kScriptBadValueError;
      // The change goes through the command layer, and its result is handed back to the script as
      // it is.
      return commands::RenameItem(item, text);
    }
    // Past this point everything is read-only, and an attempt to set an unknown property ends here
    // too, without reaching the base class. A new writable property has to be handled above.
    if (!request->IsPropertyGet()) return kScriptReadOnlyError;
    if (property == kLabelProperty) {
      auto names = Query<IItemName>(item);
      if (!names) return kScriptNotApplicableError;
      return request->AppendReturnData(target, property, ScriptData(names->GetLabel()));
    }
    if (property == kBoundsProperty) {
      // Spreads are tried first, as their bounds are those of their pages. Anything else needs a
      // geometry, whose box is taken through the inner-to-spread matrix.
      if (auto spread = Query<ISpread>(item)) {
        const KXRect r = spread->GetPagesBounds();
        return request->AppendReturnData(target, property, Reals({r.left, r.top, r.right, r.bottom}));
      }
      auto geometry = Query<IGeometry>(item);
      if (!geometry) return kScriptNotApplicableError;
      const KXRect r = geometry->GetBoundingBox(InnerToSpreadMatrix(geometry.get()));
      return request->AppendReturnData(target, property, Reals({r.left, r.top, r.right, r.bottom}));
    }
    if (property == kPageCountProperty) {
      auto spread = Query<ISpread>(item);
      if (!spread) return kScriptNotApplicableError;
      return request->AppendReturnData(target, property, ScriptData(spread->GetNumPages()));
    }
    // Reached only by reads of properties not handled above.
    return RepresentScriptProvider::AccessProperty(property, request, target);
  }
};
TESSARYN_HOST_IMPLEMENTATION(HostScriptProvider, kHostScriptProvider, false)

HostDeclaration hostScriptProvider{[] {
  // The class has no parent and a single interface. The service entry that follows names it by the
  // same ID, which makes it a script provider.
  DeclareHostClass(
      {kHostScriptProviderClass, kInvalidClass, {{IScriptProvider::kDefaultIID, kHostScriptProvider}}});
  DeclareHostService(kScriptProviderService, kHostScriptProviderClass);
}};

}  // namespace

// The host's properties, in the form that resource files declare theirs.
const char* HostScriptElementsJSON() {
  // Static, so the pointer returned stays good after the call, and the text is put together only
  // once. The flattener's part must be complete objects without a comma at the end, since one is
  // added here. The "readOnly" marks have to agree with what AccessProperty refuses to set.
  static const std::string elements =
      std::string(R"({"objects": [)") + drawing::FlattenerStyleScriptElementsJSON() + "," + R"(
    {"id": "capp", "properties": [
      {"id": "tRnd", "name": "text-rendering", "type": "string", "provider": "0x7F30007C"}]},
    {"id": "pitm", "provider": "0x7F30007C", "properties": [
      {"id": "pnam", "name": "name", "type": "string"},
      {"id": "pLbl", "name": "id", "type": "string", "readOnly": true},
      {"id": "gbnd", "name": "bounds", "type": "list of real", "readOnly": true}]},
    {"id": "sprd", "provider": "0x7F30007C", "properties": [
      {"id": "gbnd", "name": "bounds", "type": "list of real", "readOnly": true},
      {"id": "pgCt", "name": "page-count", "type": "int32", "readOnly": true}]}
  ]})";
  return elements.c_str();
}

}  // namespace host
