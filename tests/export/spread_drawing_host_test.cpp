// The port boss of a spread: its stack of DRW ports and the set-up of its drawing.

#include <gtest/gtest.h>

#include "drawing/drawing_ids.h"
#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/drw_port_stack.h"
#include "lumapage/item_geometry.h"
#include "lumapage/lumo_utils.h"
#include "lumapage/public_utils.h"
#include "lumapage/spread_drawing.h"
#include "lumapage/spread_drawing_helpers.h"
#include "object_model/host_registry.h"
#include "support/test_host.h"
#include "tessaryn/color_management.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"

namespace lumapage {
namespace {

// A port boss of the host's, with the plug-in's port stack.
constexpr ClassID kTestPortBoss{0x7F3F0E01};
// The list holds the port stack alone; the holder, the graphics port, the view port attributes and
// the drawing settings that the tests query come with kDrawingPortClass.
host::HostDeclaration testPortBoss{[] {
  host::DeclareHostClass({kTestPortBoss,
                          host::kDrawingPortClass,
                          {{IDRWPortStack::kDefaultIID, kLumoDRWPortStackImpl}},
                          "export test port"});
}};

// A port with a graphics state but no image behind it, enough for tests that look at which port is
// current or at its settings. The returned zov::Object owns it.
zov::Object NewPort() {
  zov::Object port;
  zov::Check(zov::Procs<drw::GStateProcs>().NewPort(port.Out()));
  return port;
}

// One boss carries both interfaces: stack_ changes the current DRW port and holder_ reports it.
// Tests drive the first and read the result through the second.
class SpreadDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
    boss_ = CreateObject<IKXUnknown>(kTestPortBoss);
    ASSERT_TRUE(boss_);
    holder_ = Query<IDRWPortHolder>(boss_);
    stack_ = Query<IDRWPortStack>(boss_);
    ASSERT_TRUE(holder_ && stack_);
  }
  ZOVObject Current() const { return holder_->GetDRWPort(); }

  Ref<IKXUnknown> boss_;
  Ref<IDRWPortHolder> holder_;
  Ref<IDRWPortStack> stack_;
};

TEST_F(SpreadDrawingTest, PortsComeBackInStackOrder) {
  // All three stay owned here until the end of the test, so no address can be reused and make an
  // identity check pass by chance.
  zov::Object original = NewPort(), first = NewPort(), second = NewPort();
  // Set through the holder and not pushed: this is the port that lies under the stack and to which
  // emptying it returns.
  holder_->SetDRWPort(original.get());
  stack_->Pop();  // nothing pushed: nothing changes
  EXPECT_EQ(Current(), original.get());
  stack_->Push(first.get());
  stack_->Push(second.get());
  EXPECT_EQ(Current(), second.get());
  stack_->Pop();
  EXPECT_EQ(Current(), first.get());
  // Two ports, first and second, are now pushed. PopAll has to go past first back to original,
  // where a single Pop would stop at first.
  stack_->Push(second.get());
  stack_->PopAll();
  EXPECT_EQ(Current(), original.get());
  stack_->PopAll();
  EXPECT_EQ(Current(), original.get());
}

