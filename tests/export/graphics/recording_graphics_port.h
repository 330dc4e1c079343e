/*
 * Stands in for a real output format in tests by turning what the drawing code calls into short
 * lines of text that can be compared with an expected list. Each override formats the arguments
 * worth checking and passes the line to one helper, which appends it and reports success. Fills
 * and strokes take a second helper that first stores a snapshot of the graphics state, then adds
 * its line in the same way. Both lists grow in call order and nothing here clears them, so a test
 * that wants a fresh start clears them itself.
 */
#pragma once
// A format port that writes down what reaches it, one line per call, and keeps the state of every
// paint.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "lumapage/graphics_port.h"

namespace lumapage::testing {

// The line texts are a contract with the tests, which compare them whole: changing a word, a space
// or the order of the arguments breaks expectations elsewhere. Parameters without a name are left
// out of the line.
class RecordingGraphicsPort : public BaseLumapageGraphicsPort {
 public:
  // One fill or stroke, with the state it was painted with.
  struct Paint {
    bool stroke;
    GStateSnapshot state;
  };

  // Holds fills and strokes too, as "Fill" and "Stroke", so their place among the structure calls
  // can be checked.
  std::vector<std::string> calls;
  // Runs in step with the "Fill" and "Stroke" lines of calls: the n-th of those lines belongs to
  // the n-th entry here.
  std::vector<Paint> paints;

  void BeginDocument(const UIDRef&, std::uint32_t, std::uint32_t, const UIDList&) override {
    Say("BeginDocument");
  }
  zov::CZOVError EndDocument() override { return Say("EndDocument"); }
  zov::CZOVError BeginPage(const UIDRef&, const DRWIntRect& r, const GState&, bool prepared,
                           bool perLayer) override {
    // The {:d} prints a bool as 1 or 0; a plain {} would print true or false. A prepared page of
    // 612 x 792 that is not per layer gives "BeginPage 0 0 612 792 1 0".
    return Say(fmt::format("BeginPage {} {} {} {} {:d} {:d}", r.x0, r.y0, r.x1, r.y1, prepared, perLayer));
  }
  zov::CZOVError EndPage(const GState&) override { return Say("EndPage"); }
  zov::CZOVError AddMediaItem(const UIDRef& item, std::int32_t kind) override {
    // Only the UID is written, not the database, so items with equal UIDs from two databases give
    // the same line.
    return Say(fmt::format("AddMediaItem {} {}", item.uid.Get(), kind));
  }
  zov::CZOVError BeginButtonPageItem(const UIDRef&, const GState&) override {
    return Say("BeginButtonPageItem");
  }
  zov::CZOVError BeginButtonState(std::int32_t s) override {
    return Say(fmt::format("BeginButtonState {}", s));
  }
  zov::CZOVError EndButtonState(std::int32_t s) override { return Say(fmt::format("EndButtonState {}", s)); }
  zov::CZOVError EndButtonPageItem(const UIDRef&, const GState&) override { return Say("EndButtonPageItem"); }
  zov::CZOVError BeginMSOPageItem(const UIDRef&, const GState&) override { return Say("BeginMSOPageItem"); }
  zov::CZOVError BeginMSOState(std::int32_t s) override { return Say(fmt::format("BeginMSOState {}", s)); }
  zov::CZOVError EndMSOState(std::int32_t s) override { return Say(fmt::format("EndMSOState {}", s)); }
  zov::CZOVError EndMSOPageItem(const UIDRef&, const GState&) override { return Say("EndMSOPageItem"); }
  zov::CZOVError BeginMotionPreset(const void*, std::size_t size, const GState&) override {
    // Only the size is written; the bytes are not read, so the pointer may be anything.
    return Say(fmt::format("BeginMotionPreset {}", size));
  }
  zov::CZOVError EndMotionPreset(const GState&) override { return Say("EndMotionPreset"); }
  zov::CZOVError BeginLayer(const UIDRef&) override { return Say("BeginLayer"); }
  zov::CZOVError EndLayer(const UIDRef&) override { return Say("EndLayer"); }
  zov::CZOVError Fill(const GState& state) override { return Keep(false, state); }
  zov::CZOVError Stroke(const GState& state) override { return Keep(true, state); }
  // Text is noted as a call but adds no entry to paints, so a test that counts paints doesn't see
  // it.
  zov::CZOVError Show(ZOVObject, const DRWMatrix*, std::uint32_t, const GState&) override {
    return Say("Show");
  }
  // A fixed size, so that results which depend on the stage are the same in each test.
  StageSize GetStageSize() const override { return {640, 480}; }

