/*
 * Creates pixel images, converts them to and from PNG, JPEG and GIF, and exposes them through the
 * functions registered at the bottom. New images get their pixel store from NewImage, which
 * enforces the size and format rules, so the decoders write into rows that are already allocated
 * and zeroed. Encoders go the other way: they read through ReadRGBA, which hides the stored
 * channel order, grey and the decode pair, and then compress. Inside a pixel alpha comes first,
 * and rows are packed without padding. JPEG input also keeps its compressed bytes in original,
 * which the two GetExistingCompression functions report on.
 */
#include <gif_lib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <map>

// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

#include "drw/drw_interfaces.h"
#include "graphics.h"
#include "modules.h"

namespace drwlib {

// y counts rows from the top of the image, not in bounds coordinates: row 0 is the one at
// bounds.y0. Nothing is range-checked here, so callers must keep y within 0 to Height() - 1.
std::uint8_t* Image::Row(std::int32_t y) { return pixels->bytes.data() + std::size_t(y) * byteWidth; }
const std::uint8_t* Image::Row(std::int32_t y) const {
  return pixels->bytes.data() + std::size_t(y) * byteWidth;
}

// Handles the four layouts that NewImage admits: grey, alpha and grey, RGB, and alpha and RGB, one
// byte per component. Stepping p past the alpha byte lets the colour code below use the same
// offsets with and without alpha.
void Image::ReadRGBA(std::int32_t x, std::int32_t y, std::uint8_t rgba[4]) const {
  const std::uint8_t* p = Row(y) + std::size_t(x) * (bitsPerPixel / 8);
  std::uint8_t alpha = 255;
  if (HasAlpha()) alpha = *p++;
  // Maps 0..255 linearly onto decode0..decode1, then clamps so that a pair outside 0..1 cannot
  // wrap the byte. With the inverting pair 1, 0 a stored 64 gives 1 - 0.251 = 0.749, which reads
  // as 191. Alpha does not pass through this.
  auto decode = [&](std::uint8_t v) -> std::uint8_t {
    if (!hasDecode) return v;
    float value = decode0 + (v / 255.0f) * (decode1 - decode0);
    return std::uint8_t(std::lround(std::clamp(value, 0.0f, 1.0f) * 255));
  };
  if (space && space->family == kDRWGray) {
    rgba[0] = rgba[1] = rgba[2] = decode(p[0]);
  } else {
    rgba[0] = decode(p[0]);
    rgba[1] = decode(p[1]);
    rgba[2] = decode(p[2]);
  }
  rgba[3] = alpha;
}

// The mirror of ReadRGBA's layout, except that values are stored as given, without regard to the
// decode pair. For an image without alpha rgba[3] is dropped.
void Image::WriteRGBA(std::int32_t x, std::int32_t y, const std::uint8_t rgba[4]) {
  std::uint8_t* p = Row(y) + std::size_t(x) * (bitsPerPixel / 8);
  if (HasAlpha()) *p++ = rgba[3];
  if (space && space->family == kDRWGray) {
    // Luma weights in thousandths; they add up to 1000, so white stays 255. Pure red gives 255 *
    // 299 / 1000 = 76.
    p[0] = std::uint8_t((rgba[0] * 299 + rgba[1] * 587 + rgba[2] * 114) / 1000);
  } else {
    p[0] = rgba[0];
    p[1] = rgba[1];
    p[2] = rgba[2];
  }
}

// Checks everything before allocating and sets out only on success. A zero width or height is
// accepted and gives an empty pixel buffer, so code that cannot handle that, such as the JPEG and
// GIF encoders, has to test for it.
ZOVError NewImage(const DRWIntRect& bounds, std::uint32_t bitsPerPixel, Ref<ColorSpace> space,
                  Ref<Image>& out) {
  if (!space) return BadArgument("an image needs a colour space");
  // The subtraction is done in 64 bits because the difference of two extreme 32-bit coordinates
  // would overflow.
  std::int64_t width = std::int64_t(bounds.x1) - bounds.x0, height = std::int64_t(bounds.y1) - bounds.y0;
  if (width < 0 || height < 0) return BadArgument("image bounds are reversed");
  if (width > kMaxImageSide || height > kMaxImageSide)
    return MakeError(zov::ErrorID::kLimitExceeded, "image size refused: a side is longer than 32768 pixels");
  // The depth is redundant with the colour space and must agree with it: 8 for grey, 16 for grey
  // with alpha, 24 for RGB, 32 for RGB with alpha. ReadRGBA and WriteRGBA rely on this when they
  // step through a pixel.
  if (bitsPerPixel != 8 * space->Components())
    return BadArgument("bits per pixel must be 8 for each component of the colour space");
  std::size_t byteWidth = std::size_t(width) * (bitsPerPixel / 8);
  // The side limit alone would still admit 32768 x 32768 RGB, which is 3 GiB. 16384 x 16384 at 32
  // bits is exactly 1 GiB and passes.
  if (byteWidth * std::size_t(height) > kMaxImageBytes)
    return MakeError(zov::ErrorID::kLimitExceeded, "image size refused: more than 1 GiB of pixels");
  return Guard([&] {
    auto image = Make<Image>();
    image->bounds = bounds;
    image->bitsPerPixel = bitsPerPixel;
    image->byteWidth = std::uint32_t(byteWidth);
    image->space = std::move(space);
    image->pixels = Make<SharedBuffer>();
    // The zero fill matters: in an image with alpha it means fully transparent, and DecodeGIF
    // leaves pixels untouched to get that.
    image->pixels->bytes.assign(byteWidth * std::size_t(height), 0);
    out = image;
    return ZOVError{};
  });
}

namespace {

Ref<SharedBuffer> BufferOf(const void* data, std::size_t size) {
  auto buffer = Make<SharedBuffer>();
  auto* bytes = static_cast<const std::uint8_t*>(data);
  buffer->bytes.assign(bytes, bytes + size);
  return buffer;
}

// Uses libpng's simplified API, which converts palette, grey and 16-bit files to the 8-bit format
// requested below, so a grey PNG arrives as RGB.
ZOVError DecodePNG(const std::uint8_t* data, std::size_t size, Ref<Image>& out) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&png, data, size))
    return MakeError(zov::ErrorID::kIO, "a damaged PNG");
  bool alpha = png.format & PNG_FORMAT_FLAG_ALPHA;
  // The ARGB order matches the alpha-first storage, so libpng can write straight into the image's
  // rows without a reordering pass.
  png.format = alpha ? PNG_FORMAT_ARGB : PNG_FORMAT_RGB;
  if (ZOVError error = NewImage({0, 0, std::int32_t(png.width), std::int32_t(png.height)}, alpha ? 32 : 24,
                                DeviceRGB(alpha), out)) {
    // The read state opened by png_image_begin_read_from_memory is still held here, and leaving
    // without this call would leak it.
    png_image_free(&png);
    return error;
  }
  if (!png_image_finish_read(&png, nullptr, out->pixels->bytes.data(), out->byteWidth, nullptr)) {
    png_image_free(&png);
    return MakeError(zov::ErrorID::kIO, "a damaged PNG");
  }
  out->encoding = kDRWPNGEncoding;
  return nullptr;
}

