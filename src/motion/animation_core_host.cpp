// The engine host on the session, the motion holder, start-up and shut-down, and the observer that
// reloads the application's presets when the host asks.

#include "lumapage/factory_record.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_motion_preset.h"
#include "ref_counted_core.h"
#include "tessaryn/database.h"
#include "tessaryn/locale.h"
#include "tessaryn/notification.h"
#include "tessaryn/session.h"
#include "tessaryn/threading.h"

namespace lumapage {

// Counts and builds animation engine cores, ties them to bosses, and fills and clears the motion
// property table as the application starts and stops. The startup service calls the host on the
// session and then attaches the observer, which reloads the presets on the resume change where the
// locale allows it. Creating a core runs the host's start-up first, makes a default core, puts it
// into a holder and lets the animation core on the same boss attach to it.
void AddRefCore(RefCountedVexalAnimationCore* core) {
  if (core) core->AddUse();
}
void ReleaseCore(RefCountedVexalAnimationCore* core) {
  if (core) core->DropUse();
}
VexalMotion::CVexalAnimationCore* EngineOf(RefCountedVexalAnimationCore* core) { return core; }

CoreRef NewDefaultCore() {
  CoreRef core = CoreRef::Adopt(new RefCountedVexalAnimationCore);
  core->SetFrameRate(24.0);
  core->BuildDefaultProperties();
  core->SetLanguage(u"en");
  core->AddDefaultTimeMap(0);
  return core;
}

namespace {

class AnimationCoreData : public CKXUnknown<IAnimationCoreData> {
 public:
  using CKXUnknown::CKXUnknown;
  void SetCore(RefCountedVexalAnimationCore* core) override { core_ = CoreRef::Share(core); }
  // The caller receives a use of its own, detached from a temporary copy, and has to give it back
  // with ReleaseCore().
  RefCountedVexalAnimationCore* GetCore() const override { return CoreRef(core_).Detach(); }

 private:
  CoreRef core_;
};

// The engine's side of the host: counted by its users, and there once the first start-up ran.
class CVexalAnimationCoreHost {
 public:
  CVexalAnimationCoreHost() = default;
  CVexalAnimationCoreHost(const CVexalAnimationCoreHost&) = delete;
  CVexalAnimationCoreHost& operator=(const CVexalAnimationCoreHost&) = delete;
  void AddUse() { ++uses_; }
  void DropUse() {
    if (--uses_ == 0) delete this;
  }

 private:
  ~CVexalAnimationCoreHost() = default;
  // Starts at 1 for the creator, so a single DropUse() with no other users deletes the object. The
  // private destructor rules out deleting it from outside or placing it on the stack.
  std::int32_t uses_ = 1;
};

class AnimationCoreHost : public CKXUnknown<IAnimationCoreHost> {
 public:
  using CKXUnknown::CKXUnknown;
  AnimationCoreHost(const AnimationCoreHost&) = delete;
  AnimationCoreHost& operator=(const AnimationCoreHost&) = delete;
  ~AnimationCoreHost() override {
    if (engine_) engine_->DropUse();
  }

  // The property table is the main thread's: a start-up elsewhere leaves it alone.
  void Startup() override {
    // Makes repeated calls harmless, which CreateAnimationCore() relies on when it calls Startup()
    // for each core.
    if (engine_) return;
    engine_ = new CVexalAnimationCoreHost;
    if (TsThreading::IsMainThreadDomain()) EnsureMotionPropertyTable();
  }
  void Shutdown() override {
    if (TsThreading::IsMainThreadDomain()) ClearMotionPropertyTable();
  }

