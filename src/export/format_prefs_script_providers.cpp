#include <array>

#include "export_prefs_script_provider.h"
#include "lumapage/factory_record.h"
#include "lumapage/page_transition_facade.h"

namespace lumapage {
namespace {

using namespace id_literals;

constexpr std::array kCompressionValues{"srjc"_id, "srlc"_id, "srac"_id};
constexpr std::array kRasterFormatValues{"jpgf"_id, "giff"_id, "SEpg"_id, "ibst"_id};
constexpr ScriptEnumeration kRasterCompression{kCompressionValues, 2};
constexpr ScriptEnumeration kRasterFormat{kRasterFormatValues, 2};

// Curve quality is stored as 1 to 10 but scripted in five steps.
struct CurveStep {
  ScriptID value;
  std::int32_t stored;
  std::int32_t readUpTo;
};
constexpr CurveStep kCurveSteps[] = {
    {"enMn"_id, 1, 1}, {"enLw"_id, 3, 3}, {"enMd"_id, 5, 5}, {"enHi"_id, 7, 7}, {"enMx"_id, 10, INT32_MAX}};
constexpr std::int32_t kOtherCurveQuality = 3;

constexpr ScriptID kBackgroundTransparent = "sbgt"_id;
constexpr ScriptID kBackgroundPaper = "sbpc"_id;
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
    Ref<Prefs> session = SessionPrefs();
    if (!session) return std::nullopt;
    const bool get = request->IsPropertyGet();
    auto answer = [&](const ScriptData& value) { return Answer(request, target, id, value); };
    // A boolean field, and what turning it on also sets.
    auto flag = [&](bool (Prefs::*getter)() const, void (Prefs::*setter)(bool),
                    std::optional<Coupling> whenOn = std::nullopt) -> ErrorCode {
      if (get) return answer(ScriptData(((*session).*getter)()));
      bool value = false;
      if (ErrorCode error = Extract(request, id, value)) return error;
      return ChangePrefs([&](Prefs& prefs) {
        (prefs.*setter)(value);
        if (value && whenOn) ApplyCoupling(prefs, *whenOn);
      });
    };

    switch (id.Get()) {
      case "psrc"_id.Get(): {
        if (get)
          return GetEnumeration(request, target, id, kRasterCompression, session->GetRasterCompression());
        std::int32_t value = 0;
        if (ErrorCode error = ExtractEnumeration(request, id, kRasterCompression, value)) return error;
        return ChangePrefs([&](Prefs& prefs) { prefs.SetRasterCompression(value); });
      }
      case "pscq"_id.Get(): {
        if (get) {
          const std::int32_t stored = session->GetCurveQuality();
          for (const auto& step : kCurveSteps)
            if (stored <= step.readUpTo) return answer(ScriptData(step.value));
        }
        ScriptID value;
        if (ErrorCode error = Extract(request, id, value)) return error;
        std::int32_t stored = kOtherCurveQuality;
        for (const auto& step : kCurveSteps)
          if (step.value == value) stored = step.stored;
        return ChangePrefs([&](Prefs& prefs) { prefs.SetCurveQuality(stored); });
      }
      case "pseh"_id.Get(): return flag(&Prefs::GetGenerateHTML, &Prefs::SetGenerateHTML);
      case "psva"_id.Get():
        return flag(&Prefs::GetViewAfterExport, &Prefs::SetViewAfterExport, Coupling::kViewAfterExportOn);
      case "psun"_id.Get(): return flag(&Prefs::GetNetworkAccess, &Prefs::SetNetworkAccess);
      case "psit"_id.Get(): {
        if (get) return answer(ScriptData(session->GetPageTransition() != kInvalidClass));
        bool value = false;
        if (ErrorCode error = Extract(request, id, value)) return error;
        return ChangePrefs([&](Prefs& prefs) {
          prefs.SetPageTransition(value ? kDocumentPageTransition : kInvalidClass);
          if (value) ApplyCoupling(prefs, Coupling::kPageTransitionOn);
        });
      }
      case "iPpt"_id.Get(): return AccessTransition(id, request, target, *session);
      case "psip"_id.Get(): {
        if (get) return answer(ScriptData(session->GetBookOptions().book));
        bool value = false;
        if (ErrorCode error = Extract(request, id, value)) return error;
        return ChangePrefs([&](Prefs& prefs) {
          BookOptions book = prefs.GetBookOptions();
          book.book = value;
          prefs.SetBookOptions(book);
          if (value) ApplyCoupling(prefs, Coupling::kBookOn);
        });
      }
      case "phtb"_id.Get(): {
        if (get)
          return answer(
              ScriptData(session->GetTransparentBackground() ? kBackgroundTransparent : kBackgroundPaper));
        ScriptID value;
        if (ErrorCode error = Extract(request, id, value)) return error;
        const bool transparent = value == kBackgroundTransparent;
        return ChangePrefs([&](Prefs& prefs) {
          prefs.SetTransparentBackground(transparent);
          if (transparent) ApplyCoupling(prefs, Coupling::kTransparentBackgroundOn);
        });
      }
      case "psfr"_id.Get(): {
        if (get) return answer(ScriptData(session->GetFrameRate()));
        std::int32_t value = 0;
        if (ErrorCode error = Extract(request, id, value)) return error;
        if (value < kMinimumFrameRate || value > kMaximumFrameRate) return BadValue(request, id);
        return ChangePrefs([&](Prefs& prefs) { prefs.SetFrameRate(value); });
      }
      case "pdth"_id.Get(): {
        if (get) return answer(ScriptData(session->GetFlattenTransparency() == 1));
        bool value = false;
        if (ErrorCode error = Extract(request, id, value)) return error;
        return ChangePrefs([&](Prefs& prefs) {
          prefs.SetFlattenTransparency(value ? 1 : 0);
          if (value) ApplyCoupling(prefs, Coupling::kFlattenOn);
        });
      }
      case "psib"_id.Get():
      case "inHL"_id.Get(): {
        // Only older scripts know these.
        if (request->GetScriptVersion() >= kRV5ScriptVersion) return kScriptNotApplicableNowError;
        if (get) return answer(ScriptData(session->GetInteractivityMode() == 0));
        bool value = false;
        if (ErrorCode error = Extract(request, id, value)) return error;
        return ChangePrefs([&](Prefs& prefs) {
          if (value) {
            prefs.SetInteractivityMode(std::int32_t(InteractivityMode::kInteractive));
            prefs.SetRasterizePages(false);
            prefs.SetFlattenTransparency(0);
          } else {
            prefs.SetInteractivityMode(std::int32_t(InteractivityMode::kAppearanceOnly));
          }
        });
      }
      default: return std::nullopt;
    }
  }

