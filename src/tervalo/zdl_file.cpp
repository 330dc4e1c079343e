#include "lumapage/tervalo/zdl_file.h"

#include <array>
#include <new>

#include "binding_errors.h"
#include "library.h"
#include "tervalo/suites.h"
#include "writer_handlers.h"

namespace tvlo {
namespace {

xkxb::KXBError* FromC(TervaloError* error) { return xkxb::KXBError::FromC(error); }

xkxb::KXBError* ReadOnlyRefusal() { return FileObjectError().Fill(4, 10, TERVALO_STATUS_FAILURE); }
xkxb::KXBError* SuiteMissing() { return FileObjectError().Fill(4, 3, TERVALO_STATUS_FAILURE); }
xkxb::KXBError* InputFailure() { return FileObjectError().Fill(3, 9, 0); }
xkxb::KXBError* OutputFailure() { return FileObjectError().Fill(2, 10, 0); }

std::uint32_t FlagOf(bool value) { return value ? 1u : 0u; }

// Drops the library's writer when no proxy could be made for it.
void DropWriter(const SuiteCopy& suite, void* writer) {
  CallEntry<TervaloReleaseWriterFn>(suite, kTervaloReleaseWriter, writer, std::uint64_t{0});
}

// Finishes a proxy through `entry` when `finish` says so, then deletes it. A failed finish leaves the
// proxy and the caller's pointer as they were, so that the caller may try again.
template <class Proxy, class Handler>
xkxb::KXBError* FinishAndDelete(const std::uint64_t* fileSuite, void* file, std::uint64_t reserved,
                                Handler** writer, int entry, bool needsUnshared) {
  if (!*writer) return nullptr;
  if (auto* proxy = dynamic_cast<Proxy*>(*writer);
      proxy && proxy->writer() && !(needsUnshared && proxy->shared())) {
    if (auto* error =
            FromC(EntryOf<TervaloFinishWriterFn>(fileSuite, entry)(file, proxy->writer(), reserved)))
      return error;
  }
  delete *writer;
  *writer = nullptr;
  return nullptr;
}

}  // namespace

CZDLFile::CZDLFile(void* handle, std::uint32_t mode, std::uint64_t reserved)
    : suite_(FileSuite().table()), handle_(handle), reserved_(reserved), mode_(mode) {}

xkxb::KXBError* CZDLFile::QueryInfo(ZDLFileInfo* info, std::uint64_t key) {
  std::uint64_t v[4] = {};
  std::uint32_t u[3] = {};
  auto entry = EntryOf<TervaloQueryInfoFn>(suite_, kTervaloQueryInfo);
  if (auto* error = FromC(entry(handle_, key, &v[0], &v[1], &v[2], &v[3], &u[0], &u[1], &u[2]))) return error;
  for (int i = 0; i < 4; ++i) info->values[i] = v[i];
  for (int i = 0; i < 3; ++i) info->words[i] = u[i];
  return nullptr;
}

xkxb::KXBError* CZDLFile::Parse(IZDLHandler* handler, std::uint64_t document) {
  return FromC(
      EntryOf<TervaloParseFn>(suite_, kTervaloParse)(handle_, ZDLEventCallbackTable(), document, handler));
}

xkxb::KXBError* CZDLFile::ParseWithTLF(IZDLHandler* zdl, ITLFHandler* tlf, std::uint64_t document) {
  return FromC(EntryOf<TervaloParseWithTLFFn>(suite_, kTervaloParseWithTLF)(
      handle_, ZDLEventCallbackTable(), TLFEventCallbackTable(), document, zdl, tlf));
}

xkxb::KXBError* CZDLFile::ParseTLF(ITLFHandler* handler, xkxb::IKXBInputStream* stream) {
  return FromC(EntryOf<TervaloParseTLFFn>(suite_, kTervaloParseTLF)(handle_, TLFEventCallbackTable(), handler,
                                                                    stream, InputStreamCallbackRecord()));
}

// Each writer's suite is taken before the library makes the writer, so that a writer is never made
// that no proxy could release.
xkxb::KXBError* CZDLFile::CreateZDLWriter(IZDLHandler** writer, bool flag, const char* path,
                                          std::uint32_t value) {
  if (mode_ == kReadOnly) return ReadOnlyRefusal();
  if (AcquireZDLWriterSuite() != 0) return SuiteMissing();
  void* made = nullptr;
  auto entry = EntryOf<TervaloCreateZDLWriterFn>(suite_, kTervaloCreateZDLWriter);
  if (auto* error = FromC(entry(handle_, path, FlagOf(flag), value, &made, reserved_))) return error;
  try {
    *writer = new ZZDLWriterHandler(reserved_, made, false, ZDLWriterSuite().table());
  } catch (...) {
    DropWriter(ZDLWriterSuite(), made);
    throw;
  }
  return nullptr;
}

xkxb::KXBError* CZDLFile::CreateZDLAndTLFWriters(IZDLHandler** zdl, ITLFHandler** tlf, bool flag,
                                                 std::uint64_t document, std::uint32_t value) {
  if (mode_ == kReadOnly) return ReadOnlyRefusal();
  if (AcquireZDLWriterSuite() != 0 || AcquireTLFWriterSuite() != 0) return SuiteMissing();
  void* made = nullptr;
  auto entry = EntryOf<TervaloCreateWriterFn>(suite_, kTervaloCreateZDLAndTLFWriter);
  if (auto* error = FromC(entry(handle_, document, FlagOf(flag), value, &made, reserved_))) return error;
  // The two proxies share one writer, and each drops its own reference.
  ZZDLWriterHandler* zdlProxy = nullptr;
  try {
    zdlProxy = new ZZDLWriterHandler(reserved_, made, true, ZDLWriterSuite().table());
    *tlf = new ZTLFWriterHandler(reserved_, made, false, TLFWriterSuite().table());
  } catch (...) {
    if (zdlProxy)
      delete zdlProxy;
    else
      DropWriter(ZDLWriterSuite(), made);
    DropWriter(TLFWriterSuite(), made);
    throw;
  }
  *zdl = zdlProxy;
  return nullptr;
}

xkxb::KXBError* CZDLFile::CreateTLFWriter(xkxb::IKXBOutputStream* stream, ITLFHandler** writer, bool flag) {
  if (AcquireTLFWriterSuite() != 0) {
    if (stream) stream->Release();  // it was the library's to release
    return SuiteMissing();
  }
  void* made = nullptr;
  auto entry = EntryOf<TervaloCreateTLFWriterFn>(suite_, kTervaloCreateTLFWriter);
  if (auto* error = FromC(entry(handle_, &made, stream, OutputStreamCallbackRecord(), FlagOf(flag))))
    return error;
  try {
    *writer = new ZTLFWriterHandler(reserved_, made, false, TLFWriterSuite().table());
  } catch (...) {
    DropWriter(TLFWriterSuite(), made);
    throw;
  }
  return nullptr;
}

xkxb::KXBError* CZDLFile::CreateJSXWriter(IJSXHandler** writer, bool flag, std::uint64_t document,
                                          std::uint32_t value) {
  if (mode_ == kReadOnly) return ReadOnlyRefusal();
  if (AcquireJSXWriterSuite() != 0) return SuiteMissing();
  void* made = nullptr;
  auto entry = EntryOf<TervaloCreateWriterFn>(suite_, kTervaloCreateJSXWriter);
  if (auto* error = FromC(entry(handle_, document, FlagOf(flag), value, &made, reserved_))) return error;
  try {
    *writer = new ZJSXWriterHandler(reserved_, made, false, JSXWriterSuite().table());
  } catch (...) {
    DropWriter(JSXWriterSuite(), made);
    throw;
  }
  return nullptr;
}

xkxb::KXBError* CZDLFile::ReleaseZDLWriter(IZDLHandler** writer) {
  return FinishAndDelete<ZZDLWriterHandler>(suite_, handle_, reserved_, writer, kTervaloFinishZDLWriter,
                                            true);
}
xkxb::KXBError* CZDLFile::ReleaseTLFWriter(ITLFHandler** writer) {
  return FinishAndDelete<ZTLFWriterHandler>(suite_, handle_, reserved_, writer, kTervaloFinishTLFWriter,
                                            false);
}
xkxb::KXBError* CZDLFile::ReleaseJSXWriter(IJSXHandler** writer) {
  return FinishAndDelete<ZJSXWriterHandler>(suite_, handle_, reserved_, writer, kTervaloFinishJSXWriter,
                                            true);
}

xkxb::KXBError* CZDLFile::ModifyOp1(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  if (mode_ == kReadOnly) return ReadOnlyRefusal();
  return FromC(EntryOf<TervaloWordsFn>(suite_, kTervaloRemoveEntry)(handle_, a, b, c));
}
xkxb::KXBError* CZDLFile::ModifyOp2(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  if (mode_ == kReadOnly) return ReadOnlyRefusal();
  return FromC(EntryOf<TervaloWordsFn>(suite_, kTervaloCopyEntry)(handle_, a, b, c));
}
xkxb::KXBError* CZDLFile::ModifyOp3(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  if (mode_ == kReadOnly) return ReadOnlyRefusal();
  return FromC(EntryOf<TervaloWordsFn>(suite_, kTervaloSetCompression)(handle_, a, b, c));
}
xkxb::KXBError* CZDLFile::ModifyOp4(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint8_t flag,
                                    std::uint32_t value) {
  if (mode_ == kReadOnly) return ReadOnlyRefusal();
  return FromC(EntryOf<TervaloSetEntryTimeFn>(suite_, kTervaloSetEntryTime)(handle_, a, b, c, flag, value));
}
xkxb::KXBError* CZDLFile::QueryOp(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return FromC(EntryOf<TervaloWordsFn>(suite_, kTervaloTestEntry)(handle_, a, b, c));
}

xkxb::KXBError* CZDLFile::FindEntry(const char* path, std::uint64_t* found, std::uint64_t word) {
  return FromC(EntryOf<TervaloFindEntryFn>(suite_, kTervaloFindEntry)(handle_, path, found, word));
}

// The binding offers a record of its own with every procedure absent; the library fills it or
// points at a record of its own. Whatever goes wrong after the library delivered its stream, the
// stream is released again and the caller gets an error.
template <class Stream>
xkxb::KXBError* CZDLFile::OpenStream(Stream** out, bool output, auto&& entry) {
  if (output && mode_ == kReadOnly) return ReadOnlyRefusal();
  std::array<std::uint64_t, kTervaloInputStreamProcs + 1> own{};
  own[0] = output ? kTervaloOutputStreamProcs : kTervaloInputStreamProcs;
  std::uint64_t* record = own.data();
  void* context = nullptr;
  try {
    if (auto* error = FromC(entry(&context, &record))) return error;
    *out = new Stream(context, record);
    return nullptr;
  } catch (...) {
    if (context && record && record[0] >= 1 && record[1]) EntryOf<TervaloReleaseProc>(record, 1)(context);
    return output ? OutputFailure() : InputFailure();
  }
}

xkxb::KXBError* CZDLFile::OpenInputStream(std::uint64_t entry, ZZDLClientInputStream** stream) {
  return OpenStream(stream, false, [&](void** context, std::uint64_t** record) {
    return EntryOf<TervaloInputStreamFn>(suite_, kTervaloInputStream)(handle_, entry, context, record);
  });
}
xkxb::KXBError* CZDLFile::OpenInputStreamEx(std::uint64_t entry, ZZDLClientInputStream** stream,
                                            std::uint32_t offset) {
  return OpenStream(stream, false, [&](void** context, std::uint64_t** record) {
    return EntryOf<TervaloInputStreamAtFn>(suite_, kTervaloInputStreamAt)(handle_, entry, context, record,
                                                                          offset);
  });
}
xkxb::KXBError* CZDLFile::OpenInputStreamAlt(std::uint64_t kind, ZZDLClientInputStream** stream) {
  return OpenStream(stream, false, [&](void** context, std::uint64_t** record) {
    return EntryOf<TervaloInputStreamFn>(suite_, kTervaloInputStreamByKind)(handle_, kind, context, record);
  });
}
xkxb::KXBError* CZDLFile::OpenOutputStreamEx(std::uint64_t entry, ZZDLClientOutputStream** stream,
                                             std::uint32_t value, std::uint64_t word, bool flag) {
  return OpenStream(stream, true, [&](void** context, std::uint64_t** record) {
    return EntryOf<TervaloRewriteStreamFn>(suite_, kTervaloRewriteStream)(handle_, entry, context, record,
                                                                          value, word, FlagOf(flag));
  });
}
xkxb::KXBError* CZDLFile::OpenNamedOutputStream(const char* path, ZZDLClientOutputStream** stream,
                                                std::uint64_t, std::uint8_t flag, std::uint32_t a,
                                                std::uint32_t b, std::uint64_t word, bool last) {
  return OpenStream(stream, true, [&](void** context, std::uint64_t** record) {
    return EntryOf<TervaloNamedOutputStreamFn>(suite_, kTervaloNamedOutputStream)(
        handle_, path, context, record, flag, a, b, word, FlagOf(last));
  });
}
xkxb::KXBError* CZDLFile::OpenOutputStreamByKind(std::uint32_t kind, ZZDLClientOutputStream** stream,
                                                 std::uint32_t value, std::uint64_t word) {
  return OpenStream(stream, true, [&](void** context, std::uint64_t** record) {
    return EntryOf<TervaloOutputStreamByKindFn>(suite_, kTervaloOutputStreamByKind)(handle_, kind, context,
                                                                                    record, value, word);
  });
}

xkxb::KXBError* CZDLFile::GetXmlTree(std::uint64_t document, CTVXmlTree** tree) {
  if (XmlTreeSuite().Acquire() != 0) return InputFailure();
  void* made = nullptr;
  try {
    auto entry = EntryOf<TervaloGetXmlTreeFn>(suite_, kTervaloGetXmlTree);
    if (auto* error = FromC(entry(handle_, document, &made))) return error;
    *tree = new CTVXmlTree(made);
    return nullptr;
  } catch (...) {
    if (made) CallEntry<TervaloReleaseTreeFn>(XmlTreeSuite(), kTervaloReleaseTree, made);
    return InputFailure();
  }
}

xkxb::KXBError* CZDLFile::QueryWithCallbacks1(std::uint64_t query, std::uint64_t value) {
  return FromC(EntryOf<TervaloQueryFn>(suite_, kTervaloRemoveWhere)(handle_, query, value,
                                                                    ClientQueryCallbackRecord()));
}
xkxb::KXBError* CZDLFile::QueryWithCallbacks2(std::uint64_t query, std::uint64_t value) {
  return FromC(
      EntryOf<TervaloQueryFn>(suite_, kTervaloCheckAll)(handle_, query, value, ClientQueryCallbackRecord()));
}

// ---- XML trees.
CTVXmlTree::CTVXmlTree(void* handle) : suite_(XmlTreeSuite().table()), handle_(handle) {}

CTVXmlTree::~CTVXmlTree() { EntryOf<TervaloReleaseTreeFn>(suite_, kTervaloReleaseTree)(handle_); }

xkxb::KXBError* CTVXmlTree::GetWord(std::uint32_t* count) {
  std::uint32_t value = 0;
  auto* result = FromC(EntryOf<TervaloTreeSizeFn>(suite_, kTervaloTreeSize)(handle_, &value));
  *count = value;
  return result;
}

xkxb::KXBError* CTVXmlTree::CollectPairs(std::uint64_t a, std::uint64_t b, std::uint64_t c,
                                         std::uint32_t* count, std::map<std::string, std::string>* pairs) {
  pairs_ = pairs;
  std::uint32_t value = 0;
  auto* result =
      FromC(EntryOf<TervaloTreePairsFn>(suite_, kTervaloTreePairs)(handle_, a, b, c, &value, this, &AddPair));
  *count = value;
  pairs_ = nullptr;
  return result;
}

std::uint32_t CTVXmlTree::AddPair(void* tree, const char* first, const char* second) {
  try {
    static_cast<CTVXmlTree*>(tree)->pairs_->emplace(first ? first : "", second ? second : "");
  } catch (...) {
  }
  return 0;
}

xkxb::KXBError* CTVXmlTree::TestFlag(std::uint64_t element, std::uint8_t* flag) {
  std::uint32_t value = 0;
  auto* result =
      FromC(EntryOf<TervaloTreeValueFn>(suite_, kTervaloTreeHasChildren)(handle_, element, &value));
  *flag = value == 1 ? 1 : 0;
  return result;
}

xkxb::KXBError* CTVXmlTree::GetWordAt(std::uint64_t element, std::uint32_t* value) {
  std::uint32_t local = 0;
  auto* result = FromC(EntryOf<TervaloTreeValueFn>(suite_, kTervaloTreeChildCount)(handle_, element, &local));
  *value = local;
  return result;
}

xkxb::KXBError* CTVXmlTree::XmlOp(std::uint64_t a, std::uint64_t b, std::uint64_t c) {
  return FromC(EntryOf<TervaloTreeWordsFn>(suite_, kTervaloTreeCheck)(handle_, a, b, c));
}

// ---- Opening and closing.
xkxb::KXBError* OpenZDLFile(const char* path, std::uint32_t mode, CZDLFile** file, ZDLClientStore* store,
                            std::uint64_t word, std::uint64_t reserved) {
  auto factoryFailure = [] { return FileFactoryError().Fill(3, 1, TERVALO_STATUS_FAILURE); };
  if (AcquireTervaloFileSuite() != 0) return factoryFailure();
  const TervaloVersionRecord* version = nullptr;
  if (LibraryGetVersion(&version) != 0 || !version || version->interfaceVersion < TERVALO_INTERFACE_VERSION ||
      version->formatVersion < TERVALO_FORMAT_VERSION)
    return FileFactoryError().Fill(4, 6, TERVALO_STATUS_FAILURE);
  // The file object's suite is taken before the library opens anything that it would have to reach.
  if (FileSuite().Acquire() != 0) return factoryFailure();

  void* handle = nullptr;
  auto open = EntryOf<TervaloOpenFileFn>(FileFactorySuite().table(), kTervaloOpenFile);
  if (auto* error =
          FromC(open(path, mode, &handle, store, word, store ? ClientStoreCallbackRecord() : nullptr)))
    return error;
  if (!handle) return factoryFailure();
  try {
    *file = new CZDLFile(handle, mode, reserved);
  } catch (const std::bad_alloc&) {
    CallEntry<TervaloReleaseFileFn>(FileFactorySuite(), kTervaloReleaseFile, handle);
    return factoryFailure();
  }
  return nullptr;
}

xkxb::KXBError* CloseZDLFile(CZDLFile* file, const char* path, std::uint64_t a, std::uint64_t b) {
  if (AcquireTervaloFileSuite() != 0) return FileFactoryError().Fill(2, 1, TERVALO_STATUS_FAILURE);
  const SuiteCopy& suite = FileFactorySuite();
  bool toDestination = file->mode() == CZDLFile::kWriteToDestination;
  if (toDestination && path) {
    if (auto* error =
            FromC(CallEntry<TervaloWriteFileToFn>(suite, kTervaloWriteFileTo, file->handle(), path, a, b)))
      return error;
  } else if (toDestination || path) {
    auto* error = FileFactoryError().Fill(2, 9, TERVALO_STATUS_FAILURE);
    CallEntry<TervaloReleaseFileFn>(suite, kTervaloReleaseFile, file->handle());
    delete file;
    return error;
  }
  auto* result = FromC(CallEntry<TervaloReleaseFileFn>(suite, kTervaloReleaseFile, file->handle()));
  delete file;
  return result;
}

}  // namespace tvlo
