// The 13 kinds of page transition: one table, one implementation registered under each kind's
// class, and the catalogue that holds one object of each.

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

#include "lumapage/factory_record.h"
#include "lumapage/timing/page_transition.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

using Direction = PageTransitionDirection;

// Which words a kind's preview keys carry.
enum class PreviewWords : std::uint8_t { kDirectionAndSpeed, kSpeedOnly, kNone };

// The name key is also the stem of the preview keys: "Rep" or direction and speed words are added
// to it, so renaming a key changes which preview files are found.
struct KindRow {
  ClassID cls;
  std::string_view nameKey;
  std::span<const Direction> directions;
  PreviewWords words;
};

// The order matters beyond looks: with kDown first, the cover, push, uncover, wipe and both zoom
// kinds default to down.
constexpr Direction kEightWays[] = {Direction::kDown,    Direction::kLeft,  Direction::kLeftDown,
                                    Direction::kLeftUp,  Direction::kRight, Direction::kRightDown,
                                    Direction::kRightUp, Direction::kUp};
constexpr Direction kInOut[] = {Direction::kIn, Direction::kOut};
constexpr Direction kAcross[] = {Direction::kHoriz, Direction::kVert};
constexpr Direction kSplitWays[] = {Direction::kHorizIn, Direction::kHorizOut, Direction::kVertIn,
                                    Direction::kVertOut};
// One entry rather than an empty list, because the PageTransition constructor takes the front of
// the list as the default.
constexpr Direction kNoWay[] = {Direction::kNone};

// The default direction of every kind is the first it lists.
constexpr std::array<KindRow, 13> kPageTransitionKindTable{{
    {ClassID{0x205C8}, "kBlindsPageTransition", kAcross, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205C9}, "kBoxPageTransition", kInOut, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205CA}, "kCombPageTransition", kAcross, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205CB}, "kCoverPageTransition", kEightWays, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205CC}, "kDissolvePageTransition", kNoWay, PreviewWords::kSpeedOnly},
    {ClassID{0x205CD}, "kFadePageTransition", kNoWay, PreviewWords::kSpeedOnly},
    {ClassID{0x205CE}, "kPageTurnPageTransition", kNoWay, PreviewWords::kNone},
    {ClassID{0x205CF}, "kPushPageTransition", kEightWays, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205D0}, "kSplitPageTransition", kSplitWays, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205D1}, "kUncoverPageTransition", kEightWays, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205D2}, "kWipePageTransition", kEightWays, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205D3}, "kZoomInPageTransition", kEightWays, PreviewWords::kDirectionAndSpeed},
    {ClassID{0x205D4}, "kZoomOutPageTransition", kEightWays, PreviewWords::kDirectionAndSpeed},
}};

// Indexed by a direction's number in PreviewKey, so the 17 words, for 0 to 16, must keep the order
// of the PageTransitionDirection values.
constexpr std::string_view kDirectionWords[] = {
    "",   "Down", "Left",  "LeftDown", "LeftUp",  "Right",    "RightDown", "RightUp", "Up",
    "In", "Out",  "Horiz", "Vert",     "HorizIn", "HorizOut", "VertIn",    "VertOut"};

// Any value other than fast or slow reads as medium, so a preview key always gets a speed word.
std::string_view SpeedWord(std::int32_t speed) {
  if (speed == kPageTransitionFast) return "Fast";
  if (speed == kPageTransitionSlow) return "Slow";
  return "Medium";
}

KXString Key(std::string_view text) { return KXString(text, KXString::Translation::kTranslatable); }

// The pointer leads into the constant table and stays valid for the life of the program. Null
// means the class is not one of the kinds.
const KindRow* RowOf(ClassID cls) {
  for (const KindRow& row : kPageTransitionKindTable)
    if (row.cls == cls) return &row;
  return nullptr;
}

class PageTransition final : public CKXUnknown<IPageTransition> {
 public:
  // The boss's own class picks the row, which is how one implementation serves all the kinds. A
  // class outside the table leaves row_ null, the name empty, no directions and a default of 0.
  explicit PageTransition(IBoss* boss) : CKXUnknown(boss), row_(RowOf(boss->GetClass())) {
    if (!row_) return;
    nameKey_ = Key(row_->nameKey);
    for (Direction direction : row_->directions) directions_.push_back(std::int32_t(direction));
    defaultDirection_ = directions_.front();
    // For the box kind this looks up "kBoxPageTransitionRep". The file is resolved once here and
    // not checked for existence.
    ResolvePreviewFile(Key(std::string(row_->nameKey) + "Rep"), representative_);
  }

  KXString GetName(bool translate) const override {
    // Translation changes the string in place, so it is done on a copy and the stored key stays
    // usable for untranslated requests.
    KXString name = nameKey_;
    if (translate) name.Translate();
    return name;
  }
  std::int32_t GetDefaultSpeed() const override { return kPageTransitionMedium; }
  std::int32_t GetDefaultDirection() const override { return defaultDirection_; }
  std::uint32_t CountDirections() const override { return std::uint32_t(directions_.size()); }
  std::int32_t GetNthDirection(std::uint32_t index) const override {
    return index < directions_.size() ? directions_[index] : 0;
  }
  TsFile GetRepresentativeFile() const override { return representative_; }

  // Without a row, out is cleared. If the direction is not one the kind lists, or the file does
  // not exist, out keeps what the caller passed in, so it should be set beforehand.
  void GetPreviewFile(const std::int32_t& direction, const std::int32_t& speed, TsFile& out) const override {
    if (!row_) {
      out = TsFile();
      return;
    }
    const KXString key = PreviewKey(direction, speed);
    if (key.IsEmpty()) return;
    TsFile file;
    ResolvePreviewFile(key, file);
    if (FileUtils::DoesFileExist(file)) out = file;
  }

