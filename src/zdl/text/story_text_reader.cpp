#include "story_text_reader.h"

#include <algorithm>
#include <array>

#include "lumapage/item_geometry.h"
#include "lumapage/motion/i_animation_data.h"
#include "lumapage/public_utils.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"
#include "tessaryn/session.h"
#include "tessaryn/unicode.h"

namespace lumapage::zdl::text {
namespace {

bool IsHighSurrogate(std::uint32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

UID SpreadOf(const UIDRef& item) {
  auto hierarchy = Query<IHierarchy>(item);
  return hierarchy ? hierarchy->GetSpreadUID() : kInvalidUID;
}

// The frames of the thread of `frame`'s story, in thread order.
UIDList ThreadOf(const UIDRef& frame) {
  auto textFrame = Query<ITextFrame>(frame);
  auto story = textFrame ? Query<IStoryText>(UIDRef{frame.database, textFrame->GetStoryUID()}) : nullptr;
  return story ? story->GetFrames() : UIDList();
}

// The frame before or after `frame` in its thread, when it lies on the same spread and is not
// left out of the thread.
UID NeighbourOnSpread(const UIDRef& frame, int step, const UIDList& exported, bool skipContentTests) {
  const UIDList thread = ThreadOf(frame);
  const auto& values = thread.Values();
  auto at = std::find(values.begin(), values.end(), frame.uid);
  if (at == values.end()) return kInvalidUID;
  const auto index = std::ptrdiff_t(at - values.begin()) + step;
  if (index < 0 || index >= std::ptrdiff_t(values.size())) return kInvalidUID;
  const UIDRef neighbour{frame.database, values[std::size_t(index)]};
  if (SpreadOf(neighbour) != SpreadOf(frame) ||
      IsFrameExcludedFromThread(neighbour, exported, skipContentTests))
    return kInvalidUID;
  return neighbour.uid;
}

// Whether the item or one of the items it lies in is among `items`.
bool IsWithin(const UIDRef& item, const UIDList& items) {
  for (UIDRef at = item; at.uid.IsValid();) {
    if (items.Contains(at.uid)) return true;
    auto hierarchy = Query<IHierarchy>(at);
    if (!hierarchy) break;
    at.uid = hierarchy->GetParentUID();
  }
  return false;
}

// A frame with an animation, of its own or of an item it lies in, is drawn into that motion
// object's symbol.
bool IsFrameAnimated(const UIDRef& frame) {
  for (UIDRef at = frame; at.uid.IsValid();) {
    if (auto animation = Query<IAnimationAttributeData>(at); animation && animation->HasAnimation())
      return true;
    auto hierarchy = Query<IHierarchy>(at);
    if (!hierarchy) break;
    at.uid = hierarchy->GetParentUID();
  }
  return false;
}

// A frame inside a button or a multi-state object, or drawn as a transparency group or inside one,
// is drawn into a symbol of its own.
bool IsFrameInSpecialContainer(const UIDRef& frame) {
  Ref<IPageItemTests> tests = UtilsBoss::QueryUtils<IPageItemTests>();
  Ref<ITransparencyUtils> transparency = UtilsBoss::QueryUtils<ITransparencyUtils>();
  if (!tests || !transparency) return false;
  if (transparency->ItemNeedsGroup(frame)) return true;
  for (UIDRef at = frame; at.uid.IsValid();) {
    auto hierarchy = Query<IHierarchy>(at);
    if (!hierarchy) break;
    at.uid = hierarchy->GetParentUID();
    if (at.uid.IsValid() &&
        (tests->IsButton(at) || tests->IsMultiStateObject(at) || transparency->ItemNeedsGroup(at)))
      return true;
  }
  return false;
}

// A frame on a layer that keeps its text frames out of threads.
bool IsOnUnthreadedLayer(const UIDRef& frame) {
  auto hierarchy = Query<IHierarchy>(frame);
  auto layer =
      hierarchy ? Query<ISpreadLayer>(UIDRef{frame.database, hierarchy->GetSpreadLayerUID()}) : nullptr;
  return layer && !layer->AllowsTextThreads();
}

// A master's frames are drawn again on every page that uses it, each time with its own text.
bool IsOnMasterSpread(const UIDRef& frame) {
  return Query<IMasterSpreadState>(GetParentItem(frame)) != nullptr;
}

// Ten code points per set, from set 2; all but set 3 are consecutive.
constexpr char32_t kFirstNativeDigit[] = {0x0660, 0,      0x06F0, 0x0E50, 0x0ED0, 0x0966,
                                          0x09E6, 0x0A66, 0x0AE6, 0x0B66, 0x0BE6, 0x0C66,
                                          0x0CE6, 0x0D66, 0x0F20, 0x17E0, 0x1040};
constexpr std::array<char32_t, 10> kEasternArabicMixed{0x0660, 0x0661, 0x0662, 0x0663, 0x06F4,
                                                       0x06F5, 0x06F6, 0x0667, 0x0668, 0x0669};

}  // namespace

StoryIndex::StoryIndex(const UIDRef& story) : story_(Query<IStoryText>(story)) {
  if (!story_) return;
  characters_ = story_->GetCharacters();
  std::int32_t at = 0;
  for (const Paragraph& paragraph : story_->GetParagraphs()) {
    std::int32_t length = 1;
    for (const TextRun& run : paragraph.runs) length += std::int32_t(run.text.Length());
    const std::int32_t paragraphStart = at;
    paragraphs_.push_back({&paragraph, paragraphs_.size(), paragraphStart, length});
    for (const TextRun& run : paragraph.runs) {
      const auto size = std::int32_t(run.text.Length());
      if (size > 0) runs_.push_back({&run, &paragraph, at, size, paragraphStart, length});
      at += size;
    }
    ++at;
  }
}

std::optional<StoryIndex::Run> StoryIndex::At(std::int32_t index) const {
  auto after = std::upper_bound(runs_.begin(), runs_.end(), index,
                                [](std::int32_t i, const Run& run) { return i < run.start; });
  if (after == runs_.begin()) return std::nullopt;
  const Run& run = *std::prev(after);
  if (index < run.start + run.length) return run;
  // The paragraph break belongs to the paragraph of the run before it.
  if (index < run.paragraphStart + run.paragraphLength)
    return Run{run.run, run.paragraph, index, 1, run.paragraphStart, run.paragraphLength};
  return std::nullopt;
}

std::optional<StoryIndex::ParagraphSpan> StoryIndex::ParagraphAt(std::int32_t index) const {
  auto after = std::upper_bound(paragraphs_.begin(), paragraphs_.end(), index,
                                [](std::int32_t i, const ParagraphSpan& p) { return i < p.start; });
  if (after == paragraphs_.begin()) return std::nullopt;
  const ParagraphSpan& paragraph = *std::prev(after);
  if (index >= paragraph.start + paragraph.length) return std::nullopt;
  return paragraph;
}

WideString StoryIndex::ListMarkerText(const ParagraphSpan& paragraph) const {
  return story_ ? GetListMarkerText(story_->GetParagraphs(), paragraph.number) : WideString();
}

bool StoryIndex::FindHyperlinkAt(std::int32_t index, std::int32_t runStart, std::int32_t& start,
                                 std::int32_t& end, WideString& href) const {
  start = end = -1;
  auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
                             [](std::int32_t i, const Run& run) { return i < run.start; });
  if (it == runs_.begin()) return false;
  --it;
  // A paragraph break is no source's text.
  if (index >= it->start + it->length || it->run->link.IsEmpty()) return false;
  const WideString& link = it->run->link;
  // A source runs over neighbouring runs of one URL.
  auto joins = [&](const Run& before, const Run& after) {
    return after.run->link == link && before.run->link == link && before.start + before.length == after.start;
  };
  auto first = it, last = it;
  while (first != runs_.begin() && joins(*std::prev(first), *first)) --first;
  while (std::next(last) != runs_.end() && joins(*last, *std::next(last))) ++last;
  start = first->start;
  end = last->start + last->length;
  href = DecodePercentEscapes(KXString(link)).GetWideString();
  return !href.IsEmpty() && (index == start || (index == runStart && start < index));
}

SoftHyphenPoints::SoftHyphenPoints(const UIDRef& story) : model_(Query<ITextModel>(story)) {
  // The document's own service when its preference asks for it, else the application's.
  auto document =
      story.database ? Query<IDocument>(UIDRef{story.database, story.database->GetRootUID()}) : nullptr;
  auto prefs = document ? Query<IHyphenationPrefs>(document->GetDocWorkspace()) : nullptr;
  if (prefs && prefs->UsesDocumentService()) utils_ = UtilsBoss::QueryUtils<IHyphenationUtils>();
  if (utils_) return;
  auto registry = Query<IServiceRegistry>(GetExecutionContextSession());
  const auto provider =
      registry ? Ref<IKXUnknown>::Adopt(registry->QueryDefaultServiceProvider(kFallbackHyphenationService))
               : Ref<IKXUnknown>();
  if (provider) application_ = Query<IHyphenationLanguages>(provider);
}

// The story indices after which the word breaks, as the service in use places them.
std::vector<std::int32_t> SoftHyphenPoints::BreaksOf(const WideString& word, const CharacterAttributes& a,
                                                     const HyphenationSettings& settings) const {
  constexpr std::int32_t kMostPlaces = 15;
  std::vector<HyphenationPoint> points;
  std::int32_t first = wordStart_;  // the index that a point's position counts from
  if (utils_) {
    points = utils_->Hyphenate(word, a.language, settings.shortestBefore, settings.shortestAfter);
    first = wordStart_ - 1;
  } else if (Ref<IHyphenator> hyphenator =
                 application_ ? application_->QueryHyphenator(a.language) : nullptr) {
    points = hyphenator->Hyphenate(word, kMostPlaces, settings.shortestBefore, settings.shortestAfter);
  }
  std::vector<std::int32_t> breaks;
  for (const HyphenationPoint& point : points)
    if ((point.quality == HyphenationPoint::kPoor || point.quality == HyphenationPoint::kFair ||
         point.quality == HyphenationPoint::kGood) &&
        first + point.position >= wordStart_ && first + point.position < wordStart_ + wordLength_)
      breaks.push_back(first + point.position);
  return breaks;
}

bool SoftHyphenPoints::HasSoftHyphenPointAt(const ParagraphAttributes& paragraph,
                                            const CharacterAttributes& a, std::int32_t index, char32_t c) {
  const HyphenationSettings& settings = paragraph.hyphenation;
  if (!settings.enabled || !model_ || (!utils_ && !application_) || UnicodeClass::IsWhiteSpace(c) ||
      UnicodeClass::IsPunctuation(c) || UnicodeClass::IsIgnoredCharacter(c))
    return false;
  if (index < wordStart_ || index >= wordStart_ + wordLength_) {
    breaks_.clear();
    if (!model_->GetWordAt(index, wordStart_, wordLength_) || wordLength_ < 1) {
      wordStart_ = -1;
      wordLength_ = 0;
      return false;
    }
    // A word with soft hyphens of its own breaks only at those, as the host sets it.
    const WideString word = model_->GetCharacters(wordStart_, wordLength_);
    const auto units = word.View();
    const auto characters = std::count_if(units.begin(), units.end(),
                                          [](char16_t unit) { return unit < 0xDC00 || unit > 0xDFFF; });
    const std::int32_t shortest =
        std::max(settings.shortestBefore + settings.shortestAfter, settings.shortestWord);
    if (characters >= shortest && units.find(u'\u00AD') == std::u16string_view::npos)
      breaks_ = BreaksOf(word, a, settings);
  }
  return std::find(breaks_.begin(), breaks_.end(), index) != breaks_.end();
}

std::optional<ThreadFrameSet> GetThreadFrameSet(const UIDRef& story, UID frame, const std::vector<UID>& drawn,
                                                bool inInline, const UIDList& exported) {
  const UIDRef frameRef{story.database, frame};
  // A frame that its neighbours leave out of their sets is one of its own, or its text would be
  // written by neither.
  if (inInline || IsFrameExcludedFromThread(frameRef, UIDList(), false)) return ThreadFrameSet{{frame}};
  ThreadFrameSet set{{frame}};
  for (UID at = frame; (at = NeighbourOnSpread({story.database, at}, -1, exported, false)).IsValid();)
    set.frames.insert(set.frames.begin(), at);
  for (UID at = frame; (at = NeighbourOnSpread({story.database, at}, +1, exported, false)).IsValid();)
    set.frames.push_back(at);
  for (UID uid : set.frames)
    if (std::find(drawn.begin(), drawn.end(), uid) == drawn.end()) return std::nullopt;
  return set;
}

bool StartsWithLinkedItem(const UIDRef& frame) {
  auto textFrame = Query<ITextFrame>(frame);
  const UIDRef story{frame.database, textFrame ? textFrame->GetStoryUID() : kInvalidUID};
  auto text = Query<IStoryText>(story);
  auto model = Query<ITextModel>(story);
  // Where the frame's text starts is asked only of a story that links text to an item at all.
  const auto linked = [](const Paragraph& p) {
    return std::any_of(p.runs.begin(), p.runs.end(),
                       [](const TextRun& run) { return run.linkedItem.IsValid(); });
  };
  if (!text || !model || std::none_of(text->GetParagraphs().begin(), text->GetParagraphs().end(), linked))
    return false;
  const std::int32_t start = model->GetFrameTextStart(frame.uid);
  return start >= 0 && model->GetLinkedItemAt(start).IsValid();
}

bool IsFrameExcludedFromThread(const UIDRef& frame, const UIDList& exported, bool skipContentTests) {
  if (!exported.empty() && !IsWithin(frame, exported)) return true;
  if (skipContentTests) return false;
  return StartsWithLinkedItem(frame) || IsOnUnthreadedLayer(frame) || IsOnMasterSpread(frame) ||
         IsFrameAnimated(frame) || IsFrameInSpecialContainer(frame);
}

UID PreviousFrameOnSpread(const UIDRef& frame, const UIDList& exported, bool skipContentTests) {
  return NeighbourOnSpread(frame, -1, exported, skipContentTests);
}
UID NextFrameOnSpread(const UIDRef& frame, const UIDList& exported, bool skipContentTests) {
  return NeighbourOnSpread(frame, 1, exported, skipContentTests);
}

WideString FormatFirstBaselineOffset(const UIDRef& frame) {
  using Offset = ITextFrame::FirstBaseline::Offset;
  auto textFrame = Query<ITextFrame>(frame);
  if (!textFrame) return WideString(u"ascent");
  const ITextFrame::FirstBaseline setting = textFrame->GetFirstBaseline();
  switch (setting.offset) {
    case Offset::kLeading: return WideString(u"lineHeight");
    case Offset::kAscent: return WideString(u"ascent");
    case Offset::kEmBoxHeight: return WideString(u"auto");
    case Offset::kCapHeight:
    case Offset::kXHeight:
    case Offset::kFixed: break;
  }
  double value = 0;
  auto model = Query<ITextModel>(UIDRef{frame.database, textFrame->GetStoryUID()});
  if (const auto heights = model ? model->GetFirstLineHeights(frame.uid) : std::nullopt) {
    if (setting.offset == Offset::kCapHeight) value = heights->capHeight;
    if (setting.offset == Offset::kXHeight) value = heights->xHeight;
  }
  if (setting.minimum > value + 1e-8) value = setting.minimum;
  // No thousands separator: a reader takes "1,200.00" for no number.
  KXString text;
  text.AppendNumber(value, 2, true, false);
  return text.GetWideString();
}

KXString MakeTextObjectId(UID uid) {
  const std::string digits = std::to_string(uid.Get());
  std::string id = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";
  id.resize(id.size() - std::min(digits.size(), id.size()));
  return KXString::FromUTF8(id + digits);
}

bool DecodeUTF16Text(const std::uint8_t* bytes, std::size_t count, std::u32string& text) {
  if (count == 0 || count % 2 != 0) return false;
  const std::size_t units = count / 2;
  auto unit = [&](std::size_t i) {
    return std::uint32_t(bytes[2 * i]) | (std::uint32_t(bytes[2 * i + 1]) << 8);
  };
  std::u32string out;
  for (std::size_t i = 0; i < units; ++i) {
    std::uint32_t c = unit(i);
    if (IsHighSurrogate(c)) {
      // A high surrogate with nothing after it is no character.
      if (i + 1 == units) return false;
      c = (c - 0xD800) * 0x400 + (unit(++i) - 0xDC00) + 0x10000;
    }
    if (c == 0xFFFD) return false;
    out.push_back(char32_t(c));
  }
  text += out;
  return true;
}

void AppendCodePoint(WideString& text, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    text.Append(char16_t(0xD800 + (c >> 10)));
    text.Append(char16_t(0xDC00 + (c & 0x3FF)));
  } else {
    text.Append(char16_t(c));
  }
}

char32_t SubstituteNativeDigit(std::int32_t set, char32_t c) {
  if (c < U'0' || c > U'9' || set < 2 || set > 18) return c;
  const std::size_t d = std::size_t(c - U'0');
  if (set == 3) return kEasternArabicMixed[d];
  return kFirstNativeDigit[std::size_t(set - 2)] + char32_t(d);
}

}  // namespace lumapage::zdl::text
