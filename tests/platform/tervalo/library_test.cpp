// The package library through its two entries alone: documents, their nesting and their texts.

#include <expat.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "tervalo/kxb_error.h"
#include "tervalo/operations.h"
#include "tervalo/suites.h"
#include "tervalo/tervalo_testing.h"

namespace {

namespace w = ::tervalo::wire;

const std::uint64_t* Suite(std::uint32_t number) {
  const std::uint64_t* table = nullptr;
  EXPECT_EQ(TervaloGetSuite(number, &table), 0u);
  return table;
}

// Entry `entry` of suite `number` as the procedure whose address it holds.
template <class Fn>
Fn Procedure(std::uint32_t number, std::size_t entry) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr): the tables hold addresses as words
  return reinterpret_cast<Fn>(Suite(number)[entry]);
}

template <class Flat>
struct ArgsT;
template <class... A>
struct ArgsT<w::List<A...>> {
  using Type = std::tuple<typename A::Type...>;
};

// Calls a row's entry with every argument zero or null, changed by `adjust` first.
template <class Row>
TervaloError* Send(std::uint32_t suite, void* writer,
                   std::function<void(typename ArgsT<typename Row::Flat>::Type&)> adjust = {}) {
  typename ArgsT<typename Row::Flat>::Type args{};
  if (adjust) adjust(args);
  auto entry = Procedure<w::EntryFn<typename Row::Flat>>(suite, Row::kEntry);
  return std::apply([&](auto... a) { return entry(writer, a...); }, args);
}

std::string Message(TervaloError* error) {
  auto* record = xkxb::KXBError::FromC(error);
  return record && record->message() ? record->message() : "";
}

class TervaloLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    TervaloTestReset();
    path_ =
        (std::filesystem::temp_directory_path() / ("tervalo-library-" + std::to_string(getpid()) + ".vxd"))
            .string();
    std::filesystem::remove(path_);
    ASSERT_EQ(
        Procedure<TervaloOpenFileFn>(1, kTervaloOpenFile)(path_.c_str(), 1, &file_, nullptr, 0, nullptr),
        nullptr);
  }
  void TearDown() override {
    if (file_) Release();
    std::filesystem::remove(path_);
    EXPECT_EQ(TervaloTestLiveHandles(), 0u);
  }

  TervaloError* Release() {
    TervaloError* result = Procedure<TervaloReleaseFileFn>(1, kTervaloReleaseFile)(file_);
    file_ = nullptr;
    return result;
  }
  void* Writer(const char* path) {
    void* writer = nullptr;
    EXPECT_EQ(Procedure<TervaloCreateZDLWriterFn>(4, kTervaloCreateZDLWriter)(file_, path, 0, 1, &writer, 0),
              nullptr);
    return writer;
  }
  void* JSXWriter() {
    void* writer = nullptr;
    EXPECT_EQ(Procedure<TervaloCreateWriterFn>(4, kTervaloCreateJSXWriter)(file_, 0, 0, 1, &writer, 0),
              nullptr);
    return writer;
  }
  TervaloError* Finish(void* writer, int entry = kTervaloFinishZDLWriter) {
    return Procedure<TervaloFinishWriterFn>(4, entry)(file_, writer, 0);
  }
  void Drop(void* writer, std::uint32_t suite = kTervaloZDLWriterSuite) {
    Procedure<TervaloReleaseWriterFn>(suite, kTervaloReleaseWriter)(writer, 0);
  }
  std::string Entry(const char* name) {
    zip_t* zip = zip_open(path_.c_str(), ZIP_RDONLY, nullptr);
    if (!zip) return "<no archive>";
    std::string bytes;
    zip_stat_t stat;
    if (zip_stat(zip, name, 0, &stat) == 0) {
      bytes.resize(stat.size);
      zip_file_t* entry = zip_fopen(zip, name, 0);
      zip_fread(entry, bytes.data(), stat.size);
      zip_fclose(entry);
    }
    zip_discard(zip);
    return bytes;
  }

  std::string path_;
  void* file_ = nullptr;
};

