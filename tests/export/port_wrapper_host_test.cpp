// The wrapper on a port boss's DRW port: named groups to the format's handler, drawing to a proxy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "drawing/drawing_ids.h"
#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/base_lumapage_port.h"
#include "lumapage/ids.h"
#include "lumapage/info_records.h"
#include "lumapage/port_context_handler.h"
#include "lumapage/spread_drawing.h"
#include "object_model/host_registry.h"
#include "support/quiet_page_port.h"
#include "support/test_host.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

// The host makes the handler from its implementation ID, so a test has no concrete object to ask.
// This function-local static is the log both sides share; it lives as long as the process, which
// is why SetUp clears it.
std::vector<std::string>& Handled() {
  static std::vector<std::string> handled;
  return handled;
}

// Claims one exact group name and records what it is asked to do. Begin succeeds and End fails, so
// a single handler lets the tests observe both how a handled group passes and how a handler's
// error travels on.
class SoundHandler : public BaseLumapagePortContextHandler {
 public:
  using BaseLumapagePortContextHandler::BaseLumapagePortContextHandler;
  bool CanHandle(const KXString& group) override { return group.GetUTF8String() == "Ts_Lumo_Sound"; }
  ErrorCode BeginHandling(const KXString& group, Dictionary* dictionary) override {
    std::string text = "begin " + group.GetUTF8String();
    // The item is read back from the info record in the group's dictionary. With UID 7 the entry
    // becomes "begin Ts_Lumo_Sound item 7"; without a record it ends after the group name.
    if (std::optional<UIDRef> item = GetInfoUIDRef(*dictionary))
      text += " item " + std::to_string(item->uid.Get());
    Handled().push_back(text);
    return kSuccess;
  }
  ErrorCode EndHandling(const KXString& group) override {
    Handled().push_back("end " + group.GetUTF8String());
    return kRasterizingFailed;
  }
};

// The part of a format's page port that the base does not give.
class MediaPort : public lumapage::testing::QuietStructure<BaseLumapagePort> {
 public:
  using QuietStructure::QuietStructure;
  bool IsInteractiveExport() const override { return true; }
  bool IsInteractive() const override { return true; }
};

constexpr ClassID kWrapperTestBoss{0x7F3F0E41};
constexpr ImplementationID kSoundHandlerImpl{0x7F3F0E42};
constexpr ImplementationID kMediaPortImpl{0x7F3F0E43};
TESSARYN_HOST_IMPLEMENTATION(SoundHandler, kSoundHandlerImpl.Get(), false)
TESSARYN_HOST_IMPLEMENTATION(MediaPort, kMediaPortImpl.Get(), false)
host::HostDeclaration wrapperTestBoss{[] {
  // The list adds two interfaces to kDrawingPortClass. IGraphicsPort and IDRWPortHolder, which the
  // tests query from the same boss, are not in it and have to come from that base class.
  host::DeclareHostClass({kWrapperTestBoss,
                          host::kDrawingPortClass,
                          {{ILumapagePortContextHandler::kDefaultIID, kSoundHandlerImpl},
                           {ILumapagePort::kDefaultIID, kMediaPortImpl}},
                          "wrapper test"});
}};

template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

class PortWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    // A failed assertion here leaves SetUp, and gtest then skips the test body, so no test runs
    // with unbound procedure tables.
    ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
    boss_ = CreateObject<IKXUnknown>(kWrapperTestBoss);
    zov::Object space;
    zov::Check(P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
    DRWIntRect bounds{0, 0, 4, 4};
    zov::Check(P<drw::ImageProcs>().NewAlloc(&bounds, 24, space.get(), image_.Out()));
    zov::Check(P<drw::RasterPortProcs>().NewImagePort(image_.get(), port_.Out()));
    zov::Check(P<drw::RasterPortProcs>().Erase(port_.get()));
    float red[4] = {1, 1, 0, 0};
    zov::Object redSpace;
    zov::Check(
        P<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard | 1, redSpace.Out()));
    zov::Check(P<drw::PaintProcs>().NewConstantServer(redSpace.get(), red, 4, red_.Out()));
    // InstallPortWrapper takes no port, so the boss has to hold this one before a test calls it.
    Query<IDRWPortHolder>(boss_)->SetDRWPort(port_.get());
    handler_ = Query<ILumapagePortContextHandler>(boss_);
    ASSERT_TRUE(handler_);
    Handled().clear();
  }

  // Fills the whole image red through the port.
  void FillRed() {
    // The path is begun before the rectangle is added, and Fill uses the colour set in between.
    // Only Fill's result is kept: a test that expects an error there finds it in last_ and has to
    // release it.
    const auto& port = P<drw::PortProcs>();
    port.NewPath(port_.get());
    port.SetColorServer(port_.get(), red_.get(), nullptr, 0);
    port.Rect(port_.get(), 0, 0, 4, 4);
    last_ = port.Fill(port_.get());
  }
  // Copies the bytes out, so a snapshot taken before a drawing does not change with it.
  std::vector<std::uint8_t> Pixels() const {
    zov::Object image;
    zov::Check(P<drw::RasterPortProcs>().GetImage(port_.get(), image.Out(), nullptr));
    const std::uint8_t* data = P<drw::ImageProcs>().GetPixels(image.get());
    return {data, data + P<drw::ImageProcs>().GetBufferSize(image.get())};
  }

  Ref<IKXUnknown> boss_;
  Ref<ILumapagePortContextHandler> handler_;
  zov::Object image_, port_, red_;
  ZOVError last_ = nullptr;
};

