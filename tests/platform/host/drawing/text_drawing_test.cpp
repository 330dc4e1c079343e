// The host composes text with real fonts as it draws: threaded frames, alignment, tracking,
// right-to-left and vertical frames, footnotes, tables across frames, and columns and insets.

#include "drawing_fixture.h"

namespace host_drawing {

TEST_F(HostDrawingTest, TextFlowsFirstFitThroughThreadedFramesWithRealFonts) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 400, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t1", "x": 10, "y": 10, "width": 180, "height": 60, "next": "t2",
       "link": {"url": "https://example.org"}, "paragraphs": [
        {"runs": [{"text": "Lorem ipsum dolor sit amet, "},
                  {"inline": {"type": "rect", "id": "icon", "x": 0, "y": 0, "width": 8, "height": 8, "fill": "#0080ff"}},
                  {"text": " "},
                  {"text": "consectetur", "underline": true, "color": "#c00000"},
                  {"text": " adipiscing elit, sed do eiusmod tempor incididunt ut labore et dolore magna."}]},
        {"align": "right", "runs": [{"text": "Ut enim ad minim veniam.", "size": 14, "style": "Bold"}]}]},
      {"type": "text", "id": "t2", "x": 210, "y": 10, "width": 180, "height": 180}]}]}]})");
  ASSERT_TRUE(db);
  Picture picture(400, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("threaded_text");
  ExpectBalanced();

  // Frames in z-order, each with lines of spans, each span drawn by one Show.
  const auto structure = Only({"frame", "/frame", "line", "/line", "span", "/span", "Show"});
  ASSERT_FALSE(structure.empty());
  EXPECT_EQ(structure.front(), "frame t1");
  std::size_t spans = 0, shows = 0;
  for (std::size_t i = 0; i < structure.size(); ++i) {
    if (structure[i].rfind("span", 0) == 0) {
      ++spans;
      ASSERT_LT(i + 1, structure.size());
      EXPECT_EQ(structure[i + 1], "Show");
    }
    if (structure[i] == "Show") ++shows;
  }
  EXPECT_EQ(spans, shows);
  EXPECT_NE(std::find(gLog.begin(), gLog.end(), "frame t2"), gLog.end());
  // The underlined run is its own span with the underline adornment inside it.
  auto underline = std::find(gLog.begin(), gLog.end(), "adornment 7014");
  ASSERT_NE(underline, gLog.end());
  EXPECT_EQ(RecordingContext::spans_.size(), spans);
  EXPECT_NE(std::find(RecordingContext::spans_.begin(), RecordingContext::spans_.end(), "consectetur"),
            RecordingContext::spans_.end());

  // The inline item is a run of the line that holds the item's own drawing, moved with the text.
  const std::vector<std::string> inlineRun{"run", "inline", "fill icon", "/fill", "/inline", "/run"};
  auto at = std::search(gLog.begin(), gLog.end(), inlineRun.begin(), inlineRun.end());
  ASSERT_NE(at, gLog.end());
  EXPECT_EQ(std::count(gLog.begin(), at, "line") - std::count(gLog.begin(), at, "/line"), 1);
  // The frame is a hyperlink's source: each of its lines is an area.
  const auto firstFrame = std::find(gLog.begin(), gLog.end(), "/frame");
  EXPECT_EQ(std::count(gLog.begin(), firstFrame, "hyperlink"), std::count(gLog.begin(), firstFrame, "line"));
  EXPECT_EQ(std::count(firstFrame, gLog.end(), "hyperlink"), 0);

  // Lines follow each other in the story; the second frame takes over where the first ends.
  const auto& lines = RecordingContext::lines_;
  EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
  const host::text::StoryLayout layout =
      host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t1"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.size(), 2u);
  EXPECT_EQ(layout.oversetStart, -1);
  ASSERT_GE(layout.frames[0].lines.size(), 2u);
  ASSERT_FALSE(layout.frames[1].lines.empty());
  for (const auto& frame : layout.frames)
    for (const auto& line : frame.lines)
      EXPECT_LE(line.left + line.width, (frame.frame == layout.frames[0].frame ? 190 : 390) + 0.5);
  // The right-aligned paragraph ends at the frame's right edge.
  const auto& last = layout.frames[1].lines.back();
  EXPECT_NEAR(last.left + last.width, 390, 0.5);
  // Real glyphs: ink in both frames, none outside them.
  EXPECT_GT(picture.DarkPixels({10, 10, 190, 70}), 200);
  EXPECT_GT(picture.DarkPixels({210, 10, 390, 190}), 50);
  EXPECT_EQ(picture.DarkPixels({0, 80, 200, 200}), 0);
}

