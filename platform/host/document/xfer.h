#pragma once
// Inside the host only: stream transfers of the containers that the document model stores. Counts
// read from a stream are bounded by the bytes it still holds, so damaged data cannot make a reader
// allocate without limit.

#include <cstdint>
#include <vector>

#include "tessaryn/geometry.h"
#include "tessaryn/kx_string.h"
#include "tessaryn/page_item.h"
#include "tessaryn/stream.h"

namespace host {

// A count of elements each at least `minimumBytes` long; 0 (and a failed stream) when the stream
// cannot hold that many.
std::uint32_t XferCount(IKXStream* stream, std::size_t count, std::size_t minimumBytes);

template <class T, class F>
void XferVector(IKXStream* stream, std::vector<T>& values, std::size_t minimumBytes, F&& xferOne) {
  std::uint32_t count = XferCount(stream, values.size(), minimumBytes);
  if (stream->IsReading()) values.assign(count, T{});
  for (auto& value : values) xferOne(value);
}

enum class UIDRole : std::uint8_t { kReference, kOwned };
void XferUIDs(IKXStream* stream, std::vector<UID>& uids, UIDRole role);
void XferUIDList(IKXStream* stream, UIDList& list, UIDRole role);
void XferString(IKXStream* stream, KXString& text);
void XferWideString(IKXStream* stream, WideString& text);
void XferDoubles(IKXStream* stream, std::vector<double>& values);
void XferPoint(IKXStream* stream, KXPoint& point);
void XferRect(IKXStream* stream, KXRect& rect);
void XferPaths(IKXStream* stream, std::vector<PathData>& paths);
void XferPaint(IKXStream* stream, Paint& paint);
void XferColor(IKXStream* stream, RGBColor& color);
template <class E>
void XferEnum(IKXStream* stream, E& value) {
  auto raw = std::int32_t(value);
  stream->XferInt32(raw);
  value = E(raw);
}

}  // namespace host