  // If the presets folder does not exist, out is that folder's path with no file name added.
  // Otherwise it is the folder plus the translated key, and whether that file exists is left to
  // the caller to test.
  void ResolvePreviewFile(const KXString& key, TsFile& out) const override {
    KXString folderName = KXString::Translated("kPageTransitionFolderTextKey");
    out = FileUtils::GetPresetsFolder(folderName, 0);
    if (!FileUtils::DoesFileExist(out)) return;
    KXString name = key;
    name.Translate();
    out = out.AppendPath(name);
  }

 private:
  // Builds stem, direction word and speed word: the dissolve kind at slow speed gives
  // "kDissolvePageTransitionSlow", and the box kind with the word Out at fast speed gives
  // "kBoxPageTransitionOutFast". It reads row_ untested, so GetPreviewFile checks that first.
  KXString PreviewKey(std::int32_t direction, std::int32_t speed) const {
    std::string key(row_->nameKey);
    switch (row_->words) {
      // The page turn is the one kind in the table with kNone: a single fixed key, whatever the
      // direction and speed.
      case PreviewWords::kNone: return Key("kPageTurnPageTransitionFile");
      case PreviewWords::kSpeedOnly: break;
      case PreviewWords::kDirectionAndSpeed:
        // Refusing a direction the kind does not list also keeps stray numbers from indexing
        // kDirectionWords. The empty key tells GetPreviewFile to stop.
        if (std::ranges::find(directions_, direction) == directions_.end()) return {};
        key += kDirectionWords[direction];
        break;
    }
    return Key(key + std::string(SpeedWord(speed)));
  }

  const KindRow* row_;
  KXString nameKey_;
  std::int32_t defaultDirection_ = 0;
  std::vector<std::int32_t> directions_;
  TsFile representative_;
};

// One factory record for each kind, all of the one implementation.
std::array<FactoryRecord, kPageTransitionKindTable.size()> kindRecords = [] {
  // Each record's implementation number equals the class number of its kind, so the blinds kind
  // uses 0x205C8 for both.
  std::array<FactoryRecord, kPageTransitionKindTable.size()> records;
  for (std::size_t i = 0; i < kPageTransitionKindTable.size(); ++i)
    records[i] = {ImplementationID(kPageTransitionKindTable[i].cls.Get()),
                  &CreateImplementation<PageTransition>, &DestroyImplementation<PageTransition>,
                  &ImplementationSize<PageTransition>};
  return records;
}();
// The constant exists only so that its initialiser runs and links each record. It must stay below
// kindRecords: within one source file such variables are initialised in the order they are
// defined, and the records have to be filled first.
[[maybe_unused]] const bool kindRecordsLinked = [] {
  for (FactoryRecord& record : kindRecords) FactoryRecordLink{record};
  return true;
}();

// Each public method fills the list before reading it, so the kinds are created on first use and
// then shared by later calls.
class PageTransitionList : public CKXUnknown<IPageTransitionList> {
 public:
  explicit PageTransitionList(IBoss* boss) : CKXUnknown(boss) {}

  std::uint32_t Count() override {
    FillPageTransitionList();
    return std::uint32_t(kinds_.size());
  }
  Ref<IPageTransition> GetNth(std::int32_t index) override {
    FillPageTransitionList();
    // The sign is tested before the cast, since -1 as a size would be a huge number. With all 13
    // kinds present, 0 to 12 are valid and 13 gives an empty reference.
    if (index < 0 || std::size_t(index) >= kinds_.size()) return {};
    return kinds_[std::size_t(index)];
  }
  bool GetNthClass(std::int32_t index, ClassID& out) override {
    out = kInvalidClass;
    Ref<IPageTransition> kind = GetNth(index);
    if (!kind) return false;
    // The class is asked of the object and not read from the table row, so it stays right even if
    // a kind was skipped while filling.
    out = Query<IBoss>(kind)->GetClass();
    return true;
  }
  // On a false return index is -1. kInvalidClass is turned away without a search.
  bool IndexOf(const ClassID& kind, std::int32_t& index) override {
    FillPageTransitionList();
    index = -1;
    if (kind == kInvalidClass) return false;
    for (std::size_t i = 0; i < kinds_.size(); ++i)
      if (Query<IBoss>(kinds_[i])->GetClass() == kind) {
        index = std::int32_t(i);
        return true;
      }
    return false;
  }

 private:
  // Follows table order, so blinds is 0 and zoom out is 12. A kind that cannot be created is left
  // out, and those after it move down by one. If none could be created the list stays empty and
  // the next call tries again.
  void FillPageTransitionList() {
    if (!kinds_.empty()) return;
    for (const KindRow& row : kPageTransitionKindTable)
      if (Ref<IPageTransition> kind = CreateObject<IPageTransition>(row.cls))
        kinds_.push_back(std::move(kind));
  }

  std::vector<Ref<IPageTransition>> kinds_;
};

}  // namespace

// The catalogue hangs on the session's workspace, so there is none without a session and callers
// must test the result.
Ref<IPageTransitionList> GetSessionPageTransitionList() {
  ISession* session = GetExecutionContextSession();
  if (!session) return {};
  return Query<IPageTransitionList>(session->GetWorkspace());
}

LUMAPAGE_IMPLEMENTATION(PageTransitionList, kPageTransitionListImpl)

}  // namespace lumapage
