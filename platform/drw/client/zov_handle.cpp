/*
 * Wraps host objects so that each holder owns one reference: Adopt takes over a reference the
 * caller already has, while Share adds one first and leaves the caller's alone. Strings and
 * buffers also keep the pointer to their contents beside the object it came from.
 */
#include "zov/zov_handle.h"

namespace zov {
namespace {

const ObjectProcs* Objects() { return GetTable<ObjectProcs>(); }

}  // namespace

void AddRef(ZOVObject object) {
  if (!object) return;
  if (const ObjectProcs* procs = Objects()) procs->AddRef(object);
}

void Release(ZOVObject object) {
  if (!object) return;
  // Without a table this does nothing, so a handle can still be dropped when the host's procedures
  // are out of reach.
  if (const ObjectProcs* procs = Objects()) procs->Release(object);
}

CZOVError::CZOVError(ZOVError error) : error_(Object::Adopt(error)) {}

CZOVError::CZOVError(std::string_view message, std::string_view domain, std::int32_t id) {
  // A string_view need not end in a zero, so each is copied to a std::string that lives until
  // NewError returns.
  if (const ErrorProcs* procs = GetTable<ErrorProcs>())
    error_ = Object::Adopt(procs->NewError(std::string(message).c_str(), std::string(domain).c_str(), id));
}

const char* CZOVError::what() const noexcept {
  if (!error_) return "no error";
  const ErrorProcs* procs = GetTable<ErrorProcs>();
  const char* message = procs ? procs->GetMessage(error_.get()) : nullptr;
  return message ? message : "ZOV error";
}

std::string_view CZOVError::Domain() const {
  const ErrorProcs* procs = GetTable<ErrorProcs>();
  const char* domain = error_ && procs ? procs->GetDomain(error_.get()) : nullptr;
  // A string_view must not be made from a null pointer, so a missing domain becomes an empty one.
  return domain ? domain : "";
}

std::int32_t CZOVError::ID() const {
  const ErrorProcs* procs = GetTable<ErrorProcs>();
  return error_ && procs ? procs->GetID(error_.get()) : 0;
}

String::String(const char* text) {
  const StringProcs& procs = Procs<StringProcs>();
  atom_ = Object::Adopt(procs.NewString(text ? text : ""));
  text_ = atom_ ? procs.GetCString(atom_.get()) : nullptr;
}

String String::Adopt(ZOVObject atom) {
  String string;
  string.atom_ = Object::Adopt(atom);
  if (atom) string.text_ = Procs<StringProcs>().GetCString(atom);
  return string;
}

String String::Share(ZOVObject atom) {
  AddRef(atom);
  return Adopt(atom);
}

// The new buffer is adopted, not shared, since it already carries the reference that this object
// will own.
SharedBuffer::SharedBuffer(std::span<const std::uint8_t> bytes)
    : SharedBuffer(Adopt(Procs<SharedBufferProcs>().NewBuffer(bytes.data(), bytes.size()))) {}

SharedBuffer SharedBuffer::Adopt(ZOVObject buffer) {
  SharedBuffer held;
  held.buffer_ = Object::Adopt(buffer);
  if (buffer) held.data_ = Procs<SharedBufferProcs>().GetBuffer(buffer, &held.size_);
  return held;
}

SharedBuffer SharedBuffer::Share(ZOVObject buffer) {
  AddRef(buffer);
  return Adopt(buffer);
}

// Blocks come from the host's allocator and must go back through Free below, not through delete or
// std::free.
void* Allocate(std::size_t size) { return Procs<MemoryProcs>().Allocate(size); }

void Free(void* block) {
  if (block) Procs<MemoryProcs>().Free(block);
}

}  // namespace zov
