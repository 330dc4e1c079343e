// The export dialogs: the dialog manager on the application, a dialog made from its view, and the
// panel that holds the values the dialog shows. The panel's preferences belong to the plug-in that
// adds them to the panel; the dialog reads and changes them through their stored form, so that
// cancelling leaves them as they were.

#include <fmt/format.h>

#include <algorithm>
#include <mutex>

#include "object_model/boss.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/dialog.h"
#include "tessaryn/export_provider.h"
#include "ui/dialog_views.h"
#include "ui/terminal.h"

namespace host {
namespace {

inline constexpr ImplementationID kDialogMgrImpl{0x7F300190};
inline constexpr ImplementationID kExportDialogImpl{0x7F300191};
inline constexpr ImplementationID kDialogTitleImpl{0x7F300192};
inline constexpr ImplementationID kExportPanelPageImpl{0x7F300193};

// Guards the list from Recorded(); both the finishing dialog and TakeRecordedDialogs take it.
std::mutex recordedMutex;
// A function's static is built at its first use, so the list doesn't depend on the order in which
// globals are set up.
std::vector<RecordedDialog>& Recorded() {
  static std::vector<RecordedDialog> recorded;
  return recorded;
}

// The panel's preferences as their stored bytes, edited in place and read back on confirmation.
class StoredPreferences {
 public:
  // Takes the snapshot by running the object's own read-write procedure on a memory stream.
  // Whenever a step fails (no boss, no object, no procedure, too few bytes), `offsets_` stays
  // empty and Usable() answers false.
  StoredPreferences(IKXUnknown* panel, const DialogView& view) : view_(view) {
    Ref<IBoss> boss = Query<IBoss>(panel);
    if (!boss) return;
    object_ = Query<IKXUnknown>(panel, view.preferences);
    implementation_ = boss->GetImplementation(view.preferences);
    // The cast relies on the panel's IBoss being the host's own Boss, which is the class that can
    // hand out the procedure.
    readWrite_ = static_cast<Boss*>(boss.get())->ReadWriteOf(implementation_);
    if (!object_ || !readWrite_) return;
    MemXferBytes bytes;
    readWrite_(object_.get(), StreamUtil::CreateMemoryStreamWrite(&bytes).get(), implementation_);
    bytes_ = bytes.TakeBytes();
    if (auto offsets = FieldOffsets(view, bytes_.size())) offsets_ = std::move(*offsets);
  }

  // Get, Set and Store don't check for themselves, so ask this first. ExportForm does so by
  // listing no fields when the answer is false.
  bool Usable() const { return !offsets_.empty(); }
  // A flag is read low byte first, so the bytes 01 00 give 1. Other kinds are read as four bytes,
  // which suits the int32 fields the views show but not a real. The copy through memcpy is needed
  // because offsets such as 42 aren't aligned for an int32.
  std::int64_t Get(std::size_t field) const {
    const std::uint8_t* at = bytes_.data() + offsets_[field];
    if (view_.fields[field].kind == FieldKind::kBool16) return at[0] | (at[1] << 8);
    std::int32_t value;
    std::memcpy(&value, at, sizeof value);
    return value;
  }
  // Any nonzero value of a flag is stored as 01 00. Only the field's own bytes change, so its
  // neighbours and the hidden fields keep what the snapshot held.
  void Set(std::size_t field, std::int64_t value) {
    std::uint8_t* at = bytes_.data() + offsets_[field];
    if (view_.fields[field].kind == FieldKind::kBool16) {
      at[0] = std::uint8_t(value != 0);
      at[1] = 0;
      return;
    }
    const std::int32_t stored = std::int32_t(value);
    std::memcpy(at, &stored, sizeof stored);
  }
  // Feeds the edited bytes to the same procedure through a read stream, so the object takes all
  // its fields at once, the hidden ones with their values from the snapshot.
  void Store() {
    MemXferBytes bytes(bytes_);
    readWrite_(object_.get(), StreamUtil::CreateMemoryStreamRead(&bytes).get(), implementation_);
  }