TEST_F(SpreadDrawingTest, SetsUpTheDrawingAndEndsWithAFreshPort) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(boss_);
  zov::Object port = NewPort();
  ExportOptions options;
  // With applyResolution off, the resolution below must not reach the view port attributes,
  // although it still shapes the image settings. The value 72.5 is not whole, so the rounding
  // becomes visible there.
  options.applyResolution = false;
  options.resolution = 72.5;
  options.resampleMethod = 7;
  // Without a graphics port the set-up is refused. The same call with one succeeds right after, so
  // the refusal leaves nothing in the way.
  EXPECT_FALSE(SetUpSpreadDrawing({document, document->GetRootUID()}, port.get(), nullptr, options,
                                  SpreadDrawingMode::kOwnPort));
  ASSERT_TRUE(SetUpSpreadDrawing({document, document->GetRootUID()}, port.get(), graphics.get(), options,
                                 SpreadDrawingMode::kOwnPort));
  EXPECT_EQ(Current(), port.get());
  Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(boss_);
  EXPECT_EQ(attributes->GetAttr(view_port_attributes::kExportPort, 0), 1);
  // Left undefined, not set to 0, so a reader can tell that no resolution was stated.
  EXPECT_FALSE(attributes->IsAttrDefined(view_port_attributes::kResolutionApplies));
  EXPECT_FALSE(attributes->IsAttrDefined(view_port_attributes::kResolution));
  Ref<IDrawingSettings> settings = Query<IDrawingSettings>(boss_);
  EXPECT_TRUE(settings->GetColorSpace());
  EXPECT_EQ(settings->GetPipelineSegmentCount(), 2u);
  // After the leading 2 the values repeat in groups of five, 73, 72, 1, 0, 0, with the last group
  // one short: 1 + 5 + 5 + 4 = 15. The 73 is the resolution 72.5 as a whole number; the resample
  // method 7 does not turn up as such.
  const std::array<std::int32_t, 15> expected{2, 73, 72, 1, 0, 0, 73, 72, 1, 0, 0, 73, 72, 1, 0};
  EXPECT_EQ(settings->GetImageSettings(), expected);

  EndSpreadPort(boss_.get());
  // The caller's port is taken off the boss but a new one stands in its place, so code that draws
  // afterwards still finds a port. The test's own reference keeps the old one alive for the
  // comparison.
  EXPECT_TRUE(Current());
  EXPECT_NE(Current(), port.get());
}

// Into a flattener the drawing follows the flattener's style, and no pattern decoder is added.
TEST_F(SpreadDrawingTest, DrawingIntoAFlattenerTakesItsStylesResolution) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  ExportOptions options;
  options.flattenerStyle = FindFlattenerStyleByName(KXString("Medium Resolution"));
  ASSERT_NE(options.flattenerStyle, kInvalidUID);
  EXPECT_NE(options.flattenerStyle, GetHighResFlattenerStyle());
  EXPECT_EQ(FindFlattenerStyleByName(KXString("No Such Style")), kInvalidUID);
  zov::Object port = NewPort();
  ASSERT_TRUE(SetUpSpreadDrawing({document, document->GetRootUID()}, port.get(),
                                 Query<IGraphicsPort>(boss_).get(), options,
                                 SpreadDrawingMode::kIntoFlattener));
  Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(boss_);
  // The options name no resolution here, so 150 comes from the style.
  EXPECT_EQ(attributes->GetAttr(view_port_attributes::kResolution, 0), 150);
  Ref<IDrawingSettings> settings = Query<IDrawingSettings>(boss_);
  EXPECT_TRUE(settings->GetColorSpace());
  EXPECT_EQ(settings->GetPipelineSegmentCount(), 1u);
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

TEST_F(SpreadDrawingTest, LayersAreDrawnLastFirst) {
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 100}, "layers": ["back", "front"], "spreads": [{"pages": [{"items": []}]}]})");
  ASSERT_TRUE(document);
  std::vector<std::string> names;
  for (const UIDRef& layer : CollectDrawLayers(document))
    names.push_back(Query<IDocumentLayer>(layer)->GetName().GetUTF8String());
  EXPECT_EQ(names, (std::vector<std::string>{"front", "back"}));
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

