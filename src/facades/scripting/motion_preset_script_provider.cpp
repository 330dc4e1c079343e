// Motion presets as script objects: the application's and a document's, their names,
// descriptions, contents and locks, and the methods that make, copy, delete, import and save them.

#include "lumapage/facades/motion_facade.h"
#include "lumapage/facades/script_provider_ids.h"
#include "lumapage/facades/timing_script_helpers.h"
#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "tessaryn/host_state.h"
#include "tessaryn/script.h"
#include "tessaryn/session.h"
#include "tessaryn/style_lock.h"

namespace lumapage {
namespace {

using namespace id_literals;

// Maps script requests on motion presets to the preset managers, the motion facade and the preset
// commands. AccessProperty and HandleMethod choose a private handler by identifier and leave the
// rest to the base provider. Handlers for an existing preset first check that the target really is
// one, then test its locks before changing it. The collection methods work by index in the manager
// that PresetListOf picks for the request. Methods that make a preset get back a UID, which must
// be paired with the database of the list that now holds the preset before its script object can
// be returned.
constexpr ErrorCode kPresetDeleteLockedError = 0x20510;
constexpr ErrorCode kBuiltInPresetError = 0x20511;
constexpr ErrorCode kPresetNameLockedError = 0x20512;
constexpr ScriptID kFileParameter = "kfil"_id;

Ref<IMotionPresetData> PresetOf(IScript* script) { return Query<IMotionPresetData>(script); }

// An object without a boss yields the null reference instead of failing.
UIDRef RefOf(IKXUnknown* object) {
  Ref<IBoss> boss = Query<IBoss>(object);
  return boss ? boss->GetUIDRef() : UIDRef::gNull;
}

// Null when the utility is not available, so callers test the list before using it.
Ref<IMotionPresetMgr> PresetListOf(IScriptRequestData* request, IScript* script) {
  auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
  return utils ? utils->GetScriptMotionPresetMgr(request, script) : nullptr;
}

// Lets AccessLock work and makes name reads skip translation. Without the host state utility the
// answer is false.
bool HostStateFlag() {
  auto state = UtilsBoss::QueryUtils<IHostStateUtils>();
  return state && state->IsReadingInterchange();
}

// A request without a script engine counts as not allowing interaction, so Delete and Import then
// pass false to the facade.
bool MayInteract(const IScriptRequestData* request) {
  IScriptEngine* engine = request->GetRequestContext().QueryScriptEngine();
  return engine && engine->AllowsUserInteraction();
}

// Asked each time: a reference kept for the process would outlive the session and the module.
Ref<Facade::IMotionFacade> MotionFacade() { return UtilsBoss::QueryUtils<Facade::IMotionFacade>(); }

// The script object of a preset: it names the application or its document as its parent.
class MotionPresetScript : public CScript {
 public:
  using CScript::CScript;
  ScriptID GetScriptClass(const ScriptInfo::RequestContext&) const override {
    return kMotionPresetScriptClass;
  }
  // The database decides the parent: in a document it is the script object of the root UID,
  // otherwise the default script object. Null is returned when that object can't be found.
  IKXUnknown* QueryParent(InterfaceID iid, const ScriptInfo::RequestContext&) const override {
    IDataBase* database = Boss()->GetDataBase();
    Ref<IScript> parent;
    if (IsDocumentDataBase(database))
      parent = Query<IScript>(UIDRef{database, database->GetRootUID()});
    else if (auto utils = UtilsBoss::QueryUtils<IScriptUtils>())
      parent = utils->QueryDefaultObject();
    return parent ? parent->QueryInterface(iid) : nullptr;
  }
};

class MotionPresetScriptProvider : public RepresentScriptProvider {
 public:
  using RepresentScriptProvider::RepresentScriptProvider;

  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override {
    // The identifiers are wrapped in ScriptID, so both the switch and its labels use the raw value
    // from Get().
    switch (property.Get()) {
      // Name and description share one handler; the flag is true for the name.
      case "pnam"_id.Get(): return AccessNameOrDescription(property, true, request, target);
      case "pdes"_id.Get(): return AccessNameOrDescription(property, false, request, target);
      case "pcnt"_id.Get(): return AccessContents(property, request, target);
      // All three locks go to one handler, which tells them apart by the identifier it is given.
      case "mpDL"_id.Get():
      case "mpEL"_id.Get():
      case "mpNL"_id.Get(): return AccessLock(property, request, target);
      default: return RepresentScriptProvider::AccessProperty(property, request, target);
    }
  }

  ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) override {
    switch (method.Get()) {
      case "crel"_id.Get(): return Create(request, target);
      case "delo"_id.Get(): return Delete(request, target);
      case "dupe"_id.Get(): return Duplicate(request, target);
      case "savc"_id.Get(): return SaveCopy(request, target);
      case "imMP"_id.Get(): return Import(request, target);
      default: return RepresentScriptProvider::HandleMethod(method, request, target);
    }
  }

