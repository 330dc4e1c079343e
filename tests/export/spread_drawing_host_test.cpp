// The port boss of a spread: its stack of DRW ports and the set-up of its drawing.

#include <gtest/gtest.h>

#include "drawing/drawing_ids.h"
#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/drw_port_stack.h"
#include "lumapage/spread_drawing.h"
#include "object_model/host_registry.h"
#include "support/test_host.h"
#include "tessaryn/drawing.h"

namespace lumapage {
namespace {

// A port boss of the host's, with the plug-in's port stack.
constexpr ClassID kTestPortBoss{0x7F3F0E01};
host::HostDeclaration testPortBoss{[] {
  host::DeclareHostClass({kTestPortBoss,
                          host::kDrawingPortClass,
                          {{IDRWPortStack::kDefaultIID, kLumoDRWPortStackImpl}},
                          "export test port"});
}};

zov::Object NewPort() {
  zov::Object port;
  zov::Check(zov::Procs<drw::GStateProcs>().NewPort(port.Out()));
  return port;
}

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
  zov::Object original = NewPort(), first = NewPort(), second = NewPort();
  holder_->SetDRWPort(original.get());
  stack_->Pop();  // nothing pushed: nothing changes
  EXPECT_EQ(Current(), original.get());
  stack_->Push(first.get());
  stack_->Push(second.get());
  EXPECT_EQ(Current(), second.get());
  stack_->Pop();
  EXPECT_EQ(Current(), first.get());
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
  options.applyResolution = false;
  options.resolution = 72.5;
  options.resampleMethod = 7;
  EXPECT_FALSE(SetUpSpreadDrawing({document, document->GetRootUID()}, port.get(), nullptr, options,
                                  SpreadDrawingMode::kOwnPort));
  ASSERT_TRUE(SetUpSpreadDrawing({document, document->GetRootUID()}, port.get(), graphics.get(), options,
                                 SpreadDrawingMode::kOwnPort));
  EXPECT_EQ(Current(), port.get());
  Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(boss_);
  EXPECT_EQ(attributes->GetAttr(view_port_attributes::kExportPort, 0), 1);
  EXPECT_FALSE(attributes->IsAttrDefined(view_port_attributes::kResolutionApplies));
  EXPECT_FALSE(attributes->IsAttrDefined(view_port_attributes::kResolution));
  Ref<IDrawingSettings> settings = Query<IDrawingSettings>(boss_);
  EXPECT_TRUE(settings->GetColorSpace());
  EXPECT_EQ(settings->GetPipelineSegmentCount(), 2u);
  const std::array<std::int32_t, 15> expected{2, 73, 72, 1, 0, 0, 73, 72, 1, 0, 0, 73, 72, 1, 0};
  EXPECT_EQ(settings->GetImageSettings(), expected);

  EndSpreadPort(boss_.get());
  EXPECT_TRUE(Current());
  EXPECT_NE(Current(), port.get());
}

}  // namespace
}  // namespace lumapage
