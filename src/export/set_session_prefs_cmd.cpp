#include "lumapage/factory_record.h"
#include "session_prefs_change.h"

namespace lumapage {
namespace {

// Copies the preferences and page range on its own boss into the session's. A side that lacks one of
// them skips only that part.
template <class Prefs>
class SetSessionPrefsCmd : public Command {
 public:
  explicit SetSessionPrefsCmd(IBoss* boss) : Command(boss) {
    SetTarget(nullptr);
    SetUndoability(Undoability::kNotUndoable);
  }

  void Do() override {
    Ref<Prefs> values = Query<Prefs>(this);
    Ref<Prefs> session = QuerySessionPreferences<Prefs>();
    if (values && session) session->CopyFrom(values.get());

    auto range = Query<IExportPageRangePrefs>(this, PrefsFormat<Prefs>::kRangeIID);
    auto sessionRange = QuerySessionPageRange<Prefs>();
    if (range && sessionRange) {
      sessionRange->SetRangeKind(range->GetRangeKind());
      sessionRange->SetRange(range->GetRange());
    }
  }

  KXString CreateName() override {
    return KXString(PrefsFormat<Prefs>::kCommandName, KXString::Translation::kTranslatable);
  }
};

using SetSWFSessionPrefsCmd = SetSessionPrefsCmd<ISWFExportPreferences>;
using SetZDLSessionPrefsCmd = SetSessionPrefsCmd<IZDLExportPreferences>;

}  // namespace

LUMAPAGE_IMPLEMENTATION(SetSWFSessionPrefsCmd, kSetSWFSessionPrefsCmdImpl)
LUMAPAGE_IMPLEMENTATION(SetZDLSessionPrefsCmd, kSetZDLSessionPrefsCmdImpl)

}  // namespace lumapage
