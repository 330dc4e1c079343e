/*
 * Moves the document model's values to and from a stream, with the same function for both
 * directions, so the order of calls in each is the stored format. Containers go as a count and
 * then their elements: XferCount handles the count, and XferVector resizes the container when
 * reading and passes each element to a callback. The strings and lists of UIDs work on a copy and
 * replace the caller's value when reading.
 */
#include "document/xfer.h"

namespace host {

std::uint32_t XferCount(IKXStream* stream, std::size_t count, std::size_t minimumBytes) {
  auto value = std::uint32_t(count);
  stream->XferInt32(value);
  if (!stream->IsReading()) return value;
  // After a failed read the value cannot be relied on, so the container is made empty.
  if (stream->GetStreamState() != StreamState::kGood) return 0;
  // The remaining bytes are measured by seeking to the end; the position must be put back before
  // the elements are read.
  const std::int64_t here = stream->Seek(0, SeekMode::kFromCurrent);
  const std::int64_t end = stream->Seek(0, SeekMode::kFromEnd);
  stream->Seek(here, SeekMode::kFromStart);
  // Multiplied in 64 bits, so a large 32-bit count cannot wrap round to a small product. Ten
  // elements of 48 bytes need 480; with 479 left the count becomes 0.
  if (here >= 0 && end >= here && minimumBytes > 0 &&
      std::uint64_t(value) * minimumBytes > std::uint64_t(end - here))
    return 0;
  return value;
}

void XferUIDs(IKXStream* stream, std::vector<UID>& uids, UIDRole role) {
  XferVector(stream, uids, 4, [&](UID& uid) {
    if (role == UIDRole::kOwned)
      stream->XferObject(uid);
    else
      stream->XferReference(uid);
  });
}

void XferUIDList(IKXStream* stream, UIDList& list, UIDRole role) {
  std::vector<UID> uids = list.Values();
  XferUIDs(stream, uids, role);
  if (stream->IsReading()) list = UIDList(list.GetDataBase(), std::move(uids));
}

void XferString(IKXStream* stream, KXString& text) { text.ReadWrite(stream); }

void XferWideString(IKXStream* stream, WideString& text) {
  std::u16string units = text.Units();
  // Writing leaves the size as it is; reading sets it to the stored count of UTF-16 units, 2 bytes
  // each.
  units.resize(XferCount(stream, units.size(), 2));
  std::vector<std::uint8_t> bytes(units.size() * 2);
  if (stream->IsWriting()) {
    for (std::size_t i = 0; i < units.size(); ++i) {
      // The low byte goes first whatever the machine's own order: 0x20AC is stored as AC, 20.
      bytes[2 * i] = std::uint8_t(units[i] & 0xFF);
      bytes[2 * i + 1] = std::uint8_t(units[i] >> 8);
    }
  }
  if (!bytes.empty()) stream->XferByte(bytes.data(), bytes.size());
  if (stream->IsReading()) {
    for (std::size_t i = 0; i < units.size(); ++i)
      units[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    text = WideString(units);
  }
}

void XferDoubles(IKXStream* stream, std::vector<double>& values) {
  XferVector(stream, values, 8, [&](double& value) { stream->XferRealNumber(value); });
}

void XferPoint(IKXStream* stream, KXPoint& point) {
  stream->XferRealNumber(point.x);
  stream->XferRealNumber(point.y);
}

void XferRect(IKXStream* stream, KXRect& rect) {
  stream->XferRealNumber(rect.left);
  stream->XferRealNumber(rect.top);
  stream->XferRealNumber(rect.right);
  stream->XferRealNumber(rect.bottom);
}

void XferPaths(IKXStream* stream, std::vector<PathData>& paths) {
  XferVector(stream, paths, 6, [&](PathData& path) {
    stream->XferBool(path.closed);
    XferVector(stream, path.points, 48, [&](KXPathPoint& point) { point.ReadWrite(stream); });
  });
}

void XferColor(IKXStream* stream, RGBColor& color) {
  stream->XferRealNumber(color.red);
  stream->XferRealNumber(color.green);
  stream->XferRealNumber(color.blue);
}

void XferPaint(IKXStream* stream, Paint& paint) {
  XferEnum(stream, paint.kind);
  XferColor(stream, paint.color);
  // The geometry has a fixed length and no count in front, so changing its length changes the
  // stored format.
  for (double& value : paint.geometry) stream->XferRealNumber(value);
  // A stop is four real numbers of 8 bytes, its offset and three colour parts, hence 32.
  XferVector(stream, paint.stops, 32, [&](GradientStop& stop) {
    stream->XferRealNumber(stop.offset);
    XferColor(stream, stop.color);
  });
}

}  // namespace host
