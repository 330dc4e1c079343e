#pragma once
// The port context handler of an export's port boss: it wraps the DRW port that the host draws into,
// so that named groups reach the format first and a proxy port can take the drawing for a while.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>

#include "tessaryn/kx_string.h"
#include "tessaryn/unknown.h"
#include "zov/zov_core.h"

namespace lumapage {

inline constexpr const char* kPortWrapperInterface = "Ts_Lumo_PortWrapper_DRWPort";
inline constexpr const char* kSuppressPosterProxy = "Ts_Lumo_SuppressPoster";

class ILumapagePortContextHandler : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20525};

  // Read access to a group's dictionary, valid during BeginHandling.
  class Dictionary {
   public:
    virtual ~Dictionary() = default;
    // The object stored under `key`, or null.
    virtual void* Get(const KXString& key) const = 0;
    // The integer stored under `key`, or none.
    virtual std::optional<std::int64_t> GetInteger(const KXString& key) const {
      (void)key;
      return std::nullopt;
    }
  };

  // False when the port has the wrapper already, is a flattening port or is missing.
  virtual bool InstallPortWrapper() = 0;
  virtual void ClearProxyPorts() = 0;
  virtual bool CanHandle(const KXString& group) = 0;
  virtual ErrorCode BeginHandling(const KXString& group, Dictionary* dictionary) = 0;
  virtual ErrorCode EndHandling(const KXString& group) = 0;
  virtual ErrorCode PushProxyPort(ZOVObject port, const KXString& name) = 0;
  // The reference passes to the caller.
  virtual ZOVObject PopProxyPort() = 0;
  virtual ZOVObject PeekProxyPort() = 0;
  virtual KXString GetProxyPortName() = 0;
  // A proxy that keeps the graphics state and draws nothing.
  virtual ErrorCode PushGStateProxyPort(const KXString& name) = 0;
  virtual void PopAndReleaseProxyPort() = 0;

 protected:
  ~ILumapagePortContextHandler() = default;
};

// Whether a group's name is the ASCII key, read in place: every group that is drawn is asked about.
inline bool IsGroupKey(const KXString& group, std::string_view key) {
  return std::ranges::equal(group.View(), key, [](char16_t unit, char c) {
    return unit == char16_t(static_cast<unsigned char>(c));
  });
}

// The formats' handlers derive from this and give the three group operations.
class BaseLumapagePortContextHandler : public CKXUnknown<ILumapagePortContextHandler> {
 public:
  explicit BaseLumapagePortContextHandler(IBoss* boss) : CKXUnknown(boss) {}

  bool InstallPortWrapper() override;
  void ClearProxyPorts() override;
  ErrorCode PushProxyPort(ZOVObject port, const KXString& name) override;
  ZOVObject PopProxyPort() override;
  ZOVObject PeekProxyPort() override;
  KXString GetProxyPortName() override;
  ErrorCode PushGStateProxyPort(const KXString& name) override;
  void PopAndReleaseProxyPort() override;
};

}  // namespace lumapage