TEST_F(HostDrawingTest, EachAlignmentPlacesTheLinesOfItsParagraph) {
  struct Case {
    const char* align;
    // Where a line lies in the frame (left 20, right 220), from its left end and its width.
    double (*edge)(double left, double width);
    bool lastLineToo;
  };
  const Case cases[] = {
      {"left", [](double left, double) { return left - 20; }, true},
      {"right", [](double left, double width) { return left + width - 220; }, true},
      {"center", [](double left, double width) { return left + width / 2 - 120; }, true},
      {"justify", [](double left, double width) { return left + width - 220; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    IDataBase* db = MakeDocument(fmt::format(R"({{
      "page": {{"width": 300, "height": 300}},
      "spreads": [{{"pages": [{{"items": [
        {{"type": "text", "id": "t", "x": 20, "y": 20, "width": 200, "height": 260, "paragraphs": [
          {{"align": "{}", "runs": [{{"text": "The quick brown fox jumps over the lazy dog and keeps on running far."}}]}}]}}]}}]}}]}})",
                                             c.align));
    ASSERT_TRUE(db);
    const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
    const auto& lines = layout.frames.at(0).lines;
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (i + 1 == lines.size() && !c.lastLineToo) {
        EXPECT_NEAR(lines[i].left, 20, 1e-6);  // a justified paragraph's last line stays left
        continue;
      }
      EXPECT_NEAR(c.edge(lines[i].left, lines[i].width), 0, 0.01) << i;
      EXPECT_LE(lines[i].width, 200 + 1e-6);
    }
  }
}

// Tracking widens each glyph but the line's last, and lines break by the tracked width.
TEST_F(HostDrawingTest, TrackingWidensTheLineByEachGlyphButTheLast) {
  auto compose = [&](double tracking, double width, const char* text = "minimum") {
    IDataBase* db = MakeDocument(fmt::format(R"({{
      "page": {{"width": 400, "height": 300}},
      "spreads": [{{"pages": [{{"items": [
        {{"type": "text", "id": "t", "x": 20, "y": 20, "width": {}, "height": 260, "paragraphs": [
          {{"runs": [{{"text": "{}", "size": 20, "tracking": {}}}]}}]}}]}}]}}]}})",
                                             width, text, tracking));
    EXPECT_TRUE(db);
    return host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  };
  const auto plain = compose(0, 360);
  ASSERT_EQ(plain.frames.at(0).lines.size(), 1u);
  const double natural = plain.frames[0].lines[0].width;
  const double twoWords = compose(0, 360, "Tracked words").frames.at(0).lines.at(0).width;
  for (double tracking : {0.0, 250.0, -100.0}) {
    SCOPED_TRACE(tracking);
    const auto layout = compose(tracking, 360);
    ASSERT_EQ(layout.frames.at(0).lines.size(), 1u);
    const auto& line = layout.frames[0].lines[0];
    const double track = tracking / 1000 * 20;
    EXPECT_NEAR(line.width, natural + 6 * track, 1e-3);  // seven glyphs, six gaps
    // The run is shaped whole, its last glyph ending at the line's edge.
    EXPECT_EQ(line.pieces.size(), 1u);
    const auto& last = line.pieces.back();
    EXPECT_NEAR(last.x + last.advance - track, line.left + line.width, 1e-3);
    // A frame that just holds the plain words does not hold the widened ones.
    const auto tight = compose(tracking, twoWords + 1, "Tracked words");
    EXPECT_EQ(tight.frames.at(0).lines.size(), tracking > 0 ? 2u : 1u);
    // "AV" keeps its kerning: one gap wider than the plain pair, which is narrower than A and V apart.
    const double pair = compose(tracking, 360, "AV").frames.at(0).lines.at(0).width;
    const double apart = compose(0, 360, "A").frames.at(0).lines.at(0).width +
                         compose(0, 360, "V").frames.at(0).lines.at(0).width;
    EXPECT_NEAR(pair, compose(0, 360, "AV").frames.at(0).lines.at(0).width + track, 1e-3);
    EXPECT_LT(pair - track, apart - 0.5);
  }
}