 private:
  // Kept by reference, so the view must outlive this object; those from FindDialogView do.
  const DialogView& view_;
  Ref<IKXUnknown> object_;
  ImplementationID implementation_;
  ReadWriteProc readWrite_ = nullptr;
  std::vector<std::uint8_t> bytes_;
  std::vector<std::size_t> offsets_;
};

// The page range's kinds as the dialog offers them: all pages, the pages of a range text, the selection.
constexpr std::array<std::int32_t, 3> kRangeKinds{0, 1, 3};
// Runs parallel to kRangeKinds: index 2 is the stored kind 3, "selection". The value 2 has no name
// here and shows as a number.
constexpr std::array<std::string_view, 3> kRangeKindNames{"all", "range", "selection"};

// One run of the dialog: its rows, the row in hand and what the keys change.
class ExportForm {
 public:
  // Works on copies of the panel's values, and the panel isn't written before Store. A panel
  // without the page range interface simply gets no range rows.
  ExportForm(const DialogView& view, IKXUnknown* panel, KXString title)
      : view_(view),
        title_(std::move(title)),
        preferences_(panel, view),
        range_(Query<IExportPageRangePrefs>(panel, view.pageRange)) {
    if (range_) {
      rangeKind_ = range_->GetRangeKind();
      rangeText_ = range_->GetRange().GetUTF8String();
    }
    // Holds indices into the view's fields, not offsets, so that a row finds both its ViewField
    // and its stored value. Hidden fields are left out here but keep their index.
    for (std::size_t i = 0; preferences_.Usable() && i < view.fields.size(); ++i)
      if (!view.fields[i].label.empty()) fields_.push_back(i);
  }

  // Answers whether the user confirmed; only then the panel takes the values.
  bool Run() {
    // The screen is rebuilt after every key, since one key can change a value, the cursor or the
    // number of rows. Only Enter and Escape leave the loop.
    for (;;) {
      ShowDialogScreen(Screen());
      const KeyPress press = ReadDialogKey();
      switch (press.key) {
        case DialogKey::kEnter: Store(); return true;
        case DialogKey::kEscape: return false;
        case DialogKey::kUp: Move(-1); break;
        case DialogKey::kDown: Move(+1); break;
        case DialogKey::kLeft: Change(-1); break;
        case DialogKey::kRight: Change(+1); break;
        case DialogKey::kBackspace:
          if (OnRangeText() && !rangeText_.empty()) rangeText_.pop_back();
          break;
        case DialogKey::kCharacter:
          if (OnRangeText()) rangeText_ += press.character;
          break;
      }
    }
  }

  // Reads the form's own copies, so after a cancelled run the rows show the edits that the panel
  // never received.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (std::size_t row = 0; row < RowCount(); ++row) rows.push_back(Row(row));
    return rows;
  }

 private:
  // The page range's kind first, then its text when the kind is a range, then the preferences.
  std::size_t RangeRows() const { return range_ ? (rangeKind_ == 1 ? 2 : 1) : 0; }
  // Changes while the dialog runs: the SWF form has 23 rows with a range kind of 1 and 22 with
  // another. The cursor stays valid because the kind changes only while the cursor is on row 0,
  // above the row that comes or goes.
  std::size_t RowCount() const { return RangeRows() + fields_.size(); }
  bool OnRangeText() const { return range_ && rangeKind_ == 1 && current_ == 1; }

  std::string Row(std::size_t row) const {
    if (row < RangeRows()) {
      if (row == 1) return "Range: " + rangeText_;
      // A kind that isn't offered is shown as its number and isn't altered by being shown.
      const auto kind = std::find(kRangeKinds.begin(), kRangeKinds.end(), rangeKind_);
      return fmt::format("Pages: {}",
                         kind == kRangeKinds.end()
                             ? std::to_string(rangeKind_)
                             : std::string(kRangeKindNames[std::size_t(kind - kRangeKinds.begin())]));
    }
    // With a range kind of 1 there are two range rows, so row 2 is the first shown field.
    const std::size_t index = fields_[row - RangeRows()];
    const ViewField& field = view_.fields[index];
    const std::int64_t value = preferences_.Get(index);
    std::string shown = std::to_string(value);
    if (field.kind == FieldKind::kBool16) shown = value ? "on" : "off";
    // A value outside the list, such as 7 among four choices, keeps its number as text instead of
    // indexing past the end.
    if (!field.choices.empty() && value >= 0 && value < std::int64_t(field.choices.size()))
      shown = field.choices[std::size_t(value)];
    return fmt::format("{}: {}", field.label, shown);
  }

