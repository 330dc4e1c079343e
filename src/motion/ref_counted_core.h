#pragma once
// The engine motion with a plain use count, and a handle that holds one use of it.

#include <cstdint>
#include <utility>

#include "lumapage/animcore/vexal_animation_core.h"
#include "lumapage/motion/i_animation_core.h"

namespace lumapage {

class RefCountedVexalAnimationCore : public VexalMotion::CVexalAnimationCore {
 public:
  void AddUse() { ++uses_; }
  void DropUse() {
    if (--uses_ == 0) delete this;
  }

 private:
  std::uint32_t uses_ = 1;
};

// Holds one use; adopts a new core's first use.
class CoreRef {
 public:
  CoreRef() = default;
  static CoreRef Adopt(RefCountedVexalAnimationCore* core) {
    CoreRef ref;
    ref.core_ = core;
    return ref;
  }
  static CoreRef Share(RefCountedVexalAnimationCore* core) {
    if (core) core->AddUse();
    return Adopt(core);
  }
  CoreRef(const CoreRef& other) : core_(other.core_) {
    if (core_) core_->AddUse();
  }
  CoreRef(CoreRef&& other) noexcept : core_(std::exchange(other.core_, nullptr)) {}
  CoreRef& operator=(CoreRef other) noexcept {
    std::swap(core_, other.core_);
    return *this;
  }
  ~CoreRef() {
    if (core_) core_->DropUse();
  }
  RefCountedVexalAnimationCore* get() const { return core_; }
  RefCountedVexalAnimationCore* operator->() const { return core_; }
  RefCountedVexalAnimationCore& operator*() const { return *core_; }
  explicit operator bool() const { return core_ != nullptr; }
  [[nodiscard]] RefCountedVexalAnimationCore* Detach() { return std::exchange(core_, nullptr); }

 private:
  RefCountedVexalAnimationCore* core_ = nullptr;
};

// A new motion with the defaults every plug-in motion starts from.
CoreRef NewDefaultCore();

}  // namespace lumapage
