/*
 * Gives listeners a common way to choose messages, make the private data for a change and store
 * that data in a stream. Each sub-listener index selects its own protocol lists, class filter,
 * factory and reader, and that index travels with data derived from myPrivateData.
 */
#include <algorithm>
#include <memory>

#include "tessaryn/m2m.h"

namespace {

bool Holds(std::span<const ProtocolID> protocols, ProtocolID protocol) {
  return std::find(protocols.begin(), protocols.end(), protocol) != protocols.end();
}

}  // namespace

bool CM2MMessageListener::GetMessagesFor(std::int32_t subListener, ClassID cls, ProtocolID protocol) {
  if (!Holds(GetProtocolList(subListener), protocol) && !Holds(GetSecondProtocolList(subListener), protocol))
    return false;
  // Without a filter every class is accepted, once the protocol is in either list.
  ClassFilter filter = GetClassFilter(subListener);
  return !filter || filter(cls);
}

IM2MMessageListener::PrivateData* CM2MMessageListener::Message(std::int32_t subListener,
                                                               MessageHelper& helper) {
  DataFactory factory = GetDataFactory(subListener);
  std::unique_ptr<PrivateData> data(factory ? factory(helper) : nullptr);
  if (!data) return nullptr;
  // The index is set before RecordState, so the data can already rely on it there. The unique_ptr
  // frees the data if RecordState throws; on success the caller owns it.
  if (auto* base = dynamic_cast<myPrivateData*>(data.get())) base->SetValue(subListener);
  data->RecordState(helper);
  return data.release();
}

IM2MMessageListener::PrivateData* CM2MMessageListener::SnapshotRead(std::int32_t subListener,
                                                                    IKXStream* stream) {
  std::int32_t marker = 0;
  std::int32_t value = 0;
  stream->XferInt32(marker);
  if (marker != myPrivateData::kSnapshotStart) return nullptr;
  stream->XferInt32(value);
  DataReader reader = GetDataReader(subListener);
  std::unique_ptr<PrivateData> data(reader ? reader(stream) : nullptr);
  if (!data) return nullptr;
  // Cleared so that a read which leaves the value alone cannot pass off the earlier marker as this
  // one.
  marker = 0;
  stream->XferInt32(marker);
  if (marker != myPrivateData::kSnapshotEnd || stream->GetStreamState() != StreamState::kGood) return nullptr;
  if (auto* base = dynamic_cast<myPrivateData*>(data.get())) base->SetValue(value);
  return data.release();
}

// The order of start marker, value, body and end marker must match SnapshotRead. The constants are
// copied because XferInt32 takes a variable by reference.
void CM2MMessageListener::myPrivateData::SnapshotWrite(IKXStream* stream) {
  std::int32_t start = kSnapshotStart;
  std::int32_t end = kSnapshotEnd;
  stream->XferInt32(start);
  stream->XferInt32(value_);
  ReadWrite(stream);
  stream->XferInt32(end);
}
