// The frame through the real road: a host session with the real module loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "lumapage/external_interface_utils.h"
#include "lumapage/frame_ids.h"
#include "lumapage/html_preview_preferences.h"
#include "lumapage/temp_stream_data.h"
#include "set_preview_prefs.h"
#include "support/test_host.h"
#include "tessaryn/command.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/host_testing.h"
#include "tessaryn/session.h"

namespace lumapage {
namespace {

// The leading :: is needed: inside lumapage the plain name testing finds lumapage::testing, not
// the namespace of GoogleTest.
class FrameHostTest : public ::testing::Test {
 protected:
  void SetUp() override { lumapage::testing::StartHost(); }
};

// ---- Registration

TEST_F(FrameHostTest, RegistersEveryFactoryOnceNewestFirst) {
  // Holds the implementations of this plug-in in the order in which the host recorded them; those
  // of other plug-ins are skipped. The map beside it detects duplicates, because emplace reports
  // false for a key it already has.
  std::vector<ImplementationID> order;
  std::map<ImplementationID, bool> persistent;
  for (const auto& registration : host::testing::Recorded().registrations) {
    if (registration.plugin != kPluginID) continue;
    order.push_back(registration.implementation);
    EXPECT_TRUE(persistent.emplace(registration.implementation, registration.hasReadWrite).second)
        << std::hex << registration.implementation.Get() << " registered twice";
  }
  // An id that is absent gets the position order.size(), which would satisfy EXPECT_LT as the
  // right-hand side. The count checks below rule that out before positions are compared.
  auto position = [&](ImplementationID id) { return std::ranges::find(order, id) - order.begin(); };
  for (ImplementationID id :
       {kLumapageErrorStringServiceImpl, kLumoTempStreamImpl, kLumoTempStreamDataImpl,
        kHTMLPreviewPreferencesImpl, kSetHTMLPreviewPrefsCmdImpl, kExternalInterfaceUtilsImpl})
    EXPECT_EQ(persistent.count(id), 1u) << std::hex << id.Get();
  EXPECT_TRUE(persistent[kHTMLPreviewPreferencesImpl]);
  // operator[] would insert false for a missing id, so this line says something only because the
  // loop above has found the id.
  EXPECT_FALSE(persistent[kSetHTMLPreviewPrefsCmdImpl]);
  // Records of one file are built in the order written; the list gives the last one first.
  EXPECT_LT(position(kLumoTempStreamDataImpl), position(kLumoTempStreamImpl));
  EXPECT_LT(position(kSetHTMLPreviewPrefsCmdImpl), position(kHTMLPreviewPreferencesImpl));
}

TEST_F(FrameHostTest, EveryErrorCodeHasAText) {
  // Both ends of a range are included, so {0x2051C, 0x2051C} is a single code.
  const std::pair<ErrorCode, ErrorCode> ranges[] = {
      {0x20501, 0x20503}, {0x20507, 0x20509}, {0x2050B, 0x2050D}, {0x2050F, 0x20516},
      {0x20519, 0x2051A}, {0x2051C, 0x2051C}, {0x2051E, 0x20520}, {0x20522, 0x20524},
      {0x20526, 0x2052E}, {0x20530, 0x20534}, {0x2053C, 0x2053D}};
  for (auto [first, last] : ranges)
    for (ErrorCode code = first; code <= last; ++code)
      EXPECT_FALSE(ErrorUtils::KXGetErrorString(code).IsEmpty()) << std::hex << code;
  // 0x20504 lies in the gap between the first two ranges; a code without a text gives an empty
  // string, not an error.
  EXPECT_TRUE(ErrorUtils::KXGetErrorString(0x20504).IsEmpty());
}

// ---- HTML preview preferences

const KXString kDefaultSettings(
    "<settings chrome='true' showDevices='true'> <device name='Phone' index='0' portrait='true' width='320' "
    "height='480'/> <device name='Apple iPad' index='1' portrait='false' width='768' height='1024'/> "
    "</settings>");

// Counts the pre-dirty calls recorded for the preferences implementation alone, so changes to
// other data do not disturb the numbers.
std::size_t PreDirtyCount() {
  return std::ranges::count_if(host::testing::Recorded().preDirty, [](const auto& call) {
    return call.implementation == kHTMLPreviewPreferencesImpl;
  });
}

TEST_F(FrameHostTest, HTMLPreviewPrefsChangeByCommandAndMarkOnlyRealChanges) {
  Ref<IHTMLPreviewPreferences> session = QuerySessionPreferences<IHTMLPreviewPreferences>();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->GetPreviewSetting(), 0);
  EXPECT_EQ(session->GetSettingsText(), kDefaultSettings);

