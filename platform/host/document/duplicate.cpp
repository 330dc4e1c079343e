// Duplicating items: every persistent implementation goes through its own ReadWrite into a new
// object of the same class, and the UIDs that the copies hold are then made their own.

#include <algorithm>
#include <map>

#include "database/data_base.h"
#include "document/document_model.h"
#include "object_model/boss.h"
#include "streams/reference_mapper.h"
#include "tessaryn/command.h"
#include "tessaryn/reference_conversion.h"

namespace host {
namespace {

// Every persistent implementation of `source` read into `target` through its own ReadWrite; `mapper`,
// when given, says what the references read name.
bool CopyData(Boss* source, Boss* target, ReferenceMapper* mapper = nullptr) {
  if (!source || !target) return false;
  for (const auto& [implementation, readWrite] : source->PersistentImplementations()) {
    IKXUnknown* original = source->Instance(implementation);
    IKXUnknown* copy = target->Instance(implementation);
    if (!original || !copy || !readWrite) continue;
    CVirtualXferBytes bytes;
    Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&bytes);
    if (!out) return false;
    readWrite(original, out.get(), implementation);
    out->Close();
    bytes.Rewind();
    Ref<IKXStream> in = StreamUtil::CreateMemoryStreamRead(&bytes);
    if (!in) return false;
    if (mapper) in->SetReferenceRecorder(mapper);
    target->PreDirty(copy, implementation, true);
    readWrite(copy, in.get(), implementation);
  }
  return true;
}

bool CopyData(IDataBase* database, UID from, UID to) {
  DataBase* db = DataBase::From(database);
  return db && CopyData(db->Find(from), db->Find(to));
}

class Duplicator {
 public:
  explicit Duplicator(IDataBase* database) : db_(database) {}

  UID Copy(UID item, UID parent, std::int32_t at) {
    UID copy = CopyTree(item, parent);
    if (auto target = At<IHierarchy>(db_, parent)) target->AddChild(copy, at);
    Relink();
    return copy;
  }

 private:
  // The item and its descendants, each under its copied parent; the item itself is not yet a child.
  UID CopyTree(UID item, UID parent) {
    UID copy = db_->NewUID(db_->GetClass(item));
    copies_[item] = copy;
    CopyData(db_, item, copy);
    auto hierarchy = At<IHierarchy>(db_, copy);
    hierarchy->SetParentUID(parent);
    // The children copied from the original are the original's: each is replaced by its copy.
    std::vector<UID> children;
    children.reserve(std::size_t(std::max(hierarchy->GetChildCount(), 0)));
    for (std::int32_t i = 0; i < hierarchy->GetChildCount(); ++i)
      children.push_back(hierarchy->GetChildUID(i));
    for (UID child : children) hierarchy->RemoveChild(child);
    for (UID child : children) hierarchy->AddChild(CopyTree(child, copy), -1);
    if (auto clip = At<IClipData>(db_, copy); clip && clip->GetMaskUID().IsValid())
      clip->SetMaskUID(CopyTree(clip->GetMaskUID(), copy));
    // Ids name one item; a hyperlink belongs to its original alone.
    if (auto names = At<IItemName>(db_, copy)) names->SetLabel({});
    if (auto source = At<IHyperlinkSourceRef>(db_, copy)) source->SetSourceUID(kInvalidUID);
    if (auto behaviors = At<IBehaviorList>(db_, copy)) {
      for (const auto& [event, behavior] : behaviors->GetAll()) {
        UID behaviorCopy = db_->NewUID(db_->GetClass(behavior));
        CopyData(db_, behavior, behaviorCopy);
        At<IBehavior>(db_, behaviorCopy)->SetButtonUID(copy);
        // The copied list names the original's behaviours: each gives way to its copy, in order.
        behaviors->Remove(behavior);
        behaviors->Insert(event, behaviorCopy, -1);
        behaviorsCopied_.push_back(behaviorCopy);
      }
    }
    if (auto frame = At<ITextFrame>(db_, copy)) {
      // A copied frame starts a story of its own with the text of the original's.
      // Like a copied item, its text links nothing and holds no anchors.
      auto story = At<IStoryText>(db_, frame->GetStoryUID());
      std::vector<Paragraph> paragraphs = story ? story->GetParagraphs() : std::vector<Paragraph>{};
      ForEachRun(paragraphs, [](TextRun& run) {
        run.link = {};
        run.linkSource = run.anchor = kInvalidUID;
      });
      MakeStory(db_, std::move(paragraphs), UIDList(db_, {copy}));
    }
    return copy;
  }

  UID Mapped(UID uid) const {
    auto found = copies_.find(uid);
    return found == copies_.end() ? uid : found->second;
  }