// Carries the jump target along with libjpeg's error manager, so that the error callback can find
// it from the codec object alone.
struct JPEGFailure {
  // Must stay the first member: libjpeg only knows a pointer to the manager, and JPEGExit casts
  // that pointer back to the whole struct.
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

// libjpeg requires that error_exit does not return to it, so control goes to the setjmp of the
// function that started the codec.
void JPEGExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JPEGFailure*>(info->err)->jump, 1); }

ZOVError DecodeJPEG(const std::uint8_t* data, std::size_t size, Ref<Image>& out) {
  jpeg_decompress_struct info{};
  JPEGFailure failure{};
  info.err = jpeg_std_error(&failure.manager);
  // jpeg_std_error installs a handler that ends the process, so the replacement has to be in place
  // before the first call that can fail, which includes jpeg_create_decompress.
  failure.manager.error_exit = JPEGExit;
  if (setjmp(failure.jump)) {
    jpeg_destroy_decompress(&info);
    out = nullptr;
    return MakeError(zov::ErrorID::kIO, "a damaged JPEG");
  }
  jpeg_create_decompress(&info);
  // libjpeg meets the end of a memory source with a warning and a made-up end marker, not an
  // error. A file cut off within its picture data can therefore still decode, with filler in the
  // part that is lost.
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  // The colour space is known only after jpeg_read_header, and the output choice must be made
  // before jpeg_start_decompress. Grey files stay at one byte per pixel; for the others RGB output
  // is requested.
  bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
  info.out_color_space = gray ? JCS_GRAYSCALE : JCS_RGB;
  auto space = Make<ColorSpace>();
  space->family = gray ? kDRWGray : kDRWRGB;
  if (info.image_width > std::uint32_t(kMaxImageSide) || info.image_height > std::uint32_t(kMaxImageSide)) {
    jpeg_destroy_decompress(&info);
    return MakeError(zov::ErrorID::kLimitExceeded, "image size refused: a side is longer than 32768 pixels");
  }
  if (ZOVError error = NewImage({0, 0, std::int32_t(info.image_width), std::int32_t(info.image_height)},
                                gray ? 8 : 24, space, out)) {
    jpeg_destroy_decompress(&info);
    return error;
  }
  jpeg_start_decompress(&info);
  // jpeg_read_scanlines advances output_scanline itself, which is what ends the loop. Each row is
  // written in place, since one decoded row is exactly byteWidth bytes.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out->Row(std::int32_t(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out->encoding = kDRWJPEGEncoding;
  // A copy, because data belongs to the caller. It is the complete JPEG file, not just its
  // entropy-coded part.
  out->original = BufferOf(data, size);
  return nullptr;
}

