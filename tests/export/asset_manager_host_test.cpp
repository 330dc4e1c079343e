// The asset store of one export: names, copies of linked files and the cleanup on discard.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "drw/drw_interfaces.h"
#include "drw/drw_library.h"
#include "lumapage/asset_manager.h"
#include "lumapage/ids.h"
#include "lumapage/page_templates.h"
#include "support/test_host.h"
#include "tessaryn/media.h"
#include "tessaryn/page_item.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

namespace fs = std::filesystem;

// Reads in binary, so the text can be compared byte for byte with what was written. A file that
// cannot be opened gives an empty string.
std::string Read(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The media item of an id: the frame's content.
UIDRef Media(IDataBase* document, const char* id) {
  UIDRef item = lumapage::testing::ItemByID(document, id);
  if (Query<ILinkedFile>(item)) return item;
  // An item without a link of its own is taken for a frame, and its first child is returned. An
  // empty frame, or an item that is no hierarchy, comes back as it is.
  Ref<IHierarchy> frame = Query<IHierarchy>(item);
  return frame && frame->GetChildCount() > 0 ? UIDRef{document, frame->GetChildUID(0)} : item;
}

class AssetManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    folder_ =
        lumapage::testing::ScratchFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(folder_);
  }
  GraphicsSmartPtr<AssetManager> Manager(const char* assetFolder = "movie_Resources") {
    // Assets go below the folder of the movie, so paths in the results are relative to "out". An
    // empty asset folder puts them right beside the movie.
    return CreateDirectoryAssetManager(TsFile(folder_ / "out" / "movie.swf"), TsFile(fs::path(assetFolder)),
                                       AssetSettings{});
  }
  std::string NewName(AssetManager& manager, const char* base, const char* extension,
                      bool checkExisting = true) {
    AssetName name;
    // The stream is dropped when this returns, without a byte written; what the tests look at is
    // the name that was handed out.
    Ref<IKXStream> stream = manager.NewAssetStream(base, extension, name, checkExisting);
    EXPECT_TRUE(stream) << base;
    return name.path.GetUTF8String();
  }
  // A document whose media items link the given files, relative to the test's folder.
  IDataBase* Document(std::initializer_list<std::pair<const char*, const char*>> media) {
    std::string items;
    for (auto [id, file] : media) {
      if (!items.empty()) items += ",";
      items += std::string(R"({"type": "video", "id": ")") + id + R"(", "file": ")" + file +
               R"(", "x": 0, "y": 0, "width": 100, "height": 100})";
    }
    return lumapage::testing::MakeDocument(
        R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [)" + items + "]}]}]}",
        folder_);
  }

  fs::path folder_;
};

TEST_F(AssetManagerTest, NamesCountPerBaseNameAndStayUnique) {
  auto manager = Manager();
  // The rows run in order on one manager, and each request moves a counter on. Case and outer
  // blanks do not separate base names: " Photo " takes number 4 after photo3, though its blanks
  // stay in the file name. A base that ends in a digit gets an underscore, so the second scan1 is
  // scan1_2 and cannot be mistaken for scan12.
  const std::pair<const char*, const char*> requests[][2] = {
      {{"Photo", "movie_Resources/Photo.jpg"}, {"Photo", "movie_Resources/Photo2.jpg"}},
      {{"photo", "movie_Resources/photo3.jpg"}, {" Photo ", "movie_Resources/ Photo 4.jpg"}},
      {{"scan1", "movie_Resources/scan1.jpg"}, {"scan1", "movie_Resources/scan1_2.jpg"}},
      {{"50%", "movie_Resources/50_.jpg"}, {"x", "movie_Resources/x.jpg"}},
      // Names typed by users cannot move an asset out of its folder.
      {{"../up", "movie_Resources/.._up.jpg"}, {"a/b\\c\n", "movie_Resources/a_b_c_.jpg"}},
  };
  for (const auto& pair : requests)
    for (const auto& [base, path] : pair) EXPECT_EQ(NewName(*manager, base, "jpg"), path) << base;
  // The counter belongs to the base name and not to the extension, so PNG goes on at 5; the
  // extension itself is trimmed and put in lower case.
  EXPECT_EQ(NewName(*manager, "Photo", " PNG "), "movie_Resources/Photo5.png");

  // Another base name's counter can reach a name handed out already: it counts on.
  EXPECT_EQ(NewName(*manager, "clip", "mp4", false), "movie_Resources/clip.mp4");
  EXPECT_EQ(NewName(*manager, "clip", "mp4", false), "movie_Resources/clip2.mp4");
  // The counter of clip has already used clip2, so this request moves on to clip2_2, and CLIP2
  // shares its counter and gets 3.
  EXPECT_EQ(NewName(*manager, "clip2", "mp4", false), "movie_Resources/clip2_2.mp4");
  EXPECT_EQ(NewName(*manager, "CLIP2", "MP4", false), "movie_Resources/CLIP2_3.mp4");

  // Files of an earlier export count when asked to.
  fs::create_directories(folder_ / "out" / "movie_Resources");
  for (const char* name : {"a.xml", "a2.xml"})
    lumapage::testing::WriteFile(folder_ / "out" / "movie_Resources" / name, "<a/>");
  AssetName xml;
  // a.xml and a2.xml are on disk though this manager never made them, so the first free name is
  // a3.
  EXPECT_TRUE(manager->NewXMLAssetStream("a", xml));
  EXPECT_EQ(xml.name.GetUTF8String(), "a3");

  EXPECT_EQ(manager->MakeUniqueName(" PI12 ").GetUTF8String(), "PI12");
  EXPECT_EQ(manager->MakeUniqueName("PI122").GetUTF8String(), "PI122");
  // Unlike file names, these get their number without an underscore. PI12 with a 2 appended is
  // PI122, the name just given out, so the count goes on to 3, and to 4 in the next call.
  EXPECT_EQ(manager->MakeUniqueName("PI12").GetUTF8String(), "PI123");  // PI122 is taken
  EXPECT_EQ(manager->MakeUniqueName("PI12").GetUTF8String(), "PI124");
}