// A right-to-left paragraph starts at the right edge, shapes right to left and orders its runs
// from the right.
TEST_F(HostDrawingTest, ARightToLeftParagraphRunsFromTheRightEdge) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 300, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 20, "y": 20, "width": 200, "height": 260, "paragraphs": [
        {"rightToLeft": true, "runs": [
          {"text": "שלום ", "font": "DejaVu Sans", "style": "Book"},
          {"text": "עולם", "font": "DejaVu Sans", "style": "Book", "color": "#ff0000"}]}]}]}]}]})");
  ASSERT_TRUE(db);
  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.at(0).lines.size(), 1u);
  const auto& line = layout.frames[0].lines[0];
  EXPECT_NEAR(line.left + line.width, 220, 1e-3);
  ASSERT_EQ(line.pieces.size(), 2u);
  // In visual order: the second run on the left, the first on the right.
  EXPECT_EQ(line.pieces[0].start, 5);
  EXPECT_EQ(line.pieces[1].start, 0);
  EXPECT_LT(line.pieces[0].x, line.pieces[1].x);
  // Inside the first run, its first character's glyph lies rightmost.
  const auto& first = line.pieces[1];
  ASSERT_TRUE(first.text);
  const auto* texts = zov::GetTable<drw::TextProcs>();
  ASSERT_TRUE(texts);
  zov::Object glyphs, map;
  zov::Check(texts->GetGlyphs(first.text.get(), glyphs.Out(), nullptr, map.Out()));
  zov::SharedBuffer entries = zov::SharedBuffer::Adopt(glyphs.Detach());
  zov::SharedBuffer mapBytes = zov::SharedBuffer::Adopt(map.Detach());
  const std::size_t count = entries.size() / 12;
  ASSERT_GE(count, 4u);
  float firstX = 0, rightmost = -1e9f;
  std::size_t at = 0;
  for (std::size_t g = 0; g < count; ++g) {
    float x = 0;
    std::memcpy(&x, entries.data() + g * 12 + 4, 4);
    rightmost = std::max(rightmost, x);
    std::uint64_t characters = 0;
    std::memcpy(&characters, mapBytes.data() + at, 8);
    at += 8;
    for (std::uint64_t k = 0; k < characters; ++k, at += 8) {
      std::uint64_t offset = 0;
      std::memcpy(&offset, mapBytes.data() + at, 8);
      if (offset == 0) firstX = x;
    }
  }
  EXPECT_EQ(firstX, rightmost);
  EXPECT_GT(firstX, first.x);
}

