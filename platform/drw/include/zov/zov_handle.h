#pragma once
// The client's typed view of the binding: errors raised as exceptions, counted handles, atoms and
// shared buffers.

#include <cstddef>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "zov/zov_interface.h"

namespace zov {

void AddRef(ZOVObject object);
void Release(ZOVObject object);

// One counted reference to an object, with no table.
class Object {
 public:
  Object() = default;
  // Takes over a reference that the caller holds.
  static Object Adopt(ZOVObject object) {
    Object held;
    held.object_ = object;
    return held;
  }
  // Adds a reference of its own.
  static Object Share(ZOVObject object) {
    AddRef(object);
    return Adopt(object);
  }
  Object(const Object& other) : object_(other.object_) { AddRef(object_); }
  Object(Object&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Object& operator=(Object other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Object() { Release(object_); }

  ZOVObject get() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Object& other) const { return object_ == other.object_; }
  [[nodiscard]] ZOVObject Detach() { return std::exchange(object_, nullptr); }
  void reset() { Object().swap(*this); }
  void swap(Object& other) noexcept { std::swap(object_, other.object_); }
  // For creating calls: Check(procs->NewX(..., held.Out())).
  ZOVObject* Out() {
    reset();
    return &object_;
  }

 private:
  ZOVObject object_ = nullptr;
};

// A ZOV error as a C++ exception. An empty one means success.
class CZOVError : public std::exception {
 public:
  CZOVError() = default;
  // Takes over `error`.
  explicit CZOVError(ZOVError error);
  CZOVError(std::string_view message, std::string_view domain, std::int32_t id);

  const char* what() const noexcept override;
  std::string_view Domain() const;
  std::int32_t ID() const;
  ZOVError get() const { return error_.get(); }
  // A new reference for a procedure that returns the error.
  [[nodiscard]] ZOVError Share() const { return Object(error_).Detach(); }
  explicit operator bool() const { return static_cast<bool>(error_); }

 private:
  Object error_;
};

// Raises a returned error; takes it over.
inline void Check(ZOVError error) {
  if (error) throw CZOVError(error);
}

// A bound object: its reference and the procedure table of one interface. Binding again fetches the
// table anew, so that procedures registered since are seen.
template <class Table>
class Handle {
 public:
  Handle() = default;
  static Handle Adopt(ZOVObject object) { return Handle(Object::Adopt(object)); }
  static Handle Share(ZOVObject object) { return Handle(Object::Share(object)); }
  explicit Handle(Object object) : object_(std::move(object)) { Bind(); }

  // Empty when the table is missing; the object is then released.
  void Bind() {
    procs_ = object_ ? GetTable<Table>() : nullptr;
    if (!procs_) object_.reset();
  }
  ZOVObject get() const { return object_.get(); }
  const Table* operator->() const { return procs_; }
  const Table& procs() const { return *procs_; }
  explicit operator bool() const { return procs_ != nullptr; }
  const Object& object() const { return object_; }
  void reset() {
    object_.reset();
    procs_ = nullptr;
  }

 private:
  Object object_;
  const Table* procs_ = nullptr;
};

// The table of `Table` or a raised error when the library lacks it.
template <class Table>
const Table& Procs() {
  const Table* table = GetTable<Table>();
  if (!table)
    throw CZOVError(std::string("missing interface ") + Table::kInterfaceName, kDomain,
                    static_cast<std::int32_t>(ErrorID::kUnsupported));
  return *table;
}

// A string atom: equal texts share one object.
class String {
 public:
  String() = default;
  explicit String(const char* text);
  explicit String(const std::string& text) : String(text.c_str()) {}
  static String Adopt(ZOVObject atom);
  static String Share(ZOVObject atom);

  ZOVObject get() const { return atom_.get(); }
  const char* c_str() const { return text_; }
  std::string_view view() const { return text_ ? std::string_view(text_) : std::string_view(); }
  explicit operator bool() const { return static_cast<bool>(atom_); }
  bool operator==(const String& other) const { return atom_ == other.atom_; }

 private:
  Object atom_;
  const char* text_ = nullptr;
};

// A counted byte buffer {buffer, data, size}; an empty handle means no data.
class SharedBuffer {
 public:
  SharedBuffer() = default;
  explicit SharedBuffer(std::span<const std::uint8_t> bytes);
  static SharedBuffer Adopt(ZOVObject buffer);
  static SharedBuffer Share(ZOVObject buffer);

  ZOVObject get() const { return buffer_.get(); }
  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
  explicit operator bool() const { return static_cast<bool>(buffer_); }

 private:
  Object buffer_;
  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
};

// Memory of the binding's allocator.
void* Allocate(std::size_t size);
void Free(void* block);

}  // namespace zov