TEST_F(AssetManagerTest, ALinkedFileIsCopiedOnceAndNamesNeverCollide) {
  for (const char* sub : {"a", "b"}) fs::create_directories(folder_ / sub);
  lumapage::testing::WriteFile(folder_ / "a" / "clip.mp4", "first");
  lumapage::testing::WriteFile(folder_ / "b" / "clip.mp4", "second");
  lumapage::testing::WriteFile(folder_ / "clip2.mp4", "third");
  // Four items link three files: "one" and "again" share a source, two sources have the same file
  // name in different folders, and clip2.mp4 has the very name the second clip.mp4 would be given
  // by counting.
  IDataBase* document = Document(
      {{"one", "a/clip.mp4"}, {"again", "a/clip.mp4"}, {"two", "b/clip.mp4"}, {"three", "clip2.mp4"}});
  ASSERT_TRUE(document);
  auto manager = Manager();

  std::set<std::string> paths;
  const std::tuple<const char*, AssetStatus, const char*> copies[] = {
      {"one", AssetStatus::kWritten, "first"},
      {"again", AssetStatus::kWrittenEarlier, "first"},
      {"two", AssetStatus::kWritten, "second"},
      {"three", AssetStatus::kWritten, "third"},
  };
  for (auto [id, status, content] : copies) {
    AssetName name;
    // Starts as a status that no row expects, so a call that leaves it unset is noticed.
    AssetStatus got = AssetStatus::kNotRecorded;
    ASSERT_EQ(manager->CopyLinkedFileAsset(name, Media(document, id), got), kSuccess) << id;
    EXPECT_EQ(got, status) << id;
    EXPECT_EQ(Read(folder_ / "out" / name.path.GetUTF8String()), content) << id;
    paths.insert(name.path.GetUTF8String());
  }
  EXPECT_EQ(paths.size(), 3u);

  IDataBase* missing = Document({{"gone", "nothere.mp4"}});
  AssetName name;
  AssetStatus status;
  EXPECT_EQ(manager->CopyLinkedFileAsset(name, Media(missing, "gone"), status), kLinkedFileMissing);
}

// A linked file that already lies where its copy would go must survive the export and its discard.
TEST_F(AssetManagerTest, ALinkedFileInTheAssetFolderIsItsOwnAsset) {
  fs::create_directories(folder_ / "out");
  lumapage::testing::WriteFile(folder_ / "out" / "clip.mp4", "the user's");
  IDataBase* document = Document({{"video", "out/clip.mp4"}});
  ASSERT_TRUE(document);
  // The empty asset folder makes "out" both the place of the user's file and the target of its
  // copy. Copying it onto itself could empty the file, and recording it as a copy would let
  // Discard delete it, so both entry points, by item and by path, have to recognise it.
  auto manager = CreateAssetManagerCleanupWrapper(TsFile(folder_ / "out"), Manager("").get());
  AssetName name;
  AssetStatus status;
  ASSERT_EQ(manager->CopyLinkedFileAsset(name, Media(document, "video"), status), kSuccess);
  EXPECT_EQ(name.path.GetUTF8String(), "clip.mp4");
  KXString path;
  EXPECT_TRUE(manager->CopyFileAsset(TsFile(folder_ / "out" / "clip.mp4"), path));
  manager->Discard();
  EXPECT_EQ(Read(folder_ / "out" / "clip.mp4"), "the user's");
}

