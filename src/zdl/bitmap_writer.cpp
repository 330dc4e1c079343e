/*
 * Writes an image as a bitmap fill or as a bitmap instance that refers to a library item by name.
 * Both writers first call WriteImage, which stores the asset and registers a media object unless
 * the asset was written earlier. They then announce the inline image and write an element with its
 * matrix. An empty image or a cancelled write ends the work without an element and without an
 * error.
 */
#include "bitmap_writer.h"

#include <cmath>
#include <optional>

#include "drw/drw_interfaces.h"
#include "tessaryn/command.h"
#include "zdl_port.h"

namespace lumapage::zdl {
namespace {

// Keeps its own copies of the strings, so Write does not depend on the locals of WriteImage.
class BitmapMedia final : public ExternalObject {
 public:
  BitmapMedia(std::string name, std::string path, std::uint32_t format, std::uint32_t width,
              std::uint32_t height)
      : name_(std::move(name)), path_(std::move(path)), format_(format), width_(width), height_(height) {}
  void Write(IZDLHandler& main) const override {
    BitmapItemScoper item(main, LibraryItem(name_.c_str()), format_ != 0 ? 1 : 0, path_.c_str(), width_,
                          height_);
  }

 private:
  std::string name_, path_;
  std::uint32_t format_, width_, height_;
};

struct WrittenImage {
  std::string name;
  DRWIntRect bounds;
};

// The image's asset, and its library item when it is new. None when nothing is to be written: the
// image is empty, or the user cancelled; any other failure is the port's image error, even when
// the host recorded no code for it.
std::optional<WrittenImage> WriteImage(ZDLPort& port, ZOVObject image, zov::CZOVError& error) {
  const DRWIntRect bounds = zov::Procs<drw::ImageProcs>().GetBounds(image);
  // An image without area leaves before any asset is made, and error stays as the caller
  // constructed it.
  if (bounds.x1 <= bounds.x0 || bounds.y1 <= bounds.y0) return std::nullopt;
  AssetName asset;
  std::uint32_t format = 0;
  AssetStatus status = AssetStatus::kWritten;
  if (!port.assets().WriteImageAsset("image", image, asset, port.rasterImageItem(), port.rasterImage(),
                                     format, status)) {
    if (ErrorUtils::KXGetGlobalErrorCode() != kImageWriteCancelled) error = port.Fail(kZDLImageNotWritten);
    return std::nullopt;
  }
  // The same image may be used many times; only its first use adds a library item, while later
  // uses just take the name.
  if (status != AssetStatus::kWrittenEarlier) {
    // Converts pixels to twentieths, so an image 100 pixels wide is listed as 2000. The bounds
    // test above keeps the extents positive for the unsigned result.
    const auto twips = [](std::int32_t extent) { return std::uint32_t(float(extent) * 20.0f); };
    AddMediaObject(port, CreateBitmapObject(ToUTF8(asset.name), ToUTF8(asset.path), format,
                                            twips(bounds.x1 - bounds.x0), twips(bounds.y1 - bounds.y0)));
  }
  return WrittenImage{ToUTF8(asset.name), bounds};
}

Matrix6 ToMatrix6(const DRWMatrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }

}  // namespace

// The order of the operands matters: scaling by 2 and then moving by 5 gives tx = 5, while moving
// first gives tx = 10.
DRWMatrix Multiply(const DRWMatrix& a, const DRWMatrix& b) {
  return {a.a * b.a + a.b * b.c, a.a * b.b + a.b * b.d,          a.c * b.a + a.d * b.c,
          a.c * b.b + a.d * b.d, a.tx * b.a + a.ty * b.c + b.tx, a.tx * b.b + a.ty * b.d + b.ty};
}

GraphicsSmartPtr<ExternalObject> CreateBitmapObject(std::string name, std::string path,
                                                    std::uint32_t rasterFormat, std::uint32_t width,
                                                    std::uint32_t height) {
  return MakeGraphicsObject<BitmapMedia>(std::move(name), std::move(path), rasterFormat, width, height);
}

zov::CZOVError WriteBitmapFill(ZDLPort& port, Symbol& symbol, ZOVObject image, const DRWMatrix& m) {
  zov::CZOVError error;
  const auto written = WriteImage(port, image, error);
  if (!written) return error;
  port.AddInlineImageForItem();
  IZDLHandler& writer = *symbol.writer();
  BitmapFillScoper fill(writer, written->name.c_str());
  const float left = float(written->bounds.x0), top = float(written->bounds.y0);
  // The linear terms are multiplied by 20 but the translation is not. The image's top left corner
  // is mapped through the matrix and becomes the origin of the fill: an identity matrix moved by
  // (10, 5), with bounds that start at (3, 4), gives {20, 0, 0, 20, 13, 9}.
  WriteElementMatrix(writer, {20 * m.a, 20 * m.b, 20 * m.c, 20 * m.d, m.a * left + m.c * top + m.tx,
                              m.b * left + m.d * top + m.ty});
  return error;
}

zov::CZOVError WriteBitmapInstance(ZDLPort& port, Symbol& symbol, ZOVObject image, const DRWMatrix& m) {
  zov::CZOVError error;
  const auto written = WriteImage(port, image, error);
  if (!written) return error;
  port.AddInlineImageForItem();
  IZDLHandler& writer = *symbol.writer();
  BitmapInstanceScoper instance(writer, written->name.c_str());
  WriteElementMatrix(writer, ToMatrix6(m));
  return error;
}

}  // namespace lumapage::zdl