TEST_F(HostDrawingTest, FootnotesSitAtTheFootOfTheFrameOfTheirMarker) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 10, "y": 10, "width": 180, "height": 180, "paragraphs": [
        {"runs": [{"text": "Text with a note"},
                  {"text": "1", "position": "superscript", "footnote": [{"runs": [{"text": "The note, small.", "size": 8}]}]},
                  {"text": " and more text after it."}]}]}]}]}]})");
  ASSERT_TRUE(db);
  Picture picture(200, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("footnote");
  ExpectBalanced();
  // The note's lines are inside its own bracket, after the frame's lines.
  const auto structure = Only({"frame", "/frame", "footnote", "/footnote", "line", "/line", "span"});
  const std::vector<std::string> tail(structure.end() - 6, structure.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"footnote", "line", "span -1", "/line", "/footnote", "/frame"}));
  EXPECT_EQ(RecordingContext::spans_.back(), "");  // a note's characters are not the story's

  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.size(), 1u);
  ASSERT_EQ(layout.frames[0].footnotes.size(), 1u);
  const auto& note = layout.frames[0].footnotes[0];
  EXPECT_NEAR(note.offsetY + note.height, 190, 1e-6);
  const auto& line = layout.frames[0].lines.back();
  EXPECT_LT(line.baseline + line.descent, note.offsetY);
  // Ink at the top (the text) and at the foot (the rule and the note), none between.
  EXPECT_GT(picture.DarkPixels({10, 10, 190, 40}), 100);
  EXPECT_GT(picture.DarkPixels({10, 170, 190, 190}, 600), 50);
  EXPECT_EQ(picture.DarkPixels({10, 60, 190, 160}, 760), 0);
}

TEST_F(HostDrawingTest, TablesTakeTheFrameWidthBetweenParagraphsRowByRowCellByCell) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 10, "y": 10, "width": 180, "height": 180, "paragraphs": [
        {"runs": [{"text": "Before"}]},
        {"table": {"fill": "#ffff00", "stroke": {"color": "#000000", "width": 1}, "rows": [
          [[{"runs": [{"text": "A1"}]}], [{"runs": [{"text": "B1 is a longer cell that wraps"}]}]],
          [[{"runs": [{"text": "A2"}]}], []]]}},
        {"runs": [{"text": "After"}]}]}]}]}]})");
  ASSERT_TRUE(db);
  Picture picture(200, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("table");
  ExpectBalanced();
  std::vector<std::string> structure =
      Only({"table", "/table", "strokes", "/strokes", "row", "/row", "cell", "/cell", "line", "/line"});
  const std::vector<std::string> expected{"line",  "/line", "table", "strokes", "/strokes", "row",   "cell",
                                          "line",  "/line", "/cell", "cell",    "line",     "/line", "line",
                                          "/line", "/cell", "/row",  "row",     "cell",     "line",  "/line",
                                          "/cell", "cell",  "/cell", "/row",    "/table",   "line",  "/line"};
  EXPECT_EQ(structure, expected);

  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames[0].tables.size(), 1u);
  const auto& table = layout.frames[0].tables[0];
  EXPECT_EQ(table.bounds.left, 10);
  EXPECT_EQ(table.bounds.right, 190);
  const auto& lines = layout.frames[0].lines;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LT(lines[0].baseline + lines[0].descent, table.bounds.top + 1e-6);
  EXPECT_GT(lines[1].baseline - lines[1].ascent, table.bounds.bottom - 1e-6);
  // The wrapped cell makes its row taller than the second one.
  EXPECT_GT(table.rows[0][0].box.Height(), table.rows[1][0].box.Height() + 5);
  // Filled between the rules; the text stays in its cells.
  const int x = int(table.rows[1][1].box.left + 20), y = int(table.rows[1][1].box.top + 5);
  EXPECT_EQ(picture.At(x, y), (std::array<int, 3>{255, 255, 0}));
  EXPECT_EQ(picture.At(int(table.bounds.right) + 3, y), (std::array<int, 3>{255, 255, 255}));
}

