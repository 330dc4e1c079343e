/*
 * Checks how the port wraps paints and transparency groups in blend symbols, each written as an
 * entry of its own and placed by a SymbolInstance. The state passed with each paint or group
 * carries the opacity and mode that decide whether the open symbol still fits or another is
 * needed. The tests paint a sequence, end the page and document, close the package and follow the
 * instances from the page entry into the symbols. The last test covers group ends that must fail.
 */
#include <gtest/gtest.h>

#include "zdl_fixture.h"

namespace lumapage::zdl::testing {
namespace {

using TransparencyTest = ZDLPackageTest;

// Changes the drawing it is given and returns it, so a call can wrap a chain of Rect and Color.
Drawing& Blend(Drawing& d, float alpha, std::uint32_t mode) {
  d.procs().SetAlpha(d.port.get(), alpha, false);
  d.procs().SetBlendingMode(d.port.get(), mode);
  return d;
}

TEST_F(TransparencyTest, PaintsShareABlendSymbolWhileTheirModeAndOpacityMatchIt) {
  port_->BeginDocument({}, 100, 100, {});
  ASSERT_FALSE(port_->BeginPage({}, false, false));
  struct Paint {
    float alpha;
    std::uint32_t mode;
  };
  // The order matters, because a symbol is shared by paints that follow one another. The first
  // paint goes straight into the page, the next two share NormalBlendMode, and 0.7 no longer
  // matches, so it gets NormalBlendMode2.
  const Paint paints[] = {{1.0f, kDRWBlendNormal},
                          {0.5f, kDRWBlendNormal},
                          {0.5f, kDRWBlendNormal},
                          {0.7f, kDRWBlendNormal},
                          {1.0f, kDRWBlendMultiply},
                          {1.0f, kDRWBlendMultiply},
                          {1.0f, 7},
                          {0.5f, 7}};
  for (const Paint& p : paints) {
    Drawing d;
    Blend(d.Rect(0, 0, 10, 10).Color(1, 0, 0), p.alpha, p.mode);
    ASSERT_FALSE(port_->Fill(d.state()));
  }
  ASSERT_FALSE(port_->EndPage());
  ASSERT_FALSE(port_->EndDocument());
  ASSERT_EQ(Close(), nullptr);
  const std::string page = Entry("entries/Spread_.xml");
  EXPECT_EQ(Count(page, "<Shape "), 1u) << "the opaque normal fill is drawn into the page";
  EXPECT_EQ(Count(page, R"(<SymbolInstance a1="NormalBlendMode" [^>]*a5="11"[^>]*>\s*<Property a1="6">\s*)"
                        R"(<ColorTransform [^>]*a6="0.5")"),
            1u);
  EXPECT_EQ(Count(Entry("entries/NormalBlendMode.xml"), "<Shape "), 2u) << "two fills at 0.5 share it";
  // 0.7 as a float is about 0.69999999, so the pattern matches just the leading digits.
  EXPECT_EQ(Count(page, R"(<SymbolInstance a1="NormalBlendMode2" [^>]*>\s*<Property a1="6">\s*)"
                        R"(<ColorTransform [^>]*a6="0.69999)"),
            1u);
  // Two Multiply fills nest; the unsupported mode draws as Normal, at 0.5 in a blend symbol of its own.
  EXPECT_EQ(Count(Entry("entries/MultiplyBlendMode.xml"),
                  R"(<SymbolInstance a1="MultiplyBlendMode2" [^>]*a5="10")"),
            1u);
  // The instance has the same a5 of 11 as the Normal ones, where the Multiply one has 10; this
  // shows that the mode fell back to Normal.
  EXPECT_EQ(Count(page, R"(<SymbolInstance a1="UnsupportedBlendMode" [^>]*a5="11")"), 1u);
  EXPECT_EQ(Count(Entry("entries/UnsupportedBlendMode.xml"), "<Shape "), 1u);
}

// A group carries its opacity on a blend symbol around it, which makes it isolated; the blend symbol
// of its last paint is ended inside it.
TEST_F(TransparencyTest, GroupsAreSymbolsInsideTheBlendSymbolOfTheirOpacity) {
  port_->BeginDocument({}, 100, 100, {});
  ASSERT_FALSE(port_->BeginPage({}, false, false));
  // The two rounds swap the opacities: first an opaque group holds a paint at 0.5, then a group at
  // 0.5 holds an opaque paint.
  for (const float groupAlpha : {1.0f, 0.5f}) {
    Drawing group;
    Blend(group.Rect(0, 0, 10, 10).Color(1, 0, 0), groupAlpha, kDRWBlendNormal);
    ASSERT_FALSE(port_->StartTransparencyGroup(DRWRect{0, 0, 10, 10}, nullptr, false, false, group.state()));
    Drawing paint;
    Blend(paint.Rect(0, 0, 10, 10).Color(0, 0, 1), groupAlpha == 1.0f ? 0.5f : 1.0f, kDRWBlendNormal);
    ASSERT_FALSE(port_->Fill(paint.state()));
    ASSERT_FALSE(port_->EndTransparencyGroup(group.state()));
    // Ending a group must also end the blend symbols opened in and around it. One left open would
    // take in the next group, which would then be missing from the page.
    EXPECT_EQ(port_->symbolDepth(), 1u) << "only the page is open between groups";
  }
  ASSERT_FALSE(port_->EndPage());
  ASSERT_FALSE(port_->EndDocument());
  ASSERT_EQ(Close(), nullptr);
  const std::string page = Entry("entries/Spread_.xml");
  EXPECT_EQ(Count(page, R"(<SymbolInstance a1="NonIsolatedXPGroup" [^>]*a5="11"[^>]*>\s*<Property a1="43">)"),
            1u)
      << page;
  EXPECT_EQ(
      Count(
          Entry("entries/NonIsolatedXPGroup.xml"),
          R"(<SymbolInstance a1="NormalBlendMode" [^>]*>\s*<Property a1="6">\s*<ColorTransform [^>]*a6="0.5")"),
      1u)
      << "the last paint's blend symbol ends inside the group";
  // The name ends in 2 because the paint inside the first group has already taken NormalBlendMode.
  EXPECT_EQ(Count(page, R"(<SymbolInstance a1="NormalBlendMode2" [^>]*a5="11"[^>]*>\s*<Property a1="6">\s*)"
                        R"(<ColorTransform [^>]*a6="0.5")"),
            1u);
  // Property 43 has to come first in the instance, which leaves no room for the property 6 that
  // holds an opacity.
  EXPECT_EQ(Count(Entry("entries/NormalBlendMode2.xml"),
                  R"(<SymbolInstance a1="IsolatedXPGroup" [^>]*a5="8"[^>]*>\s*<Property a1="43">)"),
            1u)
      << "the group's own instance carries no opacity";
}

// A state whose copy cannot be made.
class UncopiedState : public GStateSnapshot {
 public:
  using GStateSnapshot::GStateSnapshot;
  // The end of a masked group needs a copy of its state, and this null makes that step fail.
  std::unique_ptr<GStateSnapshot> Snapshot() const override { return nullptr; }
};

TEST_F(TransparencyTest, AGroupEndWithoutItsGroupOrItsMaskFails) {
  port_->BeginDocument({}, 100, 100, {});
  ASSERT_FALSE(port_->BeginPage({}, false, false));
  Drawing d;
  d.Rect(0, 0, 10, 10).Color(1, 0, 0);
  EXPECT_EQ(Code(port_->EndTransparencyGroup(d.state())), kZDLWriteFailed) << "no group is open";

  // The mask case runs on a second port over the same open file, so the failure above plays no
  // part in it.
  auto fresh = MakeGraphicsObject<ZDLPort>(file_, settings_, assets_, nullptr);
  fresh->BeginDocument({}, 100, 100, {});
  ASSERT_FALSE(fresh->BeginPage({}, false, false));
  Drawing masked;
  masked.Rect(0, 0, 10, 10).Color(1, 0, 0);
  const PaintWithMatrix mask = masked.state().GetPaint();
  // Set before the group starts, so the state given to StartTransparencyGroup already has the
  // mask.
  masked.procs().SetAlphaServer(masked.port.get(), mask.paint.get(), nullptr, 0);
  ASSERT_FALSE(fresh->StartTransparencyGroup(DRWRect{0, 0, 10, 10}, nullptr, false, false, masked.state()));
  // Describes the same masked drawing as at the start of the group; just the copy fails.
  UncopiedState end(masked.state());
  EXPECT_EQ(Code(fresh->EndTransparencyGroup(end)), kZDLWriteFailed) << "the mask's state cannot be copied";
  // Close() releases port_ alone, so this second port has to be released here, before the file
  // closes.
  fresh.reset();
  port_.reset();
  ASSERT_EQ(Close(), nullptr);
  // The symbol must be written even though the group's end failed and neither the page nor the
  // document was ended.
  EXPECT_NE(Entry("entries/AlphaServer.xml"), "") << "the mask's symbol is closed";
}

}  // namespace
}  // namespace lumapage::zdl::testing
