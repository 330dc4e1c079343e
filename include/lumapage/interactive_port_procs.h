#pragma once
// The structure of what is drawn (pages, buttons and their states, multi-state objects and their
// states, motion presets, layers), announced to a Lumapage DRW port through procedures that only such
// a port carries. Other ports (the SWF export's) have none, and the calls are skipped.

#include <cstddef>
#include <cstdint>

#include "drw/custom_port.h"
#include "tessaryn/ids.h"
#include "tessaryn/uid.h"

class IKXUnknown;

namespace lumapage {

// The name under which the Lumapage DRW port registers its procedures and its record.
inline constexpr const char* kLumoDRWPortInterface = "Ts_Lumo_DRWPort";

// X(name, required, parameters after the port, arguments)
#define LUMAPAGE_INTERACTIVE_PROCS(X)                                                               \
  X(BeginPage, true,                                                                                \
    (const UIDRef* spread, const DRWIntRect* bounds, std::uint8_t prepared, std::uint8_t perLayer), \
    (spread, bounds, prepared, perLayer))                                                           \
  X(EndPage, true, (), ())                                                                          \
  X(AddMediaItem, true, (const UIDRef* item, std::int32_t kind), (item, kind))                      \
  X(BeginButtonPageItem, true, (const UIDRef* item), (item))                                        \
  X(BeginButtonState, true, (std::int32_t state), (state))                                          \
  X(EndButtonState, true, (std::int32_t state), (state))                                            \
  X(EndButtonPageItem, true, (const UIDRef* item), (item))                                          \
  X(BeginMSOPageItem, false, (const UIDRef* item), (item))                                          \
  X(BeginMSOState, false, (std::int32_t state), (state))                                            \
  X(EndMSOState, false, (std::int32_t state), (state))                                              \
  X(EndMSOPageItem, false, (const UIDRef* item), (item))                                            \
  X(BeginMotionPreset, true, (const void* data, std::size_t size), (data, size))                    \
  X(EndMotionPreset, true, (), ())                                                                  \
  X(BeginLayer, true, (const UIDRef* layer), (layer))                                               \
  X(EndLayer, true, (const UIDRef* layer), (layer))

#define LUMAPAGE_WITH_PORT_(...) (ZOVObject port __VA_OPT__(, ) __VA_ARGS__)
#define LUMAPAGE_INTERACTIVE_PARAMS(params) LUMAPAGE_WITH_PORT_ params

// The procedures' types, each taking the port first.
namespace interactive_procs {
#define LUMAPAGE_INTERACTIVE_TYPE_(name, required, params, args) \
  using name##Proc = ZOVError(*) LUMAPAGE_INTERACTIVE_PARAMS(params);
LUMAPAGE_INTERACTIVE_PROCS(LUMAPAGE_INTERACTIVE_TYPE_)
#undef LUMAPAGE_INTERACTIVE_TYPE_
}  // namespace interactive_procs

class InteractivePortProcs {
 public:
  InteractivePortProcs() = default;
  // Empty unless the port carries the Lumapage port's procedures (those of multi-state objects may
  // be missing).
  static InteractivePortProcs FromPort(const drw::PortHandle& port);
  static InteractivePortProcs FromBoss(IKXUnknown* boss);

  explicit operator bool() const { return static_cast<bool>(port_); }

  // The procedure's own error.
  ZOVError BeginPage(const UIDRef& spread, const DRWIntRect& bounds, bool prepared, bool perLayer) const;
  ZOVError EndPage() const;
  // The host code of the procedure's error; a missing procedure does nothing and answers 0.
  ErrorCode AddMediaItem(const UIDRef& item, std::int32_t kind) const;
  ErrorCode BeginButtonPageItem(const UIDRef& item) const;
  ErrorCode BeginButtonState(std::int32_t state) const;
  ErrorCode EndButtonState(std::int32_t state) const;
  ErrorCode EndButtonPageItem(const UIDRef& item) const;
  ErrorCode BeginMSOPageItem(const UIDRef& item) const;
  ErrorCode BeginMSOState(std::int32_t state) const;
  ErrorCode EndMSOState(std::int32_t state) const;
  ErrorCode EndMSOPageItem(const UIDRef& item) const;
  ErrorCode BeginMotionPreset(const void* data, std::size_t size) const;
  ErrorCode EndMotionPreset() const;
  ErrorCode BeginLayer(const UIDRef& layer) const;
  ErrorCode EndLayer(const UIDRef& layer) const;

 private:
  struct Table {
#define LUMAPAGE_INTERACTIVE_MEMBER_(name, required, params, args) \
  interactive_procs::name##Proc name = nullptr;
    LUMAPAGE_INTERACTIVE_PROCS(LUMAPAGE_INTERACTIVE_MEMBER_)
#undef LUMAPAGE_INTERACTIVE_MEMBER_
  };

  zov::Object port_;
  Table procs_;
};

}  // namespace lumapage
