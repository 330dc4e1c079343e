/*
 * Exercises path handling, file and folder operations, private temporary files, folder redirection
 * with directory walks, and the record of opened files. Each test works on the real file system
 * inside a private folder that the fixture creates and removes. The redirected folders and the
 * list of opened files outlive a single test, so tests clear them before or after use.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "tessaryn/file.h"

namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = FileUtils::CreatePrivateTemporaryFolder().Path(); }
  // Both redirections are cleared as well, since otherwise the next test would be pointed into a
  // folder that has just been deleted.
  void TearDown() override {
    fs::remove_all(folder_);
    host::SetPresetsFolder(std::nullopt);
    host::SetRoamingDataFolder(std::nullopt);
  }
  // Takes a path relative to the test folder and creates its parent folders. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk when the file is
  // returned.
  TsFile Make(const char* name, std::string_view text = "x") const {
    fs::path path = folder_ / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return TsFile(path);
  }
  fs::path folder_;
};

TEST_F(FilesTest, PathParts) {
  TsFile file(KXString("/data/Motion Presets/fade-in.xml"));
  EXPECT_EQ(file.GetBaseName().GetUTF8String(), "fade-in.xml");
  EXPECT_EQ(file.GetBaseName(false).GetUTF8String(), "fade-in");
  EXPECT_EQ(file.GetExtension().GetUTF8String(), "xml");
  EXPECT_EQ(file.GetParent().GetPathText().GetUTF8String(), "/data/Motion Presets");
  // An appended path stays below its base even with a leading slash: "/a" and "/etc/x" give
  // "/a/etc/x", where the / operator of std::filesystem would give "/etc/x".
  EXPECT_EQ(TsFile(KXString("/a")).AppendPath(KXString("/etc/x")).GetPathText().GetUTF8String(), "/a/etc/x");
  EXPECT_EQ(TsFile(KXString("/a")).AppendPath(KXString("Ünï/b.swf")).GetPathText().GetUTF8String(),
            "/a/Ünï/b.swf");
  EXPECT_TRUE(TsFile(KXString("README")).GetExtension().IsEmpty());
}

TEST_F(FilesTest, FolderAndFileOperations) {
  TsFile nested(folder_ / "a" / "b");
  // Neither "a" nor "a/b" exists yet, so one call has to create both levels.
  EXPECT_TRUE(FileUtils::CreateFolderIfNeeded(nested));
  EXPECT_TRUE(FileUtils::IsDirectory(nested));
  TsFile file = Make("a/b/f.txt", "content");
  EXPECT_FALSE(FileUtils::Delete(nested));  // not empty
  EXPECT_GT(FileUtils::GetModificationDate(file), 1600000000u);
  // A missing file reports 0 and raises no error.
  EXPECT_EQ(FileUtils::GetModificationDate(TsFile(folder_ / "missing")), 0u);

  TsFile copy(folder_ / "copy.txt");
  EXPECT_TRUE(FileUtils::CopyFile(file, copy));
  TsFile other = Make("other.txt", "other");
  // With false an existing destination is refused; with true it is replaced, which the content
  // "other" proves below.
  EXPECT_FALSE(FileUtils::CopyFile(other, copy, false));
  EXPECT_TRUE(FileUtils::CopyFile(other, copy, true));
  std::ifstream in(copy.Path());
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "other");

  EXPECT_TRUE(FileUtils::SetReadOnly(copy, true));
  EXPECT_EQ(fs::status(copy.Path()).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_TRUE(FileUtils::SetReadOnly(copy, false));
  EXPECT_NE(fs::status(copy.Path()).permissions() & fs::perms::owner_write, fs::perms::none);

  TsFile moved(folder_ / "moved.txt");
  EXPECT_TRUE(FileUtils::Rename(copy, moved));
  EXPECT_FALSE(FileUtils::DoesFileExist(copy));
  // Once f.txt is gone the folder is empty, so the Delete that was refused above now succeeds.
  EXPECT_TRUE(FileUtils::Delete(file));
  EXPECT_TRUE(FileUtils::Delete(nested));
  EXPECT_FALSE(FileUtils::Delete(TsFile(folder_ / "missing")));
}

TEST_F(FilesTest, EachTemporaryFileHasAPrivateFolder) {
  WFileUtility first(KXString("Ts_Lumapgs.tmp"));
  // Folders in the requested name are dropped, leaving "escape.tmp", so a name cannot lead out of
  // the private folder.
  WFileUtility second(KXString("../../escape.tmp"));
  ASSERT_TRUE(first.Prepare());
  ASSERT_TRUE(second.Prepare());
  TsFile file = first.GetFile();
  EXPECT_EQ(file.GetBaseName().GetUTF8String(), "Ts_Lumapgs.tmp");
  // is_empty throws for a missing path, so this also shows that Prepare created the file.
  EXPECT_TRUE(fs::is_empty(file.Path()));
  EXPECT_NE(file.GetParent(), second.GetFile().GetParent());
  EXPECT_EQ(second.GetFile().GetBaseName().GetUTF8String(), "escape.tmp");
  struct stat status {};
  ASSERT_EQ(stat(file.GetParent().Path().c_str(), &status), 0);
  // The mask removes the file type bits; what remains must give access to the owner alone.
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  // The folder must go along with the file, or each temporary file would leave an empty folder
  // behind.
  first.CleanUp();
  EXPECT_FALSE(fs::exists(file.GetParent().Path()));
}

TEST_F(FilesTest, RedirectedFoldersAndFilteredWalkInOrder) {
  host::SetPresetsFolder(TsFile(folder_ / "presets"));
  host::SetRoamingDataFolder(TsFile(folder_ / "roaming"));
  TsFile presets = FileUtils::GetPresetsFolder(KXString("Motion Presets"));
  TsFile roaming = FileUtils::GetAppRoamingDataFolder(KXString("Motion Presets"));
  EXPECT_EQ(presets.Path(), folder_ / "presets" / "Motion Presets");
  EXPECT_EQ(roaming.Path(), folder_ / "roaming" / "Motion Presets");
  // b.xml is made before a.xml so that the sorted result cannot come from the order of creation.
  Make("presets/Motion Presets/b.xml");
  Make("presets/Motion Presets/a.xml");
  Make("presets/Motion Presets/notes.txt");
  Make("presets/Motion Presets/sub/c.xml");
  Make("roaming/Motion Presets/a.xml");

  struct XMLOnly final : IDirectoryUtility::Filter {
    bool Accept(const TsFile& entry) override { return entry.GetExtension().IsEqual(KXString("xml")); }
  } filter;
  struct Collect final : IDirectoryUtility::OnSysFileFunction {
    bool OnFile(const TsFile& file) override {
      // Names the root as well as the file: ".../presets/Motion Presets/a.xml" is recorded as
      // "presets/a.xml", which tells the two a.xml files apart.
      seen.push_back(file.GetParent().GetParent().GetBaseName().GetUTF8String() + "/" +
                     file.GetBaseName().GetUTF8String());
      // Returning false ends the walk. With a limit of 1 the first file makes the size 1, and 1 <
      // 1 is false.
      return seen.size() < limit;
    }
    std::vector<std::string> seen;
    std::size_t limit = 99;
  } collect;
  WDirectoryUtility walker;
  walker.AddDirectory(presets);
  walker.AddDirectory(TsFile(folder_ / "nowhere"));
  walker.AddDirectory(roaming);
  EXPECT_TRUE(walker.Walk(collect, &filter));
  // Folders come in the order they were added and files by name within each. The missing folder is
  // skipped, notes.txt is filtered out, sub/c.xml is not reached, and a.xml is reported from both
  // roots.
  EXPECT_EQ(collect.seen, (std::vector<std::string>{"presets/a.xml", "presets/b.xml", "roaming/a.xml"}));
  collect.seen.clear();
  collect.limit = 1;
  EXPECT_FALSE(walker.Walk(collect, &filter));
  EXPECT_EQ(collect.seen.size(), 1u);

  host::SetRoamingDataFolder(std::nullopt);
  const char* saved = std::getenv("XDG_DATA_HOME");
  // The value is copied because the pointer from getenv may not survive the setenv below.
  std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(FileUtils::GetAppRoamingDataFolder().Path(), fs::path("/xdg/lumahost"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(FileUtils::GetAppRoamingDataFolder().Path(),
            fs::path(std::getenv("HOME")) / ".local/share/lumahost");
  if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1);
}

TEST_F(FilesTest, OpeningAFileRecordsIt) {
  TsFile file = Make("page.html");
  // Empties the record first, so that files opened earlier in the process do not show up in the
  // comparison.
  host::TakeOpenedFiles();
  EXPECT_EQ(FileUtils::OpenFileInEditor(file), kSuccess);
  EXPECT_EQ(FileUtils::OpenFileInEditor(TsFile(folder_ / "missing.html")), kFailure);
  // The failed attempt leaves no entry.
  EXPECT_EQ(host::TakeOpenedFiles(), std::vector<TsFile>{file});
}

}  // namespace
