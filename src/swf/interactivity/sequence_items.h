#pragma once
// The timing of a spread, button, state or animated item: a "Sequence" for each event with the
// actions its groups perform, and a "PlaySeq" that tells the runtime what starts it.

#include "active_item.h"
#include "tessaryn/uid.h"

namespace lumapage {

class SequenceActiveItem final : public BaseActiveItem {
 public:
  SequenceActiveItem(std::uint32_t frame, zov::String identifier, const UIDRef& owner)
      : BaseActiveItem(frame, std::move(identifier)), owner_(owner) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;
  // One action on `target` after `delay` seconds, or nothing when the target plays nothing here.
  void WriteAction(IXMLOutStream& out, const UIDRef& target, double delay,
                   LumoInteractivityManagerImpl& manager) const;

 private:
  UIDRef owner_;
};

class PlaySequenceActiveItem final : public BaseActiveItem {
 public:
  // `stateName` is empty but for the state of a multi-state object.
  PlaySequenceActiveItem(std::uint32_t frame, zov::String identifier, const UIDRef& owner,
                         zov::String stateName)
      : BaseActiveItem(frame, std::move(identifier)), owner_(owner), stateName_(std::move(stateName)) {}
  ErrorCode Emit(IXMLOutStream& out, LumoInteractivityManagerImpl& manager) override;

 private:
  UIDRef owner_;
  zov::String stateName_;
};

}  // namespace lumapage
