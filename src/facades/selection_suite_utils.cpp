/*
 * Finds the one concrete suite behind an abstract suite, passes change notices on to suites, and
 * records changed suites in a list kept in ascending interface ID order so that it can be binary
 * searched.
 */
#include "lumapage/facades/selection_suite_utils.h"

#include <algorithm>

namespace lumapage {
namespace {

// Relies on the list already being in ascending ID order. With IDs 10, 20 and 40, a search for 30
// gives position 2, where 30 would have to go.
auto LowerBound(const ChangedSuiteList& list, InterfaceID iid) {
  return std::ranges::lower_bound(list, iid.Get(), {}, [](const auto& entry) { return entry.first.Get(); });
}

}  // namespace

Ref<IKXUnknown> SoleConcreteSuite(const IKXUnknown* abstractSuite, InterfaceID iid) {
  Ref<IConcreteSuiteList> list = Query<IConcreteSuiteList>(abstractSuite);
  if (!list) return nullptr;
  std::vector<Ref<IKXUnknown>> suites = list->QueryConcreteSuites(iid);
  // No match and several matches both give null, so a caller cannot tell them apart.
  return suites.size() == 1 ? suites.front() : nullptr;
}

void BroadcastSelectionChange(IKXUnknown* suite, const ImplementationID& implementation, bool flag) {
  Ref<ISuiteChangeNotice> notice = Query<ISuiteChangeNotice>(suite);
  if (!notice) return;
  Ref<IKXUnknown> base = Query<IKXUnknown>(suite);
  notice->SuiteChanged(base.get(), suite, implementation, flag);
}

std::int32_t SortedIDVectorFind(const ChangedSuiteList& list, const InterfaceID& iid) {
  const auto at = LowerBound(list, iid);
  // The lower bound may be the next larger ID or the end, hence both tests.
  return at != list.end() && at->first == iid ? std::int32_t(at - list.begin()) : -1;
}

// Does not look for an existing entry, so a repeated ID would be stored twice; MarkSuiteChanged
// searches first.
std::int32_t SortedIDVectorInsert(ChangedSuiteList& list, const InterfaceID& iid,
                                  std::shared_ptr<SelectionSuiteData> data) {
  const auto at = list.insert(LowerBound(list, iid), {iid, std::move(data)});
  return std::int32_t(at - list.begin());
}

void MarkSuiteChanged(SelectionMessage* message, const InterfaceID& iid) {
  if (message && SortedIDVectorFind(message->changedSuites, iid) < 0)
    SortedIDVectorInsert(message->changedSuites, iid, nullptr);
}

}  // namespace lumapage