  // Drops what was recorded up to here, so that the counts below start from zero.
  host::testing::ClearRecorded();
  // These are the values the session already has: the command succeeds but must not mark the data
  // as changed.
  ASSERT_EQ(SetPreviewPrefs(0, kDefaultSettings), kSuccess);
  EXPECT_EQ(PreDirtyCount(), 0u);
  // Here the number alone differs, and in the next command the text alone. Each must raise the
  // count by one, so a comparison that looked at one of the two values would fail here.
  ASSERT_EQ(SetPreviewPrefs(3, kDefaultSettings), kSuccess);
  EXPECT_EQ(PreDirtyCount(), 1u);
  ASSERT_EQ(SetPreviewPrefs(3, "<settings/>"), kSuccess);
  EXPECT_EQ(PreDirtyCount(), 2u);
  EXPECT_EQ(session->GetPreviewSetting(), 3);
  EXPECT_EQ(session->GetSettingsText(), KXString("<settings/>"));
  EXPECT_EQ(CmdUtils::CreateCommand(kSetHTMLPreviewPrefsCmdBoss)->CreateName(),
            KXString("kSetHTMLPreviewPrefs"));
}

// ---- Temporary streams

class RecordingConsumer : public ILumoTempStreamData::Consumer {
 public:
  // Reads at most 64 bytes in a single call and trims the buffer to the count XferByte returns.
  // Longer contents would be cut off, so the tests write short texts; an empty file adds an empty
  // string.
  void ConsumeStream(IKXStream* stream) override {
    std::vector<std::uint8_t> bytes(64);
    bytes.resize(stream->XferByte(bytes.data(), bytes.size()));
    received.emplace_back(bytes.begin(), bytes.end());
  }
  std::vector<std::string> received;
};

// Pairs the two interfaces of one temporary stream object. The member order matters: stream is
// declared first because data is queried from it during construction, and on destruction data is
// released before stream.
struct TempStream {
  TempStream()
      : stream(CreateObject<IKXStream>(kLumoTempStreamBoss)), data(Query<ILumoTempStreamData>(stream)) {}
  // Must be called between Open and Close. The text is copied to a byte buffer because XferByte is
  // the same call that ConsumeStream reads with.
  void Write(std::string_view text) {
    std::vector<std::uint8_t> bytes(text.begin(), text.end());
    stream->XferByte(bytes.data(), bytes.size());
  }
  Ref<IKXStream> stream;
  Ref<ILumoTempStreamData> data;
};

// ---- Public utilities

TEST_F(FrameHostTest, PublicUtilitiesMeasureWhatAnExportCovers) {
  // The group moves its contents by (200, 100), so "tall" covers (200, 100) to (240, 180) on the
  // spread, while "wide" covers (10, 20) to (110, 70).
  IDataBase* document = lumapage::testing::MakeDocument(
      R"({"page": {"width": 400, "height": 300}, "spreads": [{"pages": [{"items": [
          {"type": "rect", "id": "wide", "x": 10, "y": 20, "width": 100, "height": 50, "fill": "#ff0000"},
          {"type": "group", "transform": [1, 0, 0, 1, 200, 100], "items": [
            {"type": "rect", "id": "tall", "x": 0, "y": 0, "width": 40, "height": 80, "fill": "#00ff00"}]}]}]}]})");
  ASSERT_TRUE(document);
  Ref<ILumoPublicUtils> utils = UtilsBoss::QueryUtils<ILumoPublicUtils>();
  ASSERT_TRUE(utils);
  UIDList items(document);
  items.push_back(lumapage::testing::ItemByID(document, "wide").uid);
  items.push_back(lumapage::testing::ItemByID(document, "tall").uid);
  double width = 0, height = 0;
  // Takes the largest width and the largest height separately, wherever the items lie: 100 comes
  // from "wide" and 80 from "tall".
  utils->MeasureItems(items, false, width, height);
  EXPECT_EQ(std::pair(width, height), std::pair(100.0, 80.0));
  // On the spread the two reach from (10, 20) to (240, 180).
  utils->GetPageSize(items, width, height);
  // This is the box around both items: 240 - 10 = 230 wide and 180 - 20 = 160 high.
  EXPECT_EQ(std::pair(width, height), std::pair(230.0, 160.0));
  // The folder and the extension of the path are dropped before the suffix is added.
  EXPECT_EQ(utils->GetResourcesFolderName(TsFile(std::filesystem::path("out/movie.swf"))),
            KXString("movie_Resources"));
}

