// The flattener styles of the application's workspace: the three defaults that every application
// database starts with, their script objects, and the "flattener-styles" collection of scripts.

#include "drawing/flattener_styles.h"

#include <array>

#include "database/data_base.h"
#include "document/model_fields.h"
#include "drawing/drawing_ids.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/flattener_style.h"
#include "tessaryn/script.h"
#include "tessaryn/stream.h"

namespace host::drawing {
namespace {

// These values are repeated as text in FlattenerStyleScriptElementsJSON: the provider's 0x7F50000C
// and the codes flSt, pnam and flRr. Change both places together.
inline constexpr ClassID kFlattenerStyleScriptProviderClass{0x7F100091};
inline constexpr ImplementationID kFlattenerStyle{0x7F500009};
inline constexpr ImplementationID kFlattenerStyleList{0x7F50000A};
inline constexpr ImplementationID kFlattenerStyleScript{0x7F50000B};
inline constexpr ImplementationID kFlattenerStyleScriptProvider{0x7F50000C};
inline constexpr ScriptID kStyleScriptClass = MakeFourCC("flSt");
inline constexpr ScriptID kNameProperty = MakeFourCC("pnam");
inline constexpr ScriptID kResolutionProperty = MakeFourCC("flRr");

class FlattenerStyle : public CKXUnknown<IFlattenerStyle> {
 public:
  explicit FlattenerStyle(IBoss* boss) : CKXUnknown(boss) {}
  KXString GetName() const override {
    // Translates a copy, so the stored name stays the untranslated one that ReadWrite saves.
    KXString name = name_;
    name.Translate();
    return name;
  }
  double GetRasterResolution() const override { return resolution_; }
  void Set(const KXString& name, double rasterResolution) override {
    SetField(this, name_, name);
    SetField(this, resolution_, rasterResolution);
  }
  // One method serves reading and writing, so the order here is the stored layout: first the name,
  // then the resolution. Swapping or inserting fields would misread the databases already saved.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    name_.ReadWrite(stream);
    stream->XferRealNumber(resolution_);
  }

