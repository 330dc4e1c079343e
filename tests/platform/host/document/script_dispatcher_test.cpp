// The dispatcher's access protocol, seen by a provider that records what it is asked.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "object_model/host_registry.h"
#include "support/test_host.h"
#include "tessaryn/stream.h"

namespace {

constexpr ImplementationID kRecorder{0x7F4F0001};
constexpr ClassID kRecorderClass{0x7F4F0002};

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

std::string Name(ScriptID id) { return host::FourCCText(id).substr(3); }

// Properties "tPrA", "tPrB" succeed; "tPrF" fails to set; "tPrO" fails to open; "tPrC" fails to close.
class RecordingProvider : public PrefsScriptProvider {
 public:
  explicit RecordingProvider(IBoss* boss) : PrefsScriptProvider(boss) {}
  ErrorCode PreAccessProperties(IScriptRequestData*, IScript*) override { return Note("open all", 0); }
  ErrorCode PostAccessProperties(IScriptRequestData*, IScript*) override { return Note("close all", 0); }
  ErrorCode PreAccessProperty(ScriptID id, IScriptRequestData*, IScript*) override {
    return Note("open " + Name(id), Name(id) == "O" ? kScriptNotApplicableError : 0);
  }
  ErrorCode PostAccessProperty(ScriptID id, IScriptRequestData*, IScript*) override {
    return Note("close " + Name(id), Name(id) == "C" ? 7 : 0);
  }
  ErrorCode AccessProperty(ScriptID id, IScriptRequestData* request, IScript* target) override {
    if (request->IsPropertyGet()) request->AppendReturnData(target, id, ScriptData(std::int32_t(42)));
    return Note("access " + Name(id),
                Name(id) == "F" && request->IsPropertyPut() ? kScriptOutOfRangeError : 0);
  }
  ErrorCode HandleMethod(ScriptID id, IScriptRequestData*, IScript*) override {
    return Note("method " + Name(id), 0);
  }

 private:
  static ErrorCode Note(std::string call, ErrorCode result) {
    Calls().push_back(std::move(call));
    return result;
  }
};
TESSARYN_HOST_IMPLEMENTATION(RecordingProvider, kRecorder, false)
host::HostDeclaration recorder{[] {
  host::DeclareHostClass({kRecorderClass, kInvalidClass, {{IScriptProvider::kDefaultIID, kRecorder}}});
  host::DeclareHostService(kScriptProviderService, kRecorderClass);
}};

class Dispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    lumapage::testing::StartHost();
    elements_ = lumapage::testing::Elements();
    const auto status = elements_.Add(nlohmann::json::parse(R"({"objects": [{
      "id": "tRec", "name": "recorder", "parents": ["application"], "property": "tRcP", "provider": "0x7F4F0001",
      "properties": [{"id": "tPrA", "name": "a", "type": "int32"}, {"id": "tPrB", "name": "b", "type": "int32"},
                     {"id": "tPrF", "name": "f", "type": "int32"}, {"id": "tPrO", "name": "o", "type": "int32"},
                     {"id": "tPrC", "name": "c", "type": "int32"}],
      "methods": [{"id": "tMtP", "name": "poke"}]}]})"),
                                      "test");
    ASSERT_TRUE(status) << status.message;
    Calls().clear();
  }
  nlohmann::ordered_json Run(const char* request) {
    host::ScriptDispatcher dispatcher(elements_, nullptr, {});
    return dispatcher.Run(nlohmann::ordered_json::parse(request));
  }
  host::ScriptElements elements_;
};

TEST_F(Dispatcher, OpensAndClosesEachAccessAndReportsTheFirstFailure) {
  using Calls_ = std::vector<std::string>;
  struct Case {
    const char* request;
    Calls_ calls;
    int error;  // 0: succeeds
  } cases[] = {
      {R"({"on": "app/recorder", "set": {"a": 1}})", {"open A", "access A", "close A"}, 0},
      {R"({"on": "app/recorder", "set": {"b": 1, "tPrA": 2}})",
       {"open all", "open B", "access B", "close B", "open A", "access A", "close A", "close all"},
       0},
      // A failed setter is still closed; the access stops there and the plural close follows.
      {R"({"on": "app/recorder", "set": {"a": 1, "f": 2, "b": 3}})",
       {"open all", "open A", "access A", "close A", "open F", "access F", "close F", "close all"},
       kScriptOutOfRangeError},
      // A failed open is not closed.
      {R"({"on": "app/recorder", "set": {"o": 1}})", {"open O"}, kScriptNotApplicableError},
      // A failing close is the access's error.
      {R"({"on": "app/recorder", "set": {"c": 1}})", {"open C", "access C", "close C"}, 7},
      {R"({"on": "app/recorder", "get": ["a", "b"]})",
       {"open all", "open A", "access A", "close A", "open B", "access B", "close B", "close all"},
       0},
      // Methods get no open.
      {R"({"on": "app/recorder", "call": "poke"})", {"method P"}, 0},
  };
  for (const Case& c : cases) {
    Calls().clear();
    auto answer = Run(c.request);
    EXPECT_EQ(Calls(), c.calls) << c.request;
    if (c.error) {
      EXPECT_EQ(answer.value("error", 0), c.error) << c.request << " " << answer.dump();
    } else {
      EXPECT_FALSE(answer.contains("error")) << c.request << " " << answer.dump();
    }
  }
}