  std::int32_t GetNumObjects(const IScriptRequestData* request, IScript* parent) override {
    // The lookup helper takes a non-const request, hence the cast here and in the two methods
    // below.
    Ref<IMotionPresetMgr> list = PresetListOf(const_cast<IScriptRequestData*>(request), parent);
    return list ? list->GetPresetCount() : 0;
  }
  ErrorCode AppendNthObject(const IScriptRequestData* request, IScript* parent, std::int32_t n,
                            ScriptList& out) override {
    Ref<IMotionPresetMgr> list = PresetListOf(const_cast<IScriptRequestData*>(request), parent);
    // The range is tested before the preset is fetched: with 3 presets, 0 to 2 pass and 3 is
    // refused. No list, a bad index and a preset without a script object all end in the same
    // error.
    Ref<IScript> object = list && n >= 0 && n < list->GetPresetCount() ? ScriptOf(*list, n) : nullptr;
    if (!object) return kScriptNoSuchObjectError;
    out.push_back(object);
    return kSuccess;
  }
  ErrorCode AppendAllObjects(const IScriptRequestData* request, IScript* parent, ScriptList& out) override {
    Ref<IMotionPresetMgr> list = PresetListOf(const_cast<IScriptRequestData*>(request), parent);
    const std::int32_t count = list ? list->GetPresetCount() : 0;
    // The output may already hold objects from elsewhere, so only the growth from here on is
    // compared with the count.
    const std::size_t before = out.size();
    for (std::int32_t i = 0; i < count; ++i)
      if (Ref<IScript> object = ScriptOf(*list, i)) out.push_back(object);
    // With 3 presets of which one has no script object, 2 are appended and the result is an error,
    // yet those 2 stay in the output. An empty or absent list gives 0 == 0 and succeeds.
    return out.size() - before == std::size_t(count) ? kSuccess : kScriptNoSuchObjectError;
  }
  ErrorCode GetObjectByName(IScriptRequestData* request, IScript* parent) override {
    Ref<IMotionPresetMgr> list = PresetListOf(request, parent);
    if (!list) return kScriptNoSuchObjectError;
    const KXString& name = request->GetRequestedName();
    // A negative index means that no preset matched the name.
    const std::int32_t index = FindPresetByUserName(*list, name, false);
    Ref<IScript> object = index >= 0 ? ScriptOf(*list, index) : nullptr;
    if (!object) return kScriptNoSuchObjectError;
    return request->AppendReturnData(parent, request->GetResultID(), ScriptData(object.get()));
  }

 private:
  static Ref<IScript> ScriptOf(IMotionPresetMgr& list, std::int32_t index) {
    Ref<IMotionPresetData> preset = list.QueryPresetData(index);
    return preset ? Query<IScript>(preset) : nullptr;
  }

  static bool IsBuiltIn(IScriptRequestData* request, IScript* target) {
    Ref<IMotionPresetMgr> list = PresetListOf(request, target);
    // The preset is looked up by UID in the list chosen for the request; one that isn't found
    // there counts as not built in.
    const std::int32_t index = list ? list->FindPresetByUID(RefOf(target).uid) : -1;
    return index >= 0 && list->IsBuiltInPreset(index);
  }

  // A built-in preset, or one named as an application's built-in preset, shows the user's name.
  static bool ShowsTranslatedName(IScriptRequestData* request, IScript* target, const KXString& name) {
    // The cheaper answer comes first: the application's list is searched by name only when the
    // preset itself is not built in.
    if (IsBuiltIn(request, target)) return true;
    auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IMotionPresetMgr> application = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
    const std::int32_t index = application ? application->FindPresetByName(name, true) : -1;
    return index >= 0 && application->IsBuiltInPreset(index);
  }

  static ErrorCode MissingParameter(IScriptRequestData* request, ScriptID id) {
    auto errors = UtilsBoss::QueryUtils<IScriptErrorUtils>();
    return errors ? errors->SetMissingParameterError(request, id) : kScriptMissingError;
  }
  // Tells two failures apart: no file parameter at all is reported as missing, while a value that
  // can't be turned into a file is reported with its own error.
  static ErrorCode ReadFile(IScriptRequestData* request, TsFile& file) {
    ScriptData value;
    if (request->ExtractRequestData(kFileParameter, value) != kSuccess)
      return MissingParameter(request, kFileParameter);
    if (ErrorCode error = value.GetFile(file, &request->GetRequestContext(), 1))
      return ReportScriptError(request, kFileParameter, error);
    return kSuccess;
  }