// Four threaded frames side by side; the table's fifth row is taller than any frame.
TEST_F(HostDrawingTest, ATableBreaksBetweenRowsAndGoesOnInTheNextFrame) {
  std::string rows;
  for (int r = 0; r < 6; ++r) {
    std::string cell = fmt::format(R"({{"runs": [{{"text": "Row {}"}}]}})", r);
    if (r == 4)
      for (int more = 0; more < 9; ++more)
        cell += fmt::format(R"(, {{"runs": [{{"text": "line {}"}}]}})", more);
    rows += fmt::format(R"({}[[{}], []])", r ? ", " : "", cell);
  }
  IDataBase* db = MakeDocument(fmt::format(R"({{
    "page": {{"width": 400, "height": 200}},
    "spreads": [{{"pages": [{{"items": [
      {{"type": "text", "id": "a", "x": 5, "y": 10, "width": 90, "height": 80, "next": "b", "paragraphs": [
        {{"runs": [{{"text": "Before"}}]}},
        {{"table": {{"stroke": {{"color": "#000000", "width": 1}}, "rows": [{}]}}}},
        {{"runs": [{{"text": "After"}}]}}]}},
      {{"type": "text", "id": "b", "x": 105, "y": 10, "width": 90, "height": 80, "next": "c"}},
      {{"type": "text", "id": "c", "x": 205, "y": 10, "width": 90, "height": 80, "next": "d"}},
      {{"type": "text", "id": "d", "x": 305, "y": 10, "width": 90, "height": 80}}]}}]}}]}})",
                                           rows));
  ASSERT_TRUE(db);
  Picture picture(400, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("table-frames");
  ExpectBalanced();
  // Every row once, in order, each frame's rows inside a table of their own.
  EXPECT_EQ(RecordingContext::rows_, (std::vector<std::uint32_t>{0, 1, 2, 3, 4, 5}));
  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "a"))->GetStoryUID()});
  EXPECT_EQ(layout.oversetStart, -1);
  std::int32_t next = 0;
  std::size_t parts = 0;
  for (std::size_t f = 0; f < layout.frames.size(); ++f) {
    const double left = 5 + 100.0 * double(f);
    for (const auto& table : layout.frames[f].tables) {
      ++parts;
      EXPECT_EQ(table.firstRow, next);
      EXPECT_EQ(table.rowCount, 6);
      next += std::int32_t(table.rows.size());
      EXPECT_EQ(table.bounds.left, left);
      const bool tall = table.firstRow == 4;
      EXPECT_EQ(table.clipped, tall);
      if (tall) {
        EXPECT_EQ(table.rows.size(), 1u);  // alone in its frame, which holds nothing else
        EXPECT_TRUE(layout.frames[f].lines.empty());
      } else {
        EXPECT_LE(table.bounds.bottom, 90 + 1e-6);
      }
    }
  }
  EXPECT_EQ(next, 6);
  EXPECT_GE(parts, 3u);
  EXPECT_EQ(Only({"frame a", "frame b", "frame c", "frame d", "table"}),
            (std::vector<std::string>{"frame a", "table", "frame b", "table", "frame c", "table", "frame d",
                                      "table"}));
  // The rules of each part close at its last row; the tall row is cut at its frame's foot.
  EXPECT_GT(picture.DarkPixels({5, 10, 95, 90}), 100);
  EXPECT_EQ(picture.DarkPixels({0, 92, 400, 200}), 0);
}