TEST_F(SpreadDrawingTest, HyperlinksResolveToAURLOrAPage) {
  IDataBase* document =
      lumapage::testing::MakeDocument(R"({"page": {"width": 100, "height": 100}, "spreads": [
      {"pages": [{"items": [
        {"type": "rect", "id": "web", "x": 0, "y": 0, "width": 10, "height": 10, "link": {"url": "www.example.com/a"}},
        {"type": "rect", "id": "next", "x": 0, "y": 20, "width": 10, "height": 10, "link": {"page": 2}},
        {"type": "rect", "id": "plain", "x": 0, "y": 40, "width": 10, "height": 10}]}]},
      {"pages": [{"items": []}]}]})");
  ASSERT_TRUE(document);
  auto source = [&](const char* id) {
    // A missing reference becomes kInvalidUID, so the plain item can go through the same lookup
    // and has to yield nothing.
    Ref<IHyperlinkSourceRef> ref = Query<IHyperlinkSourceRef>(lumapage::testing::ItemByID(document, id));
    return ref ? ref->GetSourceUID() : kInvalidUID;
  };
  std::optional<HyperlinkDestination> web = GetHyperlinkInfo(document, source("web"));
  ASSERT_TRUE(web);
  EXPECT_EQ(web->kind, kGoToURL);
  EXPECT_EQ(web->url.GetUTF8String(), "http://www.example.com/a");
  std::optional<HyperlinkDestination> next = GetHyperlinkInfo(document, source("next"));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->kind, kGoToPage);
  Ref<IPageList> pages = Query<IPageList>(UIDRef{document, document->GetRootUID()});
  // Page 2 of the link counts from one, GetNthPageUID from zero, so index 1 is the same page, here
  // the sole page of the second spread.
  EXPECT_EQ(next->destination.uid, pages->GetNthPageUID(1));
  EXPECT_FALSE(GetHyperlinkInfo(document, source("plain")));

  // The export's drawing marks the source with a group that carries the record.
  Ref<ILumoPublicUtils> utils = UtilsBoss::QueryUtils<ILumoPublicUtils>();
  ASSERT_TRUE(utils);
  Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(boss_);
  zov::Object port = NewPort();
  holder_->SetDRWPort(port.get());
  // The DRW port under the graphics port has just been replaced, so it must be told before
  // anything is drawn through it.
  graphics->PortChanged();
  EXPECT_TRUE(utils->BeginHyperlinkGroup(graphics.get(), lumapage::testing::ItemByID(document, "web")));
  EXPECT_EQ(utils->EndHyperlinkGroup(graphics.get()), kSuccess);
  // False means that no group was opened, so there is no matching EndHyperlinkGroup.
  EXPECT_FALSE(utils->BeginHyperlinkGroup(graphics.get(), lumapage::testing::ItemByID(document, "plain")));
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// Fills what it is given with one colour when the paint is played.
class FillCallback final : public ILumoUtils::EPSPaintCallback {
 public:
  // The counter belongs to the test and must outlive the callback, whose ownership moves into
  // PaintEPS.
  explicit FillCallback(int* calls) : calls_(calls) {}
  bool Paint(GraphicsData* graphics, std::uint32_t) override {
    ++*calls_;
    graphics->port->NewPath();
    graphics->port->RectPath({0, 0, 10, 10});
    graphics->port->SetRGBColor(1, 0, 0);
    return graphics->port->Fill() == kSuccess;
  }

 private:
  int* calls_;
};

// A placed image carries its file's colour space into a flattener; other items carry none. The
// document's transparency blends in RGB.
TEST_F(SpreadDrawingTest, APlacedImageCarriesItsOwnColorSpace) {
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 100, "height": 100}, "spreads": [{"pages": [{"items": [
          {"type": "image", "id": "picture", "file": "waves.png", "x": 0, "y": 0, "width": 50, "height": 50},
          {"type": "rect", "id": "box", "x": 50, "y": 50, "width": 10, "height": 10}]}]}]})",
      LUMAPAGE_EXAMPLES);
  ASSERT_TRUE(document);
  const UIDRef frame = lumapage::testing::ItemByID(document, "picture");
  // The frame and the picture in it are separate items: the picture is the frame's first child,
  // and the colour space is found on it and not on the frame.
  const UIDRef content{document, Query<IHierarchy>(frame)->GetChildUID(0)};
  const zov::Object space = CreateItemDRWObject(content);
  ASSERT_TRUE(space);
  EXPECT_EQ(zov::Procs<drw::ColorSpaceProcs>().GetFamily(space.get()), std::uint32_t(kDRWRGB));
  EXPECT_FALSE(CreateItemDRWObject(frame));
  EXPECT_FALSE(CreateItemDRWObject(lumapage::testing::ItemByID(document, "box")));

  Ref<IColorManagementUtils> colors = UtilsBoss::QueryUtils<IColorManagementUtils>();
  ASSERT_TRUE(colors);
  // Adopt takes over the reference that the New call hands out, so it is released once, by
  // blending.
  const zov::Object blending = zov::Object::Adopt(colors->NewBlendingColorSpace(document));
  ASSERT_TRUE(blending);
  EXPECT_EQ(zov::Procs<drw::ColorSpaceProcs>().GetFamily(blending.get()), std::uint32_t(kDRWRGB));
}