 private:
  KXString name_;
  double resolution_ = flattener_styles::kHighResolution;
};
TESSARYN_HOST_IMPLEMENTATION(FlattenerStyle, kFlattenerStyle, true)

class FlattenerStyleList : public CKXUnknown<IFlattenerStyleList> {
 public:
  explicit FlattenerStyleList(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetCount() const override { return std::int32_t(styles_.size()); }
  // Compares with the name as GetName gives it, after translation, not with the stored one. Of
  // several styles with the same name the first is found, a UID without a style is passed over,
  // and -1 means no match.
  std::int32_t FindByName(const KXString& name) const override {
    for (std::size_t i = 0; i < styles_.size(); ++i)
      if (auto style = Query<IFlattenerStyle>(GetNthStyle(std::int32_t(i)));
          style && style->GetName().Compare(false, name) == 0)
        return std::int32_t(i);
    return -1;
  }
  // A negative index or one past the end gives an empty reference, so callers can pass an index on
  // unchecked.
  UIDRef GetNthStyle(std::int32_t index) const override {
    if (index < 0 || std::size_t(index) >= styles_.size()) return {};
    return {GetDataBase(), styles_[std::size_t(index)]};
  }
  void Append(UID style) override {
    // PreDirty comes before the list is touched; keep that order in any new method that changes
    // styles_.
    PreDirty();
    styles_.push_back(style);
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { styles_.ReadWriteReference(stream); }

 private:
  PersistUIDList styles_;
};
TESSARYN_HOST_IMPLEMENTATION(FlattenerStyleList, kFlattenerStyleList, true)

// A style's script object, a member of the application's "flattener-styles".
class FlattenerStyleScript : public CScript {
 public:
  explicit FlattenerStyleScript(IBoss* boss) : CScript(boss) {}
  ScriptID GetScriptClass(const ScriptInfo::RequestContext&) const override { return kStyleScriptClass; }
  IKXUnknown* QueryParent(InterfaceID iid, const ScriptInfo::RequestContext&) const override {
    // Adopt takes over the reference that QueryApplication hands out, so it is given back at the
    // end of the method; the interface returned carries a reference of its own for the caller.
    Ref<IKXUnknown> application = Ref<IKXUnknown>::Adopt(GetExecutionContextSession()->QueryApplication());
    return application ? application->QueryInterface(iid) : nullptr;
  }
};
TESSARYN_HOST_IMPLEMENTATION(FlattenerStyleScript, kFlattenerStyleScript, false)

Ref<IFlattenerStyleList> SessionStyles() {
  return Query<IFlattenerStyleList>(GetExecutionContextSession()->GetWorkspace());
}

// Answers scripts from the list in the session's workspace. It keeps no styles itself and looks
// the list up at every request, so a style appended in between is seen at once.
class FlattenerStyleScriptProvider : public RepresentScriptProvider {
 public:
  explicit FlattenerStyleScriptProvider(IBoss* boss) : RepresentScriptProvider(boss) {}

  // Without a list in the workspace the collection counts as empty and is not an error.
  std::int32_t GetNumObjects(const IScriptRequestData*, IScript*) override {
    Ref<IFlattenerStyleList> styles = SessionStyles();
    return styles ? styles->GetCount() : 0;
  }
  // The position n is the index in the list, from 0. A missing list and a style that has no script
  // object end in the same error, and out is then left as it was.
  ErrorCode AppendNthObject(const IScriptRequestData*, IScript*, std::int32_t n, ScriptList& out) override {
    Ref<IFlattenerStyleList> styles = SessionStyles();
    Ref<IScript> style = styles ? Query<IScript>(styles->GetNthStyle(n)) : nullptr;
    if (!style) return kScriptNoSuchObjectError;
    out.push_back(style);
    return kSuccess;
  }
  ErrorCode GetObjectByName(IScriptRequestData* request, IScript* parent) override {
    Ref<IFlattenerStyleList> styles = SessionStyles();
    // An index of 0 or more proves that styles is not null, which the next line relies on. The
    // name is matched in its translated form, through FindByName.
    const std::int32_t index = styles ? styles->FindByName(request->GetRequestedName()) : -1;
    Ref<IScript> style = index >= 0 ? Query<IScript>(styles->GetNthStyle(index)) : nullptr;
    if (!style) return kScriptNoSuchObjectError;
    return request->AppendReturnData(parent, request->GetResultID(), ScriptData(style.get()));
  }
  // The order of the checks decides the error: a target that is no style is not applicable, and
  // any attempt to set is read-only, even for a property that styles do not have. Unknown
  // properties that are read go on to the base class.
  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override {
    Ref<IFlattenerStyle> style = Query<IFlattenerStyle>(target);
    if (!style) return kScriptNotApplicableError;
    if (!request->IsPropertyGet()) return kScriptReadOnlyError;
    if (property == kNameProperty)
      return request->AppendReturnData(target, property, ScriptData(style->GetName()));
    if (property == kResolutionProperty)
      return request->AppendReturnData(target, property, ScriptData(style->GetRasterResolution()));
    return RepresentScriptProvider::AccessProperty(property, request, target);
  }
};
TESSARYN_HOST_IMPLEMENTATION(FlattenerStyleScriptProvider, kFlattenerStyleScriptProvider, false)

HostDeclaration flattenerStyles{[] {
  // The style and its script object sit on one boss. That is how the provider gets from a listed
  // style to its IScript, and from a script's target back to its IFlattenerStyle.
  DeclareHostClass(
      {kFlattenerStyleClass,
       kInvalidClass,
       {{IFlattenerStyle::kDefaultIID, kFlattenerStyle}, {IScript::kDefaultIID, kFlattenerStyleScript}},
       "flattener style"});
  // Puts the list on the workspace boss, where both SessionStyles and SeedFlattenerStyles look for
  // it.
  DeclareHostAddIn(kApplicationWorkspaceClass, {{IFlattenerStyleList::kDefaultIID, kFlattenerStyleList}});
  DeclareHostClass({kFlattenerStyleScriptProviderClass,
                    kInvalidClass,
                    {{IScriptProvider::kDefaultIID, kFlattenerStyleScriptProvider}},
                    "flattener style script provider"});
  DeclareHostService(kScriptProviderService, kFlattenerStyleScriptProviderClass);
}};

}  // namespace

void SeedFlattenerStyles(DataBase& database) {
  Ref<IFlattenerStyleList> styles = Query<IFlattenerStyleList>(UIDRef{&database, database.GetWorkspaceUID()});
  // One existing style is enough to skip the seeding, so a second call adds no duplicates and a
  // changed list is left alone.
  if (!styles || styles->GetCount() > 0) return;
  struct Default {
    const char* name;
    double resolution;
  };
  namespace fs = flattener_styles;
  // The order of this array is the order in the list: high gets index 0, medium 1 and low 2 when
  // all three are made.
  for (const Default& style : std::array{Default{fs::kHighName, fs::kHighResolution},
                                         Default{fs::kMediumName, fs::kMediumResolution},
                                         Default{fs::kLowName, fs::kLowResolution}}) {
    const UID uid = database.NewUID(kFlattenerStyleClass);
    if (Ref<IFlattenerStyle> made = Query<IFlattenerStyle>(UIDRef{&database, uid})) {
      // The name is stored as translatable for GetName to translate later. The style is filled in
      // before its UID joins the list, and a UID that yields no style is not listed.
      made->Set(KXString(style.name, KXString::Translation::kTranslatable), style.resolution);
      styles->Append(uid);
    }
  }
}

const char* FlattenerStyleScriptElementsJSON() {
  return R"({"id": "flSt", "name": "flattener-styles", "parents": ["application"], "collection": true,
      "provider": "0x7F50000C", "properties": [
      {"id": "pnam", "name": "name", "type": "string", "readOnly": true},
      {"id": "flRr", "name": "resolution", "type": "real", "readOnly": true}]})";
}

}  // namespace host::drawing
