// The text filters on a raster port with the module running: what reaches the port beneath.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/info_records.h"
#include "lumapage/swf/text_port_filter.h"
#include "support/test_host.h"
#include "zov/zov_binding.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

// Short access to a library procedure table. Each test initializes the binding before anything
// here is called.
template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

// A white picture of 160 x 60 pixels with a port on it, drawing in black at half opacity.
struct Picture {
  zov::Object image;
  drw::PortHandle port;

  // The order of steps makes the background: white is filled at full opacity first, and only then
  // are black and the half opacity set for whatever the test draws.
  Picture() {
    zov::Object space;
    zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
    const DRWIntRect bounds{0, 0, 160, 60};
    // 24 bits a pixel means three bytes, which is the step Darkest uses along a row.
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
    // Set last so that the white fill is not affected. Black at 0.5 over white then gives about
    // 255 x 0.5 = 128.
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
    // Rows are stepped by the image's own byte width, since a row may be longer than 160 x 3
    // bytes.
    const std::uint32_t stride = images.GetByteWidth(drawn.get());
    int darkest = 255;
    // The loop limits repeat the bounds given in the constructor and have to change along with
    // them.
    for (std::uint32_t y = 0; y < 60; ++y)
      for (std::uint32_t x = 0; x < 160; ++x) darkest = std::min<int>(darkest, pixels[y * stride + 3 * x]);
    return darkest;
  }
};

