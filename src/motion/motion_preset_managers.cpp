// The two preset lists: the application's, whose presets are files in the presets folders, and a
// document's, whose presets are objects in its database. One base keeps what they share.

#include <algorithm>

#include "lumapage/factory_record.h"
#include "lumapage/motion/i_motion_preset.h"
#include "stream_reading.h"
#include "tessaryn/data_interfaces.h"
#include "tessaryn/database.h"
#include "tessaryn/style_lock.h"

namespace lumapage {
namespace {

bool IsBadIndex(std::int32_t index, std::int32_t count) { return index < 0 || index >= count; }

// A trailing " <digits>" goes; a name that is a number, or without a space before the digits, stays.
KXString StripTrailingNumber(const KXString& name) {
  bool whole = false;
  name.GetAsDouble(&whole);
  if (whole) return name;
  std::u16string_view text = name.View();
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] >= u'0' && text[end - 1] <= u'9') --end;
  if (end == text.size() || end == 0 || text[end - 1] != u' ') return name;
  KXString stripped(text.substr(0, end));
  stripped.StripWhiteSpace(2);
  return stripped;
}

class MotionPresetMgrBase : public CKXUnknown<IMotionPresetMgr> {
 public:
  explicit MotionPresetMgrBase(IBoss* boss) : CKXUnknown(boss), database_(boss->GetDataBase()) {}

  ErrorCode GetPresetName(std::int32_t index, KXString& name) override {
    Prepare();
    Ref<IMotionPresetData> data = QueryPresetData(index);
    name = data ? data->GetName() : KXString();
    return data ? kSuccess : kFailure;
  }
  bool CanEditPreset(std::int32_t index) override {
    Ref<IGenStyleLockInfo> locks = LocksOf(index);
    return locks && !locks->IsEditLocked();
  }
  bool CanDeletePreset(std::int32_t index) override {
    Ref<IGenStyleLockInfo> locks = LocksOf(index);
    return locks && !locks->IsDeleteLocked();
  }
  Ref<IMotionPresetData> QueryPresetData(std::int32_t index) override {
    Prepare();
    if (IsBadIndex(index, GetPresetCount())) return nullptr;
    return Query<IMotionPresetData>(UIDRef{database_, GetNthPresetUID(index)});
  }
  std::int32_t FindPresetByName(const KXString& name, bool caseSensitive) override {
    Prepare();
    for (std::int32_t i = 0; i < GetPresetCount(); ++i) {
      KXString candidate;
      GetPresetName(i, candidate);
      if (TranslatesNames() && name.IsTranslated()) candidate.Translate();
      candidate.SetTranslatable(false);
      if (candidate.Compare(caseSensitive, name) == 0) return i;
    }
    return -1;
  }
  KXString MakeUniquePresetName(const KXString& base, const KXString& separator,
                                bool caseSensitive) override {
    const KXString gap = separator.IsNull() ? KXString(" ") : separator;
    if (!TranslatesNames()) caseSensitive = true;
    if (base.IsEmpty()) {
      for (std::int64_t n = 1;; ++n) {
        KXString candidate = KXString::Translated("Motion Preset ^1");
        StringUtils::ReplaceStringParameters(candidate, KXString().AppendNumber(n));
        if (FindPresetByName(candidate, caseSensitive) < 0) return candidate;
      }
    }
    const std::int32_t found = FindPresetByName(base, caseSensitive);
    if (found < 0) return base;
    KXString stem = base;
    if (TranslatesNames()) {
      stem = StripTrailingNumber(base);
      if (IsBuiltInPreset(found)) {
        GetPresetName(found, stem);
        stem.Translate();
      }
    }
    for (std::int64_t n = 1;; ++n) {
      KXString candidate = stem;
      candidate.Append(gap).AppendNumber(n);
      candidate.SetTranslatable(false);
      if (FindPresetByName(candidate, caseSensitive) < 0) return candidate;
    }
  }
  IDataBase* GetPresetDataBase() const override { return database_; }

 protected:
  virtual void Prepare() {}
  virtual bool TranslatesNames() const { return false; }

