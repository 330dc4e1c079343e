// Stories and the text frames they flow through.

#include "tessaryn/story.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/document_ids.h"
#include "document/item_limits.h"
#include "document/model_fields.h"
#include "document/xfer.h"
#include "object_model/host_registry.h"
#include "tessaryn/text.h"

namespace host {
namespace {

// One routine both writes and reads: a transfer call takes the field by reference and either
// stores it or replaces it. The order of the calls is therefore the stored layout, and moving,
// adding or dropping one makes text that is already stored read back into the wrong fields.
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
  stream->XferRealNumber(a.rotation);
  XferPaint(stream, a.gradient);
  XferPaint(stream, a.stroke.paint);
  stream->XferRealNumber(a.stroke.width);
  stream->XferBool(a.kerning);
  XferEnum(stream, a.ligatures);
  stream->XferBool(a.noBreak);
  stream->XferInt32(a.autoTateChuYokoDigits);
  stream->XferBool(a.autoTateChuYokoLetters);
  XferEnum(stream, a.alignment);
  stream->XferRealNumber(a.spaceBefore);
  stream->XferRealNumber(a.spaceAfter);
}

// Follows the same rule as the character attributes: the order here is the stored order, for both
// directions. Lists, tab stops and hyphenation have no length marks around them, so a change in
// one shifts all that follows.
void XferParagraphAttributes(IKXStream* stream, ParagraphAttributes& a) {
  XferEnum(stream, a.alignment);
  for (double* value :
       {&a.leading, &a.spaceBefore, &a.spaceAfter, &a.leftIndent, &a.rightIndent, &a.firstLineIndent})
    stream->XferRealNumber(*value);
  stream->XferBool(a.rightToLeft);
  stream->XferInt32(a.digitStyle);
  stream->XferInt32(a.digitSet);
  // The 12 is a lower bound on a stop's stored size, used to refuse a count that the rest of the
  // stream could not hold.
  XferVector(stream, a.tabStops.stops, 12, [&](TabStop& stop) {
    stream->XferRealNumber(stop.position);
    XferEnum(stream, stop.alignment);
    // The character travels as a plain 16-bit integer and is put back afterwards. When writing,
    // the copy back leaves it as it was.
    std::uint16_t on = stop.alignOn;
    stream->XferInt16(on);
    stop.alignOn = char16_t(on);
  });
  ListAttributes& list = a.list;
  XferEnum(stream, list.type);
  stream->XferInt32(list.level);
  std::uint32_t bullet = list.bullet;
  stream->XferInt32(bullet);
  list.bullet = char32_t(bullet);
  XferEnum(stream, list.numberStyle);
  XferWideString(stream, list.numberFormat);
  stream->XferInt32(list.startAt);
  list.font.ReadWrite(stream);
  list.style.ReadWrite(stream);
  // An optional value is stored as a flag and, if the flag is set, the value. When writing, the
  // flag comes from the field, so neither branch alters it; when reading, the stored flag decides,
  // and a colour left from before is dropped if the flag is false.
  bool coloured = list.color.has_value();
  stream->XferBool(coloured);
  if (coloured) {
    if (!list.color) list.color.emplace();
    XferColor(stream, *list.color);
  } else {
    list.color.reset();
  }
  stream->XferRealNumber(list.baselineShift);
  list.language.ReadWrite(stream);
  HyphenationSettings& hyphenation = a.hyphenation;
  stream->XferBool(hyphenation.enabled);
  for (std::int32_t* length :
       {&hyphenation.shortestWord, &hyphenation.shortestBefore, &hyphenation.shortestAfter}) {
    // A length read outside 1 to 100 is moved to the nearer end, so a stored 0 becomes 1 and 500
    // becomes 100.
    stream->XferInt32(*length);
    *length = std::clamp(*length, 1, 100);
  }
  stream->XferBool(a.rotated);
  stream->XferBool(a.breakAnywhere);
  XferEnum(stream, a.composer);
}

// Declared ahead because the two call each other: a paragraph may hold a table, whose cells hold
// paragraphs. The cells pass false for `withNotes`, which ends the recursion after one level.
void XferTable(IKXStream* stream, TextTable& table);

// A footnote's and a cell's paragraphs are stored with no footnotes or tables of their own.
void XferParagraphs(IKXStream* stream, std::vector<Paragraph>& paragraphs, bool withNotes) {
  // `withNotes` is not stored, so a reader has to pass the same value as the writer did. With the
  // wrong one, the footnote and table counts would be taken for the fields that come after them.
  XferVector(stream, paragraphs, 8, [&](Paragraph& paragraph) {
    XferParagraphAttributes(stream, paragraph.attributes);
    XferVector(stream, paragraph.runs, 8, [&](TextRun& run) {
      XferWideString(stream, run.text);
      XferCharacterAttributes(stream, run.attributes);
      // XferReference is for items that the run merely points to, XferObject for those it owns, as
      // with the two roles of XferUIDs. Here the link's source and the anchor are owned, while the
      // inline item and the linked item are references.
      stream->XferReference(run.inlineItem);
      XferWideString(stream, run.link);
      stream->XferObject(run.linkSource);
      stream->XferObject(run.anchor);
      stream->XferReference(run.linkedItem);
      if (withNotes) XferParagraphs(stream, run.footnote, false);
    });
    if (withNotes)
      XferVector(stream, paragraph.table, 8, [&](TextTable& table) { XferTable(stream, table); });
    // The paragraph end's own attributes use the flag and value form too; without them, the field
    // is empty after reading.
    bool ownEnd = paragraph.end.has_value();
    stream->XferBool(ownEnd);
    if (ownEnd) {
      if (!paragraph.end) paragraph.end.emplace();
      XferCharacterAttributes(stream, *paragraph.end);
    } else {
      paragraph.end.reset();
    }
  });
}

void XferTable(IKXStream* stream, TextTable& table) {
  // Rows, cells and paragraphs nest as three counted lists. An empty row or cell still takes the 4
  // bytes of its count, hence the minimum of 4.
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

// Appends one code point as UTF-16: a single unit below 0x10000, otherwise a surrogate pair. For
// 0x1F600 the remainder is 0xF600, whose upper bits 0x3D give 0xD83D and whose lower ten bits
// 0x200 give 0xDE00.
void AppendUTF32(WideString& text, char32_t c) {
  if (c < 0x10000) {
    text.Append(char16_t(c));
    return;
  }
  c -= 0x10000;
  text.Append(char16_t(0xD800 + (c >> 10)));
  text.Append(char16_t(0xDC00 + (c & 0x3FF)));
}

// Takes the largest numeral that still fits, again and again. As the table runs downwards and has
// the subtractive pairs in it, 1994 comes out as m, cm, xc, iv. Nothing stands above 1000, so 4000
// is mmmm, and a number below 1 would give an empty text.
WideString Roman(std::int32_t n, bool upper) {
  static constexpr std::pair<std::int32_t, const char*> kNumerals[] = {
      {1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
      {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::string text;
  for (const auto& [value, numeral] : kNumerals)
    for (; n >= value; n -= value) text += numeral;
  if (upper)
    for (char& c : text) c = char(c - 'a' + 'A');
  return WideString::FromUTF8(text);
}

// 1 a, 26 z, 27 aa: letters as a spreadsheet numbers its columns.
WideString Letters(std::int32_t n, bool upper) {
  std::u16string text;
  // Letters have no zero, so 1 is taken off before each division. For 28, 27 % 26 is 1, which
  // gives b, and 27 / 26 leaves 1, which puts a in front: ab.
  for (; n > 0; n = (n - 1) / 26) text.insert(text.begin(), char16_t((upper ? u'A' : u'a') + (n - 1) % 26));
  return WideString(text);
}

WideString FormatListNumber(std::int32_t n, ListAttributes::NumberStyle style) {
  using Style = ListAttributes::NumberStyle;
  // Letters and Roman numerals cannot show zero or a negative number, so these are written in
  // decimal. The test on the style keeps the call from repeating itself.
  if (n < 1 && style != Style::kDecimal) return FormatListNumber(n, Style::kDecimal);
  switch (style) {
    case Style::kLowerAlpha: return Letters(n, false);
    case Style::kUpperAlpha: return Letters(n, true);
    case Style::kLowerRoman: return Roman(n, false);
    case Style::kUpperRoman: return Roman(n, true);
    case Style::kDecimal: break;
  }
  return WideString::FromUTF8(std::to_string(n));
}

// Holds a story's paragraphs and the ordered list of its frames, which TextFrame and TextMarker
// look up here and do not copy. A setter returns early on an equal value; otherwise PreDirty has
// to come before the change.
class StoryText : public CKXUnknown<IStoryText> {
 public:
  explicit StoryText(IBoss* boss) : CKXUnknown(boss) {}
  const std::vector<Paragraph>& GetParagraphs() const override { return paragraphs_; }
  void SetParagraphs(std::vector<Paragraph> paragraphs) override {
    if (paragraphs == paragraphs_) return;
    PreDirty();
    paragraphs_ = std::move(paragraphs);
  }
  // Joins the runs and ends every paragraph, the last one too, with a carriage return: paragraphs
  // "ab" and "c" give "ab\rc\r", 5 characters. Footnotes and table cells are left out. TextMarker
  // counts in the same way, so the two must change together.
  WideString GetCharacters() const override {
    WideString text;
    for (const Paragraph& paragraph : paragraphs_) {
      for (const TextRun& run : paragraph.runs) text.Append(run.text.View());
      text.Append(u'\r');
    }
    return text;
  }
  // Builds the whole text to measure it, so a loop should keep the result and not ask again at
  // each step.
  std::int32_t GetLength() const override { return std::int32_t(GetCharacters().Length()); }
  const UIDList& GetFrames() const override { return frames_; }
  void SetFrames(UIDList frames) override {
    if (frames.Values() == frames_.Values()) return;
    PreDirty();
    // The list is rebuilt on this object's own database, whichever one the caller's list named.
    // The comparison above looks at the UIDs alone.
    frames_ = UIDList(GetDataBase(), frames.Values());
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    XferParagraphs(stream, paragraphs_, true);
    // The database must be set before the transfer, because XferUIDList builds the list it has
    // read on the database that the old list carries.
    frames_.SetDataBase(GetDataBase());
    XferUIDList(stream, frames_, UIDRole::kReference);
  }

 private:
  std::vector<Paragraph> paragraphs_;
  UIDList frames_;
};
TESSARYN_HOST_IMPLEMENTATION(StoryText, impl::kStoryText, true)

// Its index is looked up in the story, so that it stays with its run whatever text comes before it.
class TextMarker : public CKXUnknown<ITextMarker> {
 public:
  explicit TextMarker(IBoss* boss) : CKXUnknown(boss) {}
  Ref<ITextModel> QueryTextModel() const override { return Query<ITextModel>(UIDRef{GetDataBase(), story_}); }
  // Adds up run lengths, plus one for each paragraph break, until it meets the run whose anchor is
  // this marker. If "Hello" is the first paragraph and the marker's run opens the second, the
  // index is 6. It is -1 when the story is not found or no run carries the marker.
  std::int32_t GetTextIndex() const override {
    auto text = Query<IStoryText>(UIDRef{GetDataBase(), story_});
    if (!text) return -1;
    const UID self = GetUIDRef().uid;
    std::int32_t at = 0;
    for (const Paragraph& paragraph : text->GetParagraphs()) {
      for (const TextRun& run : paragraph.runs) {
        // Tested before the run's length is added, so the index is where the run starts.
        if (run.anchor == self) return at;
        at += std::int32_t(run.text.Length());
      }
      ++at;  // the paragraph break
    }
    return -1;
  }
  UID GetStoryUID() const override { return story_; }
  void SetStoryUID(UID story) override { SetField(this, story_, story); }
  void ReadWrite(IKXStream* stream, ImplementationID) { stream->XferReference(story_); }

 private:
  UID story_ = kInvalidUID;
};
TESSARYN_HOST_IMPLEMENTATION(TextMarker, impl::kTextMarker, true)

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
  // Counted from 0. The result is negative when the frame has no story or the story's list does
  // not have the frame.
  std::int32_t GetPositionInThread() const override {
    auto story = Query<IStoryText>(UIDRef{GetDataBase(), story_});
    return story ? std::int32_t(story->GetFrames().Location(GetUIDRef().uid)) : -1;
  }
  // Returns 0 when the story exists and lists this frame, else 1 with the cause in `problem`. The
  // two can disagree because the frame's story and the story's frames are set separately.
  std::int16_t GetThreadState(std::int32_t& problem) const override {
    auto story = Query<IStoryText>(UIDRef{GetDataBase(), story_});
    problem = !story ? kNoStory : story->GetFrames().Location(GetUIDRef().uid) < 0 ? kNotInThread : 0;
    return problem == 0 ? 0 : 1;
  }
  VerticalJustification GetVerticalJustification() const override { return justification_; }
  void SetVerticalJustification(VerticalJustification justification) override {
    if (justification == justification_) return;
    PreDirty();
    justification_ = justification;
  }
  FirstBaseline GetFirstBaseline() const override { return firstBaseline_; }
  void SetFirstBaseline(const FirstBaseline& firstBaseline) override {
    if (firstBaseline == firstBaseline_) return;
    PreDirty();
    firstBaseline_ = firstBaseline;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferReference(story_);
    auto code = std::int32_t(justification_);
    stream->XferInt32(code);
    // The code is checked before it becomes an enum value, and one out of range is read as top.
    // The test takes kJustify as the highest value, so a new justification after it needs a new
    // bound.
    justification_ = code >= 0 && code <= std::int32_t(VerticalJustification::kJustify)
                         ? VerticalJustification(code)
                         : VerticalJustification::kTop;
    XferFirstBaseline(stream);
  }

 private:
  // Finds the frame `step` places along the story's list; both ends of the thread, and a frame
  // with no story, give kInvalidUID.
  UID Neighbour(int step) const {
    auto story = Query<IStoryText>(UIDRef{GetDataBase(), story_});
    if (!story) return kInvalidUID;
    const UIDList& frames = story->GetFrames();
    std::ptrdiff_t at = frames.Location(GetUIDRef().uid) + step;
    // The last test is needed for a frame that is not in the list: its place is negative, and a
    // step of +1 from -1 would give 0 and pass for the first frame.
    return at >= 0 && std::size_t(at) < frames.size() && frames.Location(GetUIDRef().uid) >= 0
               ? frames[std::size_t(at)]
               : kInvalidUID;
  }
  // A stored offset that names none is read as the ascent, a minimum that is no distance as 0.
  void XferFirstBaseline(IKXStream* stream) {
    using Offset = FirstBaseline::Offset;
    auto code = std::int32_t(firstBaseline_.offset);
    stream->XferInt32(code);
    stream->XferRealNumber(firstBaseline_.minimum);
    constexpr Offset kOffsets[] = {Offset::kLeading,     Offset::kAscent,  Offset::kCapHeight,
                                   Offset::kEmBoxHeight, Offset::kXHeight, Offset::kFixed};
    // Compared with the named offsets one by one, so their numeric values need not be consecutive.
    // A new offset must be added to the list, or it is read back as the ascent.
    const auto* known = std::find(std::begin(kOffsets), std::end(kOffsets), Offset(code));
    firstBaseline_.offset = known != std::end(kOffsets) ? *known : Offset::kAscent;
    // Written as a negated range so that NaN, for which both comparisons are false, also becomes
    // 0.
    if (!(firstBaseline_.minimum >= 0 && firstBaseline_.minimum <= kPasteboardExtent))
      firstBaseline_.minimum = 0;
  }
  UID story_ = kInvalidUID;
  VerticalJustification justification_ = VerticalJustification::kTop;
  FirstBaseline firstBaseline_;
};
TESSARYN_HOST_IMPLEMENTATION(TextFrame, impl::kTextFrame, true)

class TextInset : public CKXUnknown<ITextInset> {
 public:
  explicit TextInset(IBoss* boss) : CKXUnknown(boss) {}
  KXRect GetInset() const override { return inset_; }
  void SetInset(const KXRect& inset) override {
    if (inset == inset_) return;
    PreDirty();
    inset_ = inset;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    // The sides are stored as left, top, right, bottom.
    for (double* side : {&inset_.left, &inset_.top, &inset_.right, &inset_.bottom})
      stream->XferRealNumber(*side);
  }

 private:
  KXRect inset_{0, 0, 0, 0};
};
TESSARYN_HOST_IMPLEMENTATION(TextInset, impl::kTextInset, true)

class TextColumns : public CKXUnknown<ITextColumns> {
 public:
  static constexpr std::int32_t kMostColumns = 40;
  explicit TextColumns(IBoss* boss) : CKXUnknown(boss) {}
  std::int32_t GetColumnCount() const override { return count_; }
  double GetGutter() const override { return gutter_; }
  double GetFixedColumnWidth() const override { return fixedWidth_; }
  void SetColumns(std::int32_t count, double gutter, double fixedWidth) override {
    // Clamped before the comparison, so that asking for 50 columns when there are 40 changes
    // nothing and does not dirty the object. A count of 0 or less becomes 1.
    count = std::clamp(count, 1, kMostColumns);
    if (count == count_ && gutter == gutter_ && fixedWidth == fixedWidth_) return;
    PreDirty();
    count_ = count;
    gutter_ = gutter;
    fixedWidth_ = fixedWidth;
  }
  void ReadWrite(IKXStream* stream, ImplementationID) {
    stream->XferInt32(count_);
    // Stored data does not pass through SetColumns, so the same bounds are applied here.
    count_ = std::clamp(count_, 1, kMostColumns);
    stream->XferRealNumber(gutter_);
    stream->XferRealNumber(fixedWidth_);
  }

 private:
  std::int32_t count_ = 1;
  double gutter_ = 12;
  double fixedWidth_ = 0;
};
TESSARYN_HOST_IMPLEMENTATION(TextColumns, impl::kTextColumns, true)

HostDeclaration textFrameLayoutAddIn{[] {
  // Adds the inset and the columns to the text frame class, so a frame's boss answers for them as
  // well.
  DeclareHostAddIn(kTextFrameClass, {{ITextInset::kDefaultIID, impl::kTextInset},
                                     {ITextColumns::kDefaultIID, impl::kTextColumns}});
}};

}  // namespace
}  // namespace host

// Gives the first stop in list order that lies past `position`, which is the nearest one if the
// stops are kept in rising order. The small margin stops text that already stands on a stop from
// being given that stop again.
TabStop TabStopTable::GetTabStopAfter(double position) const {
  for (const TabStop& stop : stops)
    if (stop.position > position + 1e-9) return stop;
  TabStop next;
  // Past the last stop, the default stops lie at multiples of the interval. From 1.5 intervals the
  // next is 2; from 2, or a rounding error short of it, the next is 3.
  next.position = (std::floor(position / kDefaultInterval + 1e-9) + 1) * kDefaultInterval;
  return next;
}

// Matches the primary subtag alone, so "ar-EG" and "ar" both give 2. The comparison is
// case-sensitive; a language that is not in the table gives 0, as does `native` being false.
std::int32_t LanguageToDigitSet(const KXString& language, bool native) {
  static constexpr std::pair<std::string_view, std::int32_t> kSets[] = {
      {"ar", 2},  {"fa", 4},  {"ur", 4},  {"th", 5},  {"lo", 6},  {"hi", 7},  {"mr", 7},
      {"ne", 7},  {"bn", 8},  {"pa", 9},  {"gu", 10}, {"or", 11}, {"ta", 12}, {"te", 13},
      {"kn", 14}, {"ml", 15}, {"bo", 16}, {"km", 17}, {"my", 18}};
  if (!native) return 0;
  // Kept in a local because `primary` is a view into it. With no separator the search gives npos,
  // and the view covers the whole tag.
  const std::string tag = language.GetUTF8String();
  const std::string_view primary = std::string_view(tag).substr(0, tag.find_first_of("-_"));
  for (const auto& [name, set] : kSets)
    if (name == primary) return set;
  return 0;
}

// Makes the bullet or number text followed by a tab. The text is empty for a paragraph that is in
// no list and for an index past the end. Numbers are not stored but counted from the paragraphs
// before, so an edit further up can change them.
WideString GetListMarkerText(const std::vector<Paragraph>& paragraphs, std::size_t paragraph) {
  if (paragraph >= paragraphs.size()) return {};
  const ListAttributes& list = paragraphs[paragraph].attributes.list;
  WideString marker;
  if (list.type == ListAttributes::Type::kBullet) {
    host::AppendUTF32(marker, list.bullet);
  } else if (list.type == ListAttributes::Type::kNumbered) {
    // Back to where the list began, counting this level's numbers.
    std::int32_t number = 1;
    for (std::size_t at = paragraph; at-- > 0;) {
      const ListAttributes& before = paragraphs[at].attributes.list;
      // A paragraph outside any list, or one at a shallower level, ends the count; this is why a
      // nested list starts again at 1 under each new parent item.
      if (before.type == ListAttributes::Type::kNone || before.level < list.level) break;
      // Deeper items, and bullets at the same level, are passed over without being counted and
      // without ending the list.
      if (before.level != list.level || before.type != ListAttributes::Type::kNumbered) continue;
      if (before.startAt > 0) {
        // `number` already counts the paragraphs after this one, up to and including the current.
        // If this one starts at 5 and the current is the second after it, number is 2 and becomes
        // 7.
        number += before.startAt;
        break;
      }
      ++number;
    }
    // The paragraph's own start wins over whatever was counted.
    if (list.startAt > 0) number = list.startAt;
    const WideString digits = host::FormatListNumber(number, list.numberStyle);
    // Each # in the format is replaced by the number and the rest is copied: with 3, "(#)" gives
    // "(3)".
    for (char16_t c : list.numberFormat.View()) {
      if (c == u'#')
        marker.Append(digits.View());
      else
        marker.Append(std::u16string_view(&c, 1));
    }
  } else {
    return {};
  }
  marker.Append(u"\t");
  return marker;
}