  std::string Screen() const {
    KXString title = title_;
    if (title.IsTranslatable()) title.Translate();
    std::string screen = title.GetUTF8String() + "\r\n\r\n";
    for (std::size_t row = 0; row < RowCount(); ++row)
      screen += (row == current_ ? "> " : "  ") + Row(row) + "\r\n";
    screen += "\r\nUp/Down choose, Left/Right change, Enter exports, Esc cancels\r\n";
    return screen;
  }

  // Computed as a signed number so that a step up from row 0 gives -1 and is refused; unsigned it
  // would wrap around. The cursor stops at both ends.
  void Move(int step) {
    const std::int64_t next = std::int64_t(current_) + step;
    if (next >= 0 && next < std::int64_t(RowCount())) current_ = std::size_t(next);
  }

  void Change(int step) {
    if (current_ < RangeRows()) {
      // The range text is edited with character keys and backspace, so the left and right keys do
      // nothing on its row.
      if (current_ == 1) return;
      const auto kind = std::find(kRangeKinds.begin(), kRangeKinds.end(), rangeKind_);
      // A kind that isn't offered counts as index 0: from kind 2, right gives 1 and left gives 0.
      // From kind 3, at index 2, left gives 1 and right stays at 3.
      const std::int64_t at = kind == kRangeKinds.end() ? 0 : kind - kRangeKinds.begin();
      rangeKind_ = kRangeKinds[std::size_t(std::clamp<std::int64_t>(at + step, 0, kRangeKinds.size() - 1))];
      return;
    }
    const std::size_t index = fields_[current_ - RangeRows()];
    const ViewField& field = view_.fields[index];
    // A flag flips in either direction. Choices and numbers stop at their ends, and a value
    // outside its limits is pulled in by the first key: with a resolution limited to 72 to 300, a
    // stored 1200 becomes 300 even on a step to the right.
    const std::int64_t value = preferences_.Get(index);
    if (field.kind == FieldKind::kBool16)
      preferences_.Set(index, !value);
    else if (!field.choices.empty())
      preferences_.Set(index,
                       std::clamp<std::int64_t>(value + step, 0, std::int64_t(field.choices.size()) - 1));
    else
      preferences_.Set(index, std::clamp<std::int64_t>(value + step, field.min, field.max));
  }

  // The two parts are independent: the page range is written even if the preferences had no usable
  // stored form.
  void Store() {
    if (preferences_.Usable()) preferences_.Store();
    if (range_) {
      range_->SetRangeKind(rangeKind_);
      range_->SetRange(KXString::FromUTF8(rangeText_));
    }
  }

  const DialogView& view_;
  KXString title_;
  StoredPreferences preferences_;
  Ref<IExportPageRangePrefs> range_;
  std::int32_t rangeKind_ = 0;
  std::string rangeText_;
  std::vector<std::size_t> fields_;  // the shown fields of the view
  std::size_t current_ = 0;
};

class DialogTitle final : public CKXUnknown<IDialogTitle> {
 public:
  explicit DialogTitle(IBoss* boss) : CKXUnknown(boss) {}
  void SetTitle(const KXString& title) override { title_ = title; }
  KXString GetTitle() const override { return title_; }

 private:
  KXString title_;
};

class ExportDialog final : public CKXUnknown<IDialog> {
 public:
  explicit ExportDialog(IBoss* boss) : CKXUnknown(boss) {}

  // Must come before WaitForDialog, which shows nothing without a view and a panel. Each dialog
  // makes a panel of its own, and Adopt takes over the reference that Boss::New returns.
  void Attach(const DialogView& view) {
    view_ = &view;
    panel_ = Ref<IBoss>::Adopt(Boss::New(kExportOptionsPanelClass));
  }