  // Only objects of this list's database with preset data and a valid UID are taken.
  bool Accepts(const IKXUnknown* preset) const {
    Ref<IBoss> boss = Query<IBoss>(preset);
    return boss && boss->GetDataBase() == database_ && boss->GetUIDRef().uid != kInvalidUID &&
           Query<IMotionPresetData>(preset);
  }
  void DeleteObject(UID uid) {
    if (uid != kInvalidUID && database_->IsValidUID(uid)) database_->DeleteUID(uid);
  }
  Ref<IGenStyleLockInfo> LocksOf(std::int32_t index) {
    Prepare();
    if (IsBadIndex(index, GetPresetCount())) return nullptr;
    return Query<IGenStyleLockInfo>(UIDRef{database_, GetNthPresetUID(index)});
  }

  IDataBase* database_;
};

class DocMotionPresetMgr : public MotionPresetMgrBase {
 public:
  using MotionPresetMgrBase::MotionPresetMgrBase;

  std::int32_t GetPresetCount() override { return std::int32_t(presets_.size()); }
  ErrorCode GetPresetDescription(std::int32_t index, KXString* description) override {
    if (IsBadIndex(index, GetPresetCount())) {
      if (description) *description = KXString();
      return kFailure;
    }
    if (description) *description = QueryPresetData(index)->GetDescription();
    return kSuccess;
  }
  UID GetNthPresetUID(std::int32_t index) override {
    return IsBadIndex(index, GetPresetCount()) ? kInvalidUID : presets_[std::size_t(index)];
  }
  bool IsBuiltInPreset(std::int32_t) override { return false; }
  std::int32_t FindPresetByUID(UID uid) override { return std::int32_t(presets_.Location(uid)); }
  ErrorCode AddPreset(const IKXUnknown* preset, std::int32_t index) override {
    if (!Accepts(preset)) return kFailure;
    PreDirty();
    std::vector<UID> uids = Uids();
    const UID uid = Query<IBoss>(preset)->GetUIDRef().uid;
    if (index >= 0 && index < GetPresetCount())
      uids.insert(uids.begin() + index, uid);
    else
      uids.push_back(uid);
    presets_ = PersistUIDList(database_, std::move(uids));
    return kSuccess;
  }
  ErrorCode RemovePreset(std::int32_t index, bool deleteObject) override {
    if (IsBadIndex(index, GetPresetCount())) return kFailure;
    PreDirty();
    std::vector<UID> uids = Uids();
    const UID uid = uids[std::size_t(index)];
    uids.erase(uids.begin() + index);
    presets_ = PersistUIDList(database_, std::move(uids));
    if (deleteObject) DeleteObject(uid);
    return kSuccess;
  }
  ErrorCode LoadPresets() override { return kSuccess; }

  void ReadWrite(IKXStream* stream, ImplementationID) {
    presets_.SetDataBase(database_);
    presets_.ReadWriteReference(stream);
  }

 private:
  std::vector<UID> Uids() const {
    std::vector<UID> uids;
    for (std::size_t i = 0; i < presets_.size(); ++i) uids.push_back(presets_[i]);
    return uids;
  }
  PersistUIDList presets_{database_};
};

struct MotionPresetRecord {
  KXString path;  // empty for a preset without a file
  std::uint32_t date = 0;
  UID uid = kInvalidUID;
  bool custom = false;
  bool seen = false;
};