  Ref<IAnimationCore> CreateAnimationCore(const UIDRef& owner) override {
    Startup();
    CoreRef core = NewDefaultCore();
    Ref<IAnimationCoreData> holder;
    // An owner without a valid UID gets a new core boss; otherwise the core goes onto the owner
    // itself. A valid UID without a database, or an owner that cannot hold a core, ends in null.
    if (owner == UIDRef::gNull || owner.uid == kInvalidUID)
      holder = CreateObject<IAnimationCoreData>(kAnimationCoreBoss);
    else if (owner.database)
      holder = Query<IAnimationCoreData>(owner);
    if (!holder) return nullptr;
    // The holder needs the core before the next step, in which the object attaches to the core of
    // its boss.
    holder->SetCore(core.get());
    Ref<IAnimationCore> object = Query<IAnimationCore>(holder);
    if (object) object->AttachCoreFromBoss();
    return object;
  }

 private:
  CVexalAnimationCoreHost* engine_ = nullptr;
};

// The locale of some product feature sets keeps the presets from reloading.
bool LocaleAllowsPresets() {
  // Only the high byte counts: product word 0x0203 gives 0x0200 and is refused, while 0x0103 gives
  // 0x0100 and is allowed.
  const std::uint16_t set = WLocaleSetting::GetLocale().productWord & 0xFF00;
  return set != 0xFF00 && set != 0x0200;
}

constexpr ChangeID kApplicationResumed{0x101};
constexpr ProtocolID kApplicationProtocol{0x103};

// The observer under its own interface, which also attaches it.
class IAttachingObserver : public IObserver {
 public:
  // Lets Query<IAttachingObserver> find the observer. AutoAttach() passes the same ID to the
  // subject, so the two have to stay equal.
  static constexpr InterfaceID kDefaultIID = kAppMotionPresetResumeObserverIID;
  virtual void AutoAttach() = 0;
  virtual void AutoDetach() = 0;

 protected:
  ~IAttachingObserver() = default;
};

class AppMotionPresetResumeObserver : public CKXUnknown<IAttachingObserver> {
 public:
  using CKXUnknown::CKXUnknown;

  void Update(ChangeID change, ISubject*, ProtocolID, void*) override {
    // The locale is asked again at each resume and not only when attaching.
    if (change == kApplicationResumed && LocaleAllowsPresets()) ReloadMotionPresets();
  }
  void AutoAttach() override {
    if (!LocaleAllowsPresets()) return;
    // Adopt takes over the use that QueryApplication() returns, so it is dropped when this
    // reference goes.
    Ref<IKXUnknown> application = Ref<IKXUnknown>::Adopt(GetExecutionContextSession()->QueryApplication());
    if (Ref<ISubject> subject = Query<ISubject>(application))
      subject->AttachObserver(this, kApplicationProtocol, kAppMotionPresetResumeObserverIID);
  }
  void AutoDetach() override {}
};

class MotionStartupService : public CServiceProvider {
 public:
  explicit MotionStartupService(IBoss* boss)
      : CServiceProvider(boss, kStartupShutdownService, "MotionStartupService") {}
};

class MotionStartupShutdown : public CKXUnknown<IStartupShutdownService> {
 public:
  using CKXUnknown::CKXUnknown;
  void Startup() override {
    if (Ref<IAnimationCoreHost> host = Query<IAnimationCoreHost>(GetExecutionContextSession()))
      host->Startup();
    // The observer is looked up on this service's own boss; without it the start-up still
    // completes.
    if (Ref<IAttachingObserver> observer = Query<IAttachingObserver>(this)) observer->AutoAttach();
  }
  void Shutdown() override {
    if (Ref<IAnimationCoreHost> host = Query<IAnimationCoreHost>(GetExecutionContextSession()))
      host->Shutdown();
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(AnimationCoreData, kAnimationCoreDataImpl.Get())
LUMAPAGE_IMPLEMENTATION(AnimationCoreHost, kAnimationCoreHostImpl.Get())
LUMAPAGE_IMPLEMENTATION(AppMotionPresetResumeObserver, kAppMotionPresetResumeObserverImpl.Get())
LUMAPAGE_IMPLEMENTATION(MotionStartupService, kMotionStartupServiceImpl.Get())
LUMAPAGE_IMPLEMENTATION(MotionStartupShutdown, kMotionStartupShutdownImpl.Get())

}  // namespace lumapage