// A vertical frame's lines are columns from its right edge; Latin runs down them turned, CJK stands.
TEST_F(HostDrawingTest, AVerticalFrameSetsItsLinesAsColumnsFromTheRight) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 20, "y": 20, "width": 160, "height": 160, "vertical": true,
       "paragraphs": [{"runs": [{"text": "Hello", "size": 20}]},
                      {"runs": [{"text": "ab\u65e5\u672c", "size": 20}, {"text": "12", "size": 20,
                                 "tateChuYoko": true}]}]}]}]}]})");
  ASSERT_TRUE(db);
  auto options = Query<ITextFrameOptions>(ItemByID(db, "t"));
  ASSERT_TRUE(options && options->IsVertical());
  Picture picture(200, 200);
  ASSERT_EQ(Draw(db, picture, kRecordingPortClass), kSuccess);
  picture.Save("vertical");
  ExpectBalanced();
  const auto layout = host::text::ComposeStory({db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  ASSERT_EQ(layout.frames.size(), 1u);
  ASSERT_TRUE(layout.frames[0].vertical);
  const auto& lines = layout.frames[0].lines;
  ASSERT_EQ(lines.size(), 2u);
  // In line space a column's x runs down from the frame's top and its baseline lies at minus its
  // frame x: the first column at the right edge, the second left of it.
  const KXMatrix toFrame = options->LineSpaceMatrix();
  EXPECT_NEAR(lines[0].left, 20, 1e-6);
  const double first = toFrame.Transform({0, lines[0].baseline}).x;
  const double second = toFrame.Transform({0, lines[1].baseline}).x;
  EXPECT_GT(first, 150);
  EXPECT_LT(first, 180);
  EXPECT_LT(second, first - 15);
  // Latin lies along the column; the ideographs stand upright; the digits stand across it.
  const auto* texts = zov::GetTable<drw::TextProcs>();
  ASSERT_TRUE(texts);
  ASSERT_EQ(lines[1].pieces.size(), 3u);
  EXPECT_FALSE(texts->HasVertGlyphs(lines[0].pieces[0].text.get()));
  EXPECT_FALSE(texts->HasVertGlyphs(lines[1].pieces[0].text.get()));
  EXPECT_TRUE(texts->HasVertGlyphs(lines[1].pieces[1].text.get()));
  EXPECT_FALSE(texts->HasVertGlyphs(lines[1].pieces[2].text.get()));
  EXPECT_NEAR(lines[1].pieces[2].advance, 20, 1e-6);  // one em down the column
  // Ink in the right-hand columns, running down; none in the frame's left half.
  EXPECT_GT(picture.DarkPixels({160, 20, 180, 70}), 40);
  EXPECT_EQ(picture.DarkPixels({160, 90, 180, 200}), 0);  // "Hello" ends within 70 points
  EXPECT_GT(picture.DarkPixels({130, 20, 160, 120}), 40);
  EXPECT_EQ(picture.DarkPixels({0, 0, 110, 200}), 0);

  // The stored form keeps the orientation.
  const auto file = lumapage::testing::ScratchFolder() / "vertical.tsn";
  ASSERT_TRUE(host::SaveDataBase(db, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  EXPECT_TRUE(Query<ITextFrameOptions>(ItemByID(opened.database, "t"))->IsVertical());
  host::CloseDocument(opened.database);
}

TEST_F(HostDrawingTest, InlineItemsFootnotesAndTablesAreStoredWithTheStory) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 200, "height": 200},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 10, "y": 10, "width": 180, "height": 180, "paragraphs": [
        {"runs": [{"text": "A"}, {"inline": {"type": "rect", "x": 0, "y": 0, "width": 5, "height": 5}},
                  {"text": "1", "footnote": [{"runs": [{"text": "Note"}]}]}]},
        {"table": {"fill": "#00ff00", "padding": 2, "rows": [[[{"runs": [{"text": "cell"}]}], []]]}}]}]}]}]})");
  ASSERT_TRUE(db);
  const auto file = lumapage::testing::ScratchFolder() / "story.tsn";
  ASSERT_TRUE(host::SaveDataBase(db, file));
  host::OpenResult opened = host::OpenDocument(file);
  ASSERT_TRUE(opened.database) << opened.error;
  auto before = Query<IStoryText>(UIDRef{db, Query<ITextFrame>(ItemByID(db, "t"))->GetStoryUID()});
  auto after = Query<IStoryText>(
      UIDRef{opened.database, Query<ITextFrame>(ItemByID(opened.database, "t"))->GetStoryUID()});
  ASSERT_TRUE(after);
  EXPECT_EQ(after->GetParagraphs(), before->GetParagraphs());
  EXPECT_TRUE(after->GetParagraphs()[0].runs[1].inlineItem.IsValid());
  EXPECT_EQ(after->GetParagraphs()[1].table.front().fill, (RGBColor{0, 1, 0}));
  host::CloseDocument(opened.database);

  // What a cell or a note may not hold is refused with its place.
  for (const char* paragraphs :
       {R"([{"runs": [{"text": "1", "footnote": [{"runs": [{"text": "2", "footnote": [{"runs": []}]}]}]}]}])",
        R"([{"table": {"rows": [[[{"table": {"rows": [[[]]]}}]]]}}])",
        R"([{"table": {"rows": [[[], []], [[]]]}}])"}) {
    SCOPED_TRACE(paragraphs);
    auto loaded = host::LoadJSONDocumentText(
        std::string(R"({"page": {"width": 9, "height": 9}, "spreads": [{"pages": [{"items": [)"
                    R"({"type": "text", "x": 0, "y": 0, "width": 9, "height": 9, "paragraphs": )") +
            paragraphs + "}]}]}]}",
        "bad.json");
    ASSERT_TRUE(std::holds_alternative<std::string>(loaded));
    EXPECT_NE(std::get<std::string>(loaded).find("paragraphs[0]"), std::string::npos)
        << std::get<std::string>(loaded);
  }
}

