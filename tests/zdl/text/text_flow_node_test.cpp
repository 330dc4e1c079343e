/*
 * Builds trees of text flow nodes, writes them through the ZDL library and checks the sequence of
 * calls that comes out. Most tests go through a real package: the tree is written inside a symbol,
 * the file is closed and opened again, and a recording handler notes every operation with its
 * arguments as the parser reports it. One test hands the tree to such a handler directly, with a
 * result that makes each operation fail. The last test stays in memory and checks child order and
 * value formatting. The fixture keeps a host session running around all of them.
 */
#include "text_flow_node.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "lumapage/tervalo/zdl_file.h"
#include "support.h"
#include "tessaryn/host_session.h"

namespace lumapage::zdl::text {
namespace {

using tvlo::CZDLFile;
using tvlo::testing::Call;
using tvlo::testing::RecordingZDLHandler;

class TextFlowTree : public ::testing::Test {
 protected:
  // The session is started once for the suite and shared by its tests, so a test must not stop it.
  static void SetUpTestSuite() { ASSERT_TRUE(host::Session::Start({})); }
  static void TearDownTestSuite() { host::Session::Stop(); }

  // Writes `root` into a symbol document of a real package and parses it back.
  std::vector<Call> WriteAndReadBack(ITextFlowNode& root) {
    // The process id keeps test processes that run at the same time off each other's file. Within
    // one process the name is the same every time, which works because the file is removed before
    // the function returns.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("zdltext-" + std::to_string(getpid()) + ".vxd")).string();
    CZDLFile* file = nullptr;
    EXPECT_EQ(tvlo::OpenZDLFile(path.c_str(), CZDLFile::kCreate, &file, nullptr, 0, 0), nullptr);
    tvlo::IZDLHandler* writer = nullptr;
    EXPECT_EQ(file->CreateZDLWriter(&writer, false, "symbols/T.xml", 1), nullptr);
    tvlo::CZDLDOMItem item;
    item.name = "T";
    const tvlo::CTVReal zero{0.0};
    const tvlo::U32Pair none;
    // The tree has to sit inside a symbol item. This start and its end also become the first and
    // last recorded calls, which are cut off at the bottom.
    EXPECT_EQ(writer->StartSymbolItem(&item, 0, &zero, &zero, &zero, &zero, 0, false, 0, false, false, &none),
              nullptr);
    root.Write(*writer);
    EXPECT_EQ(writer->EndSymbolItem(), nullptr);
    // The order matters: the writer goes back to the file before the file is closed, and the file
    // is closed before it is opened again for reading.
    EXPECT_EQ(file->ReleaseZDLWriter(&writer), nullptr);
    EXPECT_EQ(tvlo::CloseZDLFile(file, nullptr, 0, 0), nullptr);

    CZDLFile* reopened = nullptr;
    EXPECT_EQ(tvlo::OpenZDLFile(path.c_str(), CZDLFile::kReadOnly, &reopened, nullptr, 0, 0), nullptr);
    std::uint64_t id = 0;
    EXPECT_EQ(reopened->FindEntry("symbols/T.xml", &id, 0), nullptr);
    RecordingZDLHandler parsed;
    EXPECT_EQ(reopened->Parse(&parsed, id), nullptr);
    tvlo::CloseZDLFile(reopened, nullptr, 0, 0);
    std::filesystem::remove(path);
    std::vector<Call> calls(parsed.calls.begin() + 1, parsed.calls.end() - 1);  // inside the symbol
    return calls;
  }