// The read position for ReadGIF, which keeps at <= size so that size - at cannot wrap around.
struct MemoryReader {
  const std::uint8_t* data;
  std::size_t size, at;
};

// At the end of the data it hands over what is left, possibly 0 bytes; giflib takes a count lower
// than requested as a read failure.
int ReadGIF(GifFileType* gif, GifByteType* bytes, int count) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  std::size_t n = std::min<std::size_t>(std::size_t(std::max(count, 0)), reader->size - reader->at);
  std::memcpy(bytes, reader->data + reader->at, n);
  reader->at += n;
  return int(n);
}

// Produces the first frame only, placed on a canvas of the logical screen's size. The result is
// always RGB with alpha, because a frame may leave parts of the screen uncovered.
ZOVError DecodeGIF(const std::uint8_t* data, std::size_t size, Ref<Image>& out) {
  MemoryReader reader{data, size, 0};
  int status = 0;
  GifFileType* gif = DGifOpen(&reader, ReadGIF, &status);
  if (!gif) return MakeError(zov::ErrorID::kIO, "a damaged GIF");
  // Closes the GIF on every way out of the function, including the early error returns below.
  struct Closer {
    GifFileType* gif;
    ~Closer() { DGifCloseFile(gif, nullptr); }
  } closer{gif};
  // DGifOpen has already read the screen size, so an oversized canvas is refused before DGifSlurp
  // reads the frames.
  if (gif->SWidth > kMaxImageSide || gif->SHeight > kMaxImageSide)
    return MakeError(zov::ErrorID::kLimitExceeded, "image size refused: a side is longer than 32768 pixels");
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) return MakeError(zov::ErrorID::kIO, "a damaged GIF");
  const SavedImage& frame = gif->SavedImages[0];
  // A frame's own colour table takes precedence over the global one.
  const ColorMapObject* map = frame.ImageDesc.ColorMap ? frame.ImageDesc.ColorMap : gif->SColorMap;
  if (!map) return MakeError(zov::ErrorID::kIO, "GIF without colours");
  GraphicsControlBlock control{};
  // Starts with a value that no pixel index equals, so a frame without a graphics control block
  // has no transparent colour.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif, 0, &control);
  if (ZOVError error = NewImage({0, 0, gif->SWidth, gif->SHeight}, 32, DeviceRGB(true), out)) return error;
  const GifImageDesc& desc = frame.ImageDesc;
  for (int y = 0; y < desc.Height; ++y)
    for (int x = 0; x < desc.Width; ++x) {
      int px = desc.Left + x, py = desc.Top + y;
      // A frame may stick out of the screen. With a screen 10 wide, Left 8 and Width 5, columns 0
      // and 1 land on 8 and 9 and the other three are skipped.
      if (px < 0 || py < 0 || px >= gif->SWidth || py >= gif->SHeight) continue;
      int index = frame.RasterBits[std::size_t(y) * desc.Width + x];
      // Skipped pixels keep the zero fill and so stay transparent. This covers the transparent
      // index and indices beyond the colour table, which would otherwise read past its end.
      if (index == control.TransparentColor || index >= map->ColorCount) continue;
      const GifColorType& c = map->Colors[index];
      std::uint8_t rgba[4] = {c.Red, c.Green, c.Blue, 255};
      out->WriteRGBA(px, py, rgba);
    }
  out->encoding = kDRWGIFEncoding;
  return nullptr;
}

