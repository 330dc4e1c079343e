#pragma once
// The ZDL export's per-spread port boss: its numbers, and the interface through which the host's
// structure events (media, buttons, multi-state objects, motions, layers) reach the spread's port.

#include <cstddef>
#include <cstdint>

#include "lumapage/ids.h"
#include "tessaryn/uid.h"
#include "tessaryn/unknown.h"

namespace lumapage {

inline constexpr ClassID kZDLPortBoss{0x20525};

inline constexpr ImplementationID kZDLExportControllerImpl{0x20513};
inline constexpr ImplementationID kZDLLumapagePortImpl{0x20550};
inline constexpr ImplementationID kZDLExportPortImpl{0x20551};
inline constexpr ImplementationID kZDLPortContextHandlerImpl{0x20552};

// Every operation but Begin answers 0 and does nothing while no page is begun; otherwise it answers
// the host code of the port's procedure.
class IZDLExportPort : public IKXUnknown {
 public:
  static constexpr InterfaceID kDefaultIID{0x20527};

  // Takes the procedures of the boss's DRW port; 0x20501 when it has none. `item` is not used.
  virtual ErrorCode Begin(const UIDRef& item) = 0;
  virtual ErrorCode End() = 0;
  virtual void Reset() = 0;
  virtual ErrorCode AddVideo(const UIDRef& item) = 0;
  virtual ErrorCode AddSound(const UIDRef& item) = 0;
  virtual ErrorCode AddSWF(const UIDRef& item) = 0;
  virtual ErrorCode BeginButtonPageItem(const UIDRef& item) = 0;
  virtual ErrorCode BeginButtonState(std::int32_t state) = 0;
  virtual ErrorCode EndButtonState(std::int32_t state) = 0;
  virtual ErrorCode EndButtonPageItem(const UIDRef& item) = 0;
  virtual ErrorCode BeginMSOPageItem(const UIDRef& item) = 0;
  virtual ErrorCode BeginMSOState(std::int32_t state) = 0;
  virtual ErrorCode EndMSOState(std::int32_t state) = 0;
  virtual ErrorCode EndMSOPageItem(const UIDRef& item) = 0;
  // `data` is the motion group's lumo::AnimationCoreItemInfo, `size` its size.
  virtual ErrorCode BeginMotionPreset(const void* data, std::size_t size) = 0;
  virtual ErrorCode EndMotionPreset() = 0;
  virtual ErrorCode BeginLayer(const UIDRef& layer) = 0;
  virtual ErrorCode EndLayer(const UIDRef& layer) = 0;

 protected:
  ~IZDLExportPort() = default;
};

}  // namespace lumapage