  static std::vector<std::string> Names(const std::vector<Call>& calls) {
    std::vector<std::string> names;
    names.reserve(calls.size());
    for (const Call& call : calls) names.push_back(call.operation);
    return names;
  }
};

TEST_F(TextFlowTree, TLFTextWritesItsMarkupOnceAsATextBlock) {
  TextFlowNodePtr root;
  CreateTLFTextFlowNode(root, KXString("Text 1"), 100, 50);
  ASSERT_TRUE(root);
  // Each AddSimpleChild returns the new node, so the content is hung on it in the same statement.
  // The order of these statements is the order of the properties in the recorded calls.
  root->AddSimpleChild(TextFlowKind::kElementMatrix)->AddMatrixChild(KXMatrix(1, 0, 0, 1, 10, 20));
  root->AddSimpleChild(TextFlowKind::kContainerLinks)->AddMarkupElementChild(KXString("next"), 2, 7);
  TextFlowNodePtr flow;
  CreateTextFlowTextFlowNode(flow, u"tb", u"ltr");
  flow->SetNumberValue(u"columnCount", 2);
  flow->SetStringValue(u"columnCount", u"auto");  // replaces the number
  flow->SetBoolValue(u"blockProgressionLocked", true);
  double number = 0;
  // The value is now a string, so asking for it as a number fails although the name exists.
  EXPECT_FALSE(flow->GetNumberValue(u"columnCount", number));
  root->AddSimpleChild(TextFlowKind::kTextMarkup)->AddChild(flow);
  ITextFlowNode* p = flow->AddParagraphChild();
  p->SetNumberValue(u"paddingLeft", 2);
  p->AddSpanChild(-1)->AddTextDataChild(u"b & <c>");
  // Index 0 puts this span before the one added above it, and -1 appends. The expected markup
  // therefore starts with this text, which also covers characters of two and four UTF-8 bytes.
  p->AddSpanChild(0)->AddTextDataChild(u"a\u00E9\U0001F600");  // first
  p->AddBreakChild();
  p->AddTCYChild(-1)->AddSpanChild(-1)->AddTextDataChild(u"12");
  root->AddSimpleChild(TextFlowKind::kFonts)
      ->AddTLFFontChild(KXString("Serif"), KXString("Bold"), true, false);
  root->AddSimpleChild(TextFlowKind::kMarkupElement);  // writes nothing of its own

  const std::vector<Call> calls = WriteAndReadBack(*root);
  EXPECT_EQ(Names(calls),
            (std::vector<std::string>{"StartTLFText", "StartProperty", "WriteMatrix", "EndProperty",
                                      "StartProperty", "StartMarkupElement", "EndMarkupElement",
                                      "EndProperty", "StartProperty", "WriteTextBlock", "EndProperty",
                                      "StartProperty", "WriteTLFFont", "EndProperty", "EndTLFText"}));
  EXPECT_EQ(calls[0].arguments[0], "Text 1");
  // Sizes are written in twentieths: 100 becomes 2000 and 50 becomes 1000.
  EXPECT_EQ(calls[0].arguments[9], "2000");
  EXPECT_EQ(calls[0].arguments[10], "1000");
  EXPECT_EQ(calls[4].arguments[0], "47");
  EXPECT_EQ(calls[5].arguments, (std::vector<std::string>{"next", "7", "2"}));  // UID before link kind
  // blockProgressionLocked was set after columnCount but is written before it, so the order of
  // setting doesn't decide the order of attributes. Both land on the outer tlfTextObject, while
  // the two values given at creation go to TextFlow. The text is escaped inside the markup.
  const std::string expected =
      std::string(
          "<tlfTextObject type=\"Paragraph\" editPolicy=\"selectable\" blockProgressionLocked=\"true\" "
          "columnCount=\"auto\"><TextFlow xmlns=\"") +
      TLFNamespaceURI().ToUTF8() +
      "\" whiteSpaceCollapse=\"preserve\" blockProgression=\"tb\" direction=\"ltr\"><p paddingLeft=\"2\">"
      "<span>a\u00E9\U0001F600</span><span>b &amp; &lt;c&gt;</span><br/><tcy><span>12</span></tcy></p>"
      "</TextFlow></tlfTextObject>";
  EXPECT_EQ(calls[9].arguments[0], expected);
  // A second pass writes the same block and still no loose characters.
  EXPECT_EQ(Names(WriteAndReadBack(*root)), Names(calls));
}

TEST_F(TextFlowTree, AnElementWhoseStartFailsIsNotEnded) {
  // The library refuses every operation: each element throws at its start and writes no end.
  using Add = std::function<ITextFlowNode*(ITextFlowNode&)>;
  // Pairs the one operation expected with a function that returns the node to write. In the last
  // row that is the flow itself, whose paragraph is written as a text block and not as separate
  // calls.
  const std::pair<const char*, Add> cases[] = {
      {"StartMarkupElement",
       [](ITextFlowNode& n) { return n.AddMarkupElementChild(KXString("next"), 2, 7); }},
      {"StartSymbolInstance",
       [](ITextFlowNode& n) { return n.AddSymbolInstanceChild(u"InlineText", u"one"); }},
      {"StartBitmapInstance", [](ITextFlowNode& n) { return n.AddBitmapInstanceChild(u"Picture", u"two"); }},
      {"WriteTextBlock", [](ITextFlowNode& n) { return &n; }},
  };
  xkxb::KXBError failure;
  failure.Fill(1, 1, 3);
  for (const auto& [operation, add] : cases) {
    SCOPED_TRACE(operation);
    TextFlowNodePtr flow;
    CreateTextFlowTextFlowNode(flow, u"tb", u"ltr");
    flow->AddParagraphChild()->AddSpanChild(-1)->AddTextDataChild(u"a");
    ITextFlowNode* node = add(*flow);
    RecordingZDLHandler handler;
    // The handler keeps only the address, so `failure` must live until Write has returned.
    handler.result = &failure;
    EXPECT_ANY_THROW(node->Write(handler));
    // A single call proves that neither children nor the matching end were written after the
    // refused start.
    EXPECT_EQ(Names(handler.calls), std::vector<std::string>{operation});
  }
}

TEST_F(TextFlowTree, StaticTextWritesItsRunsAsEvents) {
  TextFlowNodePtr root;
  CreateStaticTextFlowNode(root, 3, 4, 0, true);
  root->AddSimpleChild(TextFlowKind::kElementMatrix)->AddMatrixChild(KXMatrix());
  // The nesting matters: runs hold a run, and a run holds characters and attributes. Each
  // container shows up as a start and end pair around its content, which puts "Hi" at call 7.
  ITextFlowNode* run = root->AddSimpleChild(TextFlowKind::kTextRuns)->AddSimpleChild(TextFlowKind::kTextRun);
  run->AddSimpleChild(TextFlowKind::kRunCharacters)->AddTextDataChild(u"Hi");
  ITextFlowNode::TextAttributes attributes{KXString("Serif"), 12, true, false, 1.0, 0.5, 2.0};
  attributes.position = KXString("subscript");
  run->AddSimpleChild(TextFlowKind::kRunAttributes)->AddTextAttributesChild(attributes);
  const std::vector<Call> calls = WriteAndReadBack(*root);
  EXPECT_EQ(Names(calls),
            (std::vector<std::string>{"StartStaticText", "StartProperty", "WriteMatrix", "EndProperty",
                                      "StartProperty", "StartTextRun", "StartProperty", "WriteTextData",
                                      "EndProperty", "StartProperty", "WriteTextAttributes", "EndProperty",
                                      "EndTextRun", "EndProperty", "EndStaticText"}));
  EXPECT_EQ(calls[7].arguments[0], "Hi");
}

TEST_F(TextFlowTree, PositionalChildrenAndValues) {
  struct Case {
    std::int32_t index;
    int position;
  };
  // Two spans exist already, so positions run from 0 to 2. An index past the end, like 5, appends
  // just as -1 does.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{5, 2}, Case{-1, 2}}) {
    TextFlowNodePtr flow;
    CreateTextFlowTextFlowNode(flow, u"tb", u"ltr");
    flow->AddSpanChild(-1)->SetStringValue(u"id", u"a");
    flow->AddSpanChild(-1)->SetStringValue(u"id", u"b");
    ITextFlowNode* added = flow->AddSpanChild(c.index);
    ITextFlowNode* node = flow->GetFirstChild();
    for (int i = 0; i < c.position; ++i) node = node->GetNextSibling();
    EXPECT_EQ(node, added) << c.index;
    EXPECT_EQ(added->GetParent(), flow.get());
  }
  TextFlowValue number{TextFlowValue::kNumber, {}, 2.5};
  EXPECT_EQ(FormatTextFlowValue(number), WideString(u"2.5"));
  EXPECT_EQ(FormatTextFlowValue({TextFlowValue::kFlag, {}, 0, false}), WideString(u"false"));
  // The name is compared with regard to case: "superscript" gives 1, but with a capital S the
  // result is 0.
  EXPECT_EQ(GetTextPositionCode(KXString("superscript")), 1u);
  EXPECT_EQ(GetTextPositionCode(KXString("Superscript")), 0u);
}

}  // namespace
}  // namespace lumapage::zdl::text
