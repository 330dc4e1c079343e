// The host draws a spread for an export: the motion adornment brackets animated and shader-filtered
// items in their groups, and the animation draw-event handler reports the spread to the SWF port.

#include <mutex>
#include <string>
#include <vector>

#include "drawing/drawing_ids.h"
#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/motion/animation_helpers.h"
#include "lumapage/motion/i_glowsmith_data.h"
#include "lumapage/motion/motion_drawing.h"
#include "lumapage/swf/swf_export_port.h"
#include "motion_fixture.h"
#include "object_model/host_classes.h"
#include "object_model/host_registry.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"
#include "zov/zov_handle.h"

namespace lumapage::motion_test {
namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

std::string Label(const UIDRef& item) {
  Ref<IItemName> named = Query<IItemName>(item);
  return named ? named->GetName().GetUTF8String() : std::to_string(item.uid.Get());
}

// Reads each group's entries as an export port's handler does.
class RecordingHandler : public BaseLumapagePortContextHandler {
 public:
  using BaseLumapagePortContextHandler::BaseLumapagePortContextHandler;
  bool CanHandle(const KXString& group) override {
    const std::string key = group.GetUTF8String();
    return key == kMotionPresetGroup || key == kGlowsmithFilterGroup || key == kGlowsmithAndMotionGroup;
  }
  ErrorCode BeginHandling(const KXString& group, Dictionary* dictionary) override {
    std::string line = "begin " + group.GetUTF8String();
    if (lumo::AnimationCoreItemInfo* info = ReadMotionGroupInfo(*dictionary))
      line +=
          " motion " + Label(info->item) + " " + std::to_string(info->core ? info->core->GetFrameRate() : 0);
    if (auto shader = ReadGlowsmithGroupEntries(*dictionary))
      line += " shader " + Label(shader->item) + " " + std::to_string(shader->bytecode.size());
    Log().push_back(line);
    return kSuccess;
  }
  ErrorCode EndHandling(const KXString& group) override {
    Log().push_back("end " + group.GetUTF8String());
    return kSuccess;
  }
};

// The port side that the draw-event handler reaches: only the spreads are of interest here.
class SpreadRecordingPort : public CKXUnknown<ISWFExportPort> {
 public:
  using CKXUnknown::CKXUnknown;
  ErrorCode BeginPage(const SWFPageInfo&, LumoInteractivityManager*, const ExportOptions&, SharedContext*,
                      AssetManager*) override {
    return kSuccess;
  }
  ErrorCode AddSpread(const UIDRef& spread) override {
    Log().push_back("spread " + std::to_string(spread.uid.Get()));
    return kSuccess;
  }
  ErrorCode EndPage() override { return kSuccess; }
  void ResetPage() override {}
  KXMatrix GetMatrix() const override { return {}; }
  ErrorCode BeginMedia(SWFMediaKind, const UIDRef&) override { return kSuccess; }
  ErrorCode EndMedia(SWFMediaKind) override { return kSuccess; }
  ErrorCode BeginButtonPageItem(const UIDRef&) override { return kSuccess; }
  ErrorCode BeginButtonState(std::int32_t) override { return kSuccess; }
  ErrorCode EndButtonState(std::int32_t) override { return kSuccess; }
  ErrorCode EndButtonPageItem() override { return kSuccess; }
  ErrorCode BeginMSOPageItem(const UIDRef&) override { return kSuccess; }
  ErrorCode BeginMSOState(std::int32_t) override { return kSuccess; }
  ErrorCode EndMSOState(std::int32_t) override { return kSuccess; }
  ErrorCode EndMSOPageItem() override { return kSuccess; }
  ErrorCode AddHyperlink(const lumo::HyperlinkInfo&) override { return kSuccess; }
  ErrorCode BeginGlowsmithFilter(const UIDRef&, const zov::SharedBuffer&) override { return kSuccess; }
  ErrorCode EndGlowsmithFilter() override { return kSuccess; }
  ErrorCode BeginMotionPreset(const UIDRef&, IKXUnknown*) override { return kSuccess; }
  ErrorCode EndMotionPreset() override { return kSuccess; }
};

constexpr ClassID kExportPortClass{0x7F3F0E51};
constexpr ClassID kLayoutPortClass{0x7F3F0E52};
constexpr ImplementationID kRecordingHandlerImpl{0x7F3F0E53};
constexpr ImplementationID kSpreadRecordingPortImpl{0x7F3F0E54};
TESSARYN_HOST_IMPLEMENTATION(RecordingHandler, kRecordingHandlerImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(SpreadRecordingPort, kSpreadRecordingPortImpl.Get(), false)
host::HostDeclaration portClasses{[] {
  host::DeclareHostClass({kExportPortClass,
                          host::kDrawingPortClass,
                          {{ILumapagePortContextHandler::kDefaultIID, kRecordingHandlerImpl},
                           {ISWFExportPort::kDefaultIID, kSpreadRecordingPortImpl}},
                          "motion export port"});
  host::DeclareHostClass({kLayoutPortClass,
                          host::kDrawingPortClass,
                          {{ILumapagePortContextHandler::kDefaultIID, kRecordingHandlerImpl}},
                          "layout port"});
}};

class AdornmentTest : public MotionTest {
 protected:
  void SetUp() override {
    MotionTest::SetUp();
    ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
    Log().clear();
  }

  static UIDRef FirstSpread(IDataBase* db) {
    return {db, Query<ISpreadList>(UIDRef{db, db->GetRootUID()})->GetNthSpreadUID(0)};
  }

  // Draws the first spread through a port boss of `cls` with the animation draw-event handler
  // registered, as the SWF export does.
  static void Draw(IDataBase* document, ClassID cls, double notInteractive = 0) {
    zov::Object space, image, port;
    zov::Check(
        zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
    DRWIntRect bounds{0, 0, 400, 300};
    zov::Check(zov::Procs<drw::ImageProcs>().NewAlloc(&bounds, 24, space.get(), image.Out()));
    zov::Check(zov::Procs<drw::RasterPortProcs>().NewImagePort(image.get(), port.Out()));
    auto boss = CreateObject<IKXUnknown>(cls, IKXUnknown::kDefaultIID);
    if (Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(boss);
        attributes && cls == kExportPortClass) {
      attributes->SetAttr(view_port_attributes::kExportPort, 1);
      attributes->SetAttr(view_port_attributes::kNotInteractive, notInteractive);
    }
    Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(boss);
    holder->SetDRWPort(port.get());
    ASSERT_TRUE(Query<ILumapagePortContextHandler>(boss)->InstallPortWrapper());
    Ref<IDrawEventDispatcher> dispatcher = Query<IDrawEventDispatcher>(GetExecutionContextSession());
    Ref<IDrwEvtHandler> handler = CreateObject<IDrwEvtHandler>(kAnimationCoreDrawEventHandlerBoss);
    ASSERT_TRUE(handler);
    handler->Register(dispatcher.get());
    ShellGraphicsContext shell(boss.get());
    GraphicsData* graphics = shell.GetGraphicsData();
    graphics->port->PortChanged();
    EXPECT_EQ(graphics->port->GetDrawManager()->Draw(graphics, FirstSpread(document), drawing_flags::kExport),
              kSuccess);
    handler->Unregister(dispatcher.get());
    holder->SetDRWPort(nullptr);
  }

  static void ApplyBytecode(const UIDRef& item) {
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5};
    Ref<ICommand> command = CmdUtils::CreateCommand(kApplyGlowsmithCmdBoss);
    Query<IGlowsmithData>(command)->SetBytecode(bytes, sizeof bytes);
    command->SetItemList(UIDList(item));
    ASSERT_EQ(CmdUtils::ProcessCommand(command), kSuccess);
  }

  // Three items: "a" animated, "b" with a shader filter, "c" with both.
  static IDataBase* ThreeItems() {
    IDataBase* document = lumapage::testing::MakeDocumentWithItems(
        R"([{"type": "rect", "id": "a", "name": "a", "x": 10, "y": 10, "width": 50, "height": 50},
            {"type": "rect", "id": "b", "name": "b", "x": 100, "y": 10, "width": 50, "height": 50},
            {"type": "rect", "id": "c", "name": "c", "x": 200, "y": 10, "width": 50, "height": 50}])");
    const UIDRef a = Item(document, "a"), b = Item(document, "b"), c = Item(document, "c");
    EXPECT_EQ(ApplyPreset(UIDList(document, {a.uid, c.uid}), AppPreset("fly-in-left")), kSuccess);
    ApplyBytecode(b);
    ApplyBytecode(c);
    return document;
  }
};

TEST_F(AdornmentTest, EachKindOfItemOpensItsOneGroupAndTheSpreadReachesThePort) {
  IDataBase* document = ThreeItems();
  Draw(document, kExportPortClass);
  const std::string spread = "spread " + std::to_string(FirstSpread(document).uid.Get());
  // The SWF preferences of a port give the motion's rate; this port has none, so it is 24.
  EXPECT_EQ(Log(), (std::vector<std::string>{"begin Ts_MotionPreset motion a 24", "end Ts_MotionPreset",
                                             "begin Ts_GlowsmithFilter shader b 5", "end Ts_GlowsmithFilter",
                                             "begin Ts_GZFilterAndMP", "end Ts_GZFilterAndMP", spread}));
}

TEST_F(AdornmentTest, NothingIsBracketedOffAnExportOrWhenThePortIsNotInteractive) {
  IDataBase* document = ThreeItems();
  Draw(document, kExportPortClass, 1);
  Draw(document, kLayoutPortClass);
  // The draw-event handler still reports the spread to a port that can take it, and only there.
  const std::string spread = "spread " + std::to_string(FirstSpread(document).uid.Get());
  EXPECT_EQ(Log(), (std::vector<std::string>{spread}));
}

TEST_F(AdornmentTest, RemovingTheMotionKeepsTheAdornmentOfTheShaderFilter) {
  IDataBase* document = ThreeItems();
  const UIDRef c = Item(document, "c");
  ASSERT_EQ(ProcessRemoveAnimationCmd(c), kSuccess);
  Draw(document, kExportPortClass);
  EXPECT_EQ(Log()[4], "begin Ts_GlowsmithFilter shader c 5");
  Ref<IAdornmentList> list = Query<IAdornmentList>(c);
  EXPECT_TRUE(list->HasAdornment(kMotionAdornmentBoss));
  EXPECT_FALSE(list->HasHandleShape(kMotionPathHandleBoss, 2));
}

// The rect's centre, (35, 35), is where a motion path of two points 200 to the right starts.
TEST_F(AdornmentTest, TheHandleAnswersForItsPathAndItsFramePoints) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems(
      R"([{"type": "rect", "id": "a", "x": 10, "y": 10, "width": 50, "height": 50}])");
  const UIDRef a = Item(document, "a");
  ASSERT_EQ(lumapage::testing::RunRequest(document, R"({"on": "a/animation", "set": {"motion-path":
              [[[[0, 0], [0, 0], [0, 0]], [[200, 0], [200, 0], [200, 0]]], true]}})")
                .dump(),
            R"({"value":null})");
  Ref<IAdornmentHandleShape> handle = CreateObject<IAdornmentHandleShape>(kMotionPathHandleBoss);
  ASSERT_TRUE(handle);
  struct Case {
    KXPoint at;
    bool hits;
  } cases[] = {
      {{35, 35}, true}, {{135, 37}, true}, {{235, 33}, true}, {{135, 45}, false}, {{240, 35}, false}};
  for (const Case& c : cases) {
    IAdornmentHandleShape::Hit hit;
    EXPECT_EQ(handle->HitTest(a, c.at, hit), c.hits) << c.at.x << ", " << c.at.y;
    if (!c.hits) continue;
    EXPECT_EQ(hit.kind, -3);
    // On a straight path every frame point lies on the line, and the line wins.
    EXPECT_EQ(hit.code, 300);
    EXPECT_EQ(handle->GetCursor(hit), KXString("motion-path"));
  }
  EXPECT_EQ(handle->GetCursor({-3, 301, kInvalidUID}), KXString("motion-path-point"));
  EXPECT_TRUE(handle->GetCursor({-2, 300, kInvalidUID}).empty());
  // The path and its frame points, grown by 5 on each side; twice as much at twice the scale.
  const KXRect bounds = handle->GetBounds(a, KXMatrix(), {});
  EXPECT_EQ(bounds, (KXRect{30, 30, 240, 40}));
  EXPECT_EQ(handle->GetBounds(a, KXMatrix(2, 0, 0, 2, 0, 0), {}), (KXRect{60, 60, 480, 80}));
  // The bounds of the handles before it are widened, not replaced; an item without a path adds none.
  EXPECT_EQ(handle->GetBounds(a, KXMatrix(), {0, 0, 10, 10}), (KXRect{-5, -5, 240, 40}));
  const UIDRef plain = Item(lumapage::testing::MakeDocumentWithItems(
                                R"([{"type": "rect", "id": "p", "x": 0, "y": 0, "width": 5, "height": 5}])"),
                            "p");
  EXPECT_EQ(handle->GetBounds(plain, KXMatrix(), {1, 2, 3, 4}), (KXRect{1, 2, 3, 4}));
}

