// The drawing context of an export's port boss: each text, table and frame structure that the host
// announces becomes a named group on the boss's graphics port, with its info record.

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "drw/drw_interfaces.h"
#include "lumapage/error_conversion.h"
#include "lumapage/export_command_data.h"
#include "lumapage/export_graphics_ids.h"
#include "lumapage/factory_record.h"
#include "lumapage/graphics_port.h"
#include "lumapage/info_records.h"
#include "lumapage/lumo_utils.h"
#include "span_characters.h"
#include "tessaryn/drawing.h"
#include "tessaryn/drawing_context.h"
#include "tessaryn/session.h"
#include "tessaryn/story.h"
#include "tessaryn/text.h"
#include "zov/zov_handle.h"

namespace lumapage {
namespace {

constexpr std::int32_t kPassTextThrough = 3;
constexpr ViewPortAttribute kSmoothShadings{0x6602};

// Marks of text that a font cannot show: such a span is drawn apart when text passes through.
bool HoldsReplacementMarks(const WideString& text) {
  return std::ranges::any_of(text.View(), [](char16_t c) { return c == u'\xFFFD' || c == u'\x1A'; });
}

// A run of the story whose text live text cannot carry: it is drawn apart, as outlines.
bool IsDrawnApart(const ITextModel& text, const IComposedRun& run) {
  return run.GetDRWText() && run.GetStart() >= 0 && run.GetLength() >= 1 &&
         HoldsReplacementMarks(text.GetCharacters(run.GetStart(), run.GetLength()));
}

bool Adjoin(const IComposedRun& a, const IComposedRun& b) {
  return a.GetStart() + a.GetLength() == b.GetStart() || b.GetStart() + b.GetLength() == a.GetStart();
}

// Where a span lies among the spans of its run: 0 alone, 1 before the last (group A waits), 2 the last
// (it writes group A).
std::uint16_t PartState(const IComposedRun& run, const SpanCharacters& span) {
  const bool last = span.offset + span.length >= run.GetLength();
  if (span.offset == 0 && last) return 0;
  return last ? kFlushGroupA : kDeferToGroupA;
}

// The outline group of a span drawn apart: the pieces of one such text that its line draws one
// after the other become one inline symbol, deferred until the last of them. The spans of several
// neighbouring runs are group A; the spans into which the line cuts one run (words of a justified
// line, either side of a tab, a change of orientation) are group B. A text in one span is in no group.
std::uint16_t OutlineGroupFlags(const ITextModel& text, const IComposedRun& run, const SpanCharacters& span) {
  Ref<ITextLine> line = run.QueryLine();
  if (!line) return 0;
  std::vector<Ref<IComposedRun>> runs;
  std::int32_t at = -1;
  for (std::int32_t n = 0; n < line->GetRunCount(); ++n) {
    runs.push_back(line->QueryRun(n));
    if (runs.back().get() == &run) at = n;
  }
  if (at < 0) return 0;
  auto apart = [&](std::int32_t n) {
    return runs[std::size_t(n)] && IsDrawnApart(text, *runs[std::size_t(n)]);
  };
  std::int32_t first = at, last = at;
  while (first > 0 && apart(first - 1) && Adjoin(*runs[std::size_t(first - 1)], *runs[std::size_t(first)]))
    --first;
  while (last + 1 < std::int32_t(runs.size()) && apart(last + 1) &&
         Adjoin(*runs[std::size_t(last)], *runs[std::size_t(last + 1)]))
    ++last;
  const bool lastSpan = span.offset + span.length >= run.GetLength();
  if (first != last) return at == last && lastSpan ? kFlushGroupA : kDeferToGroupA;
  if (span.offset == 0 && lastSpan) return 0;
  return lastSpan ? kFlushGroupB : kDeferToGroupB;
}

ErrorCode MarkHyperlink(GraphicsData* graphics, const UIDRef& item, const KXRect& area,
                        const KXMatrix& matrix) {
  Ref<ILumoPublicUtils> utils = UtilsBoss::QueryUtils<ILumoPublicUtils>();
  if (!graphics || !graphics->port || !utils || !utils->IsHyperlinkSource(graphics, item)) return kSuccess;
  if (utils->BeginHyperlinkGroup(graphics->port, item, &area, &matrix))
    return utils->EndHyperlinkGroup(graphics->port);
  return kSuccess;
}

// The marker of a hyperlink source that a flattener plays, on the drawing that it plays into.
class HyperlinkMarker final : public ILumoUtils::EPSPaintCallback {
 public:
  HyperlinkMarker(const UIDRef& item, const KXRect& area, const KXMatrix& matrix)
      : item_(item), area_(area), matrix_(matrix) {}
  bool Paint(GraphicsData* graphics, std::uint32_t) override {
    Ref<ILumoPublicUtils> utils = UtilsBoss::QueryUtils<ILumoPublicUtils>();
    if (graphics && graphics->port && utils &&
        utils->BeginHyperlinkGroup(graphics->port, item_, &area_, &matrix_))
      utils->EndHyperlinkGroup(graphics->port);
    return true;
  }

