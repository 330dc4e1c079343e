#pragma once
// The navigation, URL, show/hide and stop-all actions of a button. Its media, sound, motion and state
// actions reach the movie through the button's timing.

#include "active_item.h"
#include "tessaryn/uid.h"

namespace lumapage {

class ButtonActionActiveItem final : public BaseActiveItem {
 public:
  ButtonActionActiveItem(std::uint32_t frame, zov::String identifier, const UIDRef& button)
      : BaseActiveItem(frame, std::move(identifier)), button_(button) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  UIDRef button_;
};

}  // namespace lumapage
