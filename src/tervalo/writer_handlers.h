#pragma once
// The writer proxies: every operation flattens its parameters by its row and calls the row's entry
// of the writer suite with the library's writer handle first.

#include <cstdint>

#include "codec.h"
#include "lumapage/tervalo/handlers.h"
#include "tervalo/suites.h"

namespace tvlo {

#define TVLO_PROXY_OPERATION(ns, Name, params)                                                     \
  ::xkxb::KXBError* Name(TVLO_PARAMS(::tervalo::wire::ns::Name, params)) override {                \
    return codec::Dispatch<::tervalo::wire::ns::Name>(suite_, writer_, error_ TVLO_CARGS(params)); \
  }
#define TVLO_PROXY_ZDL_BOTH(Name, e1, e2, form, params, layout) TVLO_PROXY_OPERATION(zdl, Name, params)
#define TVLO_PROXY_ZDL_ONLY(Name, e1, form, params, layout) TVLO_PROXY_OPERATION(zdl, Name, params)
#define TVLO_PROXY_JSX_BOTH(Name, e1, e2, form, params, layout) TVLO_PROXY_OPERATION(jsx, Name, params)
#define TVLO_PROXY_JSX_ONLY(Name, e1, form, params, layout) TVLO_PROXY_OPERATION(jsx, Name, params)
#define TVLO_PROXY_TLF(Name, entry, form, params, layout) TVLO_PROXY_OPERATION(tlf, Name, params)

// The part that the three proxies share: the file's reserved word, the writer, whether the writer is
// shared with a TLF proxy, the suite to call, and the record of the proxy's own failures.
class WriterProxy {
 public:
  WriterProxy(std::uint64_t reserved, void* writer, bool shared, const std::uint64_t* suite)
      : reserved_(reserved), writer_(writer), shared_(shared), suite_(suite) {}
  WriterProxy(const WriterProxy&) = delete;
  WriterProxy& operator=(const WriterProxy&) = delete;

  void* writer() const { return writer_; }
  bool shared() const { return shared_; }
  const xkxb::KXBError& error() const { return error_; }

 protected:
  // Drops the proxy's reference to the library's writer.
  void ReleaseWriter() const { EntryOf<TervaloReleaseWriterFn>(suite_, kTervaloReleaseWriter)(writer_, 0); }

  std::uint64_t reserved_;
  void* writer_;
  bool shared_;
  const std::uint64_t* suite_;
  xkxb::KXBError error_;
};

class ZZDLWriterHandler final : public IZDLHandler, public WriterProxy {
 public:
  using WriterProxy::WriterProxy;
  ~ZZDLWriterHandler() override { ReleaseWriter(); }

  TERVALO_OPERATIONS(TVLO_PROXY_ZDL_BOTH, TVLO_PROXY_ZDL_ONLY, TVLO_IGNORE_ROW5, TVLO_IGNORE_ROW4)
};

class ZJSXWriterHandler final : public IJSXHandler, public WriterProxy {
 public:
  using WriterProxy::WriterProxy;
  ~ZJSXWriterHandler() override { ReleaseWriter(); }

  TERVALO_OPERATIONS(TVLO_PROXY_JSX_BOTH, TVLO_IGNORE_ROW5, TVLO_PROXY_JSX_ONLY, TVLO_IGNORE_ROW4)
};

class ZTLFWriterHandler final : public ITLFHandler, public WriterProxy {
 public:
  using WriterProxy::WriterProxy;
  ~ZTLFWriterHandler() override { ReleaseWriter(); }

  TERVALO_TLF_OPERATIONS(TVLO_PROXY_TLF)
};

}  // namespace tvlo
