// Stories and the text frames they flow through.

#include "tessaryn/story.h"

#include "document/document_ids.h"
#include "document/xfer.h"
#include "object_model/host_registry.h"

namespace host {
namespace {

void XferCharacterAttributes(IKXStream* stream, CharacterAttributes& a) {
  a.font.ReadWrite(stream);
  a.style.ReadWrite(stream);
  stream->XferRealNumber(a.size);
  XferColor(stream, a.color);
  stream->XferRealNumber(a.tracking);
  stream->XferRealNumber(a.baselineShift);
  stream->XferBool(a.underline);
  stream->XferBool(a.strikethrough);
  XferEnum(stream, a.position);
  XferEnum(stream, a.capitals);
  a.language.ReadWrite(stream);
  stream->XferBool(a.tateChuYoko);
}

void XferParagraphAttributes(IKXStream* stream, ParagraphAttributes& a) {
  XferEnum(stream, a.alignment);
  for (double* value :
       {&a.leading, &a.spaceBefore, &a.spaceAfter, &a.leftIndent, &a.rightIndent, &a.firstLineIndent})
    stream->XferRealNumber(*value);
  stream->XferBool(a.rightToLeft);
  stream->XferInt32(a.digitStyle);
  stream->XferInt32(a.digitSet);
}

void XferTable(IKXStream* stream, TextTable& table);

// A footnote's and a cell's paragraphs are stored with no footnotes or tables of their own.
void XferParagraphs(IKXStream* stream, std::vector<Paragraph>& paragraphs, bool withNotes) {
  XferVector(stream, paragraphs, 8, [&](Paragraph& paragraph) {
    XferParagraphAttributes(stream, paragraph.attributes);
    XferVector(stream, paragraph.runs, 8, [&](TextRun& run) {
      XferWideString(stream, run.text);
      XferCharacterAttributes(stream, run.attributes);
      stream->XferReference(run.inlineItem);
      XferWideString(stream, run.link);
      if (withNotes) XferParagraphs(stream, run.footnote, false);
    });
    if (withNotes)
      XferVector(stream, paragraph.table, 8, [&](TextTable& table) { XferTable(stream, table); });
  });
}

void XferTable(IKXStream* stream, TextTable& table) {
  XferVector(stream, table.rows, 4, [&](std::vector<std::vector<Paragraph>>& row) {
    XferVector(stream, row, 4, [&](std::vector<Paragraph>& cell) { XferParagraphs(stream, cell, false); });
  });
  XferColor(stream, table.stroke);
  stream->XferRealNumber(table.strokeWidth);
  bool filled = table.fill.has_value();
  stream->XferBool(filled);
  if (filled) {
    if (!table.fill) table.fill.emplace();
    XferColor(stream, *table.fill);
  } else {
    table.fill.reset();
  }
  stream->XferRealNumber(table.padding);
}

class StoryText : public CKXUnknown<IStoryText> {
 public:
  explicit StoryText(IBoss* boss) : CKXUnknown(boss) {}
  const std::vector<Paragraph>& GetParagraphs() const override { return paragraphs_; }
  void SetParagraphs(std::vector<Paragraph> paragraphs) override {
    if (paragraphs == paragraphs_) return;
    PreDirty();
    paragraphs_ = std::move(paragraphs);
  }
  WideString GetCharacters() const override {
    WideString text;
    for (const Paragraph& paragraph : paragraphs_) {
      for (const TextRun& run : paragraph.runs) text.Append(run.text.View());
      text.Append(u'\r');
    }
    return text;
  }
  std::int32_t GetLength() const override { return std::int32_t(GetCharacters().Length()); }
  const UIDList& GetFrames() const override { return frames_; }
  void SetFrames(UIDList frames) override {
    if (frames.Values() == frames_.Values()) return;
    PreDirty();
    frames_ = UIDList(GetDataBase(), frames.Values());
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    XferParagraphs(stream, paragraphs_, true);
    frames_.SetDataBase(GetDataBase());
    XferUIDList(stream, frames_, UIDRole::kReference);
  }

 private:
  std::vector<Paragraph> paragraphs_;
  UIDList frames_;
};
TESSARYN_HOST_IMPLEMENTATION(StoryText, impl::kStoryText, true)

// The thread is the story's list of frames; a frame only names its story.
class TextFrame : public CKXUnknown<ITextFrame> {
 public:
  explicit TextFrame(IBoss* boss) : CKXUnknown(boss) {}
  UID GetStoryUID() const override { return story_; }
  void SetStoryUID(UID story) override {
    if (story == story_) return;
    PreDirty();
    story_ = story;
  }
  UID GetPreviousFrameUID() const override { return Neighbour(-1); }
  UID GetNextFrameUID() const override { return Neighbour(+1); }
  std::int32_t GetPositionInThread() const override {
    auto story = Query<IStoryText>(UIDRef{GetDataBase(), story_});
    return story ? std::int32_t(story->GetFrames().Location(GetUIDRef().uid)) : -1;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferReference(story_); }

 private:
  UID Neighbour(int step) const {
    auto story = Query<IStoryText>(UIDRef{GetDataBase(), story_});
    if (!story) return kInvalidUID;
    const UIDList& frames = story->GetFrames();
    std::ptrdiff_t at = frames.Location(GetUIDRef().uid) + step;
    return at >= 0 && std::size_t(at) < frames.size() && frames.Location(GetUIDRef().uid) >= 0
               ? frames[std::size_t(at)]
               : kInvalidUID;
  }
  UID story_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(TextFrame, impl::kTextFrame, true)

}  // namespace
}  // namespace host
