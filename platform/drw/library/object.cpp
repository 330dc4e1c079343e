/*
 * Gives library objects their shared behaviour: counted lifetime, interned text, byte streams,
 * progress callbacks and error values. Callers hold opaque ZOVObject pointers, and the small
 * wrapper functions use As to test an object's kind before touching its fields. RegisterZOVProcs
 * enters those wrappers in the lookup table, one namespace per procedure list. Objects built here
 * start with a count of one, which belongs to whoever receives the pointer. The atom table is
 * shared state without a lock, in keeping with the plain counts.
 */
#include "object.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "modules.h"

namespace drwlib {

void Release(ZOVObject object) {
  if (object && --object->refs == 0) delete object;
}

ZOVError CopyError(ZOVError error) {
  AddRef(error);
  return error;
}

namespace {

// Names are interned on every call that passes one: looked up by a view, without a copy.
struct TextHash {
  using is_transparent = void;
  // Lookup by view needs both is_transparent here and std::equal_to<> in the table type; with
  // either missing, find would have to build a std::string first.
  std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};
using AtomTable = std::unordered_map<std::string, Atom*, TextHash, std::equal_to<>>;

AtomTable& Atoms() {
  static AtomTable atoms;
  return atoms;
}

}  // namespace

// The table holds plain pointers, so a dying atom must take its entry out, or Intern would later
// share freed memory.
Atom::~Atom() { Atoms().erase(text); }

// Equal text yields the same atom while one is alive, so atoms can be compared by address. The
// table adds no reference of its own: a first Intern("a") returns count 1, a second returns the
// same atom at count 2.
Ref<Atom> Intern(std::string_view text) {
  auto& atoms = Atoms();
  if (auto found = atoms.find(text); found != atoms.end()) return Ref<Atom>::Share(found->second);
  auto atom = Make<Atom>(std::string(text));
  atoms.emplace(text, atom.get());
  return atom;
}

const char* AtomText(ZOVObject atom) {
  Atom* held = As<Atom>(atom);
  return held ? held->text.c_str() : nullptr;
}

// Appending can move the storage, so a pointer obtained from GetMemoryData holds only until the
// next write.
bool MemoryStream::Write(const void* data, std::size_t size) {
  auto* bytes = static_cast<const std::uint8_t*>(data);
  this->bytes.insert(this->bytes.end(), bytes, bytes + size);
  return true;
}

bool WriteText(ZOVObject stream, const std::string& text) {
  Stream* target = As<Stream>(stream);
  return target && target->Write(text.data(), text.size());
}

Progress::~Progress() {
  if (callbacks.release) callbacks.release(callbacks.client);
}

namespace {

struct ClientStream : Stream {
  explicit ClientStream(const ZOVStreamCallbacks& calls) : callbacks(calls) {}
  ~ClientStream() override {
    if (callbacks.release) callbacks.release(callbacks.client);
  }
  bool Write(const void* data, std::size_t size) override {
    // The client reports success as zero, while Write reports it as true.
    return callbacks.write && callbacks.write(callbacks.client, data, size) == 0;
  }
  ZOVStreamCallbacks callbacks;
};

namespace object {
void AddRef(ZOVObject object) { drwlib::AddRef(object); }
void Release(ZOVObject object) { drwlib::Release(object); }
// Can leave a live object at count zero, ready for a later AddRef. A Release from zero would go to
// -1 and delete nothing.
void DecrementWithoutDelete(ZOVObject object) {
  if (object && object->refs > 0) --object->refs;
}
std::int32_t GetRefCount(ZOVObject object) { return object ? object->refs : 0; }
}  // namespace object

namespace error {
// Null text becomes empty because a std::string must not be built from a null pointer.
ZOVError NewError(const char* message, const char* domain, std::int32_t id) {
  return MakeError(message ? message : "", domain ? domain : "", id);
}
const char* GetMessage(ZOVError error) {
  auto* held = As<ErrorObject>(error);
  return held ? held->message.c_str() : nullptr;
}
const char* GetDomain(ZOVError error) {
  auto* held = As<ErrorObject>(error);
  return held ? held->domain.c_str() : nullptr;
}
std::int32_t GetID(ZOVError error) {
  auto* held = As<ErrorObject>(error);
  return held ? held->id : 0;
}
}  // namespace error

namespace string {
// Detach passes the reference to the caller, who must release it.
ZOVObject NewString(const char* text) { return Intern(text ? text : "").Detach(); }
const char* GetCString(ZOVObject atom) { return AtomText(atom); }
}  // namespace string

namespace memory {
// A request for zero bytes asks for one, since malloc(0) may return null and look like a failure.
void* Allocate(std::size_t size) { return std::malloc(size ? size : 1); }
void* Reallocate(void* block, std::size_t size) { return std::realloc(block, size ? size : 1); }
void Free(void* block) { std::free(block); }
}  // namespace memory

namespace buffer {
ZOVObject NewBuffer(const void* data, std::size_t size) {
  if (!data && size) return nullptr;
  auto held = Make<SharedBuffer>();
  auto* bytes = static_cast<const std::uint8_t*>(data);
  held->bytes.assign(bytes, bytes + size);
  return held.Detach();
}
// The pointer is borrowed from the buffer. An empty buffer may also give null, so null alone does
// not prove a wrong object.
const std::uint8_t* GetBuffer(ZOVObject buffer, std::size_t* size) {
  auto* held = As<SharedBuffer>(buffer);
  if (size) *size = held ? held->bytes.size() : 0;
  return held ? held->bytes.data() : nullptr;
}
void AddRef(ZOVObject buffer) { drwlib::AddRef(As<SharedBuffer>(buffer)); }
void Release(ZOVObject buffer) { drwlib::Release(As<SharedBuffer>(buffer)); }
}  // namespace buffer

namespace stream {
// The callbacks are copied, and the stream calls release when it dies. When null is returned no
// stream exists, so release is not called.
ZOVObject NewStream(const ZOVStreamCallbacks* callbacks) {
  if (!callbacks || !callbacks->write) return nullptr;
  return new ClientStream(*callbacks);
}
ZOVObject NewMemoryStream() { return new MemoryStream; }
const std::uint8_t* GetMemoryData(ZOVObject stream, std::size_t* size) {
  auto* held = As<MemoryStream>(stream);
  if (size) *size = held ? held->bytes.size() : 0;
  return held ? held->bytes.data() : nullptr;
}
ZOVError Write(ZOVObject stream, const void* data, std::size_t size) {
  Stream* target = As<Stream>(stream);
  if (!target) return WrongObject("stream");
  if (!data && size) return BadArgument("no data");
  return target->Write(data, size) ? nullptr : MakeError(zov::ErrorID::kIO, "the stream refused the bytes");
}
}  // namespace stream

namespace progress {
ZOVObject NewProgress(const ZOVProgressCallbacks* callbacks) {
  return callbacks ? new Progress(*callbacks) : nullptr;
}
void Report(ZOVObject progress, double fraction) {
  if (auto* held = As<Progress>(progress); held && held->callbacks.report)
    held->callbacks.report(held->callbacks.client, fraction);
}
// A progress object without a cancelled callback counts as not cancelled.
bool IsCancelled(ZOVObject progress) {
  auto* held = As<Progress>(progress);
  return held && held->callbacks.cancelled && held->callbacks.cancelled(held->callbacks.client);
}
}  // namespace progress

}  // namespace

void RegisterZOVProcs() {
// Each row expands to DRWLIB_NS::name, so the macro must name the right namespace before its list
// is expanded. A function whose signature differs from its row does not compile.
#define DRWLIB_NS object
  DRWLIB_REGISTER_LIST(ZOV_OBJECT_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS error
  DRWLIB_REGISTER_LIST(ZOV_ERROR_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS string
  DRWLIB_REGISTER_LIST(ZOV_STRING_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS memory
  DRWLIB_REGISTER_LIST(ZOV_MEMORY_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS buffer
  DRWLIB_REGISTER_LIST(ZOV_SHARED_BUFFER_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS stream
  DRWLIB_REGISTER_LIST(ZOV_STREAM_PROCS)
#undef DRWLIB_NS
#define DRWLIB_NS progress
  DRWLIB_REGISTER_LIST(ZOV_PROGRESS_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