TEST_F(FrameHostTest, TempStreamHandsTheFileToItsConsumer) {
  auto consumer = MakeGraphicsObject<RecordingConsumer>();
  TempStream temp;
  ASSERT_TRUE(temp.stream && temp.data);
  temp.stream->Close();  // not open: nothing happens
  temp.data->SetConsumer(consumer.get());
  // Setting the same consumer again must not add a reference: the count of 2 is the local pointer
  // and the stream's data.
  temp.data->SetConsumer(consumer.get());
  EXPECT_EQ(consumer->GetRefCount(), 2);

  ASSERT_TRUE(temp.stream->Open());
  // Opening an open stream is refused and leaves the first file in use, as the write below shows.
  EXPECT_FALSE(temp.stream->Open());
  std::optional<TsFile> file = temp.stream->GetFile();
  ASSERT_TRUE(file);
  EXPECT_EQ(file->GetBaseName(), KXString("Ts_Lumapgs.tmp"));
  temp.Write("motion");
  temp.stream->Close();
  // Close hands over the contents before it returns, and then both the file and the folder made
  // for it are gone.
  EXPECT_EQ(consumer->received, (std::vector<std::string>{"motion"}));
  EXPECT_FALSE(std::filesystem::exists(file->Path()));
  EXPECT_FALSE(std::filesystem::exists(file->Path().parent_path()));

  // Nothing written: the consumer reads an empty file.
  ASSERT_TRUE(temp.stream->Open());
  temp.stream->Close();
  // The stream can be opened again after Close and still has its consumer, which now has a second
  // entry.
  EXPECT_EQ(consumer->received.back(), "");
}

TEST_F(FrameHostTest, EachTempStreamHasAPrivateFolder) {
  TempStream first, second;
  ASSERT_TRUE(first.stream->Open() && second.stream->Open());
  // The paths are copied out, because the optional that GetFile returns is a temporary.
  std::filesystem::path a = first.stream->GetFile()->Path(), b = second.stream->GetFile()->Path();
  EXPECT_NE(a.parent_path(), b.parent_path());
  // The file names are equal, so the folders alone keep the two streams apart. Closing the first
  // must therefore leave the second folder in place.
  EXPECT_EQ(a.filename(), b.filename());
  first.stream->Close();
  EXPECT_TRUE(std::filesystem::exists(b));
  second.stream->Close();
}