  zov::CZOVError BeginTextFrame(IDataBase*, UID story, UID frame, const GState&) override {
    return Say(fmt::format("BeginTextFrame {} {}", story.Get(), frame.Get()));
  }
  zov::CZOVError EndTextFrame(const GState&) override { return Say("EndTextFrame"); }
  zov::CZOVError BeginTextLine(const TextLineBegin& line, const GState&) override {
    const TextLineParagraphInfo& p = line.paragraph;
    // Writes the range first and then the three paragraph flags as 0 or 1, for example
    // "BeginTextLine 0-5 start 1 end 1 story end 0".
    return Say(fmt::format("BeginTextLine {}-{} start {:d} end {:d} story end {:d}", p.start, p.end,
                           p.paragraphStart, p.endsParagraph, p.endsStory));
  }
  zov::CZOVError EndTextLine(const GState&) override { return Say("EndTextLine"); }
  zov::CZOVError PrepareTextRun(bool special, std::uint16_t flags, std::int32_t index) override {
    return Say(fmt::format("PrepareTextRun {:d} {} {}", special, flags, index));
  }
  zov::CZOVError BeginTextRun(const TextRunBegin& run) override {
    return Say(fmt::format("BeginTextRun {} {} {:d}", run.start, run.length, run.dropTrailingCR));
  }
  zov::CZOVError EndTextRun(const GState&) override { return Say("EndTextRun"); }
  zov::CZOVError BeginInline(const UIDRef&, double width, double height, const GState&) override {
    // fmt prints a double in its shortest form, so a width of 10.0 appears as "10" and 10.5 as
    // "10.5".
    return Say(fmt::format("BeginInline {} {}", width, height));
  }
  zov::CZOVError EndInline(const GState&) override { return Say("EndInline"); }
  zov::CZOVError BeginTextAdornment(bool text, bool own) override {
    return Say(fmt::format("BeginTextAdornment {:d} {:d}", text, own));
  }
  zov::CZOVError EndTextAdornment(const GState&) override { return Say("EndTextAdornment"); }
  zov::CZOVError BeginTableFrame(const UIDRef&, double width) override {
    return Say(fmt::format("BeginTableFrame {}", width));
  }
  zov::CZOVError EndTableFrame(const GState&) override { return Say("EndTableFrame"); }
  zov::CZOVError BeginTableRow() override { return Say("BeginTableRow"); }
  zov::CZOVError EndTableRow(const GState&) override { return Say("EndTableRow"); }
  zov::CZOVError BeginTableCell(bool notLast, bool first) override {
    return Say(fmt::format("BeginTableCell {:d} {:d}", notLast, first));
  }
  zov::CZOVError EndTableCell(const GState&) override { return Say("EndTableCell"); }
  zov::CZOVError BeginTableStrokesAndFill(ZOVObject, const GState&) override {
    // The line is shorter than the method name, here and in the matching end call; the frame fill
    // and stroke calls below shorten theirs too. Expected lists must use the short text.
    return Say("BeginTableStrokes");
  }
  zov::CZOVError EndTableStrokesAndFill(const GState&) override { return Say("EndTableStrokes"); }
  zov::CZOVError BeginFootnote(ZOVObject, const GState&) override { return Say("BeginFootnote"); }
  zov::CZOVError EndFootnote(const GState&) override { return Say("EndFootnote"); }
  zov::CZOVError BeginTextSpan(bool special, bool value) override {
    return Say(fmt::format("BeginTextSpan {:d} {:d}", special, value));
  }
  zov::CZOVError EndTextSpan(const GState&) override { return Say("EndTextSpan"); }
  zov::CZOVError BeginGraphicFrameFill(UID frame) override {
    return Say(fmt::format("BeginFrameFill {}", frame.Get()));
  }
  zov::CZOVError EndGraphicFrameFill(const GState&) override { return Say("EndFrameFill"); }
  zov::CZOVError BeginGraphicFrameStroke(UID frame) override {
    return Say(fmt::format("BeginFrameStroke {}", frame.Get()));
  }
  zov::CZOVError EndGraphicFrameStroke(const GState&) override { return Say("EndFrameStroke"); }
  zov::CZOVError BeginOtherGroup(std::string_view key, ZOVObject) override {
    // The key is written as it came, but the object passed with it is ignored.
    return Say(fmt::format("BeginOtherGroup {}", key));
  }
  zov::CZOVError EndOtherGroup(std::string_view key) override {
    return Say(fmt::format("EndOtherGroup {}", key));
  }
  zov::CZOVError BeginPlacedGraphic(const UIDRef&, const GState&) override {
    return Say("BeginPlacedGraphic");
  }
  zov::CZOVError EndPlacedGraphic(const GState&) override { return Say("EndPlacedGraphic"); }
  zov::CZOVError BeginButtonInfo(const UIDRef&, const GState&) override { return Say("BeginButtonInfo"); }
  zov::CZOVError EndButtonInfo(const GState&) override { return Say("EndButtonInfo"); }
  zov::CZOVError BeginRasterImage(const UIDRef&, ZOVObject colorSpace, const GState&) override {
    // Records only whether a color space was given, 1 or 0, not which one.
    return Say(fmt::format("BeginRasterImage {:d}", colorSpace != nullptr));
  }
  zov::CZOVError EndRasterImage(const GState&) override { return Say("EndRasterImage"); }

  // The calls whose text starts with `prefix`.
  std::vector<std::string> Calls(std::string_view prefix = {}) const {
    // Returns copies in call order, and with the default empty prefix it returns everything. The
    // match is on plain text, not whole words: "BeginTable" finds frames, rows, cells and strokes
    // alike.
    std::vector<std::string> found;
    for (const std::string& call : calls)
      if (call.starts_with(prefix)) found.push_back(call);
    return found;
  }

 private:
  // The empty error returned here means success, so the caller carries on as it would with a
  // working format.
  zov::CZOVError Say(std::string call) {
    calls.push_back(std::move(call));
    return {};
  }
  zov::CZOVError Keep(bool stroke, const GState& state) {
    // A snapshot is stored because the caller goes on changing its state after the paint; a
    // reference would show later values, or dangle.
    paints.push_back({stroke, GStateSnapshot(state)});
    return Say(stroke ? "Stroke" : "Fill");
  }
};

}  // namespace lumapage::testing