 private:
  UIDRef item_;
  KXRect area_;
  KXMatrix matrix_;
};

class LumapageContext : public CKXUnknown<ILumapageContext> {
 public:
  explicit LumapageContext(IBoss* boss) : CKXUnknown(boss) {}

  ErrorCode BeginTextFrame(const ITextFrame* frame, bool& began) override {
    const UIDRef ref = UIDRefOf(frame);
    began = IsExportable(frame);
    if (!began) return kSuccess;
    return Open(info_keys::kTextFrame,
                MakeGraphicsObject<lumo::TextFrameInfo>(ref.database, ref.uid, frame->GetStoryUID()));
  }
  ErrorCode EndTextFrame(const ITextFrame*, bool began) override {
    return began ? Close(info_keys::kTextFrame) : kSuccess;
  }

  // A line is announced when its story holds more than its final return and the frame that holds
  // the line's text passes the frame's check.
  ErrorCode BeginTextLine(const ITextLine* line, std::uint32_t skip, bool& began) override {
    Ref<ITextModel> model = line ? line->QueryTextModel() : nullptr;
    began = model && model->GetTotalLength() > 1;
    if (began)
      if (Ref<ITextFrame> frame = model->QueryFrameAt(line->GetFirstTextIndex()))
        began = IsExportable(frame.get());
    if (!began) return kSuccess;
    return Open(info_keys::kTextLine, MakeGraphicsObject<lumo::TextLineInfo>(Shared(line), skip));
  }
  ErrorCode EndTextLine(bool began) override { return began ? Close(info_keys::kTextLine) : kSuccess; }

  ErrorCode BeginTextRun(const IComposedRun* run, std::int32_t value) override {
    return Open(info_keys::kTextRun, MakeGraphicsObject<lumo::TextRunInfo>(Shared(run), value));
  }
  ErrorCode EndTextRun() override { return Close(info_keys::kTextRun); }

  // The adornments of a run are groups only when text passes through to the format.
  ErrorCode BeginTextAdornment(std::int32_t, std::int32_t, ClassID adornment) override {
    return TextMode() == kPassTextThrough ? BeginTextAdornmentClass(adornment) : kSuccess;
  }
  ErrorCode EndTextAdornment() override {
    return TextMode() == kPassTextThrough ? EndTextAdornmentClass() : kSuccess;
  }
  ErrorCode BeginTextAdornmentClass(ClassID adornment) override {
    return Open(info_keys::kTextAdornment, MakeGraphicsObject<lumo::TextAdornmentInfo>(adornment));
  }
  ErrorCode EndTextAdornmentClass() override { return Close(info_keys::kTextAdornment); }

  ErrorCode BeginInline(const UIDRef& inlineItem) override {
    return Open(info_keys::kInline, MakeGraphicsObject<lumo::InlineInfo>(inlineItem));
  }
  ErrorCode EndInline() override { return Close(info_keys::kInline); }

  ErrorCode BeginTableFrame(const UIDRef& table, std::int32_t, const KXRect& bounds, bool first,
                            bool second) override {
    return Open(info_keys::kTableFrame,
                MakeGraphicsObject<lumo::TableFrameInfo>(table, bounds, first, second));
  }
  ErrorCode EndTableFrame() override { return Close(info_keys::kTableFrame); }
  ErrorCode BeginTableRow(std::uint32_t row) override {
    return Open(info_keys::kTableRow, MakeGraphicsObject<lumo::TableRowInfo>(row));
  }
  ErrorCode EndTableRow() override { return Close(info_keys::kTableRow); }
  ErrorCode BeginTableCell(const ITable* table, std::uint64_t cell) override {
    return Open(info_keys::kTableCell, MakeGraphicsObject<lumo::TableCellInfo>(Shared(table), cell));
  }
  ErrorCode EndTableCell() override { return Close(info_keys::kTableCell); }
  ErrorCode BeginTableStrokesAndFill() override {
    return OpenGroup(info_keys::kTableStrokesAndFill, nullptr);
  }
  ErrorCode EndTableStrokesAndFill() override { return Close(info_keys::kTableStrokesAndFill); }
  ErrorCode BeginFootnote() override { return OpenGroup(info_keys::kFootnote, nullptr); }
  ErrorCode EndFootnote() override { return Close(info_keys::kFootnote); }

