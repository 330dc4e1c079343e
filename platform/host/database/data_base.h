#pragma once
// Inside the host only: a database of persistent objects, with the live boss of each UID, the
// reference index, the recorded data versions, its undo history and its stored form.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../commands/undo_step.h"
#include "../object_model/object_memory.h"
#include "stored_object.h"
#include "tessaryn/host_database.h"

namespace host {

class DataBase final : public IDataBase {
 public:
  enum class Kind { kApplication, kDocument };

  // A database with its root and its workspace.
  static std::unique_ptr<DataBase> New(Kind kind);
  // Reads a stored database of the kind given, converts it and lets the responders repair it.
  static std::unique_ptr<DataBase> Open(const std::filesystem::path& file, Kind kind, std::string& error);
  static DataBase* From(IDataBase* database) { return dynamic_cast<DataBase*>(database); }
  static const DataBase* From(const IDataBase* database) { return dynamic_cast<const DataBase*>(database); }
  ~DataBase() override;

  // Hands the document's signal of opening, with the data versions it recorded, to the responders.
  void RespondToOpening(const std::map<PluginID, VersionID>& recorded);
  // A root of the earlier stored form becomes a current one.
  void UpgradeEarlierRoot();
  // Outside any command: the root, of class `from`, becomes one of class `to`.
  void ChangeRootForm(ClassID from, ClassID to, ImplementationID spreadsFrom, ImplementationID spreadsTo);

  IKXUnknown* Instantiate(UID uid, InterfaceID iid) override;
  bool IsValidUID(UID uid) const override;
  UID GetRootUID() const override { return root_; }
  ClassID GetClass(UID uid) const override;
  std::optional<TsFile> GetSysFile() const override;
  UID NewUID(ClassID cls) override;
  void DeleteUID(UID uid) override;
  void BeginTransaction() override { ++transactions_; }
  void EndTransaction() override {
    if (transactions_ > 0) --transactions_;
  }
  std::vector<UID> GetAllUIDs() const override;
  UID GetHighestUID() const override;
  bool IsModified() const override { return modified_; }
  std::vector<std::pair<UID, ImplementationID>> GetReferrers(UID uid) const override;
  std::optional<VersionID> GetPluginVersion(PluginID plugin) const override;
  void SetPluginVersion(PluginID plugin, std::optional<VersionID> version) override;

  Kind GetKind() const { return kind_; }
  UID GetWorkspaceUID() const { return workspace_; }
  Boss* Find(UID uid) const;
  // Changes between BeginTransaction and EndTransaction leave no undo step.
  bool InTransaction() const { return transactions_ > 0; }
  bool IsLoading() const { return loading_; }

  // Makes the objects that every database of its kind starts with, as part of it rather than as a
  // change: the database stays unmodified.
  template <class Make>
  void Seed(Make&& seed) {
    const bool loading = std::exchange(loading_, true), modified = modified_;
    seed(*this);
    loading_ = loading;
    modified_ = modified;
  }

  // From a boss of this database, before one of its implementations changes.
  void PreDirty(Boss& boss, ImplementationID implementation);

  // The earlier form is the one that older hosts wrote; only tests write it now.
  enum class StoredForm { kCurrent, kEarlier };
  Status Save(const std::filesystem::path& file, StoredForm form = StoredForm::kCurrent);

  // The stored form of one object, and putting it back outside any command (nothing to undo).
  std::optional<ObjectState> CaptureObject(UID uid);
  void RestoreObject(UID uid, const ObjectState& state);

  // Undo history. Revert takes a step back (capturing what redo needs when `forRedo`), Reapply
  // does it again.
  void Revert(UndoStep& step, bool forRedo);
  void Reapply(UndoStep& step);
  std::vector<UndoStep>& UndoSteps() { return undo_; }
  std::vector<UndoStep>& RedoSteps() { return redo_; }
  const std::vector<UndoStep>& UndoSteps() const { return undo_; }
  const std::vector<UndoStep>& RedoSteps() const { return redo_; }
  void PushUndoStep(UndoStep step);

 private:
  struct Entry {
    ClassID cls;
    Ref<Boss> boss;
  };
  explicit DataBase(Kind kind) : kind_(kind) {}
  UID Install(UID uid, ClassID cls, const Ref<Boss>& boss);
  Ref<Boss> Uninstall(UID uid);
  std::vector<std::uint8_t> Capture(Boss& boss, ImplementationID implementation);
  // False when the implementation's ReadWrite threw.
  static bool Write(Boss& boss, ImplementationID implementation, ReadWriteProc readWrite,
                    std::vector<std::uint8_t>& bytes);
  ObjectState Capture(Boss& boss);
  void Restore(Boss& boss, ImplementationID implementation, const std::vector<std::uint8_t>& bytes);
  void Restore(Boss& boss, const ObjectState& state);
  // Marks every implementation of the object; an implementation alone with its ID.
  void MarkStale(Boss& boss);
  void MarkStale(UID uid, ImplementationID implementation) const;
  // Sorts the stale entries and drops their repeats.
  void CompactStale() const;
  void RefreshReferences() const;
  void RereadReferences(UID uid) const;
  void RereadReferences(UID uid, ImplementationID implementation, ReadWriteProc readWrite,
                        IKXUnknown* object) const;
  void SetReferences(UID holder, ImplementationID implementation, std::vector<UID> referenced) const;
  void ForgetReferences(UID holder) const;
  std::string Load(std::vector<StoredObject>& objects);

  Kind kind_;
  std::pmr::map<UID, Entry> entries_{&ObjectMemory::Get()};
  struct Found {
    UID uid = kInvalidUID;
    Boss* boss = nullptr;
  };
  mutable Found lastFound_;  // the entry that Find answered last; forgotten when entries change
  UID root_ = kInvalidUID;
  UID workspace_ = kInvalidUID;
  std::uint32_t nextUID_ = 1;
  int transactions_ = 0;
  bool closing_ = false;
  bool loading_ = false;
  bool modified_ = false;
  std::optional<TsFile> file_;
  std::map<PluginID, VersionID> versions_;
  std::vector<UndoStep> undo_;
  std::vector<UndoStep> redo_;

  // The reference index: who refers to a UID, and what each holder refers to. Entries whose data
  // may have changed are re-read on the next question; they are kept flat, repeats and all, since
  // loading a document marks every implementation of every new object.
  mutable std::map<UID, std::set<std::pair<UID, ImplementationID>>> referrers_;
  mutable std::map<std::pair<UID, ImplementationID>, std::vector<UID>> held_;
  mutable std::vector<std::pair<UID, ImplementationID>> stale_;
  mutable std::size_t staleCompacted_ = 0;  // the count after the last compaction
  // Objects made since the last question are read again whole, without an entry each.
  mutable UID freshFrom_ = UID(1);
};

}  // namespace host