using Step = std::function<TervaloError*(void*)>;
template <class Row>
Step Event(std::function<void(typename ArgsT<typename Row::Flat>::Type&)> adjust = {}) {
  return [adjust](void* writer) { return Send<Row>(kTervaloZDLWriterSuite, writer, adjust); };
}
Step Property(bool start, std::uint32_t number) {
  if (start) return Event<w::zdl::StartProperty>([number](auto& a) { std::get<0>(a) = number; });
  return Event<w::zdl::EndProperty>([number](auto& a) { std::get<0>(a) = number; });
}

TEST_F(TervaloLibrary, NestingIsStrict) {
  struct Case {
    const char* what;
    const char* path;  // null: the main document
    std::vector<Step> steps;
    int failing;  // the step that fails; -1: the finish
  };
  const Case kCases[] = {
      {"a main document begins with Document", nullptr, {Event<w::zdl::WritePoint>()}, 0},
      {"a symbol document begins with SymbolItem", "s.xml", {Event<w::zdl::StartDocument>()}, 0},
      {"an end closes the open element",
       "s.xml",
       {Event<w::zdl::StartSymbolItem>(), Event<w::zdl::EndLayer>()},
       1},
      {"EndProperty carries its start's number",
       "s.xml",
       {Event<w::zdl::StartSymbolItem>(), Property(true, 41), Property(false, 20)},
       2},
      {"nothing follows the document's end",
       "s.xml",
       {Event<w::zdl::StartSymbolItem>(), Event<w::zdl::EndSymbolItem>(), Property(true, 41)},
       2},
      {"a document ends closed", "s.xml", {Event<w::zdl::StartSymbolItem>(), Property(true, 41)}, -1},
      {"a document is not empty", "s.xml", {}, -1},
  };
  for (const Case& c : kCases) {
    void* writer = Writer(c.path);
    TervaloError* failure = nullptr;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      TervaloError* result = c.steps[i](writer);
      if (int(i) == c.failing) {
        failure = result;
        EXPECT_NE(result, nullptr) << c.what;
      } else {
        EXPECT_EQ(result, nullptr) << c.what << " step " << i << ": " << Message(result);
      }
    }
    if (c.failing >= 0) {
      EXPECT_EQ(Property(true, 1)(writer), failure) << c.what << ": the first failure is kept";
      EXPECT_EQ(Finish(writer), failure) << c.what << ": and answered by the finish";
    } else {
      EXPECT_NE(Finish(writer), nullptr) << c.what;
    }
    Drop(writer);
  }
}

// Reads the attributes of the first element named `element` of a document.
std::map<std::string, std::string> AttributesOf(const std::string& xml, const std::string& element) {
  struct State {
    std::string element;
    std::map<std::string, std::string> found;
    bool done = false;
  } state{element};
  XML_Parser parser = XML_ParserCreate("UTF-8");
  XML_SetUserData(parser, &state);
  XML_SetStartElementHandler(parser, [](void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* s = static_cast<State*>(data);
    if (s->done || s->element != name) return;
    for (const XML_Char** a = attributes; *a; a += 2) s->found[a[0]] = a[1];
    s->done = true;
  });
  bool wellFormed = XML_Parse(parser, xml.data(), int(xml.size()), XML_TRUE) == XML_STATUS_OK;
  XML_ParserFree(parser);
  EXPECT_TRUE(wellFormed) << xml;
  return state.found;
}

TEST_F(TervaloLibrary, TextsAreKeptExactlyAndCannotChangeTheDocument) {
  const std::string markup = "<p a=\"1\">Tom &amp; 'Jerry' \xe2\x80\x94\t\r\n</p>]]><!--";
  const std::string odd("nul\0ctl\x01 bad\xff", 13);
  void* writer = JSXWriter();
  auto jsx = [&](auto row, auto adjust) {
    using Row = decltype(row);
    return Send<Row>(kTervaloJSXWriterSuite, writer, adjust);
  };
  EXPECT_EQ(jsx(w::jsx::WriteTextBlock{},
                [&](auto& a) {
                  a = {markup.c_str(), TERVALO_ZERO_TERMINATED};
                }),
            nullptr);
  EXPECT_EQ(jsx(w::jsx::WriteTextData{},
                [&](auto& a) {
                  a = {odd.data(), std::uint32_t(odd.size())};
                }),
            nullptr);
  TervaloValueRecord number{0.1, TERVALO_VALUE_TAG1, TERVALO_VALUE_TAG2, "0.10 \"exact\""};
  EXPECT_EQ(jsx(w::jsx::WritePoint{}, [&](auto& a) { a = {&number, nullptr}; }), nullptr);
  EXPECT_EQ(Finish(writer, kTervaloFinishJSXWriter), nullptr);
  Drop(writer, kTervaloJSXWriterSuite);
  EXPECT_EQ(Release(), nullptr);

  std::string xml = Entry("script.xml");
  EXPECT_EQ(AttributesOf(xml, "TextBlock")["a1"], markup);
  EXPECT_EQ(AttributesOf(xml, "TextBlock")["a2"], "4294967295");
  auto data = AttributesOf(xml, "TextData");
  EXPECT_EQ(data.count("a1"), 0u);
  EXPECT_EQ(data["a1-bytes"], "6e756c0063746c0120626164ff") << "what XML cannot hold is written as hex";
  auto point = AttributesOf(xml, "Point");
  EXPECT_EQ(point["a1"], "0.1");
  EXPECT_EQ(point["a1-text"], "0.10 \"exact\"");
  EXPECT_EQ(point.count("a2"), 0u) << "a null record is a missing attribute";
}