  ErrorCode AccessNameOrDescription(ScriptID id, bool name, IScriptRequestData* request, IScript* target) {
    Ref<IMotionPresetData> preset = PresetOf(target);
    if (!preset) return kScriptNotApplicableError;
    // Copied before any change, both as the value for a read and for the comparison that skips a
    // needless update.
    const KXString old = name ? preset->GetName() : preset->GetDescription();
    if (request->IsPropertyGet()) {
      KXString shown = old;
      // The preset's name decides about translation even when the description is being read, so
      // both are shown in the same way.
      if (!HostStateFlag() && ShowsTranslatedName(request, target, preset->GetName())) {
        shown.Translate();
        // The text is already translated; clearing the flag keeps it from being treated as a key
        // again.
        shown.SetTranslatable(false);
      }
      return request->AppendReturnData(target, id, ScriptData(shown));
    }
    // A request that is neither a read nor a write succeeds without doing anything.
    if (!request->IsPropertyPut()) return kSuccess;
    ScriptData value;
    if (request->ExtractRequestData(id, value) != kSuccess) return MissingParameter(request, id);
    KXString text;
    if (ErrorCode error = value.GetKXString(text)) return ReportScriptError(request, id, error);
    const UIDRef ref = RefOf(target);
    auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    if (!utils) return kFailure;
    if (name) {
      // The lock is tested before the new name, so a locked preset reports the lock even if the
      // name would be refused too.
      if (MotionFacade()->IsPresetEditOrNameLocked(ref)) return kPresetNameLockedError;
      Ref<IMotionPresetMgr> list = PresetListOf(request, target);
      const ErrorCode check = list ? utils->CheckPresetName(list.get(), text) : kFailure;
      // Scripts get the reserved-name error for this one result; other failures of the name check
      // pass through unchanged.
      if (check == kCustomPresetExistsError) return kReservedPresetNameError;
      if (check != kSuccess) return check;
    } else if (MotionFacade()->IsPresetEditOrNameLocked(ref)) {
      return kPresetLockedError;
    }
    // Unchanged text needs no command. The lock checks have already run, so a locked preset
    // refuses even its present text.
    if (text == old) return kSuccess;
    text.SetTranslatable(false);
    // The arguments after the list are two pairs of flag and text, and exactly one flag is on. For
    // a name they are true with the text, then false with an unused string; for a description the
    // pairs swap roles.
    return utils->ProcessUpdatePresetCmd(UIDList(ref), name, name ? text : KXString(), !name,
                                         name ? KXString() : text);
  }

  ErrorCode AccessContents(ScriptID id, IScriptRequestData* request, IScript* target) {
    Ref<IMotionPresetData> preset = PresetOf(target);
    if (!preset) return kScriptNotApplicableError;
    if (request->IsPropertyGet()) {
      KXString text(preset->GetContents());
      // Contents are data, not a string key, so they are marked as not to be translated.
      text.SetTranslatable(false);
      return request->AppendReturnData(target, id, ScriptData(text));
    }
    const UIDRef ref = RefOf(target);
    // One lock test covers both cases; the built-in check only selects which error explains the
    // refusal.
    if (MotionFacade()->IsPresetEditOrNameLocked(ref))
      return IsBuiltIn(request, target) ? kBuiltInPresetError : kPresetLockedError;
    ScriptData value;
    if (ErrorCode error = request->ExtractRequestData(id, value)) return error;
    KXString text;
    if (ErrorCode error = value.GetKXString(text)) return ReportScriptError(request, id, error);
    // The text is validated before the facade is called, so a refused text leaves the preset as it
    // was.
    if (ErrorCode error = ValidatePresetXmlText(text)) return error;
    return MotionFacade()->UpdatePreset(ref, text.GetWideString());
  }

  ErrorCode AccessLock(ScriptID id, IScriptRequestData* request, IScript* target) {
    // Reads are barred as well as writes unless the host state flag is on.
    if (!HostStateFlag()) return kScriptNotApplicableNowError;
    Ref<IMotionPresetData> preset = PresetOf(target);
    if (!preset) return kScriptNotApplicableError;
    Ref<IGenStyleLockInfo> locks = Query<IGenStyleLockInfo>(preset);
    if (!locks) return kScriptNotApplicableError;
    // Two flags cover three properties: when both are false, the name lock is meant. For "mpDL",
    // edit is false and remove is true, so the read below takes the delete lock.
    const bool edit = id == "mpEL"_id;
    const bool remove = id == "mpDL"_id;
    if (request->IsPropertyGet()) {
      const bool on = edit ? locks->IsEditLocked() : remove ? locks->IsDeleteLocked() : locks->IsNameLocked();
      return request->AppendReturnData(target, id, ScriptData(on));
    }
    // Placed after the read branch, so the locks of a built-in preset can be read but not set.
    if (IsBuiltIn(request, target)) return kBuiltInPresetError;
    ScriptData value;
    // A write without a value leaves the locks alone and still succeeds.
    if (request->ExtractRequestData(id, value) != kSuccess) return kSuccess;
    bool on = false;
    if (ErrorCode error = value.GetBoolean(on)) return ReportScriptError(request, id, error);
    // Each lock takes a pair: whether to change it, and the new state. Setting "mpEL" to true
    // sends true, true for edit, then false, true for the other two, whose states are not meant to
    // apply.
    return ProcessSetMotionPresetLocksCmd(UIDList(RefOf(target)), edit, on, remove, on, !edit && !remove, on);
  }

