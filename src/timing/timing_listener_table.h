/*
 * Drives a model-change listener from a constant table, so that a new sub-listener needs only a
 * new row. Row joins a class filter and protocol lists with two makers for one private data type,
 * and TableListener answers the base class's indexed queries from those entries. The makers cover
 * the two ways such data comes to life: from the messages at hand, or from a stream that holds
 * data written before.
 */
#pragma once
// What the timing listeners share: one row for each sub-listener, a listener that reads its rows,
// the makers of private data, and the refresh of an owner whose references were posted.

#include <array>
#include <span>
#include <type_traits>

#include "lumapage/timing/timing_commands.h"
#include "tessaryn/m2m.h"
#include "tessaryn/notification.h"
#include "tessaryn/session.h"

namespace lumapage::timing_listeners {

using Helper = IM2MMessageListener::MessageHelper;
using Base = CM2MMessageListener::myPrivateData;

// Posted by an object's private event state data when its records change.
inline constexpr ProtocolID kTimingReferenceProtocol{0x20544};
inline constexpr ChangeID kStaleReferencesRemoved{0x20531};

inline void BroadcastTimingChange(IDataBase* database, ChangeID change) {
  if (auto broadcast = UtilsBoss::QueryUtils<IChangeBroadcastUtils>())
    broadcast->BroadcastModelChange(database, change, kDynamicEventTimingProtocol);
}

// A spread's or a state's own references: refreshed when their state data posts.
class ReferenceRefreshData : public Base {
 public:
  void HandleMessages(Helper& helper) override {
    const auto* first = helper.FirstMessage();
    if (!first || first->protocol != kTimingReferenceProtocol) return;
    const UIDRef owner = helper.GetObjectRef();
    auto data = Query<IPrivateDynamicEventStateData>(owner);
    // Refresh comes last in the condition, so an owner without a timing manager is not refreshed,
    // and the broadcast goes out only when Refresh returns true.
    if (Query<IDynamicEventTimingMgr>(owner) && data && data->Refresh())
      BroadcastTimingChange(owner.GetDataBase(), kStaleReferencesRemoved);
  }
};

// Decided at compile time: a type with a constructor that takes the helper can read the messages
// there, and any other type is default built.
template <class Data>
IM2MMessageListener::PrivateData* MakeData(Helper& helper) {
  if constexpr (std::is_constructible_v<Data, Helper&>)
    return new Data(helper);
  else
    return new Data();
}
template <class Data>
IM2MMessageListener::PrivateData* ReadData(IKXStream* stream) {
  // Every row's type needs a default constructor, since stored data is filled by ReadWrite alone
  // and the checks of the helper constructor do not run again.
  auto* data = new Data();
  data->ReadWrite(stream);
  return data;
}

struct SubListener {
  IM2MMessageListener::ClassFilter filter;
  // The spans do not own their lists, so the arrays behind them must outlive the row.
  std::span<const ProtocolID> protocols;
  std::span<const ProtocolID> secondProtocols;
  IM2MMessageListener::DataFactory factory;
  IM2MMessageListener::DataReader reader;
};

template <class Data>
constexpr SubListener Row(IM2MMessageListener::ClassFilter filter, std::span<const ProtocolID> protocols,
                          std::span<const ProtocolID> secondProtocols = {}) {
  return {filter, protocols, secondProtocols, &MakeData<Data>, &ReadData<Data>};
}

template <std::size_t N>
class TableListener : public CM2MMessageListener {
 public:
  TableListener(IBoss* boss, const std::array<SubListener, N>& rows)
      : CM2MMessageListener(boss), rows_(rows) {}
  std::int32_t GetSubListenerCount() override { return std::int32_t(N); }
  ClassFilter GetClassFilter(std::int32_t i) override { return rows_[std::size_t(i)].filter; }
  std::span<const ProtocolID> GetProtocolList(std::int32_t i) override {
    return rows_[std::size_t(i)].protocols;
  }
  std::span<const ProtocolID> GetSecondProtocolList(std::int32_t i) override {
    return rows_[std::size_t(i)].secondProtocols;
  }
  DataFactory GetDataFactory(std::int32_t i) override { return rows_[std::size_t(i)].factory; }
  DataReader GetDataReader(std::int32_t i) override { return rows_[std::size_t(i)].reader; }

 private:
  // Held by reference, so the table must outlive the listener; a namespace-scope array does.
  const std::array<SubListener, N>& rows_;
};

}  // namespace lumapage::timing_listeners
