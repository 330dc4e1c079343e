/*
 * Keeps a preview setting and a settings text as persistent preferences, and provides the command
 * that changes the session's copy. Both setters compare first and call PreDirty before they alter
 * a field, so equal values leave the object untouched. CopyFrom goes through these setters, so the
 * command dirties the session's preferences only where something differs.
 */
#include "lumapage/html_preview_preferences.h"

#include "lumapage/factory_record.h"
#include "tessaryn/command.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

// The literals join into one string; without the space that ends the first two lines, neighbouring
// attributes would run together.
constexpr const char* kDefaultSettingsText =
    "<settings chrome='true' showDevices='true'> <device name='Phone' index='0' portrait='true' "
    "width='320' height='480'/> <device name='Apple iPad' index='1' portrait='false' width='768' "
    "height='1024'/> </settings>";

class HTMLPreviewPreferences : public CKXUnknown<IHTMLPreviewPreferences> {
 public:
  explicit HTMLPreviewPreferences(IBoss* boss) : CKXUnknown(boss), settingsText_(kDefaultSettingsText) {}

  void SetPreviewSetting(std::int32_t value) override {
    if (value == previewSetting_) return;
    PreDirty();
    previewSetting_ = value;
  }
  std::int32_t GetPreviewSetting() const override { return previewSetting_; }

  void CopyFrom(const IHTMLPreviewPreferences& other) override {
    SetPreviewSetting(other.GetPreviewSetting());
    SetSettingsText(other.GetSettingsText());
  }

  void SetSettingsText(const KXString& text) override {
    if (text.IsEqual(settingsText_, true)) return;
    PreDirty();
    settingsText_ = text;
  }
  const KXString& GetSettingsText() const override { return settingsText_; }

  // The setting is transferred first and the text second. Stored data has this order, so swapping
  // the lines would misread it.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferInt32(previewSetting_);
    settingsText_.ReadWrite(stream);
  }

 private:
  std::int32_t previewSetting_ = 0;
  KXString settingsText_;
};

// Copies the preferences on its own boss into the session's.
class SetHTMLPreviewPrefsCmd : public Command {
 public:
  explicit SetHTMLPreviewPrefsCmd(IBoss* boss) : Command(boss) {
    SetTarget(nullptr);
    SetUndoability(Undoability::kNotUndoable);
  }

  void Do() override {
    Ref<IHTMLPreviewPreferences> values = Query<IHTMLPreviewPreferences>(this);
    Ref<IHTMLPreviewPreferences> session = QuerySessionPreferences<IHTMLPreviewPreferences>();
    // If either interface is missing, the command copies nothing and reports no error.
    if (values && session) session->CopyFrom(*values);
  }

  KXString CreateName() override {
    return KXString("kSetHTMLPreviewPrefs", KXString::Translation::kTranslatable);
  }
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(HTMLPreviewPreferences, kHTMLPreviewPreferencesImpl)
LUMAPAGE_IMPLEMENTATION(SetHTMLPreviewPrefsCmd, kSetHTMLPreviewPrefsCmdImpl)

}  // namespace lumapage
