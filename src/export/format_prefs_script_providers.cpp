/*
 * Maps script property IDs to the session's export preferences for the SWF and ZDL formats.
 * AccessFormatProperty switches on the ID and relies on the base's helpers, which answer a get
 * from the session's preferences and turn a set into a command that carries a changed copy. An ID
 * outside the switch gives none. Where the stored form differs from the scripted one, tables or
 * lambdas convert both ways, and a set may apply a coupling after its own value.
 */
#include <array>

#include "export_prefs_script_provider.h"
#include "lumapage/factory_record.h"
#include "lumapage/timing/page_transition.h"

namespace lumapage {
namespace {

using namespace id_literals;

// The order is the stored format: 'srjc' is stored as 0, 'srlc' as 1 and 'srac' as 2. Moving an
// entry would change the meaning of preferences already stored.
constexpr std::array kCompressionValues{"srjc"_id, "srlc"_id, "srac"_id};
constexpr std::array kRasterFormatValues{"jpgf"_id, "giff"_id, "SEpg"_id, "ibst"_id};
// The 2 is what an ID outside the list stores, so such a value reads back as 'srac' here and as
// 'SEpg' in the raster format below.
constexpr ScriptEnumeration kRasterCompression{kCompressionValues, 2};
constexpr ScriptEnumeration kRasterFormat{kRasterFormatValues, 2};

// Curve quality is stored as 1 to 10 but scripted in five steps.
struct CurveStep {
  ScriptID value;
  std::int32_t stored;
  // The highest stored quality that reads as this step.
  std::int32_t readUpTo;
};
// Must stay in ascending order, because a read takes the first step whose limit is not exceeded: a
// stored 4 passes 1 and 3 and reads as 'enMd', and 8 reads as 'enMx'. The last limit catches all
// higher values.
constexpr CurveStep kCurveSteps[] = {
    {"enMn"_id, 1, 1}, {"enLw"_id, 3, 3}, {"enMd"_id, 5, 5}, {"enHi"_id, 7, 7}, {"enMx"_id, 10, INT32_MAX}};
// Stored for an ID that is not among the steps; it reads back as 'enLw'.
constexpr std::int32_t kOtherCurveQuality = 3;

constexpr ScriptID kBackgroundTransparent = "sbgt"_id;
constexpr ScriptID kBackgroundPaper = "sbpc"_id;
// Stands for the document's own transitions and is handled apart, without asking the host's table
// of transition kinds.
constexpr ScriptID kDocumentTransition = "frDo"_id;
constexpr std::int32_t kMinimumFrameRate = 1;
constexpr std::int32_t kMaximumFrameRate = 48;

class SWFExportPrefsScriptProvider : public ExportPrefsScriptProvider<ISWFExportPreferences> {
  using Prefs = ISWFExportPreferences;

 public:
  explicit SWFExportPrefsScriptProvider(IBoss* boss)
      : ExportPrefsScriptProvider(boss, "swfe"_id, "swfp"_id) {}

