/*
 * Checks the stream classes over memory, raw pointers and files, including lazy opening, error
 * states and atomic saving. One set of Xfer calls serves both directions: a write stream takes the
 * value out of the variable and a read stream puts it in, so reading must repeat the order of
 * writing. Failures show in the stream state and not as exceptions, so the tests look at that
 * state after the transfers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tessaryn/stream.h"

namespace {

namespace fs = std::filesystem;

// A missing file also reads as an empty string, so absence has to be checked separately.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces any earlier content. The temporary stream closes within the statement, so the text can
// be read back at once.
void Put(const fs::path& path, std::string_view text) { std::ofstream(path, std::ios::binary) << text; }

// Keeps the references in the order the stream reports them, with duplicates, so that a test can
// compare the whole sequence.
class Recorder final : public IReferenceRecorder {
 public:
  void RecordReference(UID uid) override { seen.push_back(uid); }
  std::vector<UID> seen;
};

// A folder of its own for each test.
class StreamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = FileUtils::CreatePrivateTemporaryFolder().Path();
    ASSERT_FALSE(folder_.empty());
  }
  void TearDown() override { fs::remove_all(folder_); }
  TsFile File(const char* name) const { return TsFile(folder_ / name); }
  fs::path folder_;
};

TEST_F(StreamTest, TypedTransfersRoundTripThroughSharedMemory) {
  CVirtualXferBytes bytes;
  Recorder recorder;
  std::int16_t i16 = -2;
  std::uint32_t u32 = 0xDEADBEEF;
  bool flag = true;
  double real = -1.25;
  UID owned{7}, none = kInvalidUID;
  std::vector<std::uint8_t> blob{1, 2, 3};
  {
    // The stream lives in a block of its own, so it is released before the bytes are measured and
    // read.
    Ref<IKXStream> out = StreamUtil::CreateMemoryStreamWrite(&bytes);
    out->SetReferenceRecorder(&recorder);
    out->XferInt16(i16);
    out->XferInt32(u32);
    out->XferBool(flag);
    out->XferRealNumber(real);
    out->XferReference(owned);
    out->XferReference(none);
    out->XferBytes(blob);
  }
  // The two references take 4 bytes each, the invalid one included, and the blob is a 4 byte count
  // followed by its 3 bytes, 31 in all.
  EXPECT_EQ(bytes.Bytes().size(), 2u + 4 + 2 + 8 + 4 + 4 + 4 + 3);  // a bool is 16 bits
  EXPECT_EQ(recorder.seen, std::vector<UID>{UID{7}});               // the invalid UID is no reference

  std::int16_t i16In = 0;
  std::uint32_t u32In = 0;
  bool flagIn = false;
  double realIn = 0;
  // noneIn starts as a valid UID to show that reading really stores the invalid one over it.
  UID ownedIn, noneIn{9};
  std::vector<std::uint8_t> blobIn;
  Recorder reading;
  Ref<IKXStream> in = StreamUtil::CreateMemoryStreamRead(&bytes);  // starts at the beginning
  in->SetReferenceRecorder(&reading);
  in->XferInt16(i16In);
  in->XferInt32(u32In);
  in->XferBool(flagIn);
  in->XferRealNumber(realIn);
  in->XferReference(ownedIn);
  in->XferReference(noneIn);
  in->XferBytes(blobIn);
  EXPECT_EQ(std::tuple(i16In, u32In, flagIn, realIn, ownedIn, noneIn, blobIn),
            std::tuple(i16, u32, flag, real, owned, none, blob));
  EXPECT_EQ(reading.seen, std::vector<UID>{UID{7}});
  EXPECT_EQ(in->GetStreamState(), StreamState::kGood);
  // A read past the end leaves the variable alone and changes only the state, so a caller who
  // ignores the state would go on with the old value.
  std::int32_t past = 5;
  in->XferInt32(past);
  EXPECT_EQ(past, 5);
  EXPECT_EQ(in->GetStreamState(), StreamState::kEnd);
  // Seek answers the new position, which at the end equals the size, and it still works after the
  // failed read.
  EXPECT_EQ(in->Seek(0, SeekMode::kFromEnd), std::int64_t(bytes.Bytes().size()));
}

TEST_F(StreamTest, ByteStringIsBoundedByWhatTheStreamHolds) {
  std::vector<std::uint8_t> damaged{0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'};  // claims 4 GB
  Ref<IKXStream> in = StreamUtil::CreatePointerStreamRead(damaged.data(), damaged.size());
  std::vector<std::uint8_t> bytes{9};
  in->XferBytes(bytes);
  // The count is far larger than the 2 bytes that follow, so the transfer fails and the vector
  // keeps its old content.
  EXPECT_EQ(bytes, std::vector<std::uint8_t>{9});
  EXPECT_EQ(in->GetStreamState(), StreamState::kEnd);
}

TEST_F(StreamTest, FileStreamsReadWriteAndAnswerTheirFile) {
  TsFile file = File("data.bin");
  EXPECT_FALSE(StreamUtil::CreateFileStreamRead(file));  // none when missing
  // A folder is refused in the same way as a missing file.
  EXPECT_FALSE(StreamUtil::CreateFileStreamRead(TsFile(folder_)));
  {
    Ref<IKXStream> out = StreamUtil::CreateFileStreamWrite(file);
    ASSERT_TRUE(out);
    std::int32_t value = 0x01020304;
    out->XferInt32(value);
    // A file stream answers a second interface through which its file can be found.
    Ref<IStreamFile> behind = Query<IStreamFile>(out);
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->GetFile(), file);
    out->Close();
    EXPECT_EQ(out->GetStreamState(), StreamState::kClosed);
  }
  // Integers are stored with the lowest byte first.
  EXPECT_EQ(Contents(file.Path()), std::string("\x04\x03\x02\x01", 4));
  Ref<IKXStream> in = StreamUtil::CreateFileStreamRead(file);
  std::int32_t value = 0;
  in->XferInt32(value);
  EXPECT_EQ(value, 0x01020304);
  EXPECT_EQ(in->GetFile(), file);

  FileXferBytes cut;
  ASSERT_TRUE(cut.Open(file, FileXferBytes::kWrite));
  cut.Write(reinterpret_cast<const std::uint8_t*>("abcd"), 4);
  // SetEndOfStream cuts at the current position, so seeking to 2 leaves "ab" of "abcd".
  cut.Seek(2, SeekMode::kFromStart);
  cut.SetEndOfStream();
  cut.Close();
  EXPECT_EQ(Contents(file.Path()), "ab");

  TsFile late = File("late.bin");
  Ref<IKXStream> lazy = StreamUtil::CreateFileStreamReadLazy(late);
  ASSERT_TRUE(lazy);  // the file is looked for at the first read
  // The file appears only after the stream was made, which shows that creation did not look for
  // it.
  Put(late.Path(), "xy");
  std::uint8_t first = 0;
  lazy->XferInt8(first);
  EXPECT_EQ(first, 'x');
  Ref<IKXStream> missing = StreamUtil::CreateFileStreamReadLazy(File("never.bin"));
  missing->XferInt8(first);
  // Creating the lazy stream gave no sign of the missing file; the failure appears at the first
  // read.
  EXPECT_EQ(missing->GetStreamState(), StreamState::kFailed);
}

TEST_F(StreamTest, LazyWriteStreamTouchesNothingBeforeItsFirstWrite) {
  TsFile existing = File("package.vxd");
  Put(existing.Path(), "keep me");
  TsFile absent = File("absent.swf");
  // Flushing, seeking, closing, reopening and destroying must neither empty the existing file nor
  // create the absent one.
  for (const TsFile& file : {existing, absent}) {
    Ref<IKXStream> lazy = StreamUtil::CreateFileStreamWriteLazy(file);
    ASSERT_TRUE(lazy);
    lazy->Flush();
    lazy->Seek(0, SeekMode::kFromEnd);
    EXPECT_EQ(lazy->GetStreamState(), StreamState::kGood);
    lazy->Close();
    lazy->Open();
    lazy.reset();  // destroyed unwritten
  }
  EXPECT_EQ(Contents(existing.Path()), "keep me");
  EXPECT_FALSE(fs::exists(absent.Path()));

  Ref<IKXStream> lazy = StreamUtil::CreateFileStreamWriteLazy(existing);
  std::uint8_t byte = 'n';
  EXPECT_EQ(Contents(existing.Path()), "keep me");
  lazy->XferInt8(byte);
  lazy->Close();
  EXPECT_EQ(Contents(existing.Path()), "n");  // created afresh at the first write

  // A missing parent folder is reported at creation and does not wait for the first write.
  EXPECT_FALSE(StreamUtil::CreateFileStreamWriteLazy(TsFile(folder_ / "no folder" / "x.swf")));
}

TEST_F(StreamTest, WriteErrorsShowInTheState) {
  // On Linux each write to this device fails as if the disk were full. Systems without it skip the
  // test.
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Ref<IKXStream> out = StreamUtil::CreateFileStreamWrite(TsFile(fs::path("/dev/full")));
  ASSERT_TRUE(out);
  std::vector<std::uint8_t> bytes(1 << 16, 'x');
  out->XferByte(bytes.data(), bytes.size());
  // Flush pushes out whatever is still buffered, so the error has to be known by the next line.
  out->Flush();
  EXPECT_EQ(out->GetStreamState(), StreamState::kFailed);
  out->Close();
  EXPECT_EQ(out->GetStreamState(), StreamState::kFailed);  // still visible after closing
}

TEST_F(StreamTest, AtomicSaveKeepsTheOldFileWhenWritingFails) {
  TsFile file = File("doc.lumadoc");
  Put(file.Path(), "old");
  // These permissions are set on purpose, so that the check after the save shows they were carried
  // over to the new content.
  fs::permissions(file.Path(), fs::perms(0640));
  // Counts the entries of the test folder. The document alone gives 1, and a temporary file left
  // behind would raise it.
  auto leftovers = [&] { return std::distance(fs::directory_iterator(folder_), fs::directory_iterator()); };

  // The callback writes a byte and then reports failure; that byte must not reach the document.
  EXPECT_FALSE(FileUtils::WriteFileAtomically(file, [](IKXStream& stream) {
    std::uint8_t half = 'h';
    stream.XferInt8(half);
    return false;
  }));
  // An exception from the callback passes through to the caller, with the old file and the folder
  // left as they were.
  EXPECT_THROW(
      FileUtils::WriteFileAtomically(file, [](IKXStream&) -> bool { throw std::runtime_error("x"); }),
      std::runtime_error);
  EXPECT_EQ(Contents(file.Path()), "old");
  EXPECT_EQ(leftovers(), 1);

  const std::string text = "new text";
  EXPECT_TRUE(FileUtils::WriteFileAtomically(
      file, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size())));
  EXPECT_EQ(Contents(file.Path()), "new text");
  EXPECT_EQ(fs::status(file.Path()).permissions(), fs::perms(0640));
  EXPECT_EQ(leftovers(), 1);
  // Without a folder to write in, the save answers false and does not throw.
  EXPECT_FALSE(
      FileUtils::WriteFileAtomically(TsFile(folder_ / "no folder" / "a"), std::span<const std::uint8_t>{}));
}

}  // namespace