// The preset files of both folders: one place per built-in preset, then the user's files in the
// order found.
std::vector<MotionPresetRecord> EnumeratePresetFiles() {
  // Whoever runs the load, the built-in files must be known as such.
  EnsureBuiltInMotionPresetTable();
  std::vector<MotionPresetRecord> builtIn(GetBuiltInPresetCount());
  std::vector<MotionPresetRecord> user;
  const KXString folderName = KXString::Translated("kMotionPresetsFolderTextKey");
  WDirectoryUtility walker;
  walker.AddDirectory(FileUtils::GetPresetsFolder(folderName));
  walker.AddDirectory(FileUtils::GetAppRoamingDataFolder(folderName));
  struct XmlFiles : IDirectoryUtility::Filter {
    bool Accept(const TsFile& entry) override {
      const KXString name = entry.GetBaseName();
      return !(name == KXString(".")) && !(name == KXString("..")) && entry.GetExtension() == KXString("xml");
    }
  } filter;
  struct Enumerator : IDirectoryUtility::OnSysFileFunction {
    std::vector<MotionPresetRecord>& builtIn;
    std::vector<MotionPresetRecord>& user;
    Enumerator(std::vector<MotionPresetRecord>& b, std::vector<MotionPresetRecord>& u)
        : builtIn(b), user(u) {}
    bool OnFile(const TsFile& file) override {
      MotionPresetRecord record{file.GetPathText(), FileUtils::GetModificationDate(file), kInvalidUID, false,
                                false};
      const std::int32_t index = FindBuiltInPresetByFileName(file.GetBaseName());
      if (index >= 0 && std::size_t(index) < builtIn.size()) {
        builtIn[std::size_t(index)] = record;
      } else {
        record.custom = true;
        user.push_back(record);
      }
      return true;
    }
  } enumerator(builtIn, user);
  walker.Walk(enumerator, &filter);
  builtIn.insert(builtIn.end(), user.begin(), user.end());
  return builtIn;
}

class AppMotionPresetMgr : public MotionPresetMgrBase {
 public:
  using MotionPresetMgrBase::MotionPresetMgrBase;

  std::int32_t GetPresetCount() override {
    Prepare();
    return std::int32_t(records_.size());
  }
  ErrorCode GetPresetDescription(std::int32_t, KXString*) override {
    Prepare();
    return kSuccess;
  }
  UID GetNthPresetUID(std::int32_t index) override {
    Prepare();
    return IsBadIndex(index, std::int32_t(records_.size())) ? kInvalidUID : records_[std::size_t(index)].uid;
  }
  bool IsBuiltInPreset(std::int32_t index) override {
    Prepare();
    return !IsBadIndex(index, std::int32_t(records_.size())) && !records_[std::size_t(index)].custom;
  }
  std::int32_t FindPresetByUID(UID uid) override {
    Prepare();
    for (std::size_t i = 0; i < records_.size(); ++i)
      if (records_[i].uid == uid) return std::int32_t(i);
    return -1;
  }

  ErrorCode AddPreset(const IKXUnknown* preset, std::int32_t index) override {
    Prepare();
    if (!Accepts(preset)) return kFailure;
    Ref<IGenStyleLockInfo> locks = Query<IGenStyleLockInfo>(preset);
    Ref<IStringData> path = Query<IStringData>(preset);
    if (!locks || !path) return kFailure;
    PreDirty();
    MotionPresetRecord record;
    record.path = path->Get();
    record.date = record.path.IsEmpty() ? 0 : FileUtils::GetModificationDate(TsFile(record.path));
    record.uid = Query<IBoss>(preset)->GetUIDRef().uid;
    record.custom = !locks->IsDeleteLocked();
    const std::int32_t same = FindPresetByName(Query<IMotionPresetData>(preset)->GetName(), false);
    if (same >= 0 && !IsBuiltInPreset(same)) {
      const UID old = records_[std::size_t(same)].uid;
      records_[std::size_t(same)] = record;
      if (old != record.uid) DeleteObject(old);
      return kSuccess;
    }
    if (index < 0 || index >= std::int32_t(records_.size()))
      records_.push_back(record);
    else
      records_.insert(records_.begin() + index, record);
    return kSuccess;
  }

  ErrorCode RemovePreset(std::int32_t index, bool deleteObject) override {
    Prepare();
    if (IsBadIndex(index, std::int32_t(records_.size()))) return kFailure;
    PreDirty();
    const MotionPresetRecord record = records_[std::size_t(index)];
    if (deleteObject) DeleteObject(record.uid);
    if (!record.path.IsEmpty()) {
      const TsFile file(record.path);
      if (FileUtils::DoesFileExist(file)) FileUtils::Delete(file);
    }
    records_.erase(records_.begin() + index);
    return kSuccess;
  }

