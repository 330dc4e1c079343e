#include "tessaryn/database.h"
#include "tessaryn/stream.h"

void PersistUIDList::ReadWriteReference(IKXStream* stream) {
  std::uint32_t count = std::uint32_t(size());
  stream->XferInt32(count);
  if (stream->IsWriting()) {
    for (UID uid : Values()) stream->XferReference(uid);
    return;
  }
  clear();
  // A damaged count stops at the end of the stream: nothing is allocated beyond what it holds.
  for (std::uint32_t i = 0; i < count && stream->GetStreamState() == StreamState::kGood; ++i) {
    UID uid;
    stream->XferReference(uid);
    if (stream->GetStreamState() == StreamState::kGood) push_back(uid);
  }
}