TEST_F(FrameHostTest, TempStreamTakesTheConsumerHeldAtOpen) {
  auto before = MakeGraphicsObject<RecordingConsumer>();
  auto after = MakeGraphicsObject<RecordingConsumer>();
  {
    TempStream temp;
    temp.data->SetConsumer(before.get());
    ASSERT_TRUE(temp.stream->Open());
    temp.Write("one");
    temp.stream->Close();
    // Setting a consumer while the stream is closed takes effect at the next Open; until then the
    // stream keeps its reference to the earlier one.
    temp.data->SetConsumer(after.get());
    EXPECT_EQ(before->GetRefCount(), 2);  // the stream still holds the one it took
    ASSERT_TRUE(temp.stream->Open());
    temp.Write("two");
    // Destroying the open stream hands the file over once.
  }
  // Each consumer got exactly one delivery: "one" through Close and "two" through the destructor.
  EXPECT_EQ(before->received, (std::vector<std::string>{"one"}));
  EXPECT_EQ(after->received, (std::vector<std::string>{"two"}));
  // With the stream destroyed, the local pointers hold the last references.
  EXPECT_EQ(before->GetRefCount(), 1);
  EXPECT_EQ(after->GetRefCount(), 1);
}

// ---- ExternalInterface values

using ObjectPtr = IExternalInterfaceUtils::ObjectPtr;
using Type = IExternalInterfaceUtils::Type;

class ExternalInterfaceTest : public FrameHostTest {
 protected:
  // The base SetUp has to run first, since the utilities are queried from a running host. If the
  // query fails, the fatal assertion keeps the test body from running with a null utils_.
  void SetUp() override {
    FrameHostTest::SetUp();
    utils_ = UtilsBoss::QueryUtils<IExternalInterfaceUtils>();
    ASSERT_TRUE(utils_);
  }
  // Turns a failed conversion into a text that is not XML, so a failure shows up in the
  // comparisons and does not throw.
  std::string XML(const ObjectPtr& value) { return utils_->ValueToXML(value.get()).value_or("(failed)"); }

  Ref<IExternalInterfaceUtils> utils_;
};

TEST_F(ExternalInterfaceTest, ValuesRoundTrip) {
  ObjectPtr object = utils_->NewDictionary();
  // "zeta" is stored before "alpha", so the order test further down cannot pass by insertion
  // order.
  object->SetProperty("zeta", utils_->NewBool(false));
  object->SetProperty("alpha", utils_->NewNumber(-2.5e300));
  // Index 1 is left unset on purpose to see how an empty element travels through the XML.
  ObjectPtr array = utils_->NewArray(3);
  array->SetElement(0, utils_->NewString("a<b & \"c\" 'd'"));
  array->SetElement(2, object);
  const ObjectPtr values[] = {utils_->NewNumber(0.1),     utils_->NewNumber(-0.0), utils_->NewString(""),
                              utils_->NewString("Größe"), utils_->NewBool(true),   utils_->NewUndefined(),
                              utils_->NewDictionary(),    utils_->NewArray(0),     array};
  for (const ObjectPtr& value : values) {
    std::string text = XML(value);
    SCOPED_TRACE(text);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    std::optional<ObjectPtr> read = utils_->ParseValueXML(text);
    // The optional says whether the parse succeeded; the pointer inside it must be set as well.
    ASSERT_TRUE(read && *read);
    EXPECT_EQ((*read)->GetType(), value->GetType());
    // Writing the parsed value again must give the same text, which compares nested values without
    // walking through them.
    EXPECT_EQ(XML(*read), text);
  }
  std::string text = XML(array);
  EXPECT_LT(text.find("alpha"), text.find("zeta"));  // keys in ascending order
  ObjectPtr read = *utils_->ParseValueXML(text);
  EXPECT_EQ(read->GetCount(), 3u);
  EXPECT_FALSE(read->GetElement(1));  // left out of the XML, so empty again
  EXPECT_EQ(read->GetElement(0)->GetString(), KXString("a<b & \"c\" 'd'"));
  EXPECT_EQ(read->GetElement(2)->GetProperty("alpha")->GetNumber(), -2.5e300);
  // The comparison is exact, so the text needs enough digits to restore the very same double.
  EXPECT_EQ(utils_->ParseValueXML(XML(utils_->NewNumber(0.1))).value()->GetNumber(), 0.1);
}