  ErrorCode BeginTextSpan(ZOVObject, const IKXUnknown* owner, std::int32_t, std::int32_t,
                          const ITextModel* text, std::int32_t index, bool special, const IComposedRun* run,
                          std::int32_t b, std::int32_t c, std::int32_t a) override {
    const std::int32_t mode = TextMode();
    auto record = MakeGraphicsObject<lumo::TextSpanInfo>();
    record->special = special;
    if (!special) {
      if (text && index != -1 && text->GetLinkedItemAt(index).IsValid()) {
        // A span whose text is linked to an item is drawn apart.
        record->special = true;
      } else if (mode == kPassTextThrough) {
        // When text passes through, so is text that live text cannot carry.
        if (text && run && IsDrawnApart(*text, *run)) {
          record->special = true;
          record->runFlags = OutlineGroupFlags(*text, *run, CharactersOfSpan(*run, b, c));
        }
      } else {
        // In the format's own live text, so is text with an outline, which it cannot draw.
        record->special = IsStroked(owner);
      }
    }
    if (text && index != -1) {
      const Ref<IKXUnknown> attributes = text->QueryAttributesAt(index);
      if (Ref<ICharacterAttributeInfo> set = Query<ICharacterAttributeInfo>(attributes))
        ReadSpanSetting(*set, mode, *record);
      // Text passed through, and a package's own text, carry no part of a linked item's text: each
      // span of it is drawn apart; passed through, the spans of one run join in one outline group.
      if (Ref<ILinkedTextInfo> linked = Query<ILinkedTextInfo>(attributes);
          !record->special && linked && linked->GetLinkedItem().IsValid() &&
          (mode == kPassTextThrough || IsPackageExportRunning())) {
        record->special = true;
        if (mode == kPassTextThrough && run) record->runFlags = PartState(*run, CharactersOfSpan(*run, b, c));
      }
    }
    if (text) record->story = text->GetStoryRef();
    record->run = Shared(run);
    record->a = a;
    record->asRun = mode == kPassTextThrough;
    record->b = b;
    record->c = c;
    return Open(info_keys::kTextSpan, record);
  }
  ErrorCode EndTextSpan() override { return Close(info_keys::kTextSpan); }

  // A marker group with nothing in it tells the format where a hyperlink's area is. A flattener
  // keeps no groups: it takes the marker as a painting over the area, which marks it when played.
  ErrorCode ProcessHyperlink(GraphicsData* graphics, std::int32_t value, const UIDRef& item,
                             const KXRect& area, const KXMatrix& matrix) override {
    if (!graphics || !graphics->port) return kSuccess;
    Ref<ILumoUtils> utils = UtilsBoss::QueryUtils<ILumoUtils>();
    if (utils && utils->IsEPSPort(graphics->port)) {
      // The host plays the painting into a port of its own, which is no export's: the source is
      // known here.
      Ref<ILumoPublicUtils> publicUtils = UtilsBoss::QueryUtils<ILumoPublicUtils>();
      if (publicUtils && publicUtils->IsHyperlinkSource(graphics, item))
        utils->PaintEPS(graphics, area, value, std::make_unique<HyperlinkMarker>(item, area, matrix));
      return kSuccess;
    }
    return MarkHyperlink(graphics, item, area, matrix);
  }

  ErrorCode BeginGraphicFrameFill(UID frame) override {
    return Open(info_keys::kGraphicFrameFill, MakeGraphicsObject<lumo::GraphicFrameInfo>(frame));
  }
  ErrorCode EndGraphicFrameFill() override { return Close(info_keys::kGraphicFrameFill); }
  ErrorCode BeginGraphicFrameStroke(UID frame) override {
    return Open(info_keys::kGraphicFrameStroke, MakeGraphicsObject<lumo::GraphicFrameInfo>(frame));
  }
  ErrorCode EndGraphicFrameStroke() override { return Close(info_keys::kGraphicFrameStroke); }

