#pragma once
// The binding's own procedures: the five core ones, counted objects, errors, string atoms, memory,
// shared buffers, streams and progress. Every list row is (short name, type name, result,
// parameters); the client's tables and the library's registration are both made from the rows.

#include <cstddef>
#include <cstdint>

#include "zov/zov_binding.h"

struct ZOVObjectRec;
// Every object of the library: counted, opaque to the client.
using ZOVObject = ZOVObjectRec*;
// A failure {message, domain, ID}; null means success. A returned error belongs to the caller.
using ZOVError = ZOVObject;

namespace zov {

inline constexpr const char* kCoreInterface = "ZOVCoreInterface";

inline constexpr const char* kRegisterProcAddress = "RegisterProcAddress";
inline constexpr const char* kReportError = "ReportError";
inline constexpr const char* kUnregisterInterface = "UnregisterInterface";
inline constexpr const char* kGetUnregisterCountAddress = "GetUnregisterCountAddress";
inline constexpr const char* kIsMultiThreaded = "IsMultiThreaded";

using RegisterProcAddressProc = bool (*)(const char* shortName, const char* typeName, ZOVProcAddress address);
using ReportErrorProc = void (*)(const char* message, const char* domain, std::int32_t id);
using UnregisterInterfaceProc = void (*)(const char* typeName);
using GetUnregisterCountAddressProc = const volatile std::uint32_t* (*)();
using IsMultiThreadedProc = bool (*)();

// Error IDs of the library's own failures; the domain of all of them is kDomain.
inline constexpr const char* kDomain = "DRW";
enum class ErrorID : std::int32_t {
  kFailure = 1,
  kCancelled = 2,
  kBadArgument = 3,
  kWrongObject = 4,
  kOutOfMemory = 5,
  kLimitExceeded = 6,
  kIO = 7,
  kUnsupported = 8,
};

}  // namespace zov

// Streams and progress objects are made over a client's callbacks.
struct ZOVStreamCallbacks {
  void* client;
  // 0 when all `size` bytes were written.
  std::int32_t (*write)(void* client, const void* data, std::size_t size);
  void (*release)(void* client);  // may be null
};

struct ZOVProgressCallbacks {
  void* client;
  void (*report)(void* client, double fraction);  // may be null
  bool (*cancelled)(void* client);                // may be null
  void (*release)(void* client);                  // may be null
};

#define ZOV_OBJECT_PROCS(X)                                                                  \
  X(AddRef, "ZOVObjectAddRefProc", void, (ZOVObject object))                                 \
  X(Release, "ZOVObjectReleaseProc", void, (ZOVObject object))                               \
  X(DecrementWithoutDelete, "ZOVObjectDecrementWithoutDeleteProc", void, (ZOVObject object)) \
  X(GetRefCount, "ZOVObjectGetRefCountProc", std::int32_t, (ZOVObject object))

#define ZOV_ERROR_PROCS(X)                                                                             \
  X(NewError, "ZOVErrorNewProc", ZOVError, (const char* message, const char* domain, std::int32_t id)) \
  X(GetMessage, "ZOVErrorGetMessageProc", const char*, (ZOVError error))                               \
  X(GetDomain, "ZOVErrorGetDomainProc", const char*, (ZOVError error))                                 \
  X(GetID, "ZOVErrorGetIDProc", std::int32_t, (ZOVError error))

// Atoms: equal texts give the same object; each call adds a reference.
#define ZOV_STRING_PROCS(X)                                       \
  X(NewString, "ZOVStringNewProc", ZOVObject, (const char* text)) \
  X(GetCString, "ZOVStringGetCStringProc", const char*, (ZOVObject atom))

#define ZOV_MEMORY_PROCS(X)                                                        \
  X(Allocate, "ZOVMemoryAllocateProc", void*, (std::size_t size))                  \
  X(Reallocate, "ZOVMemoryReallocateProc", void*, (void* block, std::size_t size)) \
  X(Free, "ZOVMemoryFreeProc", void, (void* block))

// Counted byte buffers; a buffer of length 0 is a valid buffer.
#define ZOV_SHARED_BUFFER_PROCS(X)                                                                        \
  X(NewBuffer, "ZOVSharedBuffNewBufferV3Proc", ZOVObject, (const void* data, std::size_t size))           \
  X(GetBuffer, "ZOVSharedBuffGetBufferProc", const std::uint8_t*, (ZOVObject buffer, std::size_t * size)) \
  X(AddRef, "ZOVSharedBuffAddRefProc", void, (ZOVObject buffer))                                          \
  X(Release, "ZOVSharedBuffReleaseProc", void, (ZOVObject buffer))

#define ZOV_STREAM_PROCS(X)                                                          \
  X(NewStream, "ZOVStreamNewProc", ZOVObject, (const ZOVStreamCallbacks* callbacks)) \
  X(NewMemoryStream, "ZOVStreamNewMemoryProc", ZOVObject, ())                        \
  X(GetMemoryData, "ZOVStreamGetMemoryDataProc", const std::uint8_t*,                \
    (ZOVObject stream, std::size_t * size))                                          \
  X(Write, "ZOVStreamWriteProc", ZOVError, (ZOVObject stream, const void* data, std::size_t size))

#define ZOV_PROGRESS_PROCS(X)                                                              \
  X(NewProgress, "ZOVProgressNewProc", ZOVObject, (const ZOVProgressCallbacks* callbacks)) \
  X(Report, "ZOVProgressReportProc", void, (ZOVObject progress, double fraction))          \
  X(IsCancelled, "ZOVProgressIsCancelledProc", bool, (ZOVObject progress))
