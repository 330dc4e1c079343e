#pragma once
// Page ports for tests that announce no interactive structure: a test's port overrides only what it
// watches.

#include "tessaryn/drawing_context.h"
#include "tessaryn/unknown.h"

namespace lumapage::testing {

// Buttons, multi-state objects and their states draw as they are; text reaches the port as it is.
template <class Base>
class QuietStructure : public Base {
 public:
  using Base::Base;
  ErrorCode BeginButton(GraphicsData*, const UIDRef&) override { return kSuccess; }
  ErrorCode BeginButtonState(ILumapagePort::ButtonState) override { return kSuccess; }
  ErrorCode EndButtonState(ILumapagePort::ButtonState) override { return kSuccess; }
  ErrorCode EndButton(GraphicsData*, const UIDRef&) override { return kSuccess; }
  ErrorCode BeginMultiStateObject(GraphicsData*, const UIDRef&) override { return kSuccess; }
  ErrorCode BeginMultiStateState(std::int32_t) override { return kSuccess; }
  ErrorCode EndMultiStateState(std::int32_t) override { return kSuccess; }
  ErrorCode EndMultiStateObject(GraphicsData*, const UIDRef&) override { return kSuccess; }
  std::int32_t GetTextMode() const override { return 0; }
};

// The same without a base port: an export that is not interactive, whose item groups are nothing.
class QuietPagePort : public QuietStructure<CKXUnknown<ILumapagePort>> {
 public:
  using QuietStructure::QuietStructure;
  bool IsInteractiveExport() const override { return false; }
  bool IsInteractive() const override { return false; }
  ErrorCode BeginItemGroup(GraphicsData*, std::int32_t, const UIDRef&, std::uint32_t) override {
    return kSuccess;
  }
  ErrorCode EndItemGroup(GraphicsData*) override { return kSuccess; }
};

}  // namespace lumapage::testing