 private:
  // Whether the span is kerned by its font's pairs; and, in a package's own text, text that the
  // world-ready composer sets with native digits is drawn apart, since static text holds the
  // digits only as the story has them.
  static void ReadSpanSetting(const ICharacterAttributeInfo& set, std::int32_t mode,
                              lumo::TextSpanInfo& record) {
    record.valueIs1e8 = std::abs(set.GetKerning() - ICharacterAttributeInfo::kFontKerning) < 1e-8;
    if (mode == kPassTextThrough || record.special || !IsPackageExportRunning()) return;
    const ClassID composer = set.GetComposer();
    record.special = (composer == text_composers::kWorldReadyComposer ||
                      composer == text_composers::kWorldReadyLineComposer) &&
                     set.GetDigitSubstitution() == 1;
  }

  static bool IsPackageExportRunning() {
    ISession* session = GetExecutionContextSession();
    const Ref<IKXUnknown> running =
        session ? Ref<IKXUnknown>::Adopt(session->QueryRunningExport()) : Ref<IKXUnknown>();
    Ref<ILumapageExportCommandData> data = running ? Query<ILumapageExportCommandData>(running) : nullptr;
    return data && data->GetFormatName() == KXString(kZDLFormatName);
  }

  // A frame is announced only when its story can be set in it.
  static bool IsExportable(const ITextFrame* frame) {
    std::int32_t problem = -1;
    return frame && frame->GetThreadState(problem) == 0 && problem == 0;
  }
  static UIDRef UIDRefOf(const IKXUnknown* object) {
    Ref<IBoss> boss = object ? Query<IBoss>(object) : Ref<IBoss>();
    return boss ? boss->GetUIDRef() : UIDRef();
  }

  template <class T>
  static Ref<T> Shared(const T* object) {
    return Ref<T>(const_cast<T*>(object));
  }

  // The span's owner is its run.
  static bool IsStroked(const IKXUnknown* owner) {
    Ref<IComposedRun> run = owner ? Query<IComposedRun>(owner) : Ref<IComposedRun>();
    return run && run->GetAttributes().stroke.paint.kind != Paint::Kind::kNone;
  }

  std::int32_t TextMode() const {
    Ref<ILumapagePort> port = Query<ILumapagePort>(this);
    return port ? port->GetTextMode() : 0;
  }

  // Every drawn frame opens and closes a group: each key's string is made once.
  static const KXString& KeyString(const char* key) {
    thread_local std::unordered_map<const char*, KXString> keys;
    auto [at, added] = keys.try_emplace(key);
    if (added) at->second = KXString(key);
    return at->second;
  }

  template <class Record>
  ErrorCode Open(const char* key, const GraphicsSmartPtr<Record>& record) {
    return OpenGroup(key, record.get());
  }

  // The dictionary keeps its own reference to the record.
  ErrorCode OpenGroup(const char* key, GraphicsRefCountedObject* record) {
    Ref<IGraphicsPort> port = Query<IGraphicsPort>(this);
    if (!port) return kSuccess;
    zov::Object dictionary;
    try {
      zov::Check(zov::Procs<drw::DictionaryProcs>().NewDictionary(dictionary.Out()));
      if (record) SetDictionaryObjectEntry(dictionary.get(), "Info", record);
    } catch (const zov::CZOVError& error) {
      return ConvertZOVError(error);
    }
    return port->BeginGroup(KeyString(key), dictionary.get());
  }

  ErrorCode Close(const char* key) {
    Ref<IGraphicsPort> port = Query<IGraphicsPort>(this);
    return port ? port->EndGroup(KeyString(key)) : kSuccess;
  }
};

// The view port of an export: screen resolution, and shadings drawn as they are.
class LumoViewPortAttributes : public ViewPortAttributes {
 public:
  explicit LumoViewPortAttributes(IBoss* boss) : ViewPortAttributes(boss) {}
  void Reset(IDataBase* database, std::int32_t flags) override {
    ViewPortAttributes::Reset(database, flags);
    resolution_ = 72.0;
    option_ = 0;
    secondOption_ = 2;
    SetAttr(kSmoothShadings, 0);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(LumapageContext, kLumapageContextImpl)
LUMAPAGE_IMPLEMENTATION(LumoViewPortAttributes, kLumoViewPortAttributesImpl)

}  // namespace lumapage
