#pragma once
// Base of the drawing-side objects (info records, symbols, asset managers, active items, values of
// the external interface...): a plain, not atomic, count, because all of them live on the main
// thread. The last release deletes the object through its virtual destructor.

#include <cstdint>
#include <utility>

namespace lumapage {

class GraphicsRefCountedObject {
 public:
  GraphicsRefCountedObject(const GraphicsRefCountedObject&) = delete;
  GraphicsRefCountedObject& operator=(const GraphicsRefCountedObject&) = delete;

  void AddRef() const { ++count_; }
  void Release() const {
    if (--count_ == 0) delete this;
  }
  std::int32_t GetRefCount() const { return count_; }

 protected:
  // A new object holds one reference: its creator's.
  GraphicsRefCountedObject() = default;
  virtual ~GraphicsRefCountedObject() = default;

 private:
  mutable std::int32_t count_ = 1;
};

// The one handle of a GraphicsRefCountedObject.
template <class T>
class GraphicsSmartPtr {
 public:
  GraphicsSmartPtr() = default;
  GraphicsSmartPtr(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  // Shares: adds a reference of its own.
  explicit GraphicsSmartPtr(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  // Takes over a reference that the caller holds (a new object's first one, say).
  static GraphicsSmartPtr Adopt(T* object) {
    GraphicsSmartPtr ptr;
    ptr.object_ = object;
    return ptr;
  }
  GraphicsSmartPtr(const GraphicsSmartPtr& other) : GraphicsSmartPtr(other.object_) {}
  GraphicsSmartPtr(GraphicsSmartPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  GraphicsSmartPtr(GraphicsSmartPtr<U> other)  // NOLINT(google-explicit-constructor)
      : object_(other.Detach()) {}
  GraphicsSmartPtr& operator=(GraphicsSmartPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~GraphicsSmartPtr() {
    if (object_) object_->Release();
  }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const GraphicsSmartPtr& other) const { return object_ == other.object_; }
  bool operator==(std::nullptr_t) const { return object_ == nullptr; }
  void reset() { GraphicsSmartPtr().swap(*this); }
  void swap(GraphicsSmartPtr& other) noexcept { std::swap(object_, other.object_); }
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

// A new object, held by the handle that the caller gets.
template <class T, class... Args>
GraphicsSmartPtr<T> MakeGraphicsObject(Args&&... args) {
  return GraphicsSmartPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace lumapage
