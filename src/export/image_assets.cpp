/*
 * Writes images as JPEG, GIF or PNG assets and hands out an earlier asset again when the same
 * linked image comes back. WriteImageAsset searches images_ first, then tries to copy stored JPEG
 * bytes, and encodes the image only when both give nothing. Either way of writing ends in
 * AddImage, which files a record under the item's link for later searches. An item without a link
 * is never recorded, so it is written anew each time.
 */
#include <algorithm>
#include <array>
#include <cstring>

#include "base_asset_manager.h"
#include "drw/drw_interfaces.h"
#include "tessaryn/media.h"
#include "tessaryn/session.h"
#include "zov/zov_handle.h"

namespace lumapage {

namespace {

enum RasterFormat : std::uint32_t { kJPEG = 0, kGIF = 1, kPNG = 2, kChooseForEachImage = 3 };
constexpr std::uint32_t kIndexedFamily = 6;
constexpr std::size_t kCopyChunk = 1024;
// The encoder's quality step q runs the other way (quality 0 gives q = 4), and each step is a quality
// of the library's scale.
constexpr std::array<std::uint32_t, 5> kJPEGQualityOfStep{100, 80, 72, 60, 38};
constexpr std::uint32_t kDefaultJPEGStep = 2;

// Null for a value with no file type of its own, kChooseForEachImage among them; WriteImageAsset
// then fails before it opens a stream.
const char* Extension(std::uint32_t format) {
  switch (format) {
    case kJPEG: return "jpg";
    case kGIF: return "gif";
    case kPNG: return "png";
  }
  return nullptr;
}

zov::Object ImageColorSpace(ZOVObject image) {
  zov::Object space;
  zov::Check(zov::Procs<drw::ImageProcs>().GetColorSpace(image, space.Out()));
  return space;
}

bool SameColorSpace(ZOVObject a, ZOVObject b) {
  // Two absent spaces are equal and an absent one differs from a present one, so the library
  // compares only real spaces.
  if (!a || !b) return a == b;
  return zov::Procs<drw::ColorSpaceProcs>().ColorSpaceEqual(a, b);
}

std::uint32_t ChooseRasterFormat(ZOVObject image, ZOVObject space, std::uint32_t preferred) {
  const auto& colors = zov::Procs<drw::ColorSpaceProcs>();
  // Alpha overrides the preferred format: an image with alpha becomes PNG even when JPEG is asked
  // for, since JPEG cannot hold it.
  if (space && colors.HasAlpha(space)) return kPNG;
  if (preferred != kChooseForEachImage) return preferred;
  const auto& images = zov::Procs<drw::ImageProcs>();
  // This comes before the family test, so a 1-bit indexed image becomes GIF, not PNG.
  if (images.GetBitsPerPixel(image) == 1) return kGIF;
  if (space && colors.GetFamily(space) == kIndexedFamily) return kPNG;
  return images.IsSmoothImage(image) ? kJPEG : kPNG;
}

// The value under `key`, or none.
std::optional<DRWDictionaryValue> Lookup(ZOVObject dictionary, const char* key) {
  // Taking a null dictionary as one without the key lets IsPassThroughJPEG look into a nested
  // dictionary without testing it first.
  if (!dictionary) return std::nullopt;
  DRWDictionaryValue value;
  zov::Check(zov::Procs<drw::DictionaryProcs>().Get(dictionary, zov::String(key).get(), &value));
  if (value.kind == kDRWNone) return std::nullopt;
  return value;
}

// A placed JPEG keeps its bytes as stored when they are 8-bit and compressed by DCT alone.
bool IsPassThroughJPEG(ZOVObject image) {
  zov::Object params;
  zov::Check(zov::Procs<drw::ImageProcs>().GetExistingCompressionParams(image, params.Out()));
  auto imageDict = Lookup(params.get(), "ImageDict");
  if (!imageDict || imageDict->kind != kDRWObject) return false;
  auto* dict = static_cast<ZOVObject>(imageDict->pointer);
  // A missing entry is accepted; only a value that is there and is not the integer 8 rules the
  // copy out.
  if (auto bits = Lookup(dict, "BitsPerComponent");
      bits && !(bits->kind == kDRWInteger && bits->integer == 8))
    return false;
  auto filters = Lookup(dict, "Filter");
  if (!filters || filters->kind != kDRWObject) return false;
  auto* list = static_cast<ZOVObject>(filters->pointer);
  // With a second filter the stored bytes would not be a plain JPEG file, so exactly one is
  // allowed. The list is read through the dictionary calls, with its first element under the key
  // "0".
  if (zov::Procs<drw::DictionaryProcs>().Count(list) != 1) return false;
  auto first = Lookup(list, "0");
  return first && first->kind == kDRWObject &&
         zov::String::Share(static_cast<ZOVObject>(first->pointer)) == zov::String("DCTDecode");
}

// Writes what the encoder hands over into a host stream.
struct HostStreamSink {
  IKXStream* stream;
  // The library calls back through a plain function, so the sink travels as the client pointer.
  // The result is 0 when the whole block was taken and 1 after a short write.
  static std::int32_t Write(void* client, const void* data, std::size_t size) {
    auto* sink = static_cast<HostStreamSink*>(client);
    auto* bytes = static_cast<std::uint8_t*>(const_cast<void*>(data));
    return sink->stream->XferByte(bytes, size) == size ? 0 : 1;
  }
};

// Compares how two items use their image: both or neither must be placed images, placed ones must
// agree in rendering and in whether their channels list 1, and the linked files must be equal.
// Without link utilities the file comparison is skipped and counts as equal.
bool SameImageSource(const UIDRef& a, const UIDRef& b) {
  Ref<IPlacedImage> first = Query<IPlacedImage>(a);
  Ref<IPlacedImage> second = Query<IPlacedImage>(b);
  if (bool(first) != bool(second)) return false;
  if (first) {
    if (first->GetRenderingProperty() != second->GetRenderingProperty()) return false;
    auto listsOne = [](const Ref<IPlacedImage>& image) {
      auto channels = image->GetChannelProperty();
      // An image without the channel property counts as not listing the value.
      return channels && std::ranges::find(*channels, 1u) != channels->end();
    };
    if (listsOne(first) != listsOne(second)) return false;
  }
  Ref<ILinkUtils> links = UtilsBoss::QueryUtils<ILinkUtils>();
  return !links || links->GetLinkedFile(a) == links->GetLinkedFile(b);
}

}  // namespace

// What is remembered of a written image: its traits, its asset and the item that it came from. No
// pixels are kept, so a match rests on these traits and on the item, whose properties are queried
// again at each comparison.
struct BaseAssetManager::ImageRecord {
  UIDRef item;
  zov::Object callerColorSpace;
  AssetName asset;
  // The format really written, which a reuse reports whatever the settings would now choose.
  std::uint32_t rasterFormat;
  DRWIntRect bounds;
  std::size_t bufferSize;
  std::uint32_t bitsPerPixel;
  std::uint32_t byteWidth;
  zov::Object colorSpace;
  std::uint32_t encoding;

