// Assets written as entries of the open package.

#include "lumapage/asset_manager.h"
#include "lumapage/zdl/tervalo_stream.h"
#include "zdl_fixture.h"

namespace lumapage::zdl::testing {
namespace {

using TervaloAssetTest = ZDLPackageTest;

void Write(const Ref<IKXStream>& stream, std::string_view bytes) {
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->XferByte(reinterpret_cast<std::uint8_t*>(const_cast<char*>(bytes.data())), bytes.size()),
            bytes.size());
  EXPECT_EQ(stream->GetStreamState(), StreamState::kGood);
}

// Names count on past every entry handed out or present, so "clip2" of its own does not meet the second
// "clip"; the bytes reach their entries.
TEST_F(TervaloAssetTest, EntriesGetNamesThatNeverCollide) {
  GraphicsSmartPtr<AssetManager> assets =
      CreateTervaloAssetManager(TsFile(path()), TsFile(std::filesystem::path("media")), file_, {});
  ASSERT_TRUE(assets);
  EXPECT_EQ(assets->GetMainStream(), nullptr);
  AssetName first, second, third;
  Write(assets->NewAssetStream("clip", "mp4", first, true), "one");
  Write(assets->NewAssetStream("clip", "mp4", second, true), "two");
  Write(assets->NewAssetStream("clip2", "mp4", third, true), "three");
  EXPECT_EQ(first.path, KXString("media/clip.mp4"));
  EXPECT_EQ(second.path, KXString("media/clip2.mp4"));
  EXPECT_EQ(third.path, KXString("media/clip2_2.mp4"));
  EXPECT_TRUE(assets->AssetExists(TsFile(std::filesystem::path("media/clip.mp4"))));
  EXPECT_FALSE(assets->AssetExists(TsFile(std::filesystem::path("media/never.mp4"))));
  assets.reset();
  EXPECT_EQ(Close(), nullptr);
  EXPECT_EQ(Entry("entries/media/clip.mp4"), "one");
  EXPECT_EQ(Entry("entries/media/clip2.mp4"), "two");
  EXPECT_EQ(Entry("entries/media/clip2_2.mp4"), "three");
}

TEST_F(TervaloAssetTest, NoStreamWrapsNothing) { EXPECT_FALSE(CreateIKXStreamForTervaloStream(nullptr)); }

}  // namespace
}  // namespace lumapage::zdl::testing
