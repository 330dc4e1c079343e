// Packages through the binding and the library: writing, reading back, refusing, failing cleanly.

#include "lumapage/tervalo/zdl_file.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "library.h"
#include "support.h"
#include "tervalo/tervalo_testing.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"  // the replacements below pair malloc and free

// Allocations of one size fail on request, so that the binding's own allocations can be made to fail.
namespace {
// Size in bytes of the next allocation that is to fail, or 0 for none. The failure sets it back to
// 0, so one request makes one allocation fail.
std::size_t failingSize = 0;
}
// Replaces the allocation function of the whole test program, so a size is best armed right before
// the call under test.
void* operator new(std::size_t size) {
  // The second condition matters for a request of 0 bytes, which would otherwise match the idle
  // value 0 and fail.
  if (size == failingSize && failingSize) {
    failingSize = 0;
    throw std::bad_alloc();
  }
  // malloc(0) may return null, which would be taken for lack of memory here, so an empty request
  // asks for one byte.
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
// The array and nothrow forms all pass through the single form above, so an armed size fails
// whichever form asks for it.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // A nothrow request has to answer null, so the exception from the shared path is caught here.
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Memory comes from malloc above, so every form of delete must give it back with free; the sized
// forms have no use for the size.
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace tvlo::testing {
namespace {

using Step = std::function<xkxb::KXBError*(IZDLHandler&)>;

// Reads a result as one comparable value: kind, code and status, or three zeros when there is no
// error.
std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> Codes(const xkxb::KXBError* error) {
  return error ? std::tuple(error->kind(), error->code(), error->status()) : std::tuple(0ul, 0ul, 0ul);
}

class TervaloPackage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The library is reset before the binding forgets its suites, so the first open of a test asks
    // the library for them in its normal state, whatever the test before has arranged.
    TervaloTestReset();
    ForgetSuites();
    // The process number and the test's name keep test programs that run side by side out of each
    // other's folders.
    folder_ = std::filesystem::temp_directory_path() /
              ("tervalo-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A folder left over from an earlier run may hold an old package, which would spoil the checks
    // that a file does not exist.
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string Path(const char* name = "out.vxd") const { return (folder_ / name).string(); }

  // The helper returns a value, so it cannot use ASSERT. It reports a failure and returns null,
  // and a caller that cannot go on without the file has to check for that.
  CZDLFile* Open(std::uint32_t mode, const std::string& path) {
    CZDLFile* file = nullptr;
    xkxb::KXBError* error = OpenZDLFile(path.c_str(), mode, &file, nullptr, 0, 0);
    EXPECT_EQ(error, nullptr) << (error && error->message() ? error->message() : "");
    return file;
  }

  // Lists the entries in archive order through the zip library and not through the binding, so it
  // shows what is really in the file. An archive that does not open gives an empty list.
  std::vector<std::string> ArchiveNames(const std::string& path) {
    std::vector<std::string> names;
    zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, nullptr);
    if (!zip) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) names.push_back(zip_get_name(zip, i, 0));
    // Discarding closes the archive without writing to it. The names were copied into strings
    // before, since libzip owns the originals.
    zip_discard(zip);
    return names;
  }

  std::filesystem::path folder_;
};

// ---- Documents as the export writes them.
struct Fixtures {
  // The step lists below capture these objects by reference, so a Fixtures has to outlive the
  // steps made from it.
  CZDLDOMItem item;
  // The opacity has a text beside its value, so the read-back also shows whether the text
  // survives.
  CTVReal zero{0.0}, one{1.0}, minusOne{-1.0}, x{512.0}, y{384.0}, opacity{0.5, "half"};
  U32Pair pair;
  CTVColor green{79, 255, 79}, red{200, 0, 0};
  CZDFrameAttributes frame;
  CZDElementAttrs element;
  CZDDocumentAttributes document{"2.0"};
  CZDAccessAttribGroup access;
  CZDLStrokeAttr stroke;
  // Holds what XML writing and reading easily change: an entity, quotes, a two-byte UTF-8
  // character, a line break and a tab.
  std::string markup = "<TextFlow xmlns=\"ns\"><p>Tom &amp; \"Jerry\" \xc3\xbc\n\tend</p></TextFlow>";
  // Ten bytes with a control character in the middle, which XML 1.0 cannot hold as it is. The
  // document still has to return it unchanged.
  std::string controlText = std::string("odd \x01 text", 10);
  std::string symbolA = "symbols/A.xml", symbolB = "symbols/B.xml";
};

// The events of one complete symbol document. Starts and ends nest, and each EndProperty repeats
// the number of its StartProperty; the writer fails otherwise, as a test below shows.
std::vector<Step> SymbolSteps(Fixtures& f, const char* name) {
  return {
      [&f, name](IZDLHandler& h) {
        // The name is set when the step runs and not when the list is built, because the lists for
        // A and B share this one item and are played alternately.
        f.item.name = name;
        return h.StartSymbolItem(&f.item, 2, &f.zero, &f.zero, &f.zero, &f.zero, 0, false, 0, false, false,
                                 &f.pair);
      },
      [](IZDLHandler& h) { return h.StartProperty(41); },
      [name](IZDLHandler& h) { return h.StartTimeline(name, 0, 0); },
      [](IZDLHandler& h) { return h.StartProperty(20); },
      [&f](IZDLHandler& h) {
        return h.StartLayer("Layer 1", &f.green, 0xFFFFFFFF, false, 0, 0, false, true, false, false, &f.one,
                            &f.minusOne, true, 0, false, false);
      },
      [](IZDLHandler& h) { return h.StartProperty(18); },
      [&f](IZDLHandler& h) { return h.StartFrame(&f.frame); },
      [](IZDLHandler& h) { return h.StartProperty(10); },
      [&f](IZDLHandler& h) { return h.StartShape(&f.element, true, false); },
      [](IZDLHandler& h) { return h.StartProperty(28); },
      [](IZDLHandler& h) { return h.StartPath("!0 0|10 10 S1", 0); },
      [](IZDLHandler& h) { return h.EndPath(); },
      [](IZDLHandler& h) { return h.EndProperty(28); },
      [&f](IZDLHandler& h) { return h.StartStroke(&f.stroke, 0); },
      [](IZDLHandler& h) { return h.StartProperty(13); },
      [&f](IZDLHandler& h) { return h.WriteSolidColor(&f.red, &f.opacity); },
      [](IZDLHandler& h) { return h.EndProperty(13); },
      [](IZDLHandler& h) { return h.EndStroke(); },
      [](IZDLHandler& h) { return h.EndShape(); },
      [](IZDLHandler& h) { return h.StartProperty(26); },
      [&f](IZDLHandler& h) { return h.WriteTextBlock(f.markup.c_str(), TERVALO_ZERO_TERMINATED); },
      [&f](IZDLHandler& h) {
        // The length is passed explicitly here, while the text block above relies on
        // TERVALO_ZERO_TERMINATED, so both ways of giving a length are used.
        return h.WriteTextData(f.controlText.data(), std::uint32_t(f.controlText.size()));
      },
      [](IZDLHandler& h) { return h.EndProperty(26); },
      [](IZDLHandler& h) { return h.EndProperty(10); },
      [](IZDLHandler& h) { return h.EndFrame(); },
      [](IZDLHandler& h) { return h.EndProperty(18); },
      [](IZDLHandler& h) { return h.EndLayer(); },
      [](IZDLHandler& h) { return h.EndProperty(20); },
      [](IZDLHandler& h) { return h.EndTimeline(); },
      [](IZDLHandler& h) { return h.EndProperty(41); },
      [](IZDLHandler& h) { return h.EndSymbolItem(); },
  };
}

// The events of a main document: 25 steps, 11 of which are ends. Other tests rely on these numbers
// and on step 12 being StartSymbolInstance, so a change here has to be carried over to them.
std::vector<Step> MainSteps(Fixtures& f) {
  return {
      [&f](IZDLHandler& h) { return h.StartDocument(&f.document, &f.access); },
      [](IZDLHandler& h) { return h.StartProperty(37); },
      [&f](IZDLHandler& h) { return h.WriteLibrarySymbol(f.symbolA.c_str(), 2, true, 0, 0); },
      [&f](IZDLHandler& h) { return h.WriteLibrarySymbol(f.symbolB.c_str(), 2, true, 0, 0); },
      [](IZDLHandler& h) { return h.EndProperty(37); },
      [](IZDLHandler& h) { return h.StartProperty(42); },
      [](IZDLHandler& h) { return h.StartTimeline("Scene 1", 0, 0); },
      [](IZDLHandler& h) { return h.StartProperty(20); },
      [&f](IZDLHandler& h) {
        return h.StartLayer("Layer 1", &f.green, 0xFFFFFFFF, false, 0, 0, false, false, false, true, &f.one,
                            &f.minusOne, true, 0, true, false);
      },
      [](IZDLHandler& h) { return h.StartProperty(18); },
      [&f](IZDLHandler& h) { return h.StartFrame(&f.frame); },
      [](IZDLHandler& h) { return h.StartProperty(10); },
      [&f](IZDLHandler& h) {
        return h.StartSymbolInstance("A", &f.access, &f.element, 2, 8, nullptr, &f.zero, &f.zero, &f.zero,
                                     &f.zero, &f.zero, &f.zero, 0, 0, false, false, 0, 0);
      },
      [](IZDLHandler& h) { return h.StartProperty(43); },
      [&f](IZDLHandler& h) { return h.WritePoint(&f.x, &f.y); },
      [](IZDLHandler& h) { return h.EndProperty(43); },
      [](IZDLHandler& h) { return h.EndSymbolInstance(); },
      [](IZDLHandler& h) { return h.EndProperty(10); },
      [](IZDLHandler& h) { return h.EndFrame(); },
      [](IZDLHandler& h) { return h.EndProperty(18); },
      [](IZDLHandler& h) { return h.EndLayer(); },
      [](IZDLHandler& h) { return h.EndProperty(20); },
      [](IZDLHandler& h) { return h.EndTimeline(); },
      [](IZDLHandler& h) { return h.EndProperty(42); },
      [](IZDLHandler& h) { return h.EndDocument(); },
  };
}

// Plays the steps straight into a recorder, without the library, to get the calls that reading the
// document back must produce.
std::vector<Call> Expected(const std::vector<Step>& steps) {
  RecordingZDLHandler recorder;
  for (const Step& step : steps) step(recorder);
  return recorder.calls;
}

std::string ReadAll(xkxb::IKXBInputStream& stream) {
  std::string bytes;
  char buffer[7];  // small, so that reading takes several calls
  while (std::uint64_t got = stream.Read(buffer, sizeof buffer, nullptr)) bytes.append(buffer, got);
  return bytes;
}

TEST_F(TervaloPackage, InterleavedDocumentsAnEntryAndTheMainDocumentReadBackAsWritten) {
  Fixtures f;
  // The length is given because the bytes include a zero, at which a plain C string would end.
  const std::string image("\x89PNG\0\x01\x02", 7);
  std::string path = Path();
  CZDLFile* file = Open(CZDLFile::kCreate, path);
  ASSERT_NE(file, nullptr);

  IZDLHandler* a = nullptr;
  IZDLHandler* b = nullptr;
  ASSERT_EQ(file->CreateZDLWriter(&a, false, f.symbolA.c_str(), 1), nullptr);
  ASSERT_EQ(file->CreateZDLWriter(&b, false, f.symbolB.c_str(), 1), nullptr);
  auto stepsA = SymbolSteps(f, "A");
  auto stepsB = SymbolSteps(f, "B");
  // The two writers take turns event by event, so any state they shared in the library would mix
  // up the documents.
  for (std::size_t i = 0; i < stepsA.size(); ++i) {
    ASSERT_EQ(stepsA[i](*a), nullptr) << "A " << i;
    // Step 10 is StartPath: A has its path open and B is still one step behind when the image is
    // written.
    if (i == 10) {  // a bitmap is stored between two events
      ZZDLClientOutputStream* stream = nullptr;
      ASSERT_EQ(file->OpenNamedOutputStream("images/image1.png", &stream, 0, 0, 1, 0, 0, false), nullptr);
      std::uint64_t present = 0;
      EXPECT_EQ(file->FindEntry("images/image1.png", &present, 0), nullptr);
      EXPECT_NE(present, 0u) << "an entry is found while it is written";
      EXPECT_EQ(stream->Write(image.data(), image.size(), nullptr), image.size());
      EXPECT_EQ(stream->Flush(), 0u);
      stream->Release();
    }
    ASSERT_EQ(stepsB[i](*b), nullptr) << "B " << i;
  }
  // A successful release sets the caller's pointer to null, which is checked for a below.
  EXPECT_EQ(file->ReleaseZDLWriter(&a), nullptr);
  EXPECT_EQ(file->ReleaseZDLWriter(&b), nullptr);
  EXPECT_EQ(a, nullptr);

  IZDLHandler* main = nullptr;
  // A null path asks for the main document instead of a named entry.
  ASSERT_EQ(file->CreateZDLWriter(&main, false, nullptr, 1), nullptr);
  for (const Step& step : MainSteps(f)) ASSERT_EQ(step(*main), nullptr);
  EXPECT_EQ(file->ReleaseZDLWriter(&main), nullptr);
  ZZDLClientOutputStream* templateStream = nullptr;
  ASSERT_EQ(file->OpenOutputStreamByKind(TERVALO_TEMPLATE_ENTRY, &templateStream, 1, 0), nullptr);
  templateStream->Write("<html/>", 7, nullptr);
  delete templateStream;

  // Closing is what puts the finished package at its path, so an interrupted export leaves no
  // half-written file there.
  EXPECT_FALSE(std::filesystem::exists(path)) << "nothing is in place before the package is complete";
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  // Names chosen by the client appear below entries/, while the main document and the template
  // stand at the top.
  auto names = ArchiveNames(path);
  for (const char* name : {"document.xml", "template", "entries/symbols/A.xml", "entries/symbols/B.xml",
                           "entries/images/image1.png"})
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;

  CZDLFile* reopened = Open(CZDLFile::kReadOnly, path);
  ASSERT_NE(reopened, nullptr);
  for (auto [symbol, name] : {std::pair{f.symbolA, "A"}, std::pair{f.symbolB, "B"}}) {
    // FindEntry turns the client's path into the number that Parse and the input streams take.
    std::uint64_t id = 0;
    ASSERT_EQ(reopened->FindEntry(symbol.c_str(), &id, 0), nullptr);
    RecordingZDLHandler parsed;
    EXPECT_EQ(reopened->Parse(&parsed, id), nullptr);
    EXPECT_EQ(parsed.calls, Expected(SymbolSteps(f, name))) << symbol;
  }
  RecordingZDLHandler parsed;
  // Entry number 0 stands for the main document.
  EXPECT_EQ(reopened->Parse(&parsed, 0), nullptr);
  auto expectedMain = Expected(MainSteps(f));
  // The sizes are asserted first so that the loop can index both lists; comparing call by call
  // makes a failure name the event that differs.
  ASSERT_EQ(parsed.calls.size(), expectedMain.size());
  for (std::size_t i = 0; i < expectedMain.size(); ++i) EXPECT_EQ(parsed.calls[i], expectedMain[i]);

  std::uint64_t imageId = 0;
  reopened->FindEntry("images/image1.png", &imageId, 0);
  ZZDLClientInputStream* input = nullptr;
  ASSERT_EQ(reopened->OpenInputStream(imageId, &input), nullptr);
  // InputOp2 answers the whole length of the entry, and InputTest is true once ReadAll has
  // consumed it.
  EXPECT_EQ(input->InputOp2(), image.size());
  EXPECT_EQ(ReadAll(*input), image);
  EXPECT_TRUE(input->InputTest());
  delete input;
  ASSERT_EQ(reopened->OpenInputStreamAlt(TERVALO_TEMPLATE_ENTRY, &input), nullptr);
  EXPECT_EQ(ReadAll(*input), "<html/>");
  delete input;

  IZDLHandler* refused = nullptr;
  // A package opened for reading gives out no writer, and the caller's pointer stays null.
  EXPECT_EQ(Codes(reopened->CreateZDLWriter(&refused, false, "symbols/C.xml", 1)), std::tuple(4u, 10u, 3u));
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(CloseZDLFile(reopened, nullptr, 0, 0), nullptr);
  // Counts what the library still holds open; anything left after the close is a leak in the
  // binding.
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

// A finished entry is held deflated until the archive is written: it reads back as written while the
// package is open, and an entry to be stored goes into the archive plain, whenever that was asked.
TEST_F(TervaloPackage, FinishedEntriesReadBackWhileOpenAndAreStoredOrDeflatedAsAsked) {
  Fixtures f;
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  ASSERT_NE(file, nullptr);
  IZDLHandler* symbol = nullptr;
  ASSERT_EQ(file->CreateZDLWriter(&symbol, false, f.symbolA.c_str(), 1), nullptr);
  for (const Step& step : SymbolSteps(f, "A")) ASSERT_EQ(step(*symbol), nullptr);
  EXPECT_EQ(file->ReleaseZDLWriter(&symbol), nullptr);

  std::string binary;
  // The numbers repeat after 97 lines, so the data is long and deflates well.
  for (int i = 0; i < 5000; ++i) binary += "frame " + std::to_string(i % 97) + '\n';
  // Writes the same data under a given name and returns the entry's number. With storeWhileOpen
  // set, the request for method 0, stored, comes between opening the stream and the first byte.
  auto writeEntry = [&](const char* name, bool storeWhileOpen) {
    ZZDLClientOutputStream* stream = nullptr;
    EXPECT_EQ(file->OpenNamedOutputStream(name, &stream, 0, 0, 1, 0, 0, false), nullptr);
    std::uint64_t id = 0;
    EXPECT_EQ(file->FindEntry(name, &id, 0), nullptr);
    if (storeWhileOpen) {
      EXPECT_EQ(file->ModifyOp3(id, 0), nullptr);
    }
    EXPECT_EQ(stream->Write(binary.data(), binary.size(), nullptr), binary.size());
    stream->Release();
    return id;
  };
  const std::uint64_t deflated = writeEntry("deflated.bin", false);
  const std::uint64_t storedLate = writeEntry("stored-late.bin", false);
  writeEntry("stored-early.bin", true);
  // This entry was finished a moment ago and has to be stored all the same, so the request must
  // still take effect when the archive is written.
  EXPECT_EQ(file->ModifyOp3(storedLate, 0), nullptr) << "asked once the entry is finished";

  std::uint64_t symbolId = 0;
  ASSERT_EQ(file->FindEntry(f.symbolA.c_str(), &symbolId, 0), nullptr);
  // The package is still open here: both the parse and the stream read below must get their data
  // from the entries held in memory or on the way there, before any archive exists.
  RecordingZDLHandler parsed;
  EXPECT_EQ(file->Parse(&parsed, symbolId), nullptr);
  EXPECT_EQ(parsed.calls, Expected(SymbolSteps(f, "A")));
  ZZDLClientInputStream* input = nullptr;
  ASSERT_EQ(file->OpenInputStream(deflated, &input), nullptr);
  EXPECT_EQ(ReadAll(*input), binary);
  delete input;
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);

  // Read by the archive library, which inflates and checks each entry's checksum.
  zip_t* zip = zip_open(Path().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  ASSERT_NE(zip, nullptr);
  // Reads one entry through libzip and checks its method. Problems come back as marker texts,
  // which cannot equal the expected content and so fail with a readable message.
  auto read = [&](const char* name, std::uint16_t method) {
    zip_stat_t stat;
    if (zip_stat(zip, name, 0, &stat) != 0) return std::string("<missing>");
    EXPECT_EQ(stat.comp_method, method) << name;
    std::string bytes(stat.size, '\0');
    zip_file_t* entry = zip_fopen(zip, name, 0);
    // A null entry gives -1, so an entry that cannot be opened counts as unreadable without a call
    // on a null pointer.
    const zip_int64_t got = entry ? zip_fread(entry, bytes.data(), stat.size) : -1;
    if (entry) zip_fclose(entry);
    return got == zip_int64_t(stat.size) ? bytes : std::string("<unreadable>");
  };
  for (const char* name : {"entries/deflated.bin", "entries/stored-late.bin", "entries/stored-early.bin"}) {
    // The name decides the method to expect: deflated.bin does not contain the word stored, the
    // other two do.
    const bool stored = std::string_view(name).find("stored") != std::string_view::npos;
    EXPECT_EQ(read(name, stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE), binary) << name;
  }
  const std::string manifest = read("manifest.xml", ZIP_CM_DEFLATE);
  // The manifest has to state the length of the data as the client wrote it, not its length after
  // deflating.
  EXPECT_NE(manifest.find("name=\"entries/deflated.bin\" size=\"" + std::to_string(binary.size()) + "\""),
            std::string::npos)
      << manifest;
  zip_discard(zip);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

// Entries are deflated while the client goes on: one removed, copied over, rewritten or read the
// moment it is finished comes out as the client left it.
TEST_F(TervaloPackage, EntriesChangedTheMomentTheyAreFinishedComeOutAsLeft) {
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  ASSERT_NE(file, nullptr);
  // The number is part of each line, so no two entries have the same text and a mix-up would be
  // noticed.
  auto text = [](int n) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
      bytes += "entry " + std::to_string(n) + " line " + std::to_string(i) + '\n';
    return bytes;
  };
  auto write = [&](ZZDLClientOutputStream* stream, const std::string& bytes) {
    EXPECT_EQ(stream->Write(bytes.data(), bytes.size(), nullptr), bytes.size());
    stream->Release();
  };
  // Keeps what the archive should hold at the end; each case below updates it together with the
  // package.
  std::map<std::string, std::string> expected;
  std::uint64_t previous = 0;
  // 24 entries make six rounds of the four cases: read, copied over its neighbour, rewritten,
  // removed.
  for (int n = 0; n < 24; ++n) {
    const std::string name = "e" + std::to_string(n) + ".txt";
    ZZDLClientOutputStream* stream = nullptr;
    ASSERT_EQ(file->OpenNamedOutputStream(name.c_str(), &stream, 0, 0, 1, 0, 0, false), nullptr);
    write(stream, text(n));
    std::uint64_t id = 0;
    ASSERT_EQ(file->FindEntry(name.c_str(), &id, 0), nullptr);
    expected["entries/" + name] = text(n);
    switch (n % 4) {
      case 0: {
        ZZDLClientInputStream* input = nullptr;
        // Opened right after the release, when the deflating may still be going on; the reader
        // must get the complete text either way.
        ASSERT_EQ(file->OpenInputStream(id, &input), nullptr);
        EXPECT_EQ(ReadAll(*input), text(n));
        delete input;
        break;
      }
      case 1:  // over the one just read
        // The first entry is copied over the second: for n = 1, e0.txt takes the text of e1.txt,
        // and e1.txt keeps its own.
        EXPECT_EQ(file->ModifyOp2(id, previous), nullptr);
        expected["entries/e" + std::to_string(n - 1) + ".txt"] = text(n);
        break;
      case 2:
        // Writes the entry again from the start. For n = 2 the text of 102 must replace that of 2,
        // even if the first version is still being deflated.
        ASSERT_EQ(file->OpenOutputStreamEx(id, &stream, 0, 0, false), nullptr);
        write(stream, text(100 + n));
        expected["entries/" + name] = text(100 + n);
        break;
      case 3:
        EXPECT_EQ(file->ModifyOp1(id), nullptr);
        expected.erase("entries/" + name);
        break;
    }
    // Remembered for the next round, where the case n % 4 == 1 copies over this entry.
    previous = id;
  }
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);

  zip_t* zip = zip_open(Path().c_str(), ZIP_RDONLY | ZIP_CHECKCONS, nullptr);
  ASSERT_NE(zip, nullptr);
  std::map<std::string, std::string> found;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    const std::string name = zip_get_name(zip, i, 0);
    // Skips what the library adds itself, such as the manifest, since expected lists the client's
    // entries.
    if (!name.starts_with("entries/")) continue;
    zip_stat_t stat;
    ASSERT_EQ(zip_stat_index(zip, i, 0, &stat), 0);
    std::string bytes(stat.size, '\0');
    zip_file_t* entry = zip_fopen_index(zip, i, 0);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(zip_fread(entry, bytes.data(), stat.size), zip_int64_t(stat.size)) << name;
    zip_fclose(entry);
    found[name] = bytes;
  }
  zip_discard(zip);
  // Comparing whole maps also catches a removed entry that came back and an entry that went
  // missing.
  EXPECT_EQ(found, expected);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

TEST_F(TervaloPackage, AReadOnlyPackageRefusesEveryChange) {
  // Makes a small package with one binary entry first, so that there is something to open for
  // reading.
  CZDLFile* created = Open(CZDLFile::kCreate, Path());
  ZZDLClientOutputStream* stream = nullptr;
  created->OpenNamedOutputStream("a.bin", &stream, 0, 0, 1, 0, 0, false);
  delete stream;
  CloseZDLFile(created, nullptr, 0, 0);

  CZDLFile* file = Open(CZDLFile::kReadOnly, Path());
  ASSERT_NE(file, nullptr);
  IZDLHandler* zdl = nullptr;
  ITLFHandler* tlf = nullptr;
  IJSXHandler* jsx = nullptr;
  ZZDLClientOutputStream* out = nullptr;
  // Each call is kept as a function beside its name, so one loop can run them all and name the one
  // that is not refused.
  const std::pair<const char*, std::function<xkxb::KXBError*()>> kRefused[] = {
      {"CreateZDLWriter", [&] { return file->CreateZDLWriter(&zdl, false, nullptr, 1); }},
      {"CreateZDLAndTLFWriters", [&] { return file->CreateZDLAndTLFWriters(&zdl, &tlf, false, 0, 1); }},
      {"CreateJSXWriter", [&] { return file->CreateJSXWriter(&jsx, false, 0, 1); }},
      {"ModifyOp1", [&] { return file->ModifyOp1(1); }},
      {"ModifyOp2", [&] { return file->ModifyOp2(1, 1); }},
      {"ModifyOp3", [&] { return file->ModifyOp3(1, 0); }},
      {"ModifyOp4", [&] { return file->ModifyOp4(1, 0, 0, 0, 0); }},
      {"OpenOutputStreamEx", [&] { return file->OpenOutputStreamEx(1, &out, 0, 0, false); }},
      {"OpenNamedOutputStream",
       [&] { return file->OpenNamedOutputStream("b.bin", &out, 0, 0, 1, 0, 0, false); }},
      {"OpenOutputStreamByKind", [&] { return file->OpenOutputStreamByKind(2, &out, 1, 0); }},
  };
  // The count is taken before the loop and again after it: equal numbers show that the binding
  // refuses on its own, from the mode of the file.
  std::uint64_t calls = TervaloTestCallCount(0, 0);
  for (const auto& [name, call] : kRefused) EXPECT_EQ(Codes(call()), std::tuple(4u, 10u, 3u)) << name;
  EXPECT_EQ(TervaloTestCallCount(0, 0), calls) << "refused without calling the library";
  EXPECT_EQ(zdl, nullptr);
  EXPECT_EQ(out, nullptr);

  std::uint64_t id = 0;
  // Reading operations must still work in this mode, so the look-up succeeds and gives a number
  // other than 0.
  EXPECT_EQ(file->FindEntry("a.bin", &id, 0), nullptr);
  EXPECT_NE(id, 0u);
  CTVXmlTree* tree = nullptr;
  // The entry exists but was written with no content, so it cannot be parsed into a tree.
  EXPECT_NE(file->GetXmlTree(id, &tree), nullptr) << "a binary entry is no XML";
  CloseZDLFile(file, nullptr, 0, 0);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

// Each failure answers its record and leaves nothing open in the library.
TEST_F(TervaloPackage, FailuresGiveTheirRecordAndLeakNoHandle) {
  struct Case {
    const char* what;
    // Prepares one failure, after the library has been reset and before the package is opened.
    std::function<void()> arrange;
    std::tuple<std::uint64_t, std::uint64_t, std::uint64_t> codes;
  };
  // A suite once taken is never asked for again, so each case starts with none taken.
  const Case kCases[] = {
      {"short file factory suite", [] { TervaloTestSetSuiteWords(kTervaloFileFactorySuite, 23); }, {3, 1, 3}},
      {"interface version one too low",
       [] { TervaloTestSetVersion(TERVALO_INTERFACE_VERSION - 1, TERVALO_FORMAT_VERSION, 0); },
       {4, 6, 3}},
      {"format version one too low",
       [] { TervaloTestSetVersion(TERVALO_INTERFACE_VERSION, TERVALO_FORMAT_VERSION - 1, 0); },
       {4, 6, 3}},
      {"version entry fails",
       [] { TervaloTestSetVersion(TERVALO_INTERFACE_VERSION, TERVALO_FORMAT_VERSION, 5); },
       {4, 6, 3}},
      {"short file suite", [] { TervaloTestSetSuiteWords(kTervaloFileSuite, 33); }, {3, 1, 3}},
      {"no file suite", [] { TervaloTestSetSuiteWords(kTervaloFileSuite, 0); }, {3, 1, 3}},
      {"success without a file", [] { TervaloTestFailCall(1, 7, 1, TERVALO_TEST_SKIP); }, {3, 1, 3}},
      {"the file object cannot be made", [] { failingSize = sizeof(CZDLFile); }, {3, 1, 3}},
  };
  for (const Case& c : kCases) {
    // The order matters: a reset after arrange would undo the arranged failure, and a suite not
    // forgotten would be reused without asking the library again.
    TervaloTestReset();
    ForgetSuites();
    c.arrange();
    CZDLFile* file = nullptr;
    EXPECT_EQ(Codes(OpenZDLFile(Path().c_str(), CZDLFile::kCreate, &file, nullptr, 0, 0)), c.codes) << c.what;
    EXPECT_EQ(file, nullptr) << c.what;
    // If the open succeeds against expectation, the file is closed so that the handle count below
    // does not report the same fault twice.
    if (file) CloseZDLFile(file, nullptr, 0, 0);
    EXPECT_EQ(TervaloTestLiveHandles(), 0u) << c.what;
    // An open that failed earlier, or not at all, may leave the size armed, and some later
    // allocation of that size would then fail.
    failingSize = 0;
  }
  ForgetSuites();
  // The suites are not forgotten between the two opens that follow. The second can succeed only if
  // the binding did not keep the suite it refused.
  TervaloTestSetSuiteWords(kTervaloFileSuite, 33);
  CZDLFile* file = nullptr;
  EXPECT_NE(OpenZDLFile(Path().c_str(), CZDLFile::kCreate, &file, nullptr, 0, 0), nullptr);
  TervaloTestReset();
  EXPECT_EQ(OpenZDLFile(Path().c_str(), CZDLFile::kCreate, &file, nullptr, 0, 0), nullptr)
      << "a suite refused as short is asked for again, and exact versions pass";
  CloseZDLFile(file, nullptr, 0, 0);
}

TEST_F(TervaloPackage, ADamagedArchiveIsRefused) {
  std::string path = Path("damaged.vxd");
  {
    // The file starts with the signature of a zip entry but has no archive behind it, so a look at
    // the first bytes alone would accept it. It is closed before the open so that the bytes are on
    // disk.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fputs("PK\x03\x04 not really a package", out);
    std::fclose(out);
  }
  CZDLFile* file = nullptr;
  xkxb::KXBError* error = OpenZDLFile(path.c_str(), CZDLFile::kReadOnly, &file, nullptr, 0, 0);
  ASSERT_NE(error, nullptr);
  // The failure must be a real one with a message, since an informational status would not stop a
  // caller.
  EXPECT_NE(error->status(), TERVALO_STATUS_INFORMATIONAL);
  EXPECT_NE(error->message(), nullptr);
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

TEST_F(TervaloPackage, AThrowingHandlerStopsTheReading) {
  Fixtures f;
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  IZDLHandler* main = nullptr;
  // Results go unchecked in this preparation; if the document were not written, the expectations
  // on reading it would fail.
  file->CreateZDLWriter(&main, false, nullptr, 1);
  for (const Step& step : MainSteps(f)) step(*main);
  file->ReleaseZDLWriter(&main);
  CloseZDLFile(file, nullptr, 0, 0);

  file = Open(CZDLFile::kReadOnly, Path());
  RecordingZDLHandler throwsOther;
  throwsOther.throwOther = true;
  xkxb::KXBError* first = file->Parse(&throwsOther, 0);
  // An exception that is no error record must not pass through the library. The binding turns it
  // into a record of its own, with these three codes.
  EXPECT_EQ(Codes(first), std::tuple(4u, 2u, 3u));
  EXPECT_EQ(throwsOther.calls.size(), 1u) << "reading stops at the first failure";
  // The second failure answers the same address as the first, so the record is reused and a caller
  // cannot keep it as a separate copy.
  EXPECT_EQ(file->Parse(&throwsOther, 0), first) << "the shared record";

  xkxb::KXBError own;
  own.Fill(8, 8, 3);
  RecordingZDLHandler throwsRecord;
  throwsRecord.result = &own;
  throwsRecord.throwResult = true;
  // A thrown record keeps its identity: the caller gets the handler's own object back and not a
  // copy.
  EXPECT_EQ(file->Parse(&throwsRecord, 0), &own);

  xkxb::KXBError note;
  note.Fill(8, 8, TERVALO_STATUS_INFORMATIONAL);
  RecordingZDLHandler informs;
  informs.result = &note;
  EXPECT_EQ(file->Parse(&informs, 0), nullptr) << "an informational answer does not stop the reading";
  // The handler answered the note to each event and still received all 25.
  EXPECT_EQ(informs.calls.size(), MainSteps(f).size());
  CloseZDLFile(file, nullptr, 0, 0);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

TEST_F(TervaloPackage, EntryPathsStayInsideThePackage) {
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  // The list covers steps to the parent with both kinds of slash, an absolute path, a drive
  // letter, an empty path, and empty or dot parts inside a path.
  for (const char* path : {"../escape.xml", "/etc/passwd", "a/../../b", "a\\..\\..\\b", "C:evil", "", "./a",
                           "a//b", "document.xml/..", "entries/.."}) {
    IZDLHandler* writer = nullptr;
    ZZDLClientOutputStream* stream = nullptr;
    // The look-up must refuse such a path with an error, which differs from a valid path that is
    // missing: that gives success and the number 0.
    std::uint64_t found = 7;
    EXPECT_NE(file->CreateZDLWriter(&writer, false, path, 1), nullptr) << path;
    EXPECT_NE(file->OpenNamedOutputStream(path, &stream, 0, 0, 1, 0, 0, false), nullptr) << path;
    EXPECT_NE(file->FindEntry(path, &found, 0), nullptr) << path;
    EXPECT_EQ(writer, nullptr);
    EXPECT_EQ(stream, nullptr);
  }
  ZZDLClientOutputStream* stream = nullptr;
  ASSERT_EQ(file->OpenNamedOutputStream("document.xml", &stream, 0, 0, 1, 0, 0, false), nullptr)
      << "a client name never replaces the main document";
  stream->Write("x", 1, nullptr);
  delete stream;
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  auto names = ArchiveNames(Path());
  // The client's document.xml lands below entries/. The top-level name stays absent because this
  // test writes no main document.
  EXPECT_NE(std::find(names.begin(), names.end(), "entries/document.xml"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), "document.xml"), names.end());
  for (const auto& name : names) EXPECT_EQ(name.find(".."), std::string::npos) << name;
  // This is where ../escape.xml would have ended up if it had been followed from the package's
  // folder.
  EXPECT_FALSE(std::filesystem::exists(folder_.parent_path() / "escape.xml"));
}

TEST_F(TervaloPackage, AWriterKeepsItsFirstFailureForTheFinish) {
  Fixtures f;
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  IZDLHandler* writer = nullptr;
  file->CreateZDLWriter(&writer, false, "symbols/A.xml", 1);
  auto steps = SymbolSteps(f, "A");
  // The first three steps leave the symbol item, property 41 and the timeline open.
  for (std::size_t i = 0; i < 3; ++i) steps[i](*writer);
  xkxb::KXBError* mismatch = writer->EndProperty(20);  // its start was 41
  ASSERT_NE(mismatch, nullptr);
  // The same address is expected, so the proxy or the library holds on to the first failure
  // instead of making a new one for each later event.
  EXPECT_EQ(writer->EndTimeline(), mismatch) << "later events answer the first failure";
  EXPECT_EQ(file->ReleaseZDLWriter(&writer), mismatch) << "and so does the finish";
  // The caller still owns the writer after a failed release and has to delete it; a successful one
  // would have set the pointer to null.
  EXPECT_NE(writer, nullptr) << "a failed finish leaves the proxy alive";
  delete writer;  // abandons the document
  // The abandoned document does not spoil the package: the close succeeds, and the entry is
  // missing from the archive.
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  auto names = ArchiveNames(Path());
  EXPECT_EQ(std::find(names.begin(), names.end(), "entries/symbols/A.xml"), names.end());
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

TEST_F(TervaloPackage, AFailedFinishMayBeTriedAgain) {
  Fixtures f;
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  IZDLHandler* writer = nullptr;
  file->CreateZDLWriter(&writer, false, "symbols/A.xml", 1);
  for (const Step& step : SymbolSteps(f, "A")) step(*writer);
  // Makes the next finish fail once. The document itself is complete, so the second release can
  // succeed.
  TervaloTestFailCall(kTervaloFileSuite, kTervaloFinishZDLWriter, 1, TERVALO_STATUS_FAILURE);
  IZDLHandler* kept = writer;
  EXPECT_NE(file->ReleaseZDLWriter(&writer), nullptr);
  // The failed release must leave the pointer untouched, or there would be nothing to try again
  // with.
  EXPECT_EQ(writer, kept);
  EXPECT_EQ(file->ReleaseZDLWriter(&writer), nullptr);
  EXPECT_EQ(writer, nullptr);
  // Releasing a writer that is already null counts as success, so a caller may release twice.
  IZDLHandler* none = nullptr;
  EXPECT_EQ(file->ReleaseZDLWriter(&none), nullptr);
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);
}

TEST_F(TervaloPackage, ReleasedWithAnUnfinishedWriterThePackageIsNotWritten) {
  Fixtures f;
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  IZDLHandler* writer = nullptr;
  file->CreateZDLWriter(&writer, false, "symbols/A.xml", 1);
  // Sends just the first event, so the document has a start without an end when the package is
  // closed.
  SymbolSteps(f, "A")[0](*writer);
  EXPECT_NE(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  EXPECT_FALSE(std::filesystem::exists(Path()));
  // The writer is still a valid object after the close. Its events now answer an error, and the
  // caller still has to delete it.
  EXPECT_NE(writer->StartProperty(41), nullptr) << "a writer outlives its package, but writes nothing";
  delete writer;
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

TEST_F(TervaloPackage, AFailedStreamWriteIsAnsweredAtTheRelease) {
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  ZZDLClientOutputStream* stream = nullptr;
  file->OpenNamedOutputStream("a.bin", &stream, 0, 0, 1, 0, 0, false);
  // Of the two writes that follow, the first is to succeed and the second to fail.
  TervaloTestFailCall(kTervaloFileSuite, 0, 2, TERVALO_STATUS_FAILURE);
  EXPECT_EQ(stream->Write("ab", 2, nullptr), 2u);
  // A write reports failure by its count alone, 0 instead of 2. The package remembers it, so
  // closing fails and no file is put in place, even if the client ignored the count.
  EXPECT_EQ(stream->Write("cd", 2, nullptr), 0u);
  delete stream;
  EXPECT_NE(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  EXPECT_FALSE(std::filesystem::exists(Path()));
}

// A client store goes to the library with its callback record, which then owns it: the store is
// deleted when the package is released, and also when the open fails in the library.
TEST_F(TervaloPackage, AClientStoreBelongsToThePackageItWasOpenedWith) {
  // The store's methods do nothing useful; the destructor is what the test watches. The flag is a
  // reference to a local of the test, which outlives the store.
  struct Store : ZDLClientStore {
    explicit Store(bool& deleted) : deleted_(deleted) {}
    ~Store() override { deleted_ = true; }
    ZDLClientStoreItem* MakeItem1(std::uint64_t, std::uint64_t, ZDLClientStoreItem**) override {
      return nullptr;
    }
    ZDLClientStoreItem* MakeItem2(ZDLClientStoreItem**, const std::uint64_t**) override { return nullptr; }
    ZDLClientStoreItem* MakeItem3(std::uint64_t, std::uint64_t, ZDLClientStoreItem**) override {
      return nullptr;
    }
    bool StoreTest(std::uint64_t, std::uint32_t*) override { return false; }
    bool& deleted_;
  };
  bool deleted = false;
  CZDLFile* file = nullptr;
  // The store is passed as a bare pointer and belongs to the package from this call on, so the
  // test must not delete it.
  ASSERT_EQ(OpenZDLFile(Path().c_str(), CZDLFile::kCreate, &file, new Store(deleted), 0, 0), nullptr);
  EXPECT_FALSE(deleted);
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  EXPECT_TRUE(deleted);

  deleted = false;
  TervaloTestFailCall(kTervaloFileFactorySuite, kTervaloOpenFile, 0, TERVALO_STATUS_FAILURE);
  file = nullptr;
  // Ownership passes even though the open fails. A caller that deleted the store after an error
  // would delete it twice.
  EXPECT_NE(OpenZDLFile(Path().c_str(), CZDLFile::kCreate, &file, new Store(deleted), 0, 0), nullptr);
  EXPECT_EQ(file, nullptr);
  EXPECT_TRUE(deleted);
}

TEST_F(TervaloPackage, ClosingChecksThePathAgainstTheMode) {
  // Mode 1 with a destination: refused, but released all the same.
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  // The path is checked against the mode, but the handle is gone afterwards in spite of the error,
  // so the file must not be used or closed again.
  EXPECT_EQ(Codes(CloseZDLFile(file, Path("other.vxd").c_str(), 0, 0)), std::tuple(2u, 9u, 3u));
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
  // Mode 3 without one: the same.
  file = Open(CZDLFile::kWriteToDestination, Path("source.vxd"));
  EXPECT_EQ(Codes(CloseZDLFile(file, nullptr, 0, 0)), std::tuple(2u, 9u, 3u));
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
  // Mode 3 whose write fails stays open; a second close writes it.
  file = Open(CZDLFile::kWriteToDestination, Path("source.vxd"));
  ZZDLClientOutputStream* stream = nullptr;
  file->OpenNamedOutputStream("a.bin", &stream, 0, 0, 1, 0, 0, false);
  delete stream;
  TervaloTestFailCall(kTervaloFileFactorySuite, kTervaloWriteFileTo, 1, TERVALO_STATUS_FAILURE);
  EXPECT_NE(CloseZDLFile(file, Path("copy.vxd").c_str(), 0, 0), nullptr);
  // This failure is of the other kind: the one live handle is the file itself, still open, with
  // its entry intact for the second close.
  EXPECT_EQ(TervaloTestLiveHandles(), 1u);
  EXPECT_EQ(CloseZDLFile(file, Path("copy.vxd").c_str(), 0, 0), nullptr);
  auto names = ArchiveNames(Path("copy.vxd"));
  EXPECT_NE(std::find(names.begin(), names.end(), "entries/a.bin"), names.end());
}

// When the binding cannot make its stream or tree object, the library's object is released again.
TEST_F(TervaloPackage, AnObjectThatCannotBeMadeReleasesTheLibrarysOne) {
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  Fixtures f;
  IZDLHandler* writer = nullptr;
  ZZDLClientOutputStream* out = nullptr;
  // Arms the failure for the stream object of the binding, which is made after the library has
  // opened its own stream.
  failingSize = sizeof(ZZDLClientOutputStream);
  EXPECT_EQ(Codes(file->OpenNamedOutputStream("a.bin", &out, 0, 0, 1, 0, 0, false)), std::tuple(2u, 10u, 0u));
  EXPECT_EQ(out, nullptr);
  // The failure has disarmed itself, so the same operation now succeeds. This entry is also the
  // one read back further down.
  ASSERT_EQ(file->OpenNamedOutputStream("b.bin", &out, 0, 0, 1, 0, 0, false), nullptr);
  delete out;
  EXPECT_EQ(file->CreateZDLWriter(&writer, false, nullptr, 1), nullptr);
  for (const Step& step : MainSteps(f)) step(*writer);
  EXPECT_EQ(file->ReleaseZDLWriter(&writer), nullptr);
  // The close would fail if the library's stream for a.bin were still open, so success here shows
  // that it was released.
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);

  file = Open(CZDLFile::kReadOnly, Path());
  std::uint64_t id = 0;
  file->FindEntry("b.bin", &id, 0);
  ZZDLClientInputStream* in = nullptr;
  // The same check for the reading side: first for an input stream, then for the tree of the main
  // document.
  failingSize = sizeof(ZZDLClientInputStream);
  EXPECT_EQ(Codes(file->OpenInputStream(id, &in)), std::tuple(3u, 9u, 0u));
  EXPECT_EQ(in, nullptr);
  CTVXmlTree* tree = nullptr;
  failingSize = sizeof(CTVXmlTree);
  EXPECT_EQ(Codes(file->GetXmlTree(0, &tree)), std::tuple(3u, 9u, 0u));
  EXPECT_EQ(tree, nullptr);
  ASSERT_EQ(file->GetXmlTree(0, &tree), nullptr);
  std::uint32_t count = 0;
  EXPECT_EQ(tree->GetWord(&count), nullptr);
  // MainSteps has 25 steps and 11 of them are ends, which add no element: 25 - 11 + 1 for the root
  // gives 15.
  EXPECT_EQ(count, 1u + MainSteps(f).size() - 11) << "the root and one element for each start or write";
  std::map<std::string, std::string> pairs;
  EXPECT_EQ(tree->CollectPairs(1, 0, 0, &count, &pairs), nullptr);
  // The pairs hold the element's name under #name and each argument under its position: a9 is the
  // version, the ninth flat argument of StartDocument.
  EXPECT_EQ(pairs["#name"], "Document");
  EXPECT_EQ(pairs["a9"], "2.0");
  EXPECT_EQ(tree->CollectPairs(2, 0, 0, &count, &pairs), nullptr);
  EXPECT_EQ(pairs["#name"], "Document") << "a name already collected keeps its first value";
  std::uint8_t hasChildren = 0;
  EXPECT_EQ(tree->TestFlag(1, &hasChildren), nullptr);
  EXPECT_EQ(hasChildren, 1);
  // An index far beyond the tree must give an error and not a value.
  EXPECT_NE(tree->GetWordAt(count + 1000, &count), nullptr);
  delete tree;
  CloseZDLFile(file, nullptr, 0, 0);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

// The operations that the export leaves alone reach the library with each argument in its place.
TEST_F(TervaloPackage, TheRemainingFileOperationsReachTheLibraryWithTheirArguments) {
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  ASSERT_NE(file, nullptr);
  // Writes a small entry and returns its number. The number comes from the stream, so it is asked
  // for before the stream is deleted.
  auto store = [&](const char* path, std::string_view bytes) {
    ZZDLClientOutputStream* out = nullptr;
    EXPECT_EQ(file->OpenNamedOutputStream(path, &out, 0, 0, 1, 0, 0, false), nullptr);
    EXPECT_EQ(out->Write(bytes.data(), bytes.size(), nullptr), bytes.size());
    EXPECT_EQ(out->OutputOp4(), bytes.size()) << "bytes written";
    std::uint64_t id = out->OutputOp5();
    delete out;
    return id;
  };
  const std::uint64_t a = store("a.txt", "abcdef"), b = store("b.txt", "xy"), c = store("c.txt", "z");

  // Entry 10 takes (entry, time, word, flag, value), entry 9 (entry, method), and the information
  // of an entry comes back after the caller's first word: size, compression, time, open; number.
  EXPECT_EQ(file->ModifyOp4(a, 1234567890, 0, 1, 2), nullptr);
  EXPECT_EQ(file->ModifyOp3(a, 1), nullptr);
  ZDLFileInfo info;
  // The first word belongs to the caller; the query must fill in the rest and leave the 77 alone.
  info.first = 77;
  ASSERT_EQ(file->QueryInfo(&info, a), nullptr);
  EXPECT_EQ(info.first, 77u);
  // Six bytes from abcdef, deflated, the time set above, and 0 because no stream is open on the
  // entry.
  EXPECT_EQ(std::vector<std::uint64_t>(info.values, info.values + 4),
            (std::vector<std::uint64_t>{6, ZIP_CM_DEFLATE, 1234567890, 0}));
  EXPECT_EQ(info.words[0], a);
  ZDLFileInfo unknown;
  // A marker value that would be overwritten if a failed query still copied its result.
  unknown.values[0] = 5;
  EXPECT_NE(file->QueryInfo(&unknown, 999), nullptr);
  EXPECT_EQ(unknown.values[0], 5u) << "a failed query copies nothing";

  // Entry 8 copies its first entry over its second; entry 13 reads from an offset.
  EXPECT_EQ(file->ModifyOp2(b, a), nullptr);
  ZZDLClientInputStream* in = nullptr;
  // Starting at offset 1 of xy leaves one byte. The stream counts from there: position 0, length
  // 1, remaining 1.
  ASSERT_EQ(file->OpenInputStreamEx(a, &in, 1), nullptr);
  EXPECT_EQ(std::tuple(in->InputOp1(), in->InputOp2(), in->InputOp3()), std::tuple(0u, 1u, 1u));
  EXPECT_EQ(ReadAll(*in), "y");
  delete in;
  // Entry 16 writes an entry anew; procedure 6 of its stream drops what was written so far.
  ZZDLClientOutputStream* out = nullptr;
  ASSERT_EQ(file->OpenOutputStreamEx(a, &out, 0, 0, false), nullptr);
  out->Write("old", 3, nullptr);
  // Drops the three bytes of old, so the entry ends up as new text and nothing of the first write
  // remains.
  EXPECT_EQ(out->OutputOp6(), 0u);
  out->Write("new text", 8, nullptr);
  delete out;
  ASSERT_EQ(file->OpenInputStream(a, &in), nullptr);
  // Skipping 4 of the 8 bytes of new text leaves text to read.
  EXPECT_EQ(in->InputOp7(4, nullptr), 4u) << "skips to the position it answers";
  EXPECT_EQ(ReadAll(*in), "text");
  EXPECT_TRUE(in->InputTest());
  // Sets the position to 1, after which 7 of the 8 bytes remain.
  EXPECT_EQ(in->InputSet(1), 0u);
  EXPECT_EQ(in->InputOp3(), 7u);
  EXPECT_EQ(in->InputOp8(0, 0, 0), 0u);
  EXPECT_EQ(in->InputOp1(), 0u) << "back at the start";
  delete in;

  // Entry 7 removes an entry, which entry 11 and a look-up then miss.
  EXPECT_EQ(file->QueryOp(c), nullptr);
  EXPECT_EQ(file->ModifyOp1(c), nullptr);
  EXPECT_NE(file->QueryOp(c), nullptr);
  // Starts at 1 to show that the look-up really writes the 0. A missing entry is no error; the
  // number 0 is the answer.
  std::uint64_t found = 1;
  EXPECT_EQ(file->FindEntry("c.txt", &found, 0), nullptr);
  EXPECT_EQ(found, 0u);

  // The queries ask the client's object about each entry with (entry, size, value, 0): the first
  // removes what it answers yes to, the second fails at a no; a throw is a failure of both.
  struct Query : ZDLClientQuery {
    std::uint64_t remove = 0;
    std::vector<std::uint64_t> values;
    bool throws = false;
    bool Query1(std::uint64_t entry, std::uint64_t, std::uint64_t value, std::uint64_t) override {
      values.push_back(value);
      if (throws) throw std::runtime_error("query failed");
      return entry == remove;
    }
    bool Query2(std::uint64_t, std::uint64_t size, std::uint64_t most, std::uint64_t) override {
      return size <= most;
    }
    bool Query3(std::uint64_t, std::uint64_t, std::uint64_t, std::uint64_t) override { return false; }
  } query;
  // The object crosses as a plain number, so nothing keeps it alive but this test, and it has to
  // exist for as long as queries are made.
  auto address = reinterpret_cast<std::uint64_t>(&query);
  query.remove = b;
  EXPECT_EQ(file->QueryWithCallbacks1(address, 42), nullptr);
  // Two entries are left after c was removed, so the value 42 is seen twice.
  EXPECT_EQ(query.values, (std::vector<std::uint64_t>{42, 42}));
  EXPECT_EQ(file->FindEntry("b.txt", &found, 0), nullptr);
  EXPECT_EQ(found, 0u);
  // The longest entry is new text with 8 bytes, so a limit of 8 passes and a limit of 7 fails.
  EXPECT_EQ(file->QueryWithCallbacks2(address, 8), nullptr) << "every entry holds at most 8 bytes";
  EXPECT_NE(file->QueryWithCallbacks2(address, 7), nullptr);
  query.remove = a;
  // The object throws before it can answer yes for entry a, and the failed query must then leave
  // the entry in place.
  query.throws = true;
  EXPECT_NE(file->QueryWithCallbacks1(address, 0), nullptr);
  EXPECT_EQ(file->FindEntry("a.txt", &found, 0), nullptr);
  EXPECT_EQ(found, a) << "nothing is removed after a failed query";

  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  // The entries b and c were removed on the way, so a.txt is all that remains beside the manifest.
  EXPECT_EQ(ArchiveNames(Path()), (std::vector<std::string>{"manifest.xml", "entries/a.txt"}));
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

}  // namespace
}  // namespace tvlo::testing

namespace tvlo::testing {
namespace {

// Appends to a string that belongs to the test. The binding deletes the stream when the writer is
// finished, and the bytes must still be there to be examined.
class MemoryOutput : public xkxb::IKXBOutputStream {
 public:
  explicit MemoryOutput(std::string& bytes) : bytes_(bytes) {}
  std::uint64_t Write(const void* buffer, std::uint64_t count, std::uint64_t*) override {
    bytes_.append(static_cast<const char*>(buffer), count);
    return count;
  }
  std::uint64_t OutputOp4() override { return bytes_.size(); }
  std::uint64_t OutputOp5() override { return 0; }

 private:
  std::string& bytes_;
};

// Holds its own copy of the bytes, since the stream is handed over and the test does not control
// when it is deleted.
class MemoryInput : public xkxb::IKXBInputStream {
 public:
  explicit MemoryInput(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t InputOp1() override { return position_; }
  std::uint64_t InputOp2() override { return bytes_.size(); }
  std::uint64_t InputOp3() override { return bytes_.size() - position_; }
  std::uint64_t Read(void* buffer, std::uint64_t count, std::uint64_t*) override {
    // The count is limited to what is left, so the position cannot pass the end and the
    // subtraction cannot wrap. At the end it gives 0, which tells a reader to stop.
    std::uint64_t taken = std::min<std::uint64_t>(count, bytes_.size() - position_);
    std::memcpy(buffer, bytes_.data() + position_, taken);
    position_ += taken;
    return taken;
  }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

// One fixed series of TLF events. It goes to a writer and to a recorder alike, so what is read
// back can be compared with what was sent.
void SendTLF(ITLFHandler& h) {
  CFXGGroupAttributes group;
  CTLFTextFlowAttrs flow;
  CTLFParagraphAttrs paragraph;
  paragraph.field13 = "left";
  CTLFTextLeafAttrs leaf;
  leaf.field1 = "Liberation Sans";
  leaf.field2 = 24.0;
  // Made from text with a percent sign, and passed twice below so that two arguments of one event
  // carry it.
  CTLFDoublePercentUnion spacing("125%");
  h.TLFOp3(&group, &flow, &paragraph, &leaf, nullptr);
  h.TLFOp9(&leaf, nullptr, true);
  h.TLFOp24(&leaf, 1, &spacing, 2, &spacing, 3, nullptr);
  h.TLFOp10(true, 4, 5);
}

TEST_F(TervaloPackage, TLFTextTravelsAsEventsBothWays) {
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  std::string bytes;
  ITLFHandler* writer = nullptr;
  // The output stream is created in the call and not deleted here: it passes to the writer.
  ASSERT_EQ(file->CreateTLFWriter(new MemoryOutput(bytes), &writer, false), nullptr);
  SendTLF(*writer);
  EXPECT_EQ(file->ReleaseTLFWriter(&writer), nullptr);
  EXPECT_EQ(writer, nullptr);
  EXPECT_NE(bytes.find("<TLFOp24"), std::string::npos);

  RecordingTLFHandler expected, parsed;
  SendTLF(expected);
  // The input stream is handed over in the same way, also in the failing parse below, where the
  // element is not a known event.
  EXPECT_EQ(file->ParseTLF(&parsed, new MemoryInput(bytes)), nullptr);
  EXPECT_EQ(parsed.calls, expected.calls);
  EXPECT_NE(file->ParseTLF(&parsed, new MemoryInput("<tlf><Nonsense/></tlf>")), nullptr);
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u) << "the streams handed over were released";
}

TEST_F(TervaloPackage, ACombinedWriterIsFinishedThroughItsTLFSide) {
  Fixtures f;
  CZDLFile* file = Open(CZDLFile::kCreate, Path());
  IZDLHandler* zdl = nullptr;
  ITLFHandler* tlf = nullptr;
  // One document is written through two proxies, so the ZDL and TLF events end up in the same
  // entry.
  ASSERT_EQ(file->CreateZDLAndTLFWriters(&zdl, &tlf, false, 0, 1), nullptr);
  auto steps = MainSteps(f);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    ASSERT_EQ(steps[i](*zdl), nullptr) << i;
    // Step 12 is StartSymbolInstance, so the TLF events arrive in the middle of the document,
    // inside an open instance.
    if (i == 12) SendTLF(*tlf);
  }
  // The order matters: releasing the ZDL side deletes just that proxy, and the release of the TLF
  // side afterwards finishes the document they share.
  EXPECT_EQ(file->ReleaseZDLWriter(&zdl), nullptr) << "deleted without finishing";
  EXPECT_EQ(zdl, nullptr);
  EXPECT_EQ(file->ReleaseTLFWriter(&tlf), nullptr);
  IJSXHandler* jsx = nullptr;
  ASSERT_EQ(file->CreateJSXWriter(&jsx, false, 0, 1), nullptr);
  EXPECT_EQ(jsx->StartTimeline(1, 2, 3, 4, 5), nullptr);
  EXPECT_EQ(jsx->EndTimeline(), nullptr);
  EXPECT_EQ(file->ReleaseJSXWriter(&jsx), nullptr);
  EXPECT_EQ(CloseZDLFile(file, nullptr, 0, 0), nullptr);
  auto names = ArchiveNames(Path());
  // The JSX writer has an entry of its own at the top of the package, apart from the main
  // document.
  EXPECT_NE(std::find(names.begin(), names.end(), "script.xml"), names.end());

  file = Open(CZDLFile::kReadOnly, Path());
  RecordingZDLHandler zdlParsed;
  RecordingTLFHandler tlfParsed, tlfExpected;
  SendTLF(tlfExpected);
  // Reading splits the mixed events again. The ZDL handler gets as many calls as there are steps,
  // so no TLF event reached it, and the TLF handler gets its series in order.
  EXPECT_EQ(file->ParseWithTLF(&zdlParsed, &tlfParsed, 0), nullptr);
  EXPECT_EQ(zdlParsed.calls.size(), steps.size());
  EXPECT_EQ(tlfParsed.calls, tlfExpected.calls);
  CloseZDLFile(file, nullptr, 0, 0);
  EXPECT_EQ(TervaloTestLiveHandles(), 0u);
}

}  // namespace
}  // namespace tvlo::testing