TEST_F(TervaloLibrary, ManyWritersAreOpenAtOnce) {
  std::vector<void*> writers;
  writers.reserve(40);
  for (int i = 0; i < 40; ++i) writers.push_back(Writer(("symbols/s" + std::to_string(i) + ".xml").c_str()));
  for (void* writer : writers)
    EXPECT_EQ(Send<w::zdl::StartSymbolItem>(kTervaloZDLWriterSuite, writer), nullptr);
  for (void* writer : writers) EXPECT_EQ(Property(true, 41)(writer), nullptr);
  for (auto it = writers.rbegin(); it != writers.rend(); ++it) {
    EXPECT_EQ(Property(false, 41)(*it), nullptr);
    EXPECT_EQ(Send<w::zdl::EndSymbolItem>(kTervaloZDLWriterSuite, *it), nullptr);
    EXPECT_EQ(Finish(*it), nullptr);
    Drop(*it);
  }
  EXPECT_EQ(Release(), nullptr);
  std::string xml = Entry("entries/symbols/s39.xml");
  EXPECT_NE(xml.find("<SymbolItem"), std::string::npos);
  EXPECT_NE(xml.find("<Property a1=\"41\">"), std::string::npos);
}

TEST_F(TervaloLibrary, UnknownHandlesAreRefused) {
  int notAWriter = 0;
  EXPECT_NE(Send<w::zdl::EndLayer>(kTervaloZDLWriterSuite, &notAWriter), nullptr);
  EXPECT_NE(Procedure<TervaloReleaseFileFn>(1, kTervaloReleaseFile)(&notAWriter), nullptr);
  void* writer = Writer("s.xml");
  EXPECT_NE(Send<w::tlf::TLFOp4>(kTervaloTLFWriterSuite, writer), nullptr)
      << "a ZDL writer takes no TLF events";
  Drop(writer);
}

// The package is written beside its place and renamed into it when complete: the file it replaces
// keeps its mode and nothing is left beside it; a folder that cannot be written says so.
TEST_F(TervaloLibrary, APackageReplacesItsFileWholeOrSaysWhyNot) {
  namespace fs = std::filesystem;
  std::FILE* old = std::fopen(path_.c_str(), "w");
  ASSERT_TRUE(old);
  std::fputs("not a package", old);
  std::fclose(old);
  const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(path_, mode);
  ASSERT_EQ(Release(), nullptr);
  EXPECT_EQ(fs::status(path_).permissions(), mode);
  EXPECT_NE(Entry("manifest.xml"), "<no archive>");
  for (const fs::directory_entry& beside : fs::directory_iterator(fs::path(path_).parent_path()))
    EXPECT_NE(beside.path().string().rfind(path_ + ".", 0), 0u) << beside.path();

  const std::string nowhere =
      (fs::temp_directory_path() / ("tervalo-missing-" + std::to_string(getpid())) / "a.vxd").string();
  ASSERT_EQ(
      Procedure<TervaloOpenFileFn>(1, kTervaloOpenFile)(nowhere.c_str(), 1, &file_, nullptr, 0, nullptr),
      nullptr);
  EXPECT_EQ(Message(Release()).rfind("cannot write the package " + nowhere + ": ", 0), 0u);
}

}  // namespace
