/*
 * Exercises image allocation and the PNG, GIF and JPEG codecs through the procedure tables. The
 * codec tests fill an image, send it through Encode into a memory stream and through Decode back
 * into an image, then compare what Pixels reads through a raster port. Failures inside the helpers
 * become exceptions by way of zov::Check, while the tests that expect a failure catch the returned
 * error in a CZOVError and inspect it.
 */
#include "drw_test_support.h"

namespace drwtest {
namespace {

using ImageTest = BoundTest;

// The stream owns the memory that data points to, so the bytes are copied into the vector before
// the stream is released on return.
std::vector<std::uint8_t> Encode(const zov::Object& image, std::uint32_t format) {
  zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
  zov::Check(P<drw::ImageProcs>().Encode(image.get(), format, 90, stream.get()));
  std::size_t size = 0;
  const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
  return {data, data + size};
}

zov::Object Decode(const std::vector<std::uint8_t>& bytes) {
  zov::Object image;
  zov::Check(P<drw::ImageProcs>().Decode(bytes.data(), bytes.size(), image.Out()));
  return image;
}

// RGBA of every pixel.
std::vector<std::uint8_t> Pixels(const zov::Object& image) {
  zov::Object port;
  zov::Check(P<drw::RasterPortProcs>().NewImagePort(image.get(), port.Out()));
  Raster raster{image, port};
  return raster.Pixels();
}

TEST_F(ImageTest, AbsurdSizesAreRefused) {
  zov::Object space = RGBSpace(true), image;
  // At 4 bytes a pixel, 30000 by 30000 needs 3,600,000,000 bytes, more than a signed 32-bit size
  // can hold. The same image object serves all the attempts, so a refusal must leave it empty.
  for (DRWIntRect bounds :
       {DRWIntRect{0, 0, 100000, 10}, DRWIntRect{0, 0, 30000, 30000}, DRWIntRect{0, 0, -5, 5}}) {
    zov::CZOVError error(P<drw::ImageProcs>().NewAlloc(&bounds, 32, space.get(), image.Out()));
    EXPECT_TRUE(error) << bounds.x1;
    EXPECT_FALSE(image);
  }
  DRWIntRect fine{0, 0, 10, 10};
  zov::CZOVError wrongDepth(P<drw::ImageProcs>().NewAlloc(&fine, 24, space.get(), image.Out()));
  EXPECT_TRUE(wrongDepth);
}

TEST_F(ImageTest, CodecsRoundTrip) {
  zov::Object image = NewImage(16, 8, true);
  std::uint8_t* p = P<drw::ImageProcs>().GetPixels(image.get());
  for (std::size_t i = 0; i < std::size_t{16} * 8; ++i) {
    // Alpha is either 0 or 255 and the 128 pixels need at most 128 colours, so GIF, with its
    // palette of 256 and one transparent entry, can return them exactly.
    p[i * 4] = i % 3 ? 255 : 0;  // alpha first
    p[i * 4 + 1] = std::uint8_t(i * 2);
    p[i * 4 + 2] = std::uint8_t(255 - i);
    p[i * 4 + 3] = std::uint8_t((i * 37) & 0xF0);
  }
  std::vector<std::uint8_t> original = Pixels(image);
  struct Case {
    std::uint32_t format;
    std::uint32_t encoding;
    int tolerance;
    bool keepsAlpha;
  };
  for (Case c : {Case{kDRWPNG, kDRWPNGEncoding, 0, true}, Case{kDRWGIF, kDRWGIFEncoding, 0, true},
                 Case{kDRWJPEG, kDRWJPEGEncoding, 40, false}}) {
    zov::Object back = Decode(Encode(image, c.format));
    EXPECT_EQ(P<drw::ImageProcs>().GetEncoding(back.get()), c.encoding);
    std::vector<std::uint8_t> pixels = Pixels(back);
    ASSERT_EQ(pixels.size(), original.size());
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
      // The colour under a fully transparent pixel may change in a codec, so colour is compared
      // just where the original shows.
      bool visible = original[i + 3] != 0;
      if (!c.keepsAlpha) {
        // JPEG has no alpha channel, so the decoded image must be opaque, even where the original
        // was clear.
        EXPECT_EQ(pixels[i + 3], 255);
        continue;
      }
      EXPECT_EQ(pixels[i + 3], original[i + 3]) << c.format;
      if (visible) {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(pixels[i + k], original[i + k], c.tolerance) << c.format;
      }
    }
  }
  const std::uint8_t garbage[] = {'n', 'o', 'p', 'e', 0, 0, 0, 0};
  zov::Object none;
  zov::CZOVError error(P<drw::ImageProcs>().Decode(garbage, sizeof garbage, none.Out()));
  EXPECT_TRUE(error);
}

TEST_F(ImageTest, AJPEGKeepsItsStreamForFormatsThatCarryIt) {
  zov::Object image = NewImage(8, 8, false);
  zov::Object back = Decode(Encode(image, kDRWJPEG));
  zov::Object stream, params;
  zov::Check(P<drw::ImageProcs>().GetExistingCompressionStream(back.get(), stream.Out()));
  // Detach gives up the reference and Adopt takes it over, leaving one owner.
  zov::SharedBuffer bytes = zov::SharedBuffer::Adopt(stream.Detach());
  ASSERT_GT(bytes.size(), 2u);
  // A JPEG stream opens with the marker bytes FF D8.
  EXPECT_EQ(bytes.data()[0], 0xFF);
  zov::Check(P<drw::ImageProcs>().GetExistingCompressionParams(back.get(), params.Out()));
  DRWDictionaryValue imageDict, bits;
  zov::Check(P<drw::DictionaryProcs>().Get(params.get(), zov::String("ImageDict").get(), &imageDict));
  // The kind is asserted before the cast below, since pointer is meaningful just for an object
  // entry.
  ASSERT_EQ(imageDict.kind, kDRWObject);
  zov::Check(P<drw::DictionaryProcs>().Get(static_cast<ZOVObject>(imageDict.pointer),
                                           zov::String("BitsPerComponent").get(), &bits));
  EXPECT_EQ(bits.integer, 8);
}

}  // namespace
}  // namespace drwtest
