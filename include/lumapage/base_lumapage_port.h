#pragma once
// The base of the formats' per-page export ports: each media item's drawing is announced to the
// port boss's context handler as a named group that carries the item.

#include <memory>
#include <optional>
#include <vector>

#include "lumapage/port_context_handler.h"
#include "tessaryn/drawing_context.h"

namespace lumapage {

// The group name of a media kind: 0 sound, 1 video, 2 SWF; empty for any other kind.
const char* MediaKindKey(std::uint32_t kind);

// The item of a group's "Info" record, or none.
std::optional<UIDRef> GetInfoUIDRef(const ILumapagePortContextHandler::Dictionary& dictionary);

class BaseLumapagePort : public CKXUnknown<ILumapagePort> {
 public:
  explicit BaseLumapagePort(IBoss* boss);
  ~BaseLumapagePort() override;

  ErrorCode BeginItemGroup(GraphicsData* graphics, std::int32_t value, const UIDRef& item,
                           std::uint32_t kind) override;
  ErrorCode EndItemGroup(GraphicsData* graphics) override;

  // An item's group on a graphics port, named for its media kind and carrying the item.
  class ItemGroup;

 protected:
  // While the host draws into a flattener, what it draws reaches the port only when the flattener
  // plays: buttons, states and media cannot be built around it, and the spread is drawn as it looks.
  bool DrawsIntoFlattener() const;

 private:
  std::vector<std::unique_ptr<ItemGroup>> groups_;  // innermost last
};

}  // namespace lumapage
