// The base port turns info groups into one begin and one end call each, and keeps its error.

#include "lumapage/graphics_port.h"

#include <gtest/gtest.h>

#include <functional>

#include "drw_fixture.h"
#include "lumapage/error_conversion.h"
#include "lumapage/ids.h"
#include "lumapage/info_records.h"
#include "recording_graphics_port.h"

namespace lumapage {
namespace {

using testing::P;
using testing::RecordingGraphicsPort;
using Strings = std::vector<std::string>;

// Without a record the dictionary stays empty, which stands for a group that announces its kind
// but carries no information. The entry name matters: the initial matrix is stored under "Matrix",
// the other records under "Info".
zov::Object Dictionary(GraphicsRefCountedObject* record = nullptr, const char* entry = "Info") {
  zov::Object dictionary;
  zov::Check(P<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
  if (record) SetDictionaryObjectEntry(dictionary.get(), entry, record);
  return dictionary;
}

class GraphicsPortTest : public ::testing::Test {
 protected:
  void SetUp() override { testing::BindDRW(); }
  // Opens and closes one group, with optional groups inside. The end gets the key but no
  // dictionary, so the port must remember from the begin whether the group was announced. Both
  // calls must return no error, also where the group is skipped.
  void Group(std::string_view key, ZOVObject dictionary, const std::function<void()>& inside = {}) {
    ASSERT_FALSE(port_->BeginGroup(key, dictionary, state_));
    if (inside) inside();
    ASSERT_FALSE(port_->EndGroup(key, state_));
  }
  GraphicsSmartPtr<RecordingGraphicsPort> port_ = MakeGraphicsObject<RecordingGraphicsPort>();
  GStateSnapshot state_;
};

// The table pairs a key and a dictionary with the exact calls expected, and an empty list means
// that begin and end are both dropped. Some numbers are derived from the record: the table frame
// from 10 to 250 is announced with its width, 240. The text adornment appears three times, because
// the class id alone changes the two numbers that follow.
TEST_F(GraphicsPortTest, EachInfoKindReachesItsOwnCalls) {
  struct Case {
    const char* key;
    std::function<zov::Object()> dictionary;
    Strings calls;
  };
  // The inner function holds the record by value, so the smart pointer keeps it alive until its
  // case runs and builds the dictionary.
  auto record = [](auto object) { return [object] { return Dictionary(object.get()); }; };
  auto empty = [] { return Dictionary(); };
  const Case cases[] = {
      {"Ts_Lumo_Something", empty, {"BeginOtherGroup Ts_Lumo_Something", "EndOtherGroup Ts_Lumo_Something"}},
      {"Ts_Lumo_InitialMatrix",
       [] {
         auto matrix = MakeGraphicsObject<lumo::MatrixInfo>(std::array<float, 6>{1, 0, 0, 1, 5, 5});
         return Dictionary(matrix.get(), "Matrix");
       },
       {"BeginOtherGroup Ts_Lumo_InitialMatrix", "EndOtherGroup Ts_Lumo_InitialMatrix"}},
      {"Ts_Lumo_GraphicFrameFill",
       record(MakeGraphicsObject<lumo::GraphicFrameInfo>(UID{7})),
       {"BeginFrameFill 7", "EndFrameFill"}},
      {"Ts_Lumo_GraphicFrameStroke",
       record(MakeGraphicsObject<lumo::GraphicFrameInfo>(UID{8})),
       {"BeginFrameStroke 8", "EndFrameStroke"}},
      {"Ts_Lumo_TextAdornment",
       record(MakeGraphicsObject<lumo::TextAdornmentInfo>(ClassID{7014})),
       {"BeginTextAdornment 1 0", "EndTextAdornment"}},
      {"Ts_Lumo_TextAdornment",
       record(MakeGraphicsObject<lumo::TextAdornmentInfo>(ClassID{0x20511})),
       {"BeginTextAdornment 1 1", "EndTextAdornment"}},
      {"Ts_Lumo_TextAdornment",
       record(MakeGraphicsObject<lumo::TextAdornmentInfo>(ClassID{9})),
       {"BeginTextAdornment 0 0", "EndTextAdornment"}},
      {"Ts_Lumo_TableFrame",
       record(MakeGraphicsObject<lumo::TableFrameInfo>(UIDRef{}, KXRect{10, 0, 250, 90}, false, false)),
       {"BeginTableFrame 240", "EndTableFrame"}},
      {"Ts_Lumo_TableRow",
       record(MakeGraphicsObject<lumo::TableRowInfo>(2u)),
       {"BeginTableRow", "EndTableRow"}},
      // These two carry no record and need none.
      {"Ts_Lumo_TableStrokesAndFill", empty, {"BeginTableStrokes", "EndTableStrokes"}},
      {"Ts_Lumo_Footnote", empty, {"BeginFootnote", "EndFootnote"}},
      // Any other registered kind without its record is skipped, begin and end.
      {"Ts_Lumo_TableRow", empty, {}},
      {"Ts_Lumo_TextFrame", empty, {}},
      // A record of another kind is not read as this one.
      {"Ts_Lumo_TableRow", record(MakeGraphicsObject<lumo::GraphicFrameInfo>(UID{7})), {}},
      // A text line with its skip word set is not announced.
      {"Ts_Lumo_TextLine", record(MakeGraphicsObject<lumo::TextLineInfo>(Ref<ITextLine>(), 1u)), {}},
      {"Ts_Lumo_TextSpan",
       [] {
         auto span = MakeGraphicsObject<lumo::TextSpanInfo>();
         // Becomes the first number of the span call, 1 here and 0 for a span left at its
         // defaults.
         span->special = true;
         return Dictionary(span.get());
       },
       {"BeginTextSpan 1 0", "EndTextSpan"}},
      // A span drawn as a run, or a run, without its run: nothing to announce.
      {"Ts_Lumo_TextSpan",
       [] {
         auto span = MakeGraphicsObject<lumo::TextSpanInfo>();
         // The span now depends on a run, and none is set, so neither a span nor a run may be
         // announced.
         span->asRun = true;
         return Dictionary(span.get());
       },
       {}},
      {"Ts_Lumo_TextRun", record(MakeGraphicsObject<lumo::TextRunInfo>(Ref<IComposedRun>(), 3)), {}},
  };
  // The cases share one port, so anything that a skipped group left behind would disturb the cases
  // after it. For the same reason the recorded calls are cleared each time.
  for (const Case& c : cases) {
    port_->calls.clear();
    const zov::Object dictionary = c.dictionary();
    Group(c.key, dictionary.get());
    EXPECT_EQ(port_->calls, c.calls) << c.key;
  }
}

TEST_F(GraphicsPortTest, AnInnerGroupCannotDecideTheOuterGroupsEnd) {
  // The second argument is the skip word; a value other than 0 keeps the line from being
  // announced.
  auto skipped = MakeGraphicsObject<lumo::TextLineInfo>(Ref<ITextLine>(), 1u);
  auto span = MakeGraphicsObject<lumo::TextSpanInfo>();
  const zov::Object line = Dictionary(skipped.get()), text = Dictionary(span.get()), note = Dictionary();
  // Nests a skipped line between two announced groups. With a single flag for the last begin, the
  // span would make the line's end appear, or the line would swallow the footnote's end. The port
  // therefore needs one answer per open group.
  Group("Ts_Lumo_Footnote", note.get(),
        [&] { Group("Ts_Lumo_TextLine", line.get(), [&] { Group("Ts_Lumo_TextSpan", text.get()); }); });
  EXPECT_EQ(port_->calls, (Strings{"BeginFootnote", "BeginTextSpan 0 0", "EndTextSpan", "EndFootnote"}));
}

TEST_F(GraphicsPortTest, KeepsTheErrorOfAHostCode) {
  EXPECT_FALSE(SetGraphicsPortErrorCode(*port_, kSuccess));
  EXPECT_FALSE(port_->GetZOVError());
  // The call returns the error that it stored, and the port keeps it for later readers.
  const zov::CZOVError stored = SetGraphicsPortErrorCode(*port_, kGenericFailure);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored.Domain(), kHostErrorDomain);
  // Converting back must give the host's own code again, so a caller on the host side sees the
  // failure that was put in.
  EXPECT_EQ(ConvertZOVError(port_->GetZOVError()), kGenericFailure);
  // Success returns no error for this call, but the earlier failure stays in the port. A later
  // step that succeeds can therefore not hide it.
  EXPECT_FALSE(SetGraphicsPortErrorCode(*port_, kSuccess));  // 0 leaves the error as it was
  EXPECT_EQ(ConvertZOVError(port_->GetZOVError()), kGenericFailure);
}

}  // namespace
}  // namespace lumapage
