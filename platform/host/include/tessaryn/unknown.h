#pragma once
// The object model's base: counted interfaces on bosses, reached by interface ID.

#include <utility>

#include "tessaryn/ids.h"
#include "tessaryn/uid.h"

// Every interface of a boss starts with these three operations.
class IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x101};

  // Another interface of the same boss with a reference added, or null.
  virtual IKXUnknown* QueryInterface(InterfaceID iid) const = 0;
  virtual void AddRef() const = 0;
  virtual void Release() const = 0;

 protected:
  ~IKXUnknown() = default;
};

// A counted handle. No AddRef or Release is ever written by hand.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // Shares: adds a reference of its own.
  explicit Ref(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  // Takes over a reference that the caller already holds.
  static Ref Adopt(T* object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  Ref(const Ref& other) : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  Ref(Ref<U> other) : object_(other.Detach()) {}  // NOLINT(google-explicit-constructor)
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() {
    if (object_) object_->Release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Ref& other) const { return object_ == other.object_; }
  bool operator==(std::nullptr_t) const { return object_ == nullptr; }
  void reset() { Ref().swap(*this); }
  void swap(Ref& other) noexcept { std::swap(object_, other.object_); }
  // Gives the held reference to the caller.
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

// The interface `iid` (by default T's own) of the boss behind `object`, or an empty handle.
template <class T>
Ref<T> Query(const IKXUnknown* object, InterfaceID iid = T::kDefaultIID) {
  if (!object) return {};
  return Ref<T>::Adopt(static_cast<T*>(object->QueryInterface(iid)));
}
template <class T, class U>
Ref<T> Query(const Ref<U>& object, InterfaceID iid = T::kDefaultIID) {
  return Query<T>(object.get(), iid);
}

// The live boss of a UID, queried for `iid`.
template <class T>
Ref<T> Query(const UIDRef& ref, InterfaceID iid = T::kDefaultIID) {
  return Ref<T>::Adopt(static_cast<T*>(ref.Instantiate(iid)));
}

// The interface `iid` of the live boss of a UID if it was made already (IBoss::QueryIfMade).
template <class T>
Ref<T> QueryIfMade(const UIDRef& ref, InterfaceID iid = T::kDefaultIID);

// The boss itself: what every interface of it forwards to.
class IBoss : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x132};

  virtual ClassID GetClass() const = 0;
  // The database and UID of a persistent boss; a boss made by CreateObject has neither.
  virtual IDataBase* GetDataBase() const = 0;
  virtual UIDRef GetUIDRef() const = 0;
  // The implementation that answers `iid` on this boss, or kInvalidImpl.
  virtual ImplementationID GetImplementation(InterfaceID iid) const = 0;
  // Announces that `implementation` (an interface of this boss) is about to change: the host takes
  // its undo snapshot, marks the database dirty and raises the model-to-model message.
  virtual void PreDirty(const IKXUnknown* implementation, ImplementationID property, bool mark) = 0;
  // Like QueryInterface, but null when the implementation that answers `iid` has not been made:
  // for a caller that only looks at what the object holds, which an implementation never made
  // holds nothing of. It makes nothing.
  virtual IKXUnknown* QueryIfMade(InterfaceID iid) const = 0;
};

template <class T>
Ref<T> QueryIfMade(const UIDRef& ref, InterfaceID iid) {
  Ref<IBoss> boss = Query<IBoss>(ref);
  return boss ? Ref<T>::Adopt(static_cast<T*>(boss->QueryIfMade(iid))) : Ref<T>();
}

// Base of every implementation: the reference count and the queries belong to the boss.
template <class Interface>
class CKXUnknown : public Interface {
 public:
  explicit CKXUnknown(IBoss* boss) : boss_(boss) {}
  CKXUnknown(const CKXUnknown&) = delete;
  CKXUnknown& operator=(const CKXUnknown&) = delete;

  IKXUnknown* QueryInterface(InterfaceID iid) const override { return boss_->QueryInterface(iid); }
  void AddRef() const override { boss_->AddRef(); }
  void Release() const override { boss_->Release(); }

  // Not every interface declares a virtual destructor, so this one cannot say override.
  virtual ~CKXUnknown() = default;  // NOLINT(modernize-use-override)

  IBoss* Boss() const { return boss_; }
  IDataBase* GetDataBase() const { return boss_->GetDataBase(); }
  ClassID GetClass() const { return boss_->GetClass(); }
  UIDRef GetUIDRef() const { return boss_->GetUIDRef(); }
  void PreDirty(ImplementationID property = kInvalidImpl, bool mark = true) {
    boss_->PreDirty(this, property, mark);
  }

 private:
  IBoss* boss_;
};