// Image rows as RGBA or RGB bytes for the encoders.
std::vector<std::uint8_t> Interleaved(const Image& image, bool alpha) {
  std::vector<std::uint8_t> out;
  out.reserve(std::size_t(image.Width()) * image.Height() * (alpha ? 4 : 3));
  std::uint8_t rgba[4];
  for (std::int32_t y = 0; y < image.Height(); ++y)
    for (std::int32_t x = 0; x < image.Width(); ++x) {
      image.ReadRGBA(x, y, rgba);
      out.insert(out.end(), rgba, rgba + (alpha ? 4 : 3));
    }
  return out;
}

ZOVError EncodePNG(const Image& image, Stream& stream) {
  bool alpha = image.HasAlpha();
  std::vector<std::uint8_t> rows = Interleaved(image, alpha);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = std::uint32_t(image.Width());
  png.height = std::uint32_t(image.Height());
  png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the encoded size; the second one fills the buffer. The
  // row stride of 0 tells libpng that the rows are packed, as Interleaved leaves them.
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, rows.data(), 0, nullptr))
    return MakeError(zov::ErrorID::kIO, "PNG encoding failed");
  std::vector<std::uint8_t> bytes(size);
  if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, rows.data(), 0, nullptr))
    return MakeError(zov::ErrorID::kIO, "PNG encoding failed");
  // Writes size bytes, the count that the second call reported back, not the length of the vector.
  return stream.Write(bytes.data(), size) ? nullptr
                                          : MakeError(zov::ErrorID::kIO, "the stream refused the bytes");
}

}  // namespace