TEST_F(AdornmentTest, AFramePointIsHitOverItsDotsWidth) {
  // "a" spans 10 to 60 on a page at the spread's origin, and flying in from the left moves its
  // centre along 400 points: the path runs from (35, 35) to (435, 35). Its second frame point lies
  // 49.93 along, where the motion, easing in, covers most ground. The path is stroked one point wide
  // and its frame points are dots three points wide; a hit is also allowed the click's slop.
  IDataBase* document = ThreeItems();
  const UIDRef a = Item(document, "a");
  constexpr double kY = 35, kSecondPoint = 35 + 49.93;
  const struct {
    KXPoint at;
    std::int32_t code;  // 0: nothing hit
  } cases[] = {
      {{35, kY}, 300},
      {{235, kY + 3}, 300},
      {{235, kY - 3.4}, 300},
      {{235, kY + 4}, 0},
      {{kSecondPoint, kY + 4}, 301},
      {{kSecondPoint, kY - 4.4}, 301},
      {{kSecondPoint, kY + 5}, 0},
      {{435 + 4, kY}, 301},
      {{435 + 5, kY}, 0},
      {{35 - 3, kY}, 300},
      {{-1000, -1000}, 0},
  };
  for (const auto& c : cases) {
    IAdornmentHandleShape::Hit hit{};
    const bool hits = handle_shapes::HitTest(a, c.at, hit);
    EXPECT_EQ(hits ? hit.code : 0, c.code) << c.at.x << ", " << c.at.y;
    EXPECT_EQ(hits ? hit.kind : -3, -3);
  }
  // "b" has no motion, so no path to hit where "a"'s would be.
  IAdornmentHandleShape::Hit hit{};
  EXPECT_FALSE(handle_shapes::HitTest(Item(document, "b"), {125, kY}, hit));
  Ref<IAdornmentHandleShape> handle = CreateObject<IAdornmentHandleShape>(kMotionPathHandleBoss);
  ASSERT_TRUE(handle);
  const KXRect bounds = handle->GetBounds(a, KXMatrix(), {});
  EXPECT_LT(bounds.left, bounds.right);
}

}  // namespace
}  // namespace lumapage::motion_test
