#pragma once
// The selection extension beside a concrete animation attribute suite: each host call goes to the
// suite on the same boss.

#include "lumapage/facades/animation_attribute_suite.h"
#include "tessaryn/selection.h"

namespace lumapage {

template <class Suite>
class AnimationSuiteExt : public CKXUnknown<ISelectionExtension> {
 public:
  explicit AnimationSuiteExt(IBoss* boss) : CKXUnknown(boss) {}
  void SelectionChanged(SelectionMessage* message) override {
    if (Suite* suite = TheSuite()) suite->OnSelectionChanged(message ? &message->changedSuites : nullptr);
  }
  void ModelChanged(SelectionMessage* message, std::int32_t messageID,
                    const SelectionModelChange& change) override {
    if (Suite* suite = TheSuite())
      suite->OnModelChanged(message ? &message->changedSuites : nullptr, messageID, change.protocol);
  }
  std::vector<ProtocolID> GetObservedProtocols() override {
    Suite* suite = TheSuite();
    return suite ? suite->GetObservedProtocols() : std::vector<ProtocolID>();
  }
  void Startup() override {
    if (Suite* suite = TheSuite()) suite->StartSuite();
  }
  void Shutdown() override {}

 private:
  // The suite is this boss's implementation of the interface, so it is a Suite.
  Suite* TheSuite() const {
    Ref<IAnimationAttributeSuite> suite = Query<IAnimationAttributeSuite>(this);
    return static_cast<Suite*>(suite.get());
  }
};

}  // namespace lumapage