// A frame's columns and inset shape its layout: changing either is composed afresh, and the columns of
// a vertical frame lie in its line space like its box.
TEST_F(HostDrawingTest, ChangedColumnsAndInsetAreComposedAfresh) {
  IDataBase* db = MakeDocument(R"({
    "page": {"width": 300, "height": 300},
    "spreads": [{"pages": [{"items": [
      {"type": "text", "id": "t", "x": 20, "y": 20, "width": 200, "height": 60, "paragraphs": [
        {"runs": [{"text": "The quick brown fox jumps over the lazy dog, and on and on it runs, far past the hill and the river, all day long."}]}]}]}]}]})");
  ASSERT_TRUE(db);
  const UIDRef frame = ItemByID(db, "t");
  const UIDRef story{db, Query<ITextFrame>(frame)->GetStoryUID()};
  auto lefts = [&] {
    std::set<double> found;
    const auto layout = host::text::ComposeStory(story);
    for (const auto& line : layout.frames.at(0).lines) found.insert(line.left);
    return found;
  };
  EXPECT_EQ(lefts(), (std::set<double>{20}));
  Query<ITextColumns>(frame)->SetColumns(2, 20, 0);
  EXPECT_EQ(lefts(), (std::set<double>{20, 130}));
  Query<ITextInset>(frame)->SetInset({5, 0, 5, 0});
  EXPECT_EQ(lefts(), (std::set<double>{25, 130}));

  Query<ITextFrameOptions>(frame)->SetVertical(true);
  const auto layout = host::text::ComposeStory(story);
  ASSERT_TRUE(layout.frames.at(0).vertical);
  // Each column, turned: x runs down the frame (20..80), the lines stack from minus the column's right.
  const KXMatrix toPage = Query<ITextFrameOptions>(frame)->LineSpaceMatrix();
  std::set<int> columns;
  for (const auto& line : layout.frames[0].lines) {
    EXPECT_NEAR(line.left, 20, 1e-6);
    EXPECT_LE(line.width, 60 + 1e-6);
    const double x = toPage.Transform({0, line.baseline}).x;
    ASSERT_TRUE((x > 25 && x < 115) || (x > 130 && x < 215)) << x;
    columns.insert(x < 120 ? 0 : 1);
  }
  EXPECT_EQ(columns.size(), 2u);
}

}  // namespace host_drawing