  // Only marks the dialog as open; the terminal isn't touched until WaitForDialog.
  void Open(std::int32_t, bool) override { open_ = true; }
  // Blocks until the user confirms or cancels, then leaves the answer in the panel's IBoolData.
  // Since the mark is cleared at the end, a second wait without another Open returns at once.
  void WaitForDialog(bool) override {
    Ref<IBoolData> confirmed = Query<IBoolData>(panel_);
    if (!open_ || !view_ || !confirmed) return;
    Ref<IDialogTitle> title = Query<IDialogTitle>(this);
    // A title set on the dialog goes before the view's own, which serves when that one is missing
    // or empty.
    KXString shownTitle = title && !title->GetTitle().IsEmpty()
                              ? title->GetTitle()
                              : KXString(view_->title, KXString::Translation::kNone);
    ExportForm form(*view_, panel_.get(), shownTitle);
    const bool accepted = form.Run();
    ShowDialogScreen("");
    confirmed->Set(accepted);
    open_ = false;
    // The form was given its own copy of the title, so this one is translated separately to record
    // readable text.
    if (shownTitle.IsTranslatable()) shownTitle.Translate();
    // Locked only after the run, so a dialog waiting for a key doesn't hold up
    // TakeRecordedDialogs.
    std::lock_guard lock(recordedMutex);
    Recorded().push_back({view_->id.Get(), shownTitle.GetUTF8String(), form.Rows(), accepted});
  }
  // Detach leaves the added reference with the caller, who has to release it.
  IKXUnknown* QueryDialogPanel() const override { return Ref<IKXUnknown>(panel_).Detach(); }

 private:
  const DialogView* view_ = nullptr;
  Ref<IBoss> panel_;
  bool open_ = false;
};

class DialogMgr final : public CKXUnknown<IDialogMgr> {
 public:
  explicit DialogMgr(IBoss* boss) : CKXUnknown(boss) {}
  // Returns null for a resource that has no view, or if the new object has no IDialog. Otherwise
  // the dialog is returned with a reference that the caller owns.
  IDialog* CreateNewDialog(const RsrcSpec& resource, const std::int32_t&, bool, bool, std::int32_t) override {
    const DialogView* view = FindDialogView(resource.module, resource.type, resource.id);
    if (!view) return nullptr;
    Ref<IDialog> dialog = Query<IDialog>(Ref<IBoss>::Adopt(Boss::New(kExportDialogClass)));
    if (!dialog) return nullptr;
    // Holds because the declaration below gives kExportDialogClass the ExportDialog implementation
    // for IDialog. Changing that entry means changing this cast.
    static_cast<ExportDialog*>(dialog.get())->Attach(*view);
    return dialog.Detach();
  }
};

class ExportPanelPage final : public CKXUnknown<IExportPanelPage> {
 public:
  explicit ExportPanelPage(IBoss* boss) : CKXUnknown(boss) {}
  void SetPage(std::int32_t page) override { page_ = page; }

 private:
  std::int32_t page_ = 0;
};

TESSARYN_HOST_IMPLEMENTATION(DialogMgr, kDialogMgrImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(ExportDialog, kExportDialogImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(DialogTitle, kDialogTitleImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(ExportPanelPage, kExportPanelPageImpl.Get(), false)

HostDeclaration exportDialogs{[] {
  DeclareHostAddIn(kApplicationClass, {{IDialogMgr::kDefaultIID, kDialogMgrImpl}});
  // The title sits on the same boss as the dialog, which is why WaitForDialog can query it from
  // `this`.
  DeclareHostClass(
      {kExportDialogClass,
       kInvalidClass,
       {{IDialog::kDefaultIID, kExportDialogImpl}, {IDialogTitle::kDefaultIID, kDialogTitleImpl}},
       "export dialog"});
  // The plug-in adds its preferences to the panel.
  DeclareHostClass({kExportOptionsPanelClass,
                    kInvalidClass,
                    {{IBoolData::kDefaultIID, kInvalidImpl},
                     {IUIDListData::kDefaultIID, kInvalidImpl},
                     {IExportPanelPage::kDefaultIID, kExportPanelPageImpl},
                     {IExportPageRangePrefs::kDefaultIID, kInvalidImpl},
                     {IExportPageRangePrefs::kZDLIID, kInvalidImpl}},
                    "export options panel"});
}};

}  // namespace

// Empties the list as it hands it over, so each recorded dialog is returned once.
std::vector<RecordedDialog> TakeRecordedDialogs() {
  std::lock_guard lock(recordedMutex);
  return std::exchange(Recorded(), {});
}

}  // namespace host
