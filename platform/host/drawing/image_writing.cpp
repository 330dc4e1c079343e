// The image-writing utilities: a DRW image as the host's own image file.

#include "tessaryn/image_writing.h"

#include <array>
#include <cstring>

#include "drawing/drawing_ids.h"
#include "drawing/drw_client.h"
#include "drw/drw_interfaces.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"

namespace host::drawing {
namespace {

// The file starts with these eight bytes, followed by six 32-bit header numbers and then the raw
// pixel rows. The array has no terminating zero, so its size is exactly 8 and the head comes to 8
// + 24 = 32 bytes.
constexpr char kMagic[8] = {'D', 'R', 'W', 'I', 'M', 'A', 'G', 'E'};

class ImageWriteUtils : public CKXUnknown<IImageWriteUtils> {
 public:
  explicit ImageWriteUtils(IBoss* boss) : CKXUnknown(boss) {}

  ErrorCode WriteDRWImage(ZOVObject image, IKXStream* stream) const override {
    if (!image || !stream || !BindDRW()) return kFailure;
    const auto& images = zov::Procs<drw::ImageProcs>();
    const auto& colors = zov::Procs<drw::ColorSpaceProcs>();
    const DRWIntRect bounds = images.GetBounds(image);
    zov::Object space;
    if (ZOVError error = images.GetColorSpace(image, space.Out())) return ToErrorCode(error);
    // Inverted bounds count as empty: y0 = 5 and y1 = 3 give height 0 instead of a huge unsigned
    // number.
    const std::uint32_t height = std::uint32_t(std::max(0, bounds.y1 - bounds.y0));
    const std::uint32_t byteWidth = images.GetByteWidth(image);
    const std::array<std::uint32_t, 6> header{std::uint32_t(std::max(0, bounds.x1 - bounds.x0)),
                                              height,
                                              images.GetBitsPerPixel(image),
                                              byteWidth,
                                              space ? colors.GetFamily(space.get()) : 0,
                                              space && colors.HasAlpha(space.get()) ? 1u : 0u};
    std::array<std::uint8_t, sizeof kMagic + 4 * header.size()> head{};
    std::memcpy(head.data(), kMagic, sizeof kMagic);
    // Lowest byte first, whatever the byte order of the machine: 320 becomes 64, 1, 0, 0.
    for (std::size_t i = 0; i < header.size(); ++i)
      for (std::size_t b = 0; b < 4; ++b)
        head[sizeof kMagic + 4 * i + b] = std::uint8_t(header[i] >> (8 * b));
    if (stream->XferByte(head.data(), head.size()) != head.size()) return kFailure;
    // Widened before multiplying, since two 32-bit factors can exceed 32 bits. Rows go out
    // byteWidth apart, so a reader must step by that header value and not by width times depth.
    const std::size_t size = std::size_t(byteWidth) * height;
    std::uint8_t* pixels = images.GetPixels(image);
    // An empty image needs no pixel pointer and ends after its head.
    if (size && (!pixels || stream->XferByte(pixels, size) != size)) return kFailure;
    return stream->GetStreamState() == StreamState::kFailed ? kFailure : kSuccess;
  }
};
TESSARYN_HOST_IMPLEMENTATION(ImageWriteUtils, impl::kImageWriteUtils, false)

HostDeclaration imageWriting{[] {
  DeclareHostAddIn(kUtilsClass, {{IImageWriteUtils::kDefaultIID, impl::kImageWriteUtils}});
}};

}  // namespace
}  // namespace host::drawing