TEST_F(ExternalInterfaceTest, NullIsWrittenAsUndefined) {
  // A null pointer is accepted and gives the same text as an undefined value, not a failure.
  EXPECT_EQ(utils_->ValueToXML(nullptr), utils_->ValueToXML(utils_->NewUndefined().get()));
  EXPECT_NE(XML(utils_->NewUndefined()).find("undefined"), std::string::npos);
}

TEST_F(ExternalInterfaceTest, InvocationsRoundTrip) {
  const ObjectPtr arguments[] = {utils_->NewNumber(42), utils_->NewString("go"), utils_->NewArray(0)};
  std::optional<std::string> text = utils_->InvocationToXML("gotoPage", arguments);
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("returntype=\"xml\""), std::string::npos);
  std::optional<IExternalInterfaceUtils::Invocation> read = utils_->ParseInvocationXML(*text);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->name, KXString("gotoPage"));
  ASSERT_EQ(read->arguments.size(), 3u);
  EXPECT_EQ(read->arguments[0]->GetNumber(), 42);
  EXPECT_EQ(read->arguments[1]->GetString(), KXString("go"));
  EXPECT_EQ(read->arguments[2]->GetType(), Type::kArray);
  // Writing the same invocation twice gives identical text.
  EXPECT_EQ(utils_->InvocationToXML("gotoPage", arguments), text);
}

TEST_F(ExternalInterfaceTest, ArrayIdsZeroAndFiveGiveSixElements) {
  std::optional<ObjectPtr> read = utils_->ParseValueXML(
      "<array><property id=\"0\"><true/></property><property id=\"5\"><number>7</number></property></array>");
  ASSERT_TRUE(read && *read);
  // The count is the largest id plus one, 5 + 1 = 6, although two properties are given. Ids 1 to 4
  // are not named and stay empty.
  EXPECT_EQ((*read)->GetCount(), 6u);
  for (std::uint64_t i = 1; i < 5; ++i) EXPECT_FALSE((*read)->GetElement(i));
  EXPECT_EQ((*read)->GetElement(5)->GetNumber(), 7);
  std::optional<ObjectPtr> largest =
      utils_->ParseValueXML("<array><property id=\"1048576\"><false/></property></array>");
  ASSERT_TRUE(largest && *largest);
  // 1048576 is the largest id accepted, which gives 1048577 elements; one higher is refused in the
  // next test.
  EXPECT_EQ((*largest)->GetCount(), 1048577u);
}

TEST_F(ExternalInterfaceTest, BadXMLIsAParseError) {
  const char* const values[] = {
      // Array ids must be non-negative integers no greater than 1048576.
      "<array><property id=\"-1\"><true/></property></array>",
      "<array><property id=\"x\"><true/></property></array>",
      "<array><property id=\"1.5\"><true/></property></array>",
      "<array><property id=\" 3\"><true/></property></array>",
      "<array><property id=\"1048577\"><true/></property></array>",
      "<array><property id=\"99999999999999999999999\"><true/></property></array>",
      // Misplaced or unknown elements, missing or empty ids.
      "<object><property id=\"\"><true/></property></object>",
      "<object><property><true/></property></object>",
      "<object><number>1</number></object>",
      "<date>1</date>",
      "<invoke name=\"f\"/>",
      "<number>1",
  };
  // Each text is tried as a value and again as the argument of an otherwise correct invocation, so
  // both parsers must refuse it.
  for (const char* text : values) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(utils_->ParseValueXML(text));
    EXPECT_FALSE(utils_->ParseInvocationXML(std::string("<invoke name=\"f\"><arguments>") + text +
                                            "</arguments></invoke>"));
  }
  EXPECT_FALSE(utils_->ParseValueXML("<true><false/></true>"));  // a second value
  // In turn: no name, a root that is not an invocation, and a value placed outside the arguments
  // element.
  const char* const invocations[] = {
      "<invoke><arguments/></invoke>",
      "<arguments/>",
      "<invoke name=\"f\"><number>1</number></invoke>",
  };
  for (const char* text : invocations) EXPECT_FALSE(utils_->ParseInvocationXML(text)) << text;
}

}  // namespace
}  // namespace lumapage