// Kind 4 takes every object; kind 1 a container or a media item without a stroke of its own.
TEST_F(SpreadDrawingTest, SupportedObjectKinds) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(R"([
      {"type": "group", "id": "group", "items": [{"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5}]},
      {"type": "group", "id": "stroked", "items": [{"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5}]},
      {"type": "video", "id": "video", "file": "clip.mp4", "x": 10, "y": 10, "width": 20, "height": 20},
      {"type": "rect", "id": "box", "x": 40, "y": 40, "width": 10, "height": 10}])");
  ASSERT_TRUE(document);
  // The two groups are alike but for this stroke, so their different answers for kind 1 come from
  // the stroke.
  Stroke stroke;
  stroke.paint.kind = Paint::Kind::kSolid;
  Query<IGraphicStyle>(lumapage::testing::ItemByID(document, "stroked"))->SetStroke(stroke);
  Ref<ILumoPublicUtils> utils = UtilsBoss::QueryUtils<ILumoPublicUtils>();
  ASSERT_TRUE(utils);
  const struct {
    const char* id;
    std::int32_t kind;
    bool supported;
  } cases[] = {{nullptr, 4, true}, {"box", 4, true},      {"group", 3, false}, {"group", 1, true},
               {"video", 1, true}, {"stroked", 1, false}, {"box", 1, false},   {nullptr, 1, false}};
  for (const auto& c : cases) {
    UIDRef item = c.id ? lumapage::testing::ItemByID(document, c.id) : UIDRef{};
    // The id names the frame; the media item is its first child, so the UID is swapped within the
    // same document.
    if (c.id && std::string_view(c.id) == "video")
      item.uid = Query<IHierarchy>(item)->GetChildUID(0);  // the media
    Ref<IKXUnknown> object = c.id ? Query<IKXUnknown>(item) : nullptr;
    EXPECT_EQ(utils->IsSupportedObjectKind(object.get(), c.kind), c.supported)
        << (c.id ? c.id : "none") << " " << c.kind;
  }
}

// The plug-in's dictionary keeps what it is given under text keys, in the DRW dictionary that it hands
// out, and releases each value once, when the value is replaced or the dictionary goes.
TEST_F(SpreadDrawingTest, ThePlugInsDictionaryRetainsItsValuesUntilTheyGo) {
  Ref<ILumoUtils> utils = UtilsBoss::QueryUtils<ILumoUtils>();
  ASSERT_TRUE(utils);
  // Static because the two lambdas capture nothing and can reach no locals. They are set to zero
  // separately, since a static's initialiser does not run again when the test is repeated.
  static int retained = 0, released = 0;
  retained = released = 0;
  auto retain = [](void*) { ++retained; };
  auto release = [](void*) { ++released; };
  int first = 1, second = 2;
  {
    std::unique_ptr<ILumoUtils::Dictionary> dictionary = utils->NewDictionary();
    ASSERT_TRUE(dictionary && dictionary->GetHandle());
    EXPECT_EQ(dictionary->Get("Info"), nullptr);
    dictionary->Set("Info", &first, retain, release);
    EXPECT_EQ(dictionary->Get("Info"), &first);
    DRWDictionaryValue seen;
    zov::Check(
        zov::Procs<drw::DictionaryProcs>().Get(dictionary->GetHandle(), zov::String("Info").get(), &seen));
    EXPECT_EQ(seen.pointer, &first) << "the DRW dictionary is the same";
    // Replacing first with second retains the new value and releases the old: retained goes from 1
    // to 2 and released from 0 to 1. The end of the block releases second and brings released to
    // 2.
    dictionary->Set("Info", &second, retain, release);
    EXPECT_EQ(dictionary->Get("Info"), &second);
    EXPECT_EQ(retained, 2);
    EXPECT_EQ(released, 1);
  }
  EXPECT_EQ(released, 2);
}

// The drawing tests that the ports and the flattener rely on, and an EPS paint that draws when played.
TEST_F(SpreadDrawingTest, PlugInUtilitiesTellExportDrawingsAndPaintEPS) {
  Ref<ILumoUtils> utils = UtilsBoss::QueryUtils<ILumoUtils>();
  ASSERT_TRUE(utils);
  Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(boss_);
  zov::Object gstate = NewPort();
  holder_->SetDRWPort(gstate.get());
  graphics->PortChanged();
  EXPECT_FALSE(utils->IsExportViewPort(graphics.get()));
  EXPECT_FALSE(utils->IsEPSPort(graphics.get()));
  EXPECT_TRUE(utils->HasGStatePort(graphics.get()));
  ShellGraphicsContext context(boss_.get());
  graphics->Concat(KXMatrix(2, 0, 0, 2, 5, 5));
  // The matrix has been changed, yet identity is given until the port carries kExportPort. The
  // same context then yields the full matrix, so the attribute is looked up on the call and not
  // stored when the context is made.
  EXPECT_TRUE(utils->GetPortMatrix(context.GetGraphicsData()).IsIdentity());  // not an export's
  Query<IViewPortAttributes>(boss_)->SetAttr(view_port_attributes::kExportPort, 1);
  EXPECT_TRUE(utils->IsExportViewPort(graphics.get()));
  EXPECT_EQ(utils->GetPortMatrix(context.GetGraphicsData()), KXMatrix(2, 0, 0, 2, 5, 5));

  int calls = 0;
  // Without graphics data the paint is refused and the callback is not run, which is why the count
  // below is 1 and not 2.
  EXPECT_FALSE(utils->PaintEPS(nullptr, {0, 0, 10, 10}, 0, std::make_unique<FillCallback>(&calls)));
  zov::Object space, image, raster;
  const DRWIntRect size{0, 0, 10, 10};
  zov::Check(
      zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
  zov::Check(zov::Procs<drw::ImageProcs>().NewAlloc(&size, 24, space.get(), image.Out()));
  zov::Check(zov::Procs<drw::RasterPortProcs>().NewImagePort(image.get(), raster.Out()));
  zov::Check(zov::Procs<drw::RasterPortProcs>().Erase(raster.get()));
  holder_->SetDRWPort(raster.get());
  graphics->PortChanged();
  // A new context is made once the raster port is in place, since the earlier one was built over
  // the gstate port.
  ShellGraphicsContext onRaster(boss_.get());
  // The bounds start at 0.5, inside the first pixel, and yet that pixel is expected to be full
  // red, 255 and then 0, so the painted area reaches out to whole pixels.
  EXPECT_TRUE(utils->PaintEPS(onRaster.GetGraphicsData(), {0.5, 0.5, 9.2, 9.7}, 0,
                              std::make_unique<FillCallback>(&calls)));
  EXPECT_EQ(calls, 1);
  zov::Object drawn;
  zov::Check(zov::Procs<drw::RasterPortProcs>().GetImage(raster.get(), drawn.Out(), nullptr));
  const std::uint8_t* pixel = zov::Procs<drw::ImageProcs>().GetPixels(drawn.get());
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
}

}  // namespace
}  // namespace lumapage