// Unlike the other codecs this one has external linkage and returns the bytes in a vector instead
// of writing to a stream; image::Encode does the writing. The output is always three-component,
// even for a grey image, and alpha is lost: a transparent pixel shows its stored colour.
ZOVError EncodeJPEG(const Image& image, std::uint32_t quality, std::vector<std::uint8_t>& bytes) {
  if (image.Width() == 0 || image.Height() == 0) return BadArgument("an empty image has no JPEG form");
  std::vector<std::uint8_t> rows = Interleaved(image, false);
  jpeg_compress_struct info{};
  JPEGFailure failure{};
  info.err = jpeg_std_error(&failure.manager);
  failure.manager.error_exit = JPEGExit;
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  if (setjmp(failure.jump)) {
    jpeg_destroy_compress(&info);
    std::free(memory);
    return MakeError(zov::ErrorID::kIO, "JPEG encoding failed");
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = JDIMENSION(image.Width());
  info.image_height = JDIMENSION(image.Height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Depends on in_color_space being set already, and resets the quantisation tables, so the
  // quality has to be set after it.
  jpeg_set_defaults(&info);
  // Clamped while still unsigned, so a huge value becomes 100 instead of a negative int; 0 becomes
  // 1.
  jpeg_set_quality(&info, int(std::clamp<std::uint32_t>(quality, 1, 100)), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = rows.data() + std::size_t(info.next_scanline) * 3 * image.Width();
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // jpeg_mem_dest allocated memory with malloc and leaves it to the caller, hence the copy
  // followed by std::free. memory and size are final only after jpeg_finish_compress.
  bytes.assign(memory, memory + size);
  std::free(memory);
  return nullptr;
}

namespace {

// Appends to the vector behind UserData. giflib treats any result other than count as a write
// error.
int WriteGIF(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  return count;
}

// Works in three passes: collect the colours, turn each pixel into a palette index, then let
// giflib compress the indices. The file is gathered in memory first, so the stream receives
// nothing if the encoding fails.
ZOVError EncodeGIF(const Image& image, Stream& stream) {
  std::int32_t width = image.Width(), height = image.Height();
  if (width == 0 || height == 0 || width > 65535 || height > 65535) return BadArgument("no GIF of this size");
  // Exact colours when there are few, else a 6 x 7 x 6 cube; index 255 is transparent.
  std::map<std::uint32_t, int> exact;
  std::uint8_t rgba[4];
  bool fits = true, transparent = false;
  for (std::int32_t y = 0; y < height && fits; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      image.ReadRGBA(x, y, rgba);
      // GIF has no partial transparency, so alpha is cut at the middle: 127 counts as transparent
      // and 128 as opaque.
      if (rgba[3] < 128) {
        transparent = true;
        continue;
      }
      std::uint32_t key = (rgba[0] << 16) | (rgba[1] << 8) | rgba[2];
      if (!exact.count(key)) {
        // Indices 0 to 254 are free for colours, as 255 is reserved. The 256th distinct colour
        // finds 255 entries and switches to the cube; the break leaves only the inner loop, and
        // the outer one stops on fits.
        if (exact.size() == 255) {
          fits = false;
          break;
        }
        int index = int(exact.size());
        exact.emplace(key, index);
      }
    }
  std::vector<GifColorType> colors(256, GifColorType{0, 0, 0});
  if (fits) {
    for (auto [key, index] : exact)
      colors[std::size_t(index)] = {GifByteType(key >> 16), GifByteType(key >> 8), GifByteType(key)};
  } else {
    // Red and blue have 6 levels 51 apart; green has 7, at 0, 42, 85, 127, 170, 212 and 255. The
    // highest index is 5 * 42 + 6 * 6 + 5 = 251, so the cube never touches 255.
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 7; ++g)
        for (int b = 0; b < 6; ++b)
          colors[std::size_t(r) * 42 + std::size_t(g) * 6 + std::size_t(b)] = {
              GifByteType(r * 51), GifByteType(g * 255 / 6), GifByteType(b * 51)};
  }
  std::vector<GifByteType> indices(std::size_t(width) * height);
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x) {
      image.ReadRGBA(x, y, rgba);
      int index = 255;
      // The threshold must match the one in the counting pass, or exact[...] would insert an
      // unseen colour as index 0. In the cube each channel goes to its nearest level: (200, 100,
      // 30) gives levels 4, 2 and 1, so index 4 * 42 + 2 * 6 + 1 = 181, which is the colour (204,
      // 85, 51).
      if (rgba[3] >= 128) {
        if (fits)
          index = exact[(rgba[0] << 16) | (rgba[1] << 8) | rgba[2]];
        else
          index =
              ((rgba[0] * 5 + 127) / 255) * 42 + ((rgba[1] * 6 + 127) / 255) * 6 + (rgba[2] * 5 + 127) / 255;
      }
      indices[std::size_t(y) * width + x] = GifByteType(index);
    }
  std::vector<std::uint8_t> bytes;
  int status = 0;
  GifFileType* gif = EGifOpen(&bytes, WriteGIF, &status);
  if (!gif) return MakeError(zov::ErrorID::kIO, "GIF encoding failed");
  ColorMapObject* map = GifMakeMapObject(256, colors.data());
  bool done = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK;
  // A graphics control extension applies to the image that follows it, so it has to be written
  // before the image descriptor.
  if (done && transparent) {
    GraphicsControlBlock control{};
    control.TransparentColor = 255;
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    done = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension) == GIF_OK;
  }
  done = done && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
  for (std::int32_t y = 0; done && y < height; ++y)
    done = EGifPutLine(gif, indices.data() + std::size_t(y) * width, width) == GIF_OK;
  // The close comes first in the expression so that it runs after a failure too: it releases gif,
  // and on success it writes the trailer, whose failure also counts.
  done = EGifCloseFile(gif, &status) == GIF_OK && done;
  // giflib made its own copy of the colour map for the screen descriptor, so this one is still
  // ours to free.
  GifFreeMapObject(map);
  if (!done) return MakeError(zov::ErrorID::kIO, "GIF encoding failed");
  return stream.Write(bytes.data(), bytes.size())
             ? nullptr
             : MakeError(zov::ErrorID::kIO, "the stream refused the bytes");
}

namespace image {

ZOVError NewAlloc(const DRWIntRect* bounds, std::uint32_t bitsPerPixel, ZOVObject colorSpace,
                  ZOVObject* out) {
  ColorSpace* space = As<ColorSpace>(colorSpace);
  if (!space) return WrongObject("colour space");
  if (!bounds || !out) return BadArgument("NewAlloc needs bounds and a result");
  Ref<Image> held;
  if (ZOVError error = NewImage(*bounds, bitsPerPixel, Ref<ColorSpace>::Share(space), held)) return error;
  return Out(held, out);
}

// Copies the pixels into storage of its own, so later changes to the record's buffer do not reach
// the image. Without a buffer the image stays zeroed.
ZOVError NewFromRecord(const DRWImageRecord* record, ZOVObject* out) {
  if (!record || !out) return BadArgument("NewFromRecord needs a record");
  ColorSpace* space = As<ColorSpace>(record->colorSpace);
  if (!space) return WrongObject("colour space");
  Ref<Image> held;
  if (ZOVError error = NewImage(record->bounds, record->bitsPerPixel, Ref<ColorSpace>::Share(space), held))
    return error;
  if (record->pixels) {
    auto* buffer = As<SharedBuffer>(record->pixels);
    if (!buffer) return WrongObject("shared buffer");
    // A byteWidth of 0 means packed rows. A larger one describes padding, which the row copy
    // drops: for 10 RGB pixels held in 32-byte rows, 30 bytes are copied and 2 skipped. The buffer
    // must cover the padding of the last row too.
    std::uint32_t byteWidth = record->byteWidth ? record->byteWidth : held->byteWidth;
    if (byteWidth < held->byteWidth || buffer->bytes.size() < std::size_t(byteWidth) * held->Height())
      return BadArgument("the pixel buffer is shorter than the image");
    for (std::int32_t y = 0; y < held->Height(); ++y)
      std::memcpy(held->Row(y), buffer->bytes.data() + std::size_t(y) * byteWidth, held->byteWidth);
  }
  held->hasDecode = record->hasDecode;
  held->decode0 = record->decode0;
  held->decode1 = record->decode1;
  held->smooth = record->smooth;
  return Out(held, out);
}

// The record gets plain pointers to the image's own colour space and pixel buffer, and no
// reference is added here, so they are borrowed from the image. The values are listed by position
// and must follow the field order of DRWImageRecord.
ZOVError GetRecord(ZOVObject object, DRWImageRecord* record) {
  Image* held = As<Image>(object);
  if (!held) return WrongObject("image");
  if (!record) return BadArgument("no record to fill");
  *record = {held->bounds,    held->bitsPerPixel, held->byteWidth, held->space.get(), held->pixels.get(),
             held->hasDecode, held->decode0,      held->decode1,   held->smooth};
  return nullptr;
}

// This getter and the plain-value ones below report a wrong object as zero or an empty value, not
// as an error, so a caller cannot tell it from an empty image.
DRWIntRect GetBounds(ZOVObject object) {
  Image* held = As<Image>(object);
  return held ? held->bounds : DRWIntRect{};
}
std::size_t GetBufferSize(ZOVObject object) {
  Image* held = As<Image>(object);
  return held ? held->pixels->bytes.size() : 0;
}
std::uint32_t GetBitsPerPixel(ZOVObject object) {
  Image* held = As<Image>(object);
  return held ? held->bitsPerPixel : 0;
}
std::uint32_t GetByteWidth(ZOVObject object) {
  Image* held = As<Image>(object);
  return held ? held->byteWidth : 0;
}
ZOVError GetColorSpace(ZOVObject object, ZOVObject* out) {
  Image* held = As<Image>(object);
  if (!held) return WrongObject("image");
  if (!out) return BadArgument("no result");
  return Out(held->space, out);
}
std::uint32_t GetEncoding(ZOVObject object) {
  Image* held = As<Image>(object);
  return held ? held->encoding : kDRWRawEncoding;
}
bool IsSmoothImage(ZOVObject object) {
  Image* held = As<Image>(object);
  return held && held->smooth;
}
// False means that no decode pair is set or that the object is not an image; the outputs are then
// left untouched. Either pointer may be null.
bool GetDecode(ZOVObject object, float* decode0, float* decode1) {
  Image* held = As<Image>(object);
  if (!held || !held->hasDecode) return false;
  if (decode0) *decode0 = held->decode0;
  if (decode1) *decode1 = held->decode1;
  return true;
}
// Points into the live pixel store, so writing through it changes the image. Rows are GetByteWidth
// bytes apart, with alpha first in each pixel.
std::uint8_t* GetPixels(ZOVObject object) {
  Image* held = As<Image>(object);
  return held ? held->pixels->bytes.data() : nullptr;
}

// These two adapt AddRef and Release to the void* callbacks that a dictionary value carries.
void RetainObject(void* object) { AddRef(static_cast<ZOVObject>(object)); }
void ReleaseObject(void* object) { Release(static_cast<ZOVObject>(object)); }

// Succeeds with a null result when the image has no original bytes, so callers must test the
// result as well as the error. DecodeJPEG fills original; the PNG and GIF decoders leave it empty.
ZOVError GetExistingCompressionParams(ZOVObject object, ZOVObject* out) {
  Image* held = As<Image>(object);
  if (!held) return WrongObject("image");
  if (!out) return BadArgument("no result");
  *out = nullptr;
  if (!held->original) return nullptr;
  return Guard([&] {
    // {"ImageDict": {"BitsPerComponent": 8, "Filter": ["DCTDecode"]}}
    auto imageDict = Make<Dictionary>();
    DRWDictionaryValue bits{kDRWInteger, 8};
    imageDict->Set(Intern("BitsPerComponent").get(), &bits);
    // The Filter array is represented by a dictionary whose keys are the positions as text, here
    // just "0".
    auto filters = Make<Dictionary>();
    Ref<Atom> dct = Intern("DCTDecode");
    // The callbacks go along with the object because the local Refs end with this lambda; the
    // nested objects outlive it only through references taken by the dictionaries.
    DRWDictionaryValue filter{kDRWObject, 0, dct.get(), RetainObject, ReleaseObject};
    filters->Set(Intern("0").get(), &filter);
    DRWDictionaryValue array{kDRWObject, 0, filters.get(), RetainObject, ReleaseObject};
    imageDict->Set(Intern("Filter").get(), &array);
    auto top = Make<Dictionary>();
    DRWDictionaryValue nested{kDRWObject, 0, imageDict.get(), RetainObject, ReleaseObject};
    top->Set(Intern("ImageDict").get(), &nested);
    return Out(top, out);
  });
}

ZOVError GetExistingCompressionStream(ZOVObject object, ZOVObject* out) {
  Image* held = As<Image>(object);
  if (!held) return WrongObject("image");
  if (!out) return BadArgument("no result");
  return Out(held->original, out);
}

// Picks the decoder by the leading bytes, without any hint from the caller. "GIF8" covers both
// GIF87a and GIF89a. An image left half filled by a failed decoder stays in held and is never
// handed out.
ZOVError Decode(const void* data, std::size_t size, ZOVObject* out) {
  if (!data || !out) return BadArgument("Decode needs bytes and a result");
  auto* bytes = static_cast<const std::uint8_t*>(data);
  Ref<Image> held;
  ZOVError error = nullptr;
  if (size >= 8 && std::memcmp(bytes, "\x89PNG", 4) == 0)
    error = DecodePNG(bytes, size, held);
  else if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8)
    error = DecodeJPEG(bytes, size, held);
  else if (size >= 6 && std::memcmp(bytes, "GIF8", 4) == 0)
    error = DecodeGIF(bytes, size, held);
  else
    return MakeError(zov::ErrorID::kUnsupported, "not a picture that can be read (PNG, JPEG or GIF)");
  if (error) return error;
  return Out(held, out);
}

// quality matters for JPEG only; the other formats ignore it.
ZOVError Encode(ZOVObject object, std::uint32_t format, std::uint32_t quality, ZOVObject stream) {
  Image* held = As<Image>(object);
  Stream* target = As<Stream>(stream);
  if (!held) return WrongObject("image");
  if (!target) return WrongObject("stream");
  return Guard([&]() -> ZOVError {
    switch (format) {
      case kDRWPNG: return EncodePNG(*held, *target);
      case kDRWGIF: return EncodeGIF(*held, *target);
      case kDRWJPEG: {
        std::vector<std::uint8_t> bytes;
        if (ZOVError error = EncodeJPEG(*held, quality, bytes)) return error;
        return target->Write(bytes.data(), bytes.size())
                   ? nullptr
                   : MakeError(zov::ErrorID::kIO, "the stream refused the bytes");
      }
      default: return BadArgument("unknown image format");
    }
  });
}

}  // namespace image
}  // namespace

// The functions of namespace image sit inside an unnamed namespace and cannot be linked to by name
// from elsewhere, so they are made available through this registration.
void RegisterImageProcs() {
#define DRWLIB_NS image
  DRWLIB_REGISTER_LIST(DRW_IMAGE_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
