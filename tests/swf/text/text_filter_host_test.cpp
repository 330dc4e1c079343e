// The text filters on a raster port with the module running: what reaches the port beneath.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/swf/text_port_filter.h"
#include "support/test_host.h"
#include "zov/zov_binding.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

// A white picture of 160 x 60 pixels with a port on it, drawing in black at half opacity.
struct Picture {
  zov::Object image;
  drw::PortHandle port;

  Picture() {
    zov::Object space;
    zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
    const DRWIntRect bounds{0, 0, 160, 60};
    zov::Check(P<drw::ImageProcs>().NewAlloc(&bounds, 24, space.get(), image.Out()));
    zov::Object raster;
    zov::Check(P<drw::RasterPortProcs>().NewImagePort(image.get(), raster.Out()));
    zov::Check(P<drw::RasterPortProcs>().Erase(raster.get()));
    port = drw::PortHandle(std::move(raster));
    Paint(space, 1);
    port->NewPath(port.get());
    port->Rect(port.get(), 0, 0, 160, 60);
    zov::Check(port->Fill(port.get()));
    Paint(space, 0);
    port->SetAlpha(port.get(), 0.5f, false);
  }
  void Paint(const zov::Object& space, float gray) {
    const float rgb[3] = {gray, gray, gray};
    zov::Object paint;
    zov::Check(P<drw::PaintProcs>().NewConstantServer(space.get(), rgb, 3, paint.Out()));
    port->SetColorServer(port.get(), paint.get(), nullptr, 0);
  }
  // The darkest red value, 255 where nothing was drawn.
  int Darkest() const {
    zov::Object drawn, space;
    zov::Check(P<drw::RasterPortProcs>().GetImage(port.get(), drawn.Out(), space.Out()));
    const auto& images = P<drw::ImageProcs>();
    const std::uint8_t* pixels = images.GetPixels(drawn.get());
    const std::uint32_t stride = images.GetByteWidth(drawn.get());
    int darkest = 255;
    for (std::uint32_t y = 0; y < 60; ++y)
      for (std::uint32_t x = 0; x < 160; ++x) darkest = std::min<int>(darkest, pixels[y * stride + 3 * x]);
    return darkest;
  }
};

zov::Object Hello() {
  zov::Object font, text, list;
  zov::Check(P<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
  const DRWMatrix em{30, 0, 0, -30, 0, 0};
  const std::u16string hello = u"Hello";
  zov::Check(P<drw::TextProcs>().NewText(font.get(), hello.data(), std::uint32_t(hello.size()), &em, 10, 40,
                                         text.Out()));
  zov::Check(P<drw::TextListProcs>().NewTextList(text.get(), list.Out()));
  return list;
}

TEST(TextPortFilters, TextOutsideAFrameLandsWithThePortsOpacityOnce) {
  lumapage::testing::StartHost();
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  const zov::Object text = Hello();

  Picture direct;
  ASSERT_EQ(direct.port->Show(direct.port.get(), text.get(), nullptr, kDRWTextFill), nullptr);
  ASSERT_NEAR(direct.Darkest(), 128, 8) << "the text is drawn at half opacity";

  for (std::int32_t mode : {1, 2, 0}) {
    Picture filtered;
    ASSERT_TRUE(InstallTextPortFilter(filtered.port, mode, document, 1.0));
    ASSERT_EQ(filtered.port->Show(filtered.port.get(), text.get(), nullptr, kDRWTextFill), nullptr) << mode;
    EXPECT_NEAR(filtered.Darkest(), direct.Darkest(), 24) << "text mode " << mode;
  }
}

}  // namespace
}  // namespace lumapage
