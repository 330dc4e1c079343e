#pragma once
// What the selection suites share: the abstract side's forwarding to the one concrete suite, the
// selection extension beside a concrete suite, telling the host that a suite's data changed, and
// the sorted list of changed suites that a selection message carries.

#include <cstdint>
#include <utility>
#include <vector>

#include "tessaryn/selection.h"

namespace lumapage {

// The one concrete suite of interface `iid` in the selection that `abstractSuite` stands for, or
// null when none or several answer.
Ref<IKXUnknown> SoleConcreteSuite(const IKXUnknown* abstractSuite, InterfaceID iid);

// A suite on the abstract selection: each call goes to the one concrete suite of the selection the
// user has; with none or several, it answers the default it is given.
template <class Suite>
class ForwardingSelectionSuite : public CKXUnknown<Suite> {
 public:
  using CKXUnknown<Suite>::CKXUnknown;

 protected:
  Ref<Suite> Concrete() const {
    Ref<IKXUnknown> suite = SoleConcreteSuite(this, Suite::kDefaultIID);
    return Ref<Suite>(static_cast<Suite*>(suite.get()));
  }
  template <class Result, class... Params, class... Args>
  Result Forward(Result unavailable, Result (Suite::*operation)(Params...), Args&&... args) {
    Ref<Suite> suite = Concrete();
    return suite ? (suite.get()->*operation)(std::forward<Args>(args)...) : unavailable;
  }
  template <class... Params, class... Args>
  void Forward(void (Suite::*operation)(Params...), Args&&... args) {
    if (Ref<Suite> suite = Concrete()) (suite.get()->*operation)(std::forward<Args>(args)...);
  }
};

// The selection extension beside a concrete suite: each host call goes to the suite on the same
// boss, a `Suite`, which answers OnSelectionChanged, OnModelChanged, GetObservedProtocols and
// StartSuite.
template <class Suite>
class SelectionExt : public CKXUnknown<ISelectionExtension> {
 public:
  explicit SelectionExt(IBoss* boss) : CKXUnknown(boss) {}
  void SelectionChanged(SelectionMessage* message) override {
    if (Suite* suite = TheSuite()) suite->OnSelectionChanged(message);
  }
  void ModelChanged(SelectionMessage* message, std::int32_t messageID,
                    const SelectionModelChange& change) override {
    if (Suite* suite = TheSuite()) suite->OnModelChanged(message, messageID, change);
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
  Suite* TheSuite() const {
    // The boss's suite interface is implemented by the Suite itself.
    Ref<IKXUnknown> suite = Query<IKXUnknown>(this, Suite::kDefaultIID);
    return static_cast<Suite*>(suite.get());
  }
};

// Tells the host's selection architecture that the suite's data changed; nothing for an object
// that has no change notice.
void BroadcastSelectionChange(IKXUnknown* suite, const ImplementationID& implementation, bool flag);
// The index of the entry with `iid`, or -1.
std::int32_t SortedIDVectorFind(const ChangedSuiteList& list, const InterfaceID& iid);
// Inserts the entry at its sorted place; the index where it went.
std::int32_t SortedIDVectorInsert(ChangedSuiteList& list, const InterfaceID& iid,
                                  std::shared_ptr<SelectionSuiteData> data);
// Adds `iid` to a message's changed suites, once.
void MarkSuiteChanged(SelectionMessage* message, const InterfaceID& iid);

}  // namespace lumapage
