// Page transitions: one element for the movie, or one for each frame of the document's own.

#include "interactivity_test_util.h"
#include "lumapage/export_ids.h"
#include "lumapage/timing/page_transition.h"
#include "support/test_host.h"
#include "swf/interactivity/element_scope.h"
#include "swf/interactivity/page_transition_elements.h"
#include "tessaryn/session.h"
#include "tessaryn/stream.h"

namespace lumapage::testing {
namespace {

// Checks the XML that describes page transitions, first from literal kinds, directions and speeds,
// then from a document whose spreads carry them. Both groups go through one helper, which writes
// into memory, parses the bytes again and turns the root's children into strings that compare
// whole. The second group sets transitions on spreads through a facade, then sets the export
// preferences and only after that makes the manager that writes the elements.
constexpr ClassID kFade{0x205CD};
constexpr ClassID kPush{0x205CF};
constexpr ClassID kWipe{0x205D2};

// The elements that `write` puts inside a root, as "name attributes".
template <class Write>
std::vector<std::string> Written(Write write) {
  CVirtualXferBytes bytes;
  Ref<IKXStream> stream = StreamUtil::CreateMemoryStreamWrite(&bytes);
  Ref<IXMLOutStream> out = UtilsBoss::QueryUtils<IXMLUtils>()->CreateXMLOutStream(stream.get());
  {
    // The inner block ends the root element before the streams close, because the parser below
    // needs the finished bytes.
    ElementScope root(*out, "Transitions");
    write(*out);
  }
  out->Close();
  stream->Close();
  std::vector<std::string> elements;
  for (const Element& element : ParseXML(bytes.Bytes()).children)
    elements.push_back(element.name + " " + element.AttributeText());
  return elements;
}

TEST_F(InteractivityTest, WritesEachKindWithItsDirection) {
  struct Case {
    std::uint32_t kind;
    std::int32_t direction;
    std::uint32_t speed;
    std::optional<std::uint32_t> frame;
    const char* written;
  };
  // Speeds are sixtieths of a second and come out as milliseconds with the fraction dropped: 20
  // gives 333, 40 gives 666 and not 667, 60 gives 1000. No frame is written as f=-1. A direction
  // that means nothing to a kind is left out, as 12 is for split. Kind 0 has no speed at all,
  // while an unknown kind is also "none" but keeps its speed.
  const Case cases[] = {
      {0x205CF, 7, 20, std::nullopt, "push f=-1 s=333 d=ru"},
      {0x205CD, 0, 60, 2, "fade f=2 s=1000"},
      {0x205D0, 12, 40, 1, "split f=1 s=666"},
      {0x205D0, 15, 40, 1, "split f=1 s=666 d=i o=v"},
      {0x205C8, 12, 40, 1, "blinds f=1 s=666 o=v"},
      {0x205CA, 11, 40, 1, "comb f=1 s=666 o=h"},
      {0x205C9, 10, 40, 1, "iris f=1 s=666 d=o"},
      {0x205C9, 9, 40, 1, "iris f=1 s=666 d=i"},
      {0x205CB, 0, 40, 1, "cover f=1 s=666 d=r"},
      {0x205D1, 5, 40, 1, "uncover f=1 s=666 d=r"},
      {0x205D2, 12, 40, 1, "wipe f=1 s=666 d=r"},
      {0x205D3, 4, 40, 1, "zoom f=1 s=666 i=i d=lu"},
      {0x205D4, 8, 40, 1, "zoom f=1 s=666 i=o d=u"},
      {0x205CE, 3, 40, 1, "curl f=1 s=666"},
      {0, 3, 40, 3, "none f=3"},
      {0x12345, 3, 40, 3, "none f=3 s=666"},
  };
  for (const Case& c : cases) {
    auto written = Written([&](IXMLOutStream& out) {
      WritePageTransition(out, {ClassID(c.kind), c.direction, c.speed}, c.frame);
    });
    EXPECT_EQ(written, std::vector<std::string>{c.written}) << c.written;
  }
}

class TransitionsTest : public InteractivityTest {
 protected:
  void SetUp() override {
    InteractivityTest::SetUp();
    // Three pages on two spreads: two frames when spreads are exported whole, three when pages
    // are.
    document_ = MakeDocument(R"({"page": {"width": 400, "height": 300}, "spreads": [
      {"pages": [{"items": []}]}, {"pages": [{"items": []}, {"items": []}]}]})");
    ASSERT_TRUE(document_);
    facade_ = UtilsBoss::QueryUtils<Facade::IPageTransitionFacade>();
    ASSERT_TRUE(facade_);
  }
  void Set(std::size_t spread, ClassID kind, std::int32_t direction, std::int32_t speed) {
    ASSERT_EQ(facade_->SetPageTransition(UIDList(Spreads(document_).GetRef(spread)), kind, direction, speed),
              kSuccess);
  }
  // Sets both preferences on each call, so a result does not depend on the call before it.
  std::vector<std::string> Transitions(ClassID preference, bool spreads = true) {
    Preferences()->SetPageTransition(preference);
    Preferences()->SetExportSpreads(spreads);
    auto manager = Manager(document_);
    return Written([&](IXMLOutStream& out) { WriteTransitions(*manager, out); });
  }

  IDataBase* document_ = nullptr;
  Ref<Facade::IPageTransitionFacade> facade_;
};

TEST_F(TransitionsTest, WritesOneElementWhenEverySpreadIsAlike) {
  Set(0, kPush, 7, 20);
  Set(1, kPush, 7, 20);
  EXPECT_EQ(Transitions(kDocumentPageTransition), std::vector<std::string>{"push f=-1 s=333 d=ru"});
}

TEST_F(TransitionsTest, WritesEachFrameOfSpreadsThatDiffer) {
  Set(0, kFade, 0, 60);
  Set(1, kInvalidClass, 0, 40);
  // The spread without a valid kind loses its speed of 40, yet it still takes its place as frame
  // 2.
  EXPECT_EQ(Transitions(kDocumentPageTransition), (std::vector<std::string>{"fade f=1 s=1000", "none f=2"}));
  // A spread of two pages exported page by page gets an element for each of its frames.
  Set(1, kPush, 1, 40);
  EXPECT_EQ(Transitions(kDocumentPageTransition, false),
            (std::vector<std::string>{"fade f=1 s=1000", "push f=2 s=666 d=d", "push f=3 s=666 d=d"}));
}

TEST_F(TransitionsTest, WritesTheChosenKindWithItsDefaults) {
  Ref<IPageTransition> wipe = facade_->GetTransition(kWipe);
  ASSERT_TRUE(wipe);
  EXPECT_EQ(Transitions(kWipe), std::vector<std::string>{"wipe f=-1 s=666 d=d"});
}

}  // namespace
}  // namespace lumapage::testing
