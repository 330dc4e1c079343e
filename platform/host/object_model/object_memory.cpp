#include "object_memory.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

namespace host {

namespace {
// Under the address sanitizer every object comes from the general allocator, so that the sanitizer
// sees the use and the leak of each one.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif
}  // namespace

// Never destroyed: a boss that a static object still holds may be released after every static of
// this library is gone. The end of a session hands the chunks back when nothing is left in them.
ObjectMemory& ObjectMemory::Get() {
  static ObjectMemory& memory = *new ObjectMemory;
  return memory;
}

ObjectMemory::~ObjectMemory() { Release(); }

void ObjectMemory::ReleaseIfUnused() {
  if (inUse_ == 0) Release();
}

void ObjectMemory::Release() {
  for (void* chunk : chunks_) ::operator delete(chunk);
  chunks_.clear();
  free_.fill(nullptr);
  next_ = end_ = nullptr;
}

// A block of a size class has that size's alignment: blocks freed for reuse keep it.
void* ObjectMemory::do_allocate(std::size_t bytes, std::size_t alignment) {
  const std::size_t size = (std::max<std::size_t>(bytes, 1) + kGrain - 1) / kGrain * kGrain;
  const std::size_t natural = AlignmentFor(size);
  inUse_ += size;
  if (!kPooled || size > kLargest || alignment > natural)
    return ::operator new(size, std::align_val_t(alignment));
  FreeBlock*& reusable = free_[size / kGrain - 1];
  if (FreeBlock* block = reusable) {
    reusable = block->next;
    return block;
  }
  char* at = next_ ? next_ + ((0 - reinterpret_cast<std::uintptr_t>(next_)) & (natural - 1)) : nullptr;
  if (!at || at > end_ || std::size_t(end_ - at) < size) {
    chunks_.reserve(chunks_.size() + 1);
    at = static_cast<char*>(::operator new(kChunkSize));
    end_ = at + kChunkSize;
    chunks_.push_back(at);
  }
  next_ = at + size;
  return at;
}

void ObjectMemory::do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) {
  const std::size_t size = (std::max<std::size_t>(bytes, 1) + kGrain - 1) / kGrain * kGrain;
  inUse_ -= size;
  if (!kPooled || size > kLargest || alignment > AlignmentFor(size))
    return ::operator delete(memory, std::align_val_t(alignment));
  FreeBlock*& reusable = free_[size / kGrain - 1];
  reusable = new (memory) FreeBlock{reusable};
}

}  // namespace host
