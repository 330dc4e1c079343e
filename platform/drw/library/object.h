#pragma once
// The library's side of the binding: counted objects, errors, atoms, buffers and the registration
// of procedure lists.

#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "zov/zov_core.h"

namespace drwlib {
struct Atom;
struct Port;
}  // namespace drwlib

struct ZOVObjectRec {
  ZOVObjectRec() = default;
  ZOVObjectRec(const ZOVObjectRec&) = delete;
  ZOVObjectRec& operator=(const ZOVObjectRec&) = delete;
  virtual ~ZOVObjectRec() = default;
  // The two kinds that every port call tests its arguments for, without a dynamic cast.
  virtual drwlib::Atom* AsAtom() { return nullptr; }
  virtual drwlib::Port* AsPort() { return nullptr; }
  // Plain counts: drawing objects live on one thread.
  std::int32_t refs = 1;
};

namespace drwlib {

inline void AddRef(ZOVObject object) {
  if (object) ++object->refs;
}
// Out of line, so that every object dies in one place.
void Release(ZOVObject object);

// A counted pointer to a library object.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  static Ref Adopt(T* object) {
    Ref ref;
    ref.object_ = object;
    return ref;
  }
  static Ref Share(T* object) {
    AddRef(object);
    return Adopt(object);
  }
  Ref(const Ref& other) : object_(other.object_) { AddRef(object_); }
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <class U>
  Ref(Ref<U> other) : object_(other.Detach()) {}  // NOLINT(google-explicit-constructor)
  Ref& operator=(Ref other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~Ref() { Release(object_); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  bool operator==(const Ref& other) const { return object_ == other.object_; }
  [[nodiscard]] T* Detach() { return std::exchange(object_, nullptr); }

 private:
  T* object_ = nullptr;
};

template <class T, class... Args>
Ref<T> Make(Args&&... args) {
  return Ref<T>::Adopt(new T(std::forward<Args>(args)...));
}

// The object as a T, or null when it is none or of another kind.
template <class T>
T* As(ZOVObject object) {
  return object ? dynamic_cast<T*>(object) : nullptr;
}
template <>
inline Atom* As<Atom>(ZOVObject object) {
  return object ? object->AsAtom() : nullptr;
}
template <>
inline Port* As<Port>(ZOVObject object) {
  return object ? object->AsPort() : nullptr;
}
template <class T>
Ref<T> ShareAs(ZOVObject object) {
  return Ref<T>::Share(As<T>(object));
}

// Hands a reference out through a creating procedure's last argument.
template <class T>
ZOVError Out(Ref<T> object, ZOVObject* out) {
  if (out) *out = object.Detach();
  return nullptr;
}

struct ErrorObject : ZOVObjectRec {
  std::string message, domain;
  std::int32_t id = 0;
};

// Inline, so that every caller sees a new error is never null.
inline ZOVError MakeError(std::string message, std::string domain, std::int32_t id) {
  auto* error = new ErrorObject;
  error->message = std::move(message);
  error->domain = std::move(domain);
  error->id = id;
  return error;
}
inline ZOVError MakeError(zov::ErrorID id, std::string message) {
  return MakeError(std::move(message), zov::kDomain, static_cast<std::int32_t>(id));
}
ZOVError CopyError(ZOVError error);  // one more reference, or null
inline ZOVError WrongObject(const char* what) {
  return MakeError(zov::ErrorID::kWrongObject, std::string("not a ") + what);
}
inline ZOVError BadArgument(const char* what) { return MakeError(zov::ErrorID::kBadArgument, what); }

// Runs `body` and turns what it throws into an error.
template <class Body>
ZOVError Guard(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return MakeError(zov::ErrorID::kOutOfMemory, "out of memory");
  } catch (const std::exception& failure) {
    return MakeError(zov::ErrorID::kFailure, failure.what());
  }
}

struct Atom : ZOVObjectRec {
  explicit Atom(std::string value) : text(std::move(value)) {}
  ~Atom() override;
  Atom* AsAtom() final { return this; }
  std::string text;
};
Ref<Atom> Intern(std::string_view text);
// The text of an atom, or null.
const char* AtomText(ZOVObject atom);

struct SharedBuffer : ZOVObjectRec {
  std::vector<std::uint8_t> bytes;
};

// A destination of bytes.
struct Stream : ZOVObjectRec {
  virtual bool Write(const void* data, std::size_t size) = 0;
};
struct MemoryStream : Stream {
  bool Write(const void* data, std::size_t size) override;
  std::vector<std::uint8_t> bytes;
};
bool WriteText(ZOVObject stream, const std::string& text);

struct Progress : ZOVObjectRec {
  explicit Progress(const ZOVProgressCallbacks& calls) : callbacks(calls) {}
  ~Progress() override;
  ZOVProgressCallbacks callbacks;
};

// Adds a procedure to the lookup table.
void RegisterProc(const char* shortName, const char* typeName, ZOVProcAddress address);

// The address of the procedure of exactly this signature, as the lookup table holds it.
template <class Signature>
ZOVProcAddress ProcAddress(Signature* procedure) {
  return reinterpret_cast<ZOVProcAddress>(procedure);
}

}  // namespace drwlib

// Registers every row of LIST, each implemented by NS::name with exactly the row's signature.
#define DRWLIB_REGISTER_ROW_(name, type, ret, params) \
  ::drwlib::RegisterProc(#name, type, ::drwlib::ProcAddress<ret params>(&DRWLIB_NS::name));
#define DRWLIB_REGISTER_LIST(LIST) LIST(DRWLIB_REGISTER_ROW_)