zov::Object Hello() {
  zov::Object font, text, list;
  zov::Check(P<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
  // A size of 30 with the y axis flipped, so the glyphs stand upright where y grows downward. The
  // text starts at (10, 40), inside the 160 x 60 picture.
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

  // The reference is drawn with no filter installed, and each text mode is compared with it.
  Picture direct;
  ASSERT_EQ(direct.port->Show(direct.port.get(), text.get(), nullptr, kDRWTextFill), nullptr);
  // Checks the reference itself first: if it were blank or fully black, agreeing with it would say
  // nothing about opacity.
  ASSERT_NEAR(direct.Darkest(), 128, 8) << "the text is drawn at half opacity";

  for (std::int32_t mode : {1, 2, 0}) {
    Picture filtered;
    ASSERT_TRUE(InstallTextPortFilter(filtered.port, mode, document, 1.0));
    ASSERT_EQ(filtered.port->Show(filtered.port.get(), text.get(), nullptr, kDRWTextFill), nullptr) << mode;
    // The tolerance leaves room for edges drawn differently but still tells the cases apart:
    // opacity applied twice would give about 255 x 0.75 = 191, and opacity lost would give 0.
    EXPECT_NEAR(filtered.Darkest(), direct.Darkest(), 24) << "text mode " << mode;
  }
}

// What the port beneath the vectorizing filter hears of one show inside a marked span.
std::string TraceOfSpan(const std::vector<std::int32_t>& modes, bool special, IDataBase* document) {
  Picture picture;
  zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
  const DRWTracingPortSettings settings{};
  // The tracing port goes on before the text filters, so it lies beneath them and records only
  // what they let through.
  zov::Check(P<drw::TracingProcs>().InstallDRWTracingPort(picture.port.get(), &settings, stream.get()));
  drw::PortHandle port = picture.port;
  for (std::int32_t mode : modes) EXPECT_TRUE(InstallTextPortFilter(port, mode, document, 1.0));

  zov::Object dictionary;
  zov::Check(P<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
  // The filter finds this record in the group's dictionary under "Info"; its special flag marks
  // the span for text mode 0.
  auto info = MakeGraphicsObject<lumo::TextSpanInfo>();
  info->special = special;
  SetDictionaryObjectEntry(dictionary.get(), "Info", info.get());
  const zov::String span("Ts_Lumo_TextSpan");
  const zov::Object text = Hello();
  EXPECT_EQ(port->BeginGroup(port.get(), span.get(), dictionary.get()), nullptr);
  EXPECT_EQ(port->Show(port.get(), text.get(), nullptr, kDRWTextFill), nullptr);
  EXPECT_EQ(port->EndGroup(port.get(), span.get()), nullptr);
  std::size_t size = 0;
  const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
  // The characters are copied into the string here, because the stream that holds them is released
  // when the function returns.
  return {reinterpret_cast<const char*>(data), size};
}

TEST(TextPortFilters, TheTextModeDecidesWhichShowsBecomeOutlines) {
  lumapage::testing::StartHost();
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  struct Case {
    std::vector<std::int32_t> modes;  // installed in this order
    bool special;
    bool spansPassed;
    bool outlined;
  };
  // Mode 0 keeps the span's groups to itself whether or not the span is special; the flag only
  // decides if its text is outlined. With {3, 2} the result equals that of mode 3 alone.
  const Case cases[] = {
      {{2}, false, true, true},     // all text
      {{3}, true, true, false},     // none
      {{0}, true, false, true},     // the marked spans, whose groups stay with the filter
      {{0}, false, false, false},   //
      {{3, 2}, true, true, false},  // a second installation keeps the first mode
  };
  for (const Case& c : cases) {
    const std::string trace = TraceOfSpan(c.modes, c.special, document);
    const auto has = [&](std::string_view line) { return trace.find(line) != std::string::npos; };
    EXPECT_EQ(has("BeginGroup /Ts_Lumo_TextSpan"), c.spansPassed) << c.modes.front() << "\n" << trace;
    EXPECT_EQ(has("EndGroup /Ts_Lumo_TextSpan"), c.spansPassed) << c.modes.front() << "\n" << trace;
    // The two forms exclude each other: outlined text reaches the port as a filled path inside a
    // vector text group, and no Show may remain beside it.
    EXPECT_EQ(has("Show "), !c.outlined) << c.modes.front() << "\n" << trace;
    EXPECT_EQ(has("BeginGroup /Ts_Lumo_VectorText"), c.outlined) << c.modes.front() << "\n" << trace;
    EXPECT_EQ(has("FillPath"), c.outlined) << c.modes.front() << "\n" << trace;
  }
}

// Takes a copy of everything traced so far, so it can be called between drawing steps as well as
// at the end.
std::string TraceText(const zov::Object& stream) {
  std::size_t size = 0;
  const std::uint8_t* data = P<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
  return {reinterpret_cast<const char*>(data), size};
}

std::size_t Count(const std::string& text, std::string_view line) {
  std::size_t count = 0;
  // The search resumes one character after each match, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++count;
  return count;
}

TEST(TextPortFilters, NestedTextFramesBecomeOneImageAndOtherGroupsPassBeneath) {
  lumapage::testing::StartHost();
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(
      R"([{"type": "text", "id": "t", "x": 10, "y": 5, "width": 120, "height": 40, "paragraphs": []}])");
  ASSERT_TRUE(document);
  const UIDRef frame = lumapage::testing::ItemByID(document, "t");
  ASSERT_NE(frame.uid, kInvalidUID);

  Picture picture;
  zov::Object stream = zov::Object::Adopt(P<zov::StreamProcs>().NewMemoryStream());
  const DRWTracingPortSettings settings{};
  zov::Check(P<drw::TracingProcs>().InstallDRWTracingPort(picture.port.get(), &settings, stream.get()));
  drw::PortHandle port = picture.port;
  ASSERT_TRUE(InstallTextPortFilter(port, 1, document, 1.0));
  // The image size expected further down depends on this second scale: at 1.0 it would be 120x40.
  ASSERT_TRUE(InstallTextPortFilter(port, 1, document, 2.0)) << "a second installation takes the scale";

  zov::Object dictionary;
  zov::Check(P<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
  // The record names the frame item by its UID, which ties the group to the 120 x 40 frame in the
  // document.
  auto info = MakeGraphicsObject<lumo::TextFrameInfo>(document, frame.uid, kInvalidUID);
  SetDictionaryObjectEntry(dictionary.get(), "Info", info.get());
  const zov::String frameGroup("Ts_Lumo_TextFrame"), other("Ts_Lumo_TextLine");
  const zov::Object text = Hello();
  ASSERT_EQ(port->BeginGroup(port.get(), frameGroup.get(), dictionary.get()), nullptr);
  // The same group is opened again inside itself, so the filter has to keep track of depth to know
  // which end closes the outer frame.
  ASSERT_EQ(port->BeginGroup(port.get(), frameGroup.get(), dictionary.get()), nullptr);
  ASSERT_EQ(port->BeginGroup(port.get(), other.get(), dictionary.get()), nullptr);
  ASSERT_EQ(port->Show(port.get(), text.get(), nullptr, kDRWTextFill), nullptr);
  ASSERT_EQ(port->EndGroup(port.get(), other.get()), nullptr);
  ASSERT_EQ(port->EndGroup(port.get(), frameGroup.get()), nullptr);
  // The inner frame has just ended here. An image at this point would mean that the first end was
  // taken for the outer one.
  EXPECT_EQ(Count(TraceText(stream), "Image "), 0u) << "nothing lands before the outer frame ends";
  ASSERT_EQ(port->EndGroup(port.get(), frameGroup.get()), nullptr);

  const std::string trace = TraceText(stream);
  EXPECT_EQ(Count(trace, "BeginGroup /Ts_Lumo_TextFrame"), 1u) << "only the inner frame\n" << trace;
  EXPECT_EQ(Count(trace, "EndGroup /Ts_Lumo_TextFrame"), 1u) << trace;
  EXPECT_EQ(Count(trace, "BeginGroup /Ts_Lumo_TextLine"), 1u) << trace;
  EXPECT_EQ(Count(trace, "Show "), 0u) << "the text went into the image\n" << trace;
  // The frame's 120 x 40 points at twice the scale.
  EXPECT_EQ(Count(trace, "Image image(240x80)"), 1u) << trace;

  // A frame that ends without a beginning is the filter's failure, kept on the port.
  const ZOVError unmatched = port->EndGroup(port.get(), frameGroup.get());
  EXPECT_NE(unmatched, nullptr);
  // The returned error belongs to the caller and has to be released, as does the one from the next
  // Show.
  zov::Release(unmatched);
  // This Show is valid in itself; it fails because the error from the unmatched end stays with the
  // port.
  ZOVError kept = port->Show(port.get(), text.get(), nullptr, kDRWTextFill);
  EXPECT_NE(kept, nullptr) << "the port draws nothing more";
  zov::Release(kept);
}

TEST(TextPortFilters, AListOfGlyphRunsStandsForItsOnlyTextOrItsLargestScale) {
  lumapage::testing::StartHost();
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  zov::Object font;
  zov::Check(P<drw::FontDictProcs>().FindFont("Liberation Sans", "Regular", font.Out()));
  // Makes a text of the single glyph "a" at the origin, so that the lists below differ only in
  // their matrices.
  auto text = [&](const DRWMatrix& em) {
    const std::u16string a = u"a";
    zov::Object made;
    zov::Check(P<drw::TextProcs>().NewText(font.get(), a.data(), 1, &em, 0, 0, made.Out()));
    return made;
  };
  auto values = [](const DRWMatrix& m) { return std::vector<float>{m.a, m.b, m.c, m.d, m.tx, m.ty}; };
  zov::Object empty, one, two;
  // A list made from no text is empty, and its matrix is expected to be all zeros, not the
  // identity.
  zov::Check(P<drw::TextListProcs>().NewTextList(nullptr, empty.Out()));
  EXPECT_EQ(values(GlyphRunListMatrix(empty.get())), (std::vector<float>{0, 0, 0, 0, 0, 0}));
  // A quarter turn with an offset. A list with one text must give its matrix back whole, with
  // rotation and offset included.
  const DRWMatrix turned{0, 12, -12, 0, 5, 7};
  zov::Check(P<drw::TextListProcs>().NewTextList(text(turned).get(), one.Out()));
  EXPECT_EQ(values(GlyphRunListMatrix(one.get())), values(turned));
  zov::Check(P<drw::TextListProcs>().NewTextList(text({12, 0, 0, -12, 0, 0}).get(), two.Out()));
  zov::Check(P<drw::TextListProcs>().Append(two.get(), text({14, 0, 0, -14, 3, 4}).get()));
  // With several texts only the size is kept: 14 wins over 12, the negative d turns positive, and
  // the second text's offset (3, 4) is dropped.
  EXPECT_EQ(values(GlyphRunListMatrix(two.get())), (std::vector<float>{14, 0, 0, 14, 0, 0}));
}

}  // namespace
}  // namespace lumapage