TEST_F(AssetManagerTest, DiscardDeletesWhatWasCopiedThenTheFolder) {
  for (const char* file : {"a.mp4", "b.mp3"}) lumapage::testing::WriteFile(folder_ / file, file);
  const fs::path assets = folder_ / "out" / "movie_Resources";
  auto manager = CreateAssetManagerCleanupWrapper(TsFile(assets), Manager().get());
  for (const char* file : {"a.mp4", "b.mp3"}) {
    KXString path;
    ASSERT_TRUE(manager->CopyFileAsset(TsFile(folder_ / file), path));
    EXPECT_TRUE(fs::exists(folder_ / "out" / path.GetUTF8String()));
  }
  EXPECT_TRUE(manager->Discard());
  EXPECT_FALSE(fs::exists(assets));

  // A folder that keeps other files stays.
  auto kept = CreateAssetManagerCleanupWrapper(TsFile(assets), Manager().get());
  // The bitmap is written through a stream, not copied from a file, and Discard leaves it in
  // place. The folder is then not empty, so it stays as well and Discard returns false.
  AssetName bitmap;
  Ref<IKXStream> stream = kept->NewAssetStream("bitmap", "png", bitmap, true);
  ASSERT_TRUE(stream);
  std::uint8_t byte = 1;
  stream->XferByte(&byte, 1);
  stream->Close();
  EXPECT_FALSE(kept->Discard());
  EXPECT_TRUE(fs::exists(assets / "bitmap.png"));
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// A DRW image and the JPEG bytes it was decoded from.
struct DecodedJPEG {
  zov::Object image;
  std::string bytes;
};
DecodedJPEG MakeJPEG() {
  const auto& images = zov::Procs<drw::ImageProcs>();
  zov::Object space, source, stream, decoded;
  zov::Check(
      zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
  DRWIntRect bounds{0, 0, 16, 8};
  zov::Check(images.NewAlloc(&bounds, 24, space.get(), source.Out()));
  stream = zov::Object::Adopt(zov::Procs<zov::StreamProcs>().NewMemoryStream());
  // Encoding and decoding again gives an image whose original JPEG bytes are known. They are
  // copied into a string while the stream that holds them is still alive.
  zov::Check(images.Encode(source.get(), kDRWJPEG, 80, stream.get()));
  std::size_t size = 0;
  const std::uint8_t* data = zov::Procs<zov::StreamProcs>().GetMemoryData(stream.get(), &size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  zov::Check(images.Decode(bytes.data(), bytes.size(), decoded.Out()));
  return {decoded, bytes};
}

TEST_F(AssetManagerTest, APlacedJPEGPassesThroughAndIsWrittenOnce) {
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  // The file on disk holds plain text, not a JPEG. If the linked file were copied in place of the
  // image's own bytes, the comparison below would tell them apart.
  lumapage::testing::WriteFile(folder_ / "photo.jpg", "stands for the placed file");
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 800, "height": 600}, "spreads": [{"pages": [{"items": [
          {"type": "image", "id": "photo", "file": "photo.jpg", "x": 0, "y": 0, "width": 16, "height": 8}]}]}]})",
      folder_);
  ASSERT_TRUE(document);
  const UIDRef item = Media(document, "photo");
  DecodedJPEG jpeg = MakeJPEG();
  auto manager = Manager();

  AssetName first, second;
  std::uint32_t format = 9;
  AssetStatus status;
  ASSERT_TRUE(manager->WriteImageAsset("Image", jpeg.image.get(), first, item, nullptr, format, status));
  EXPECT_EQ(format, 0u);
  EXPECT_EQ(status, AssetStatus::kWritten);
  EXPECT_EQ(first.path.GetUTF8String(), "movie_Resources/photo.jpg");  // named after the linked file
  EXPECT_EQ(Read(folder_ / "out" / first.path.GetUTF8String()), jpeg.bytes);

  // The linked item is what identifies the image, so a second call for it returns the first path
  // again.
  ASSERT_TRUE(manager->WriteImageAsset("Image", jpeg.image.get(), second, item, nullptr, format, status));
  EXPECT_EQ(status, AssetStatus::kWrittenEarlier);
  EXPECT_EQ(second.path, first.path);

  // An embedded image has no link: it is written each time and not recorded.
  ASSERT_TRUE(manager->WriteImageAsset("Image", jpeg.image.get(), second, UIDRef{}, nullptr, format, status));
  EXPECT_EQ(status, AssetStatus::kNotRecorded);
  EXPECT_NE(second.path, first.path);
}