 private:
  // Only the document's own transitions have a script value here; other kinds are named by the host's
  // transition utilities, which this host does not offer.
  ErrorCode AccessTransition(ScriptID id, IScriptRequestData* request, IScript* target,
                             const Prefs& session) {
    if (request->IsPropertyGet()) {
      if (session.GetPageTransition() != kDocumentPageTransition) return BadValue(request, id);
      return Answer(request, target, id, ScriptData(kDocumentTransition));
    }
    ScriptID value;
    if (ErrorCode error = Extract(request, id, value)) return error;
    if (value != kDocumentTransition) return BadValue(request, id);
    return ChangePrefs([](Prefs& prefs) {
      prefs.SetPageTransition(kDocumentPageTransition);
      ApplyCoupling(prefs, Coupling::kPageTransitionOn);
    });
  }
};

class ZDLExportPrefsScriptProvider : public ExportPrefsScriptProvider<IZDLExportPreferences> {
  using Prefs = IZDLExportPreferences;

 public:
  explicit ZDLExportPrefsScriptProvider(IBoss* boss)
      : ExportPrefsScriptProvider(boss, "zdle"_id, "zdlp"_id) {}

 protected:
  std::optional<ErrorCode> AccessFormatProperty(ScriptID id, IScriptRequestData* request,
                                                IScript* target) override {
    Ref<Prefs> session = SessionPrefs();
    if (!session) return std::nullopt;
    const bool get = request->IsPropertyGet();
    switch (id.Get()) {
      case "pxrf"_id.Get(): {
        if (get) return GetEnumeration(request, target, id, kRasterFormat, session->GetRasterFormat());
        std::int32_t value = 0;
        if (ErrorCode error = ExtractEnumeration(request, id, kRasterFormat, value)) return error;
        return ChangePrefs([&](Prefs& prefs) { prefs.SetRasterFormat(value); });
      }
      case "pdth"_id.Get(): {
        if (get) return Answer(request, target, id, ScriptData(session->GetFlattenTransparency() == 1));
        bool value = false;
        if (ErrorCode error = Extract(request, id, value)) return error;
        return ChangePrefs([&](Prefs& prefs) { prefs.SetFlattenTransparency(value ? 1 : 0); });
      }
      case "ihft"_id.Get(): {
        if (get) return Answer(request, target, id, ScriptData(session->GetIhftFlag()));
        bool value = false;
        if (ErrorCode error = Extract(request, id, value)) return error;
        return ChangePrefs([&](Prefs& prefs) { prefs.SetIhftFlag(value); });
      }
      default: return std::nullopt;
    }
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(SWFExportPrefsScriptProvider, kSWFExportPrefsScriptProviderImpl)
LUMAPAGE_IMPLEMENTATION(ZDLExportPrefsScriptProvider, kZDLExportPrefsScriptProviderImpl)

}  // namespace lumapage