  // What the copies refer to inside the copied tree is the copied object.
  void Relink() {
    for (UID behavior : behaviorsCopied_) {
      auto data = At<IBehavior>(db_, behavior);
      const UID target = data->GetTargetUID();
      if (Mapped(target) == target) continue;
      // A state number is the state's UID.
      const UID state{std::uint32_t(data->GetStateNumber())};
      data->SetState(Mapped(target), std::int32_t(Mapped(state).Get()));
    }
    for (const auto& [original, copy] : copies_) {
      auto states = At<IMultiStateObject>(db_, copy);
      if (!states) continue;
      std::vector<UID> order;
      for (UID state : At<IMultiStateObject>(db_, original)->GetStatesInOrder())
        order.push_back(Mapped(state));
      states->SetStateOrder(order);
    }
  }

  IDataBase* db_;
  std::map<UID, UID> copies_;
  std::vector<UID> behaviorsCopied_;
};

// Copies item trees into another database. References inside a tree name the copies; every other
// reference goes through the converter of the referenced object's class. Text frames and buttons
// (whose stories and behaviours are objects of their own) are not copied this way.
class DataBaseCopier : public ReferenceMapper {
 public:
  DataBaseCopier(IDataBase* from, IDataBase* to) : from_(from), to_(to) {}

  static bool CanCopy(IDataBase* database, UID item) {
    if (At<ITextFrame>(database, item)) return false;
    if (auto behaviors = At<IBehaviorList>(database, item); behaviors && !behaviors->GetAll().empty())
      return false;
    auto hierarchy = At<IHierarchy>(database, item);
    for (std::int32_t i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
      if (!CanCopy(database, hierarchy->GetChildUID(i))) return false;
    auto clip = At<IClipData>(database, item);
    return !clip || !clip->GetMaskUID().IsValid() || CanCopy(database, clip->GetMaskUID());
  }

  UID Copy(UID item, UID parent, std::int32_t at) {
    Plan(item);
    for (const auto& [original, copy] : copies_)
      CopyData(DataBase::From(from_)->Find(original), DataBase::From(to_)->Find(copy), this);
    const UID copy = copies_[item];
    At<IHierarchy>(to_, copy)->SetParentUID(parent);
    if (auto target = At<IHierarchy>(to_, parent)) target->AddChild(copy, at);
    for (const auto& [original, made] : copies_) {
      if (auto names = At<IItemName>(to_, made)) names->SetLabel({});
      if (auto source = At<IHyperlinkSourceRef>(to_, made)) source->SetSourceUID(kInvalidUID);
    }
    return copy;
  }

  void RecordReference(UID) override {}
  UID MapReference(UID referenced) override {
    auto found = copies_.find(referenced);
    return found != copies_.end() ? found->second
                                  : ConvertCopiedReference(from_, referenced, to_, /*create=*/true);
  }

 private:
  void Plan(UID item) {
    copies_[item] = to_->NewUID(from_->GetClass(item));
    auto hierarchy = At<IHierarchy>(from_, item);
    for (std::int32_t i = 0; hierarchy && i < hierarchy->GetChildCount(); ++i)
      Plan(hierarchy->GetChildUID(i));
    if (auto clip = At<IClipData>(from_, item); clip && clip->GetMaskUID().IsValid())
      Plan(clip->GetMaskUID());
  }

  IDataBase* from_;
  IDataBase* to_;
  std::map<UID, UID> copies_;
};

}  // namespace

UID DuplicateItem(IDataBase* database, UID item, UID parent, std::int32_t at) {
  return Duplicator(database).Copy(item, parent, at);
}

namespace commands {

ErrorCode DuplicateItems(const UIDList& items, UIDList* made) {
  IDataBase* database = items.GetDataBase();
  if (!database || items.empty()) return kFailure;
  return Process(kDuplicateItems, "Duplicate", database, [&] {
    UIDList copies(database);
    for (UID item : items) {
      auto hierarchy = At<IHierarchy>(database, item);
      auto parent = hierarchy ? hierarchy->QueryParent() : Ref<IHierarchy>();
      if (!parent) return kFailure;
      copies.push_back(
          DuplicateItem(database, item, hierarchy->GetParentUID(), parent->GetChildIndex(item) + 1));
    }
    if (made) *made = copies;
    return kSuccess;
  });
}

ErrorCode CopyItemsToDataBase(const UIDList& items, const UIDRef& parent, UIDList* made) {
  IDataBase* from = items.GetDataBase();
  IDataBase* to = parent.database;
  if (!from || !to || from == to || items.empty() || !DataBase::From(from) || !DataBase::From(to) ||
      !At<IHierarchy>(to, parent.uid))
    return kFailure;
  for (UID item : items)
    if (!from->IsValidUID(item) || !DataBaseCopier::CanCopy(from, item)) return kFailure;
  return Process(kCopyItemsToDataBase, "Paste", to, [&] {
    UIDList copies(to);
    for (UID item : items) copies.push_back(DataBaseCopier(from, to).Copy(item, parent.uid, -1));
    if (made) *made = copies;
    return kSuccess;
  });
}

}  // namespace commands
}  // namespace host
