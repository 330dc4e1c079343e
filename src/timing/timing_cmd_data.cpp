// The parameters of every timing command, and the two look-ups the commands share.

#include "lumapage/factory_record.h"
#include "lumapage/timing/timing_commands.h"

namespace lumapage {
namespace {

// Carries the parameters of a timing command from its caller to the command, and turns an event's
// grouped targets into one flat order. The setters store without checking, so what a combination
// means is decided by the command that reads it. The defaults matter: -1 stands for no group or
// index chosen, and separate flags tell a delay, play count or loop that was set from one left at
// its default.
class DynamicEventAndTimingCmdData : public CKXUnknown<IDynamicEventAndTimingCmdData> {
 public:
  explicit DynamicEventAndTimingCmdData(IBoss* boss) : CKXUnknown(boss) {}

  void SetOwner(const UIDRef& owner) override { owner_ = owner; }
  UIDRef GetOwner() const override { return owner_; }
  void SetEventKind(std::int32_t kind) override { kind_ = kind; }
  std::int32_t GetEventKind() const override { return kind_; }
  void SetTargets(const TargetList& targets) override { targets_ = targets; }
  // The reference points into this object, so the commands that need to alter the list, removal
  // and move, take a copy first.
  const TargetList& GetTargets() const override { return targets_; }
  void SetGroupIndex(std::int32_t group) override { group_ = group; }
  std::int32_t GetGroupIndex() const override { return group_; }
  void SetIndexInGroup(std::int32_t index) override { index_ = index; }
  std::int32_t GetIndexInGroup() const override { return index_; }
  void SetMove(TimingMoveMode mode, std::int32_t group, std::int32_t index) override {
    moveMode_ = mode;
    moveGroup_ = group;
    moveIndex_ = index;
  }
  TimingMoveMode GetMoveMode() const override { return moveMode_; }
  std::int32_t GetMoveGroup() const override { return moveGroup_; }
  std::int32_t GetMoveIndex() const override { return moveIndex_; }
  void SetReplacementTarget(const TargetRef& target) override { replacement_ = target; }
  TargetRef GetReplacementTarget() const override { return replacement_; }
  void SetItemUID(UID uid) override { item_ = uid; }
  UID GetItemUID() const override { return item_; }
  // A delay of 0 is a real value, so that it was set is noted apart from it. Nothing clears the
  // note again.
  void SetDelay(double seconds) override {
    delay_ = seconds;
    hasDelay_ = true;
  }
  double GetDelay() const override { return delay_; }
  bool HasDelay() const override { return hasDelay_; }
  void SetBehaviorMode(TimingBehaviorMode mode) override { behaviorMode_ = mode; }
  TimingBehaviorMode GetBehaviorMode() const override { return behaviorMode_; }
  void SetGroupData(bool hasPlayCount, std::int32_t playCount, bool hasLoop, bool loop) override {
    hasPlayCount_ = hasPlayCount;
    playCount_ = playCount;
    hasLoop_ = hasLoop;
    loop_ = loop;
  }
  // The stored value is written out even when the result is false, so a caller's own default is
  // overwritten: with nothing set, out becomes 1.
  bool GetPlayCount(std::int32_t& out) const override {
    out = playCount_;
    return hasPlayCount_;
  }
  bool GetLoop(bool& out) const override {
    out = loop_;
    return hasLoop_;
  }

 private:
  UIDRef owner_;
  std::int32_t kind_ = 0;
  TargetList targets_;
  std::int32_t group_ = -1;
  std::int32_t index_ = -1;
  TimingMoveMode moveMode_ = TimingMoveMode::kNone;
  std::int32_t moveGroup_ = 0;
  std::int32_t moveIndex_ = -1;
  TargetRef replacement_;
  UID item_ = kInvalidUID;
  double delay_ = 0.0;
  bool hasDelay_ = false;
  // Unless the caller picks another mode, removing a target switches its behaviour off but leaves
  // it in the button's list.
  TimingBehaviorMode behaviorMode_ = TimingBehaviorMode::kSwitchOff;
  bool hasPlayCount_ = false;
  std::int32_t playCount_ = 1;
  bool hasLoop_ = false;
  bool loop_ = false;
};

}  // namespace

// Lists UIDs group by group, and within a group in its own order: groups {A, B} and {C} give A, B,
// C. Clearing comes first, so a null manager yields an empty list and not old contents.
void CollectEventTargets(IDynamicEventTimingMgr* manager, std::int32_t kind, UIDList& out) {
  out.clear();
  if (!manager) return;
  for (std::uint32_t g = 0; g < manager->CountGroups(kind); ++g) {
    TargetList targets;
    manager->GetGroupTargets(kind, std::int32_t(g), targets);
    for (const TargetRef& target : targets) out.push_back(target->GetUID());
  }
}

// Counts the targets in the groups before this one and adds the place within it. With groups of 2
// and 3 targets ahead, the second target of group 2 gets 2 + 3 + 1 = 6. The manager must not be
// null, and group should be one that exists.
std::int32_t GetFlatTargetIndex(IDynamicEventTimingMgr* manager, std::int32_t kind, DynamicTarget& target,
                                std::int32_t group) {
  std::int32_t flat = 0;
  TargetList targets;
  for (std::int32_t g = 0; g < group; ++g) {
    manager->GetGroupTargets(kind, g, targets);
    flat += std::int32_t(targets.size());
  }
  manager->GetGroupTargets(kind, group, targets);
  return flat + manager->FindTarget(targets, target);
}

LUMAPAGE_IMPLEMENTATION(DynamicEventAndTimingCmdData, kDynamicEventAndTimingCmdDataImpl)

}  // namespace lumapage