  ErrorCode Create(IScriptRequestData* request, IScript* parent) {
    Ref<IMotionPresetMgr> list = PresetListOf(request, parent);
    if (!list) return kScriptNotApplicableError;
    KXString base = KXString::Translated("kNewMotionPresetName");
    base.SetTranslatable(false);
    // The base name is made unique in the list that will receive the preset, so repeated calls
    // don't collide.
    const KXString name = list->MakeUniquePresetName(base, KXString(), true);
    IDataBase* database = parent->GetDataBase(request->GetRequestContext());
    // The application's presets are named by no database.
    auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    if (Ref<IMotionPresetMgr> application = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
        application && application->GetPresetDataBase() == list->GetPresetDataBase())
      database = nullptr;
    UID made = kInvalidUID;
    if (ErrorCode error = MotionFacade()->NewPreset(database, name, KXString(), made)) return error;
    // The facade can succeed without handing back a UID; there is then no object to return, and
    // that is not an error.
    if (!made.IsValid()) return kSuccess;
    // Uses the list's own database, because the local variable may have been set to null just
    // above for the application's list.
    Ref<IScript> object = Query<IScript>(UIDRef{list->GetPresetDataBase(), made});
    return request->AppendReturnData(parent, request->GetResultID(), ScriptData(object.get()));
  }

  ErrorCode Delete(IScriptRequestData* request, IScript* target) {
    if (!PresetOf(target)) return kScriptNotApplicableError;
    const UIDRef ref = RefOf(target);
    if (MotionFacade()->IsPresetDeleteLocked(ref)) return kPresetDeleteLockedError;
    // The second argument tells the facade whether the request's engine allows user interaction.
    return MotionFacade()->DeletePreset(ref, MayInteract(request));
  }

  ErrorCode Duplicate(IScriptRequestData* request, IScript* target) {
    if (!PresetOf(target)) return kScriptNotApplicableError;
    KXString name;
    // The name is settled before the facade is called, so a refused one makes no copy.
    if (ErrorCode error = ValidateCustomPresetName(request, name, false)) return error;
    const UIDRef ref = RefOf(target);
    UID made = kInvalidUID;
    const ErrorCode result = MotionFacade()->DuplicatePreset(ref, name, made);
    if (result != kSuccess || !made.IsValid()) return result;
    // The copy is one of the application's presets, whichever list the source was in.
    auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IMotionPresetMgr> application = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
    // The copy exists by now, so a missing application list costs only the returned object and the
    // call still reports success.
    if (!application) return result;
    Ref<IScript> object = Query<IScript>(UIDRef{application->GetPresetDataBase(), made});
    return request->AppendReturnData(target, request->GetResultID(), ScriptData(object.get()));
  }

  ErrorCode SaveCopy(IScriptRequestData* request, IScript* target) {
    if (!PresetOf(target)) return kScriptNotApplicableError;
    TsFile file;
    // The file must resolve before the export starts; ReadFile has already reported the reason if
    // it doesn't.
    if (ErrorCode error = ReadFile(request, file)) return error;
    return MotionFacade()->ExportPresetFile(RefOf(target), file);
  }

  ErrorCode Import(IScriptRequestData* request, IScript* parent) {
    TsFile file;
    if (ErrorCode error = ReadFile(request, file)) return error;
    UID made = kInvalidUID;
    // The facade takes a list of files, but a script call imports one, so at most one object is
    // returned.
    const ErrorCode result = MotionFacade()->ImportPresetFiles({file}, made, MayInteract(request));
    if (result != kSuccess || !made.IsValid()) return result;
    // Imported presets are the application's.
    auto utils = UtilsBoss::QueryUtils<IMotionPresetUtils>();
    Ref<IMotionPresetMgr> application = utils ? utils->GetMotionPresetMgr(nullptr) : nullptr;
    if (!application) return result;
    Ref<IScript> object = Query<IScript>(UIDRef{application->GetPresetDataBase(), made});
    return request->AppendReturnData(parent, request->GetResultID(), ScriptData(object.get()));
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(MotionPresetScript, kMotionPresetScriptImpl)
LUMAPAGE_IMPLEMENTATION(MotionPresetScriptProvider, kMotionPresetScriptProviderImpl)

}  // namespace lumapage