TEST_F(PortWrapperTest, NothingIsDrawnUnderASuppressingProxy) {
  ASSERT_TRUE(handler_->InstallPortWrapper());
  EXPECT_FALSE(handler_->InstallPortWrapper());  // once for each port
  EXPECT_TRUE(handler_->GetProxyPortName().empty());

  const auto erased = Pixels();
  ASSERT_EQ(handler_->PushGStateProxyPort(kSuppressPosterProxy), kSuccess);
  EXPECT_EQ(handler_->GetProxyPortName().GetUTF8String(), kSuppressPosterProxy);
  FillRed();
  // The proxy swallows the fill without an error, so the caller cannot tell from the result that
  // nothing was drawn.
  EXPECT_EQ(last_, nullptr);
  EXPECT_EQ(Pixels(), erased);
  handler_->PopAndReleaseProxyPort();
  EXPECT_EQ(handler_->PeekProxyPort(), nullptr);
  // The same fill now changes the image, which shows that the earlier equality came from the proxy
  // and not from the wrapper or from a fill that draws nothing.
  FillRed();
  EXPECT_NE(Pixels(), erased);
}

// The set-up of a spread wraps its port; ending the spread lets go of the proxies left on it.
TEST_F(PortWrapperTest, ASpreadsSetUpWrapsItsPortAndItsEndClearsTheProxies) {
  IDataBase* document = lumapage::testing::MakeDocumentWithItems("[]");
  ASSERT_TRUE(document);
  Ref<IPageList> pages = Query<IPageList>(UIDRef{document, document->GetRootUID()});
  const UIDRef page{document, pages->GetNthPageUID(0)};
  Ref<IGraphicsPort> graphics = Query<IGraphicsPort>(boss_);
  ASSERT_TRUE(
      SetUpSpreadDrawing(page, port_.get(), graphics.get(), ExportOptions{}, SpreadDrawingMode::kOwnPort));
  // No test code has installed the wrapper here, so a refusal means that SetUpSpreadDrawing did.
  EXPECT_FALSE(handler_->InstallPortWrapper()) << "wrapped already";

  const auto erased = Pixels();
  ASSERT_EQ(handler_->PushGStateProxyPort(kSuppressPosterProxy), kSuccess);
  // Called with the proxy still pushed, since clearing it is the step under test.
  EndSpreadPort(boss_.get());
  FillRed();
  EXPECT_NE(Pixels(), erased) << "no proxy is left to swallow the drawing";
}

TEST_F(PortWrapperTest, GroupsOfTheHandlerNeverReachThePort) {
  ASSERT_TRUE(handler_->InstallPortWrapper());
  zov::Object dictionary;
  zov::Check(P<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
  // A null database will do, because the handler writes just the UID to its log.
  auto info = MakeGraphicsObject<lumo::ItemInfo>(nullptr, UID{7});
  SetDictionaryObjectEntry(dictionary.get(), "Info", info.get());
  const auto& port = P<drw::PortProcs>();
  EXPECT_EQ(port.BeginGroup(port_.get(), zov::String("Ts_Lumo_Sound").get(), dictionary.get()), nullptr);
  EXPECT_EQ(Handled(), (std::vector<std::string>{"begin Ts_Lumo_Sound item 7"}));

  // The handler's failure stays on the port: drawing stops, path building goes on.
  ZOVError error = port.EndGroup(port_.get(), zov::String("Ts_Lumo_Sound").get());
  ASSERT_NE(error, nullptr);
  zov::Release(error);
  const auto before = Pixels();
  FillRed();
  ASSERT_NE(last_, nullptr);
  zov::Release(last_);
  EXPECT_EQ(Pixels(), before);

  // A proxy needs a port and a name: without either nothing is pushed.
  EXPECT_EQ(handler_->PushGStateProxyPort(KXString()), kGenericFailure) << "an empty name";
  EXPECT_EQ(handler_->PeekProxyPort(), nullptr);
  EXPECT_EQ(handler_->PushProxyPort(nullptr, "x"), kFailure) << "no port";
  EXPECT_EQ(handler_->PeekProxyPort(), nullptr);
  EXPECT_TRUE(handler_->GetProxyPortName().empty());
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// A media item's drawing reaches the format's handler as its kind's group, carrying the item.
TEST_F(PortWrapperTest, AMediaItemIsAnnouncedWithItsItem) {
  ASSERT_TRUE(handler_->InstallPortWrapper());
  Ref<ILumapagePort> port = Query<ILumapagePort>(boss_);
  ASSERT_TRUE(port);
  ShellGraphicsContext context(boss_.get());
  ASSERT_TRUE(context.IsValid());
  // The database pointer is merely a non-null value, the address of the test itself. The calls
  // below may pass it along with the UID but must not use it as a database.
  const UIDRef item{reinterpret_cast<IDataBase*>(this), UID{42}};
  EXPECT_EQ(port->BeginItemGroup(context.GetGraphicsData(), 0, item, 0), kSuccess);
  // SoundHandler answers this end with kRasterizingFailed, yet EndItemGroup gives kSuccess: the
  // handler's error does not come back through this result.
  EXPECT_EQ(port->EndItemGroup(context.GetGraphicsData()), kSuccess);
  EXPECT_EQ(port->EndItemGroup(context.GetGraphicsData()), kSuccess);  // none open: nothing happens
  EXPECT_EQ(Handled(), (std::vector<std::string>{"begin Ts_Lumo_Sound item 42", "end Ts_Lumo_Sound"}));
  EXPECT_STREQ(MediaKindKey(1), "Ts_Lumo_Video");
  // An unknown kind gives an empty string and not null, which EXPECT_STREQ would tell apart.
  EXPECT_STREQ(MediaKindKey(7), "");
}

}  // namespace
}  // namespace lumapage