 protected:
  std::optional<ErrorCode> AccessFormatProperty(ScriptID id, IScriptRequestData* request,
                                                IScript* target) override {
    // The helpers dereference the session's preferences without a test of their own, so this check
    // must come before the switch.
    if (!SessionPrefs()) return std::nullopt;
    switch (id.Get()) {
      case "psrc"_id.Get():
        return AccessEnumeratedField(id, request, target, kRasterCompression, &Prefs::GetRasterCompression,
                                     &Prefs::SetRasterCompression);
      case "pscq"_id.Get(): return AccessCurveQuality(id, request, target);
      case "pseh"_id.Get():
        return AccessField(id, request, target, &Prefs::GetGenerateHTML, &Prefs::SetGenerateHTML);
      case "psva"_id.Get():
        return AccessField(id, request, target, &Prefs::GetViewAfterExport, &Prefs::SetViewAfterExport,
                           WhenOn{Coupling::kViewAfterExportOn});
      case "psun"_id.Get():
        return AccessField(id, request, target, &Prefs::GetNetworkAccess, &Prefs::SetNetworkAccess);
      case "pspl"_id.Get():
        return AccessField(id, request, target, &Prefs::GetPreloader, &Prefs::SetPreloader);
      case "psit"_id.Get():
        // A boolean view of a stored class: any class but kInvalidClass reads as true. Setting
        // true stores the document's transitions even when a particular kind was chosen before.
        return AccessValue<bool>(
            id, request, target,
            [](const Prefs& prefs) { return prefs.GetPageTransition() != kInvalidClass; },
            [](Prefs& prefs, bool on) {
              prefs.SetPageTransition(on ? kDocumentPageTransition : kInvalidClass);
              WhenOn{Coupling::kPageTransitionOn}(prefs, on);
            });
      case "iPpt"_id.Get(): return AccessTransition(id, request, target);
      case "psip"_id.Get():
        return AccessValue<bool>(
            id, request, target, [](const Prefs& prefs) { return prefs.GetBookOptions().book; },
            [](Prefs& prefs, bool on) {
              // The options are stored as one record, so the current ones are read first and only
              // the book flag changes.
              BookOptions book = prefs.GetBookOptions();
              book.book = on;
              prefs.SetBookOptions(book);
              WhenOn{Coupling::kBookOn}(prefs, on);
            });
      case "phtb"_id.Get():
        return AccessValue<ScriptID>(
            id, request, target,
            [](const Prefs& prefs) {
              return prefs.GetTransparentBackground() ? kBackgroundTransparent : kBackgroundPaper;
            },
            [](Prefs& prefs, ScriptID value) {
              // Any ID other than 'sbgt' turns transparency off, not just 'sbpc'.
              const bool transparent = value == kBackgroundTransparent;
              prefs.SetTransparentBackground(transparent);
              WhenOn{Coupling::kTransparentBackgroundOn}(prefs, transparent);
            });
      case "psfr"_id.Get(): {
        // A get needs no range check and takes the common path. A set is checked before a command
        // is made: 1 and 48 are accepted, while 0 and 49 are refused and change nothing.
        if (request->IsPropertyGet())
          return AccessField(id, request, target, &Prefs::GetFrameRate, &Prefs::SetFrameRate);
        std::int32_t value = 0;
        if (ErrorCode error = Extract(request, id, value)) return error;
        if (value < kMinimumFrameRate || value > kMaximumFrameRate) return BadValue(request, id);
        return ChangePrefs([&](Prefs& prefs) { prefs.SetFrameRate(value); });
      }
      case "pdth"_id.Get(): return AccessFlattenFlag(id, request, target, WhenOn{Coupling::kFlattenOn});
      case "psib"_id.Get():
      case "inHL"_id.Get():
        // Only older scripts know these.
        if (request->GetScriptVersion() >= kRV5ScriptVersion) return kScriptNotApplicableNowError;
        return AccessValue<bool>(
            id, request, target, [](const Prefs& prefs) { return prefs.GetInteractivityMode() == 0; },
            [](Prefs& prefs, bool interactive) {
              // Turning this on also switches page rasterizing and flattening off in the same
              // command; turning it off changes the mode alone and leaves those two as they are.
              if (interactive) {
                prefs.SetInteractivityMode(std::int32_t(InteractivityMode::kInteractive));
                prefs.SetRasterizePages(false);
                prefs.SetFlattenTransparency(0);
              } else {
                prefs.SetInteractivityMode(std::int32_t(InteractivityMode::kAppearanceOnly));
              }
            });
      default: return std::nullopt;
    }
  }