  // Plain numbers are compared first, so that the colour space calls and the item queries run only
  // for images that already agree in size and layout.
  bool Matches(ZOVObject image, const UIDRef& other, ZOVObject callerSpace) const {
    const auto& images = zov::Procs<drw::ImageProcs>();
    const DRWIntRect b = images.GetBounds(image);
    if (b.x0 != bounds.x0 || b.y0 != bounds.y0 || b.x1 != bounds.x1 || b.y1 != bounds.y1) return false;
    if (images.GetBufferSize(image) != bufferSize || images.GetBitsPerPixel(image) != bitsPerPixel ||
        images.GetByteWidth(image) != byteWidth || images.GetEncoding(image) != encoding)
      return false;
    if (!SameColorSpace(colorSpace.get(), ImageColorSpace(image).get())) return false;
    if (!SameColorSpace(callerColorSpace.get(), callerSpace)) return false;
    return SameImageSource(item, other);
  }
};

// The result belongs to images_. Records are held by shared pointer, so it stays valid when more
// are added under the same link.
const BaseAssetManager::ImageRecord* BaseAssetManager::FindImage(const UIDRef& link, ZOVObject image,
                                                                 const UIDRef& item,
                                                                 ZOVObject colorSpace) const {
  auto found = images_.find(link);
  if (found == images_.end()) return nullptr;
  for (const auto& record : found->second)
    if (record->Matches(image, item, colorSpace)) return record.get();
  return nullptr;
}

// Sets kWritten only when a record is added. Without a link, or with an equal record already
// there, the status stays as the caller set it, which in WriteImageAsset is kNotRecorded.
void BaseAssetManager::AddImage(const UIDRef& item, ZOVObject image, ZOVObject colorSpace,
                                const AssetName& asset, std::uint32_t rasterFormat, AssetStatus& status) {
  std::optional<UIDRef> link = GetItemLink(item);
  if (!link || FindImage(*link, image, item, colorSpace)) return;
  const auto& images = zov::Procs<drw::ImageProcs>();
  images_[*link].push_back(std::make_shared<ImageRecord>(
      ImageRecord{item, colorSpace ? zov::Object::Share(colorSpace) : zov::Object(), asset, rasterFormat,
                  images.GetBounds(image), images.GetBufferSize(image), images.GetBitsPerPixel(image),
                  images.GetByteWidth(image), ImageColorSpace(image), images.GetEncoding(image)}));
  status = AssetStatus::kWritten;
}

// Copies the stored JPEG bytes unchanged, without the loss of a second compression. False sends
// WriteImageAsset on to the encoder, which asks for a stream of its own and sets the asset name
// again.
bool BaseAssetManager::PassThroughJPEG(const KXString& name, ZOVObject image, AssetName& out) {
  if (!IsPassThroughJPEG(image)) return false;
  zov::Object stored;
  zov::Check(zov::Procs<drw::ImageProcs>().GetExistingCompressionStream(image, stored.Out()));
  zov::SharedBuffer bytes = zov::SharedBuffer::Share(stored.get());
  if (!bytes) return false;
  Ref<IKXStream> stream = NewAssetStream(name, "jpg", out, true);
  if (!stream) return false;
  // The last chunk may be shorter: 2500 bytes go out as 1024, 1024 and 452.
  for (std::size_t at = 0; at < bytes.size(); at += kCopyChunk) {
    const std::size_t count = std::min(kCopyChunk, bytes.size() - at);
    if (stream->XferByte(const_cast<std::uint8_t*>(bytes.data() + at), count) != count) return false;
  }
  stream->Close();
  // The state is read after Close, so that a failure while closing counts as well.
  return stream->GetStreamState() != StreamState::kFailed;
}

bool BaseAssetManager::WriteImageAsset(const KXString& base, ZOVObject image, AssetName& out,
                                       const UIDRef& item, ZOVObject colorSpace, std::uint32_t& rasterFormat,
                                       AssetStatus& status) {
  status = AssetStatus::kNotRecorded;
  if (!image || !zov::GetTable<drw::ImageProcs>()) return false;
  if (std::optional<UIDRef> link = GetItemLink(item))
    if (const ImageRecord* earlier = FindImage(*link, image, item, colorSpace)) {
      out = earlier->asset;
      rasterFormat = earlier->rasterFormat;
      status = AssetStatus::kWrittenEarlier;
      return true;
    }

  // The linked file's base name replaces the given one unless it is empty.
  KXString name = base;
  if (Ref<ILinkUtils> links = UtilsBoss::QueryUtils<ILinkUtils>())
    if (std::optional<TsFile> linked = links->GetLinkedFile(item);
        linked && !linked->GetBaseName(false).empty())
      name = linked->GetBaseName(false);

  // Tried before the settings are read, so a JPEG that qualifies is copied even when they ask for
  // another format.
  if (PassThroughJPEG(name, image, out)) {
    rasterFormat = kJPEG;
    AddImage(item, image, colorSpace, out, rasterFormat, status);
    return true;
  }

  zov::Object space = ImageColorSpace(image);
  rasterFormat = ChooseRasterFormat(image, space.get(), Settings().rasterFormat);
  const char* extension = Extension(rasterFormat);
  if (!extension) return false;
  Ref<IKXStream> stream = NewAssetStream(name, extension, out, true);
  if (!stream) return false;

  // Stays 0 for GIF and PNG; only JPEG sets it.
  std::uint32_t quality = 0;
  std::uint32_t format = kDRWPNG;
  if (rasterFormat == kJPEG) {
    // Setting 4 gives step 0 and library quality 100, setting 1 gives step 3 and 60. A setting
    // above 4 would index outside the table, so it takes the default step, quality 72.
    const std::uint32_t step = Settings().jpegQuality <= 4 ? 4 - Settings().jpegQuality : kDefaultJPEGStep;
    quality = kJPEGQualityOfStep[step];
    format = kDRWJPEG;
  } else if (rasterFormat == kGIF) {
    format = kDRWGIF;
  }
  // The encoder's stream holds the sink's address, so the sink is declared before it and outlives
  // it.
  HostStreamSink sink{stream.get()};
  const ZOVStreamCallbacks callbacks{&sink, &HostStreamSink::Write, nullptr};
  zov::Object encoded = zov::Object::Adopt(zov::Procs<zov::StreamProcs>().NewStream(&callbacks));
  // The error is kept in a variable rather than raised, so that the stream is closed before the
  // result is judged.
  zov::CZOVError failure(zov::Procs<drw::ImageProcs>().Encode(image, format, quality, encoded.get()));
  stream->Close();
  if (failure || stream->GetStreamState() == StreamState::kFailed) return false;
  AddImage(item, image, colorSpace, out, rasterFormat, status);
  return true;
}

}  // namespace lumapage
