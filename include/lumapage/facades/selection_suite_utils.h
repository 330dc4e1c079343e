#pragma once
// What the concrete selection suites share: telling the host that a suite's data changed, and the
// sorted list of changed suites that a selection message carries.

#include <cstdint>

#include "tessaryn/selection.h"

namespace lumapage {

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