// Which format a bitmap is written in: the preferred one, but PNG for an image with alpha, and with
// the choice left to each image, JPEG for a smooth picture and PNG for the rest.
TEST_F(AssetManagerTest, EachBitmapTakesTheFormatThatSuitsIt) {
  ASSERT_TRUE(zov::InitializeBinding(&DRWLookupProcedure));
  struct Case {
    std::uint32_t preferred;
    bool alpha;
    bool smooth;
    std::uint32_t format;
    const char* file;
    std::string_view magic;  // the file's first bytes after the first
  };
  // The file names show the numbers in use: 0 is JPEG, 1 GIF, 2 PNG, and 3 leaves the choice to
  // the image. Glow.gif and Glow.jpg need no number after Glow2.png, because each new manager
  // checks for files on disk and these have other extensions; 3 then gives Glow2.jpg for the
  // smooth picture and Glow3.png for the other.
  const Case cases[] = {
      {0, true, true, 2, "r/Glow.png", "PNG"},        {1, true, false, 2, "r/Glow2.png", "PNG"},
      {1, false, false, 1, "r/Glow.gif", "IF8"},      {0, false, false, 0, "r/Glow.jpg", "\xD8\xFF"},
      {3, false, true, 0, "r/Glow2.jpg", "\xD8\xFF"}, {3, false, false, 2, "r/Glow3.png", "PNG"},
  };
  for (const Case& c : cases) {
    zov::Object space, image;
    zov::Check(zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(
        kDRWRGB, kDRWColorSpaceStandard | (c.alpha ? kDRWColorSpaceAlpha : 0), space.Out()));
    // An image with alpha takes 32 bits a pixel, the others 24. The last field carries smooth,
    // which is all that separates the two cases that prefer 3.
    const DRWImageRecord record{{0, 0, 4, 4}, c.alpha ? 32u : 24u, 0, space.get(), nullptr, false, 0, 1,
                                c.smooth};
    zov::Check(zov::Procs<drw::ImageProcs>().NewFromRecord(&record, image.Out()));
    // A manager of its own for each preference; the files of the earlier ones count against its names.
    auto manager = CreateDirectoryAssetManager(TsFile(folder_ / "out" / "movie.swf"), TsFile(fs::path("r")),
                                               AssetSettings{c.preferred, 3, 0});
    AssetName name;
    std::uint32_t format = 9;
    AssetStatus status;
    ASSERT_TRUE(manager->WriteImageAsset("Glow", image.get(), name, UIDRef{}, nullptr, format, status))
        << c.file;
    EXPECT_EQ(format, c.format) << c.file;
    EXPECT_EQ(name.path.GetUTF8String(), c.file);
    EXPECT_EQ(Read(folder_ / "out" / c.file).substr(1, c.magic.size()), c.magic) << c.file;
  }
}

}  // namespace
}  // namespace lumapage

namespace lumapage {
namespace {

// The page beside a movie: the movie's name, as the user chose it, can neither break the markup nor
// reach into the script.
TEST_F(AssetManagerTest, TheHTMLPageEmbedsTheMovieByItsNameAlone) {
  // Quotes, an apostrophe and angle brackets each mean something in markup, in a URL or in a
  // script, so every place needs its own escaping: entities in the title, percent codes in data
  // and value, backslashes in the script. There \x3C replaces the opening bracket, so the script
  // text cannot start a tag.
  const TsFile movie(folder_ / "Tom's \"best\" <movie>.swf");
  std::optional<TsFile> page = WriteHTMLWrapper(movie, 594, 768, "noscale");
  ASSERT_TRUE(page);
  // The page file takes the movie's name as it is, with the extension changed; escaping applies to
  // what is written inside.
  EXPECT_EQ(page->Path().filename().string(), "Tom's \"best\" <movie>.html");
  const std::string html = Read(page->Path());
  EXPECT_NE(html.find(R"(<title>Tom's &quot;best&quot; &lt;movie&gt;</title>)"), std::string::npos) << html;
  EXPECT_NE(html.find(R"(data="Tom%27s%20%22best%22%20%3Cmovie%3E.swf" width="594" height="768")"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find(R"(<param name="movie" value="Tom%27s%20%22best%22%20%3Cmovie%3E.swf">)"),
            std::string::npos)
      << html;
  EXPECT_NE(html.find(R"('Tom\'s \"best\" \x3Cmovie>')"), std::string::npos) << html;
  EXPECT_NE(html.find(R"(value="noscale")"), std::string::npos);
  EXPECT_NE(html.find("#999999"), std::string::npos);
  EXPECT_EQ(html.find("<movie>"), std::string::npos);

  CVirtualXferBytes bytes;
  Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&bytes);
  ASSERT_TRUE(WriteTemplateResource(out.get(), TsFile(folder_ / "a&b.vxd"), 1024, 663));
  // The document name drops its extension, and its ampersand is escaped for use in an attribute.
  const std::string zdl(bytes.Bytes().begin(), bytes.Bytes().end());
  EXPECT_NE(zdl.find(R"(document="a&amp;b" width="1024" height="663")"), std::string::npos) << zdl;
}

}  // namespace
}  // namespace lumapage