 private:
  // Curve quality is stored as 1 to 10 but scripted in five steps.
  ErrorCode AccessCurveQuality(ScriptID id, IScriptRequestData* request, IScript* target) {
    return AccessValue<ScriptID>(
        id, request, target,
        [](const Prefs& prefs) {
          const std::int32_t stored = prefs.GetCurveQuality();
          for (const auto& step : kCurveSteps)
            if (stored <= step.readUpTo) return step.value;
          return kCurveSteps[std::size(kCurveSteps) - 1].value;
        },
        [](Prefs& prefs, ScriptID value) {
          // Starts from the fallback, which remains when no step matches.
          std::int32_t stored = kOtherCurveQuality;
          for (const auto& step : kCurveSteps)
            if (step.value == value) stored = step.stored;
          prefs.SetCurveQuality(stored);
        });
  }

  // The document's own transitions read as 'frDo'; no transition and every registered kind by the
  // host's names of the transition kinds.
  ErrorCode AccessTransition(ScriptID id, IScriptRequestData* request, IScript* target) {
    Ref<IScriptEnumerationUtils> kinds = UtilsBoss::QueryUtils<IScriptEnumerationUtils>();
    if (request->IsPropertyGet()) {
      const ClassID stored = SessionPrefs()->GetPageTransition();
      ScriptID value = kDocumentTransition;
      // Without the host's table a stored kind has no name, so the get is refused; the document's
      // own transitions can still be read.
      if (stored != kDocumentPageTransition)
        value = kinds ? kinds->TransitionClassToEnumeration(stored) : script_ids::kUnknown;
      if (value == script_ids::kUnknown) return BadValue(request, id);
      return Answer(request, target, id, ScriptData(value));
    }
    ScriptID value;
    if (ErrorCode error = Extract(request, id, value)) return error;
    ClassID transition = kDocumentPageTransition;
    // 'frDo' skips the lookup and works without the host's table. Any other ID must translate to
    // kInvalidClass, which stores no transition, or to a class that the transition facade lists;
    // otherwise the value is refused before a command is made.
    if (value != kDocumentTransition) {
      if (!kinds) return BadValue(request, id);
      transition = kinds->EnumerationToTransitionClass(value);
      auto facade = UtilsBoss::QueryUtils<Facade::IPageTransitionFacade>();
      if (transition != kInvalidClass && !(facade && facade->IndexOf(transition) >= 0))
        return BadValue(request, id);
    }
    return ChangePrefs([transition](Prefs& prefs) {
      prefs.SetPageTransition(transition);
      // The coupling belongs to turning a transition on, so storing kInvalidClass leaves the other
      // preferences alone.
      if (transition != kInvalidClass) ApplyCoupling(prefs, Coupling::kPageTransitionOn);
    });
  }
};

// Shares the base's get and set paths with the SWF provider but passes no couplings, so a set here
// changes only the field it names.
class ZDLExportPrefsScriptProvider : public ExportPrefsScriptProvider<IZDLExportPreferences> {
  using Prefs = IZDLExportPreferences;

 public:
  explicit ZDLExportPrefsScriptProvider(IBoss* boss)
      : ExportPrefsScriptProvider(boss, "zdle"_id, "zdlp"_id) {}

 protected:
  std::optional<ErrorCode> AccessFormatProperty(ScriptID id, IScriptRequestData* request,
                                                IScript* target) override {
    if (!SessionPrefs()) return std::nullopt;
    switch (id.Get()) {
      case "pxrf"_id.Get():
        return AccessEnumeratedField(id, request, target, kRasterFormat, &Prefs::GetRasterFormat,
                                     &Prefs::SetRasterFormat);
      // The same ID as in the SWF provider, but turning flattening on has no further effect on the
      // preferences here.
      case "pdth"_id.Get(): return AccessFlattenFlag(id, request, target);
      case "ihft"_id.Get(): return AccessField(id, request, target, &Prefs::GetIhftFlag, &Prefs::SetIhftFlag);
      default: return std::nullopt;
    }
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SWFExportPrefsScriptProvider, kSWFExportPrefsScriptProviderImpl)
LUMAPAGE_IMPLEMENTATION(ZDLExportPrefsScriptProvider, kZDLExportPrefsScriptProviderImpl)

}  // namespace lumapage
