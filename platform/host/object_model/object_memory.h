#pragma once
// Inside the host only: where the object model keeps its many small objects (bosses, their slots,
// their implementations' objects, a database's index of UIDs). They come in few sizes and a
// document holds tens of thousands of them: blocks cut from large chunks, and kept by size for
// reuse once freed, cost less per object than the general allocator, and the end of a session
// hands all the chunks back at once.

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace host {

class ObjectMemory final : public std::pmr::memory_resource {
 public:
  // The one of the process; tests make their own.
  static ObjectMemory& Get();
  ObjectMemory() = default;
  ObjectMemory(const ObjectMemory&) = delete;
  ObjectMemory& operator=(const ObjectMemory&) = delete;
  ~ObjectMemory() override;
  // Gives every chunk back to the system, when none of it is in use: at the end of a session.
  void ReleaseIfUnused();
  std::size_t BytesInUse() const { return inUse_; }
  // The alignment that any object of `size` bytes may need (its alignment divides its size).
  static constexpr std::size_t AlignmentFor(std::size_t size) {
    return size == 0 ? 1 : std::min<std::size_t>(alignof(std::max_align_t), size & (~size + 1));
  }

 private:
  static constexpr std::size_t kGrain = 8;
  static constexpr std::size_t kLargest = 512;  // larger blocks come from the general allocator
  static constexpr std::size_t kChunkSize = 64 * 1024;
  struct FreeBlock {
    FreeBlock* next;
  };

  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* memory, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }
  void Release();

  std::array<FreeBlock*, kLargest / kGrain> free_{};
  std::vector<void*> chunks_;
  char* next_ = nullptr;  // the rest of the newest chunk
  char* end_ = nullptr;
  std::size_t inUse_ = 0;
};

}  // namespace host
