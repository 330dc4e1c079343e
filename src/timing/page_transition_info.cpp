// A spread's transition record, and the command data that carries a new one.

#include "lumapage/factory_record.h"
#include "lumapage/timing/page_transition.h"
#include "tessaryn/stream.h"

namespace lumapage {
namespace {

// Keeps the class, direction and speed of a transition in two forms: a persistent record that is
// streamed with its object, and plain command data that carries new values to a command. The
// record's setters share one helper, which marks the object dirty only for a real change. The
// command data is filled in a single call before the command is processed. Both start as no class,
// direction 0 and medium speed, the same defaults the facade reports for a spread without a
// record.
class PageTransitionInfo : public CKXUnknown<IPageTransitionInfo> {
 public:
  explicit PageTransitionInfo(IBoss* boss) : CKXUnknown(boss) {}

  ClassID GetTransitionClass() const override { return kind_; }
  std::int32_t GetDirection() const override { return direction_; }
  std::int32_t GetSpeed() const override { return speed_; }
  void SetTransitionClass(const ClassID& kind) override { Change(kind_, kind); }
  void SetDirection(std::int32_t direction) override { Change(direction_, direction); }
  void SetSpeed(std::int32_t speed) override { Change(speed_, speed); }

  // Stored as kind, speed, direction.
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // The class passes through a local integer and back, so one body can serve reading and
    // writing. The order of the three transfers is the stored format: swapping speed and direction
    // would misread existing records.
    std::uint32_t kind = kind_.Get();
    stream->XferInt32(kind);
    kind_ = ClassID(kind);
    stream->XferInt32(speed_);
    stream->XferInt32(direction_);
  }

 private:
  template <class T>
  void Change(T& field, const T& value) {
    // Setting the value already held does not dirty the object. PreDirty has to come before the
    // assignment, while the old value is still in place.
    if (field == value) return;
    PreDirty();
    field = value;
  }

  ClassID kind_ = kInvalidClass;
  std::int32_t speed_ = kPageTransitionMedium;
  std::int32_t direction_ = 0;
};

class SetPageTransitionCmdData : public CKXUnknown<ISetPageTransitionCmdData> {
 public:
  explicit SetPageTransitionCmdData(IBoss* boss) : CKXUnknown(boss) {}

  // Direction comes before speed here and both are plain integers, so the compiler would accept
  // them swapped.
  void Set(const ClassID& kind, std::int32_t direction, std::int32_t speed) override {
    kind_ = kind;
    direction_ = direction;
    speed_ = speed;
  }
  ClassID GetTransitionClass() const override { return kind_; }
  std::int32_t GetDirection() const override { return direction_; }
  std::int32_t GetSpeed() const override { return speed_; }

 private:
  ClassID kind_ = kInvalidClass;
  std::int32_t direction_ = 0;
  std::int32_t speed_ = kPageTransitionMedium;
};

}  // namespace

LUMAPAGE_PERSISTENT_IMPLEMENTATION(PageTransitionInfo, kPageTransitionInfoImpl)
LUMAPAGE_IMPLEMENTATION(SetPageTransitionCmdData, kSetPageTransitionCmdDataImpl)

}  // namespace lumapage
