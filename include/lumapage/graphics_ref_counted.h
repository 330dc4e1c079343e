#pragma once
// Base of the drawing-side objects (info records, symbols, asset managers, active items, values of
// the external interface...): a plain, not atomic, count, because all of them live on the main
// thread. The last release deletes the object through its virtual destructor.

#include <cstdint>
#include <utility>

#include "tessaryn/unknown.h"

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

// The handle of a GraphicsRefCountedObject is the host's counted handle: both counts have
// AddRef and Release.
template <class T>
using GraphicsSmartPtr = Ref<T>;

// A new object, held by the handle that the caller gets.
template <class T, class... Args>
GraphicsSmartPtr<T> MakeGraphicsObject(Args&&... args) {
  return GraphicsSmartPtr<T>::Adopt(new T(std::forward<Args>(args)...));
}

}  // namespace lumapage