  ErrorCode LoadPresets() override {
    const std::vector<MotionPresetRecord> found = EnumeratePresetFiles();
    std::vector<UID> deletions;
    auto deleteLater = [&](UID uid) {
      if (uid != kInvalidUID && std::ranges::find(deletions, uid) == deletions.end())
        deletions.push_back(uid);
    };
    for (MotionPresetRecord& record : records_) record.seen = false;
    const std::size_t nCustom =
        std::size_t(std::ranges::count_if(records_, [](const auto& r) { return r.custom; }));
    for (std::size_t i = 0; i < found.size(); ++i) {
      auto match = std::ranges::find_if(records_, [&](const auto& r) { return r.path == found[i].path; });
      if (match != records_.end() && !found[i].path.IsEmpty()) {
        if (match->date != found[i].date) {
          PreDirty();
          deleteLater(match->uid);
          match->date = found[i].date;
          match->uid = kInvalidUID;
        }
        match->seen = true;
        continue;
      }
      if (found[i].path.IsEmpty()) continue;
      PreDirty();
      MotionPresetRecord added = found[i];
      added.seen = true;
      if (added.custom)
        records_.push_back(added);
      else
        records_.insert(records_.begin() +
                            std::ptrdiff_t(std::min(i, records_.size() - std::min(nCustom, records_.size()))),
                        added);
    }
    // A preset a script made has no file; it stays while its object does.
    std::erase_if(records_, [&](const MotionPresetRecord& record) {
      const bool keep = record.seen || (record.custom && record.path.IsEmpty() && record.uid != kInvalidUID &&
                                        database_->IsValidUID(record.uid));
      if (!keep) {
        PreDirty();
        deleteLater(record.uid);
      }
      return !keep;
    });
    for (UID uid : deletions) DeleteObject(uid);
    for (std::size_t i = records_.size(); i-- > 0;) {
      if (records_[i].uid != kInvalidUID) continue;
      PreDirty();
      const UID made = CreatePresetData(records_[i]);
      if (made != kInvalidUID)
        records_[i].uid = made;
      else
        records_.erase(records_.begin() + std::ptrdiff_t(i));
    }
    return kSuccess;
  }

  // Reading starts afresh and stops at the first failed transfer.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    StreamFields fields(stream);
    if (stream->IsWriting()) {
      fields.Count(records_.size());
      for (MotionPresetRecord& record : records_) TransferRecord(fields, record);
      return;
    }
    records_.clear();
    for (std::int32_t n = fields.ReadCount(); n > 0 && fields.Good(); --n) {
      MotionPresetRecord record;
      TransferRecord(fields, record);
      if (fields.Good()) records_.push_back(record);
    }
  }

 protected:
  void Prepare() override { EnsureMotionPresetsLoaded(); }
  bool TranslatesNames() const override { return true; }

 private:
  static void TransferRecord(StreamFields& fields, MotionPresetRecord& record) {
    if (fields.Good()) record.path.ReadWrite(fields.Stream());
    fields.UInt32(record.date);
    fields.Bool(record.custom);
    fields.Reference(record.uid);
  }

  UID CreatePresetData(const MotionPresetRecord& record) {
    const UID uid = database_->NewUID(kMotionPresetBoss);
    if (uid == kInvalidUID) return kInvalidUID;
    const UIDRef preset{database_, uid};
    const bool builtIn = !record.custom;
    if (Ref<IGenStyleLockInfo> locks = Query<IGenStyleLockInfo>(preset)) {
      locks->SetEditLocked(builtIn);
      locks->SetDeleteLocked(builtIn);
      locks->SetNameLocked(builtIn);
    }
    const TsFile file(record.path);
    WideString text;
    Ref<IMotionPresetData> data = Query<IMotionPresetData>(preset);
    if (!data || MotionPresetUtils::ReadPresetFile(file, text) != kSuccess) {
      database_->DeleteUID(uid);
      return kInvalidUID;
    }
    data->SetContents(text);
    KXString name = file.GetBaseName(false);
    name.SetTranslatable(builtIn);
    data->SetName(name);
    if (Ref<IStringData> path = Query<IStringData>(preset)) path->Set(record.path);
    return uid;
  }

  std::vector<MotionPresetRecord> records_;
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(AppMotionPresetMgr, kAppMotionPresetMgrImpl.Get())
LUMAPAGE_PERSISTENT_IMPLEMENTATION(DocMotionPresetMgr, kDocMotionPresetMgrImpl.Get())

}  // namespace lumapage
