#pragma once
// The read of something that holds items, which hold items in their turn. Each read is a coroutine
// that awaits the reads of its items: their state lies in frames on the heap, not on the stack, and
// in an optimised build the one that runs hands over to the next with a jump, so a deep description
// takes no more of the stack than a flat one. (Unoptimised and sanitised builds hand over with a
// call: there the nesting limit bounds the stack.)
//
// GCC 12 destroys a temporary of a conditional expression twice when the expression is part of a
// co_await: give such a value a name before the co_await.

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

namespace host::loader {

template <class T>
class [[nodiscard]] NestedRead;

namespace nested_read {

template <class T>
struct Result {
  std::optional<T> value;
  void return_value(T given) { value = std::move(given); }
  T Take() { return std::move(*value); }
};
template <>
struct Result<void> {
  void return_void() {}
  void Take() {}
};

}  // namespace nested_read

template <class T>
class [[nodiscard]] NestedRead {
 public:
  struct promise_type : nested_read::Result<T> {
    std::coroutine_handle<> awaiting;  // the read to go on with once this one ends
    std::exception_ptr failure;

    NestedRead get_return_object() { return NestedRead(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    auto final_suspend() noexcept {
      struct HandBack {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle done) noexcept {
          const std::coroutine_handle<> next = done.promise().awaiting;
          return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
      };
      return HandBack{};
    }
    void unhandled_exception() { failure = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  NestedRead(NestedRead&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  NestedRead(const NestedRead&) = delete;
  NestedRead& operator=(const NestedRead&) = delete;
  ~NestedRead() {
    if (handle_) handle_.destroy();
  }

  // Awaited by the read of what holds it.
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiting) noexcept {
    handle_.promise().awaiting = awaiting;
    return handle_;
  }
  T await_resume() { return Outcome(); }

  // The outermost read: nothing of it waits on anything but its own items, so it has ended when
  // the first resumption returns.
  T Run() {
    handle_.resume();
    return Outcome();
  }

 private:
  explicit NestedRead(Handle handle) : handle_(handle) {}
  T Outcome() {
    if (handle_.promise().failure) std::rethrow_exception(handle_.promise().failure);
    return handle_.promise().Take();
  }

  Handle handle_;
};

}  // namespace host::loader