TEST_F(Dispatcher, GetsAnswerByKebabNameAndRefuseWhatIsNotDeclared) {
  EXPECT_EQ(Run(R"({"on": "app/recorder", "get": ["a", "tPrB"]})").dump(), R"({"value":{"a":42,"b":42}})");
  // What cannot be converted or found never reaches the provider.
  Calls().clear();
  EXPECT_EQ(Run(R"({"on": "app/recorder", "set": {"a": "text"}})").value("error", 0), kScriptBadValueError);
  EXPECT_EQ(Run(R"({"on": "app/recorder", "set": {"zz": 1}})").value("error", 0), kScriptNotApplicableError);
  EXPECT_EQ(Run(R"({"on": "app/nothing", "get": ["a"]})").value("error", 0), kScriptNoSuchObjectError);
  EXPECT_TRUE(Calls().empty());
}

}  // namespace

namespace {

ScriptData RoundTrip(ScriptData value) {
  CVirtualXferBytes bytes;
  value.ReadWrite(StreamUtil::CreateMemoryStreamWrite(&bytes).get());
  bytes.Rewind();
  ScriptData back;
  back.ReadWrite(StreamUtil::CreateMemoryStreamRead(&bytes).get());
  return back;
}

TEST(ScriptDataValues, EveryKindRoundTripsAndComparesByValue) {
  const ScriptData values[] = {
      ScriptData(),
      ScriptData(true),
      ScriptData(std::int16_t(-7)),
      ScriptData(std::int32_t(1 << 20)),
      ScriptData(2.5),
      ScriptData(MakeFourCC("zEsI")),
      ScriptData(KXString("text")),
      ScriptData(
          ScriptData::List{ScriptData(std::int32_t(1)), ScriptData(ScriptData::List{ScriptData(0.5)})}),
      ScriptData(TsFile(std::filesystem::path("/tmp/a.xml"))),
  };
  for (const ScriptData& value : values) {
    EXPECT_EQ(RoundTrip(value), value) << int(value.GetType());
    for (const ScriptData& other : values) {
      if (&other != &value) {
        EXPECT_FALSE(other == value);
      }
    }
  }
}

TEST(ScriptDataValues, TypedGettersConvertOnlyWhatIsExactAndLeaveTheTargetOnFailure) {
  std::int32_t n = 9;
  EXPECT_EQ(ScriptData(2.0).GetInt32(n), kSuccess);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(ScriptData(2.5).GetInt32(n), kScriptBadValueError);
  EXPECT_EQ(ScriptData(KXString("3")).GetInt32(n), kScriptBadValueError);
  EXPECT_EQ(n, 2);
  double d = 0;
  EXPECT_EQ(ScriptData(std::int16_t(4)).GetKXReal(d), kSuccess);
  EXPECT_EQ(d, 4);
  std::int16_t small = 1;
  EXPECT_EQ(ScriptData(std::int32_t(70000)).GetInt16(small), kScriptBadValueError);
  EXPECT_EQ(small, 1);
  bool b = false;
  EXPECT_EQ(ScriptData(std::int32_t(1)).GetBoolean(b), kScriptBadValueError);
}

TEST(ScriptDataValues, ADamagedListCountReadsAsAnEmptyList) {
  CVirtualXferBytes bytes(
      std::vector<std::uint8_t>{std::uint8_t(ScriptData::Type::kList), 0xFF, 0xFF, 0xFF, 0x7F, 1});
  ScriptData value;
  value.ReadWrite(StreamUtil::CreateMemoryStreamRead(&bytes).get());
  ScriptData::List list{ScriptData(true)};
  EXPECT_EQ(value.GetList(list), kSuccess);
  EXPECT_TRUE(list.empty());
}

}  // namespace
