/*
 * Turns the named groups of a graphics port into typed calls such as BeginTextLine and
 * EndTextLine. BeginGroup finds the key in a sorted table, pushes an entry on openGroups_ and runs
 * the row's begin, which reads the record from the dictionary and forwards what it holds. EndGroup
 * pops that entry and runs the row's end, unless skipEnd tells that the begin was not forwarded.
 * Keys outside the table go to BeginOtherGroup and EndOtherGroup and leave the stack alone. Begins
 * and ends must arrive properly nested, because the stack is the only link between them.
 */
#include <algorithm>
#include <array>

#include "drw/drw_interfaces.h"
#include "lumapage/error_conversion.h"
#include "lumapage/graphics_port.h"
#include "lumapage/info_records.h"
#include "span_characters.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"
#include "tessaryn/page_item.h"
#include "text_line_paragraph_info.h"

namespace lumapage {
namespace {

// Adornments that the format port treats as part of the text; the last is the plug-in's own.
constexpr ClassID kOwnAdornment{0x20511};
constexpr std::array kTextAdornments{ClassID{7015}, ClassID{7014}, ClassID{647}, ClassID{651}, kOwnAdornment};

// A failed lookup leaves through zov::Check; an entry that is not of the object kind gives null,
// so callers need a single test for both a missing and a mismatched value.
void* GetEntry(ZOVObject dictionary, const char* key) {
  DRWDictionaryValue value;
  zov::Check(zov::Procs<drw::DictionaryProcs>().Get(dictionary, zov::String(key).get(), &value));
  return value.kind == kDRWObject ? value.pointer : nullptr;
}

// The record of the group as its own type; none when the entry is missing or of another kind.
template <class Record>
GraphicsSmartPtr<Record> GetRecord(ZOVObject dictionary) {
  // The pointer comes back untyped, so it must first be cast to the base type under which the
  // record was stored; only then can dynamic_cast tell which record it is. Storing a derived
  // pointer without converting it to this base would break the read.
  auto* object = static_cast<GraphicsRefCountedObject*>(GetEntry(dictionary, "Info"));
  return GraphicsSmartPtr<Record>(dynamic_cast<Record*>(object));
}

// The host's own records, which name an item and, for raster images, a colour space.
struct HostRecord {
  UIDRef item;
  zov::Object colorSpace;
};
// Unlike GetRecord this has no run-time type check: it must be used only for keys whose Info entry
// is a DrawingInfo.
std::optional<HostRecord> GetHostRecord(ZOVObject dictionary) {
  auto* info = static_cast<DrawingInfo*>(GetEntry(dictionary, "Info"));
  if (!info) return std::nullopt;
  // The colour space is shared, so the result holds its own reference and does not lean on the
  // info record.
  return HostRecord{{info->database, info->uid},
                    info->colorSpace ? zov::Object::Share(info->colorSpace) : zov::Object()};
}

bool EndsWithForcedLineBreak(std::u16string_view characters) {
  return !characters.empty() && characters.back() == u'\n';
}

}  // namespace

// One row for each info kind: its key, and what its begin and end do.
struct BaseLumapageGraphicsPort::InfoKind {
  using Begin = zov::CZOVError (*)(BaseLumapageGraphicsPort&, ZOVObject, const GState&, OpenInfoGroup&);
  using End = zov::CZOVError (*)(BaseLumapageGraphicsPort&, const GState&, const OpenInfoGroup&);
  // The search key; kRows must stay in ascending order of it.
  std::string_view key;
  Begin begin;
  End end;
};

// The handlers behind the table. A begin that finds no usable record returns success without
// touching skipEnd, so the matching end stays silent too. The others clear skipEnd before they
// call the port, not after, so the end is forwarded even when the port's begin returns an error.
struct InfoKinds {
  using Port = BaseLumapageGraphicsPort;
  using Group = Port::OpenInfoGroup;
  using GState = LumapageGraphicsPort::GState;

  static zov::CZOVError TextFrame(Port& port, ZOVObject dictionary, const GState& state, Group& group) {
    auto record = GetRecord<lumo::TextFrameInfo>(dictionary);
    if (!record || !record->database) return {};
    IDataBase* database = record->database;
    // Only frames of a database whose root is a document are forwarded; for others the group is
    // passed over, begin and end alike.
    if (!Query<IDocument>(UIDRef{database, database->GetRootUID()})) return {};
    group.skipEnd = false;
    return port.BeginTextFrame(database, record->story, record->frame, state);
  }

  static zov::CZOVError TextLine(Port& port, ZOVObject dictionary, const GState& state, Group& group) {
    auto record = GetRecord<lumo::TextLineInfo>(dictionary);
    // A nonzero skip in the record suppresses the line's begin and end, but groups nested in the
    // line are still handled on their own.
    if (!record || record->skip != 0 || !record->line) return {};
    const ITextLine& line = *record->line;
    TextLineBegin begin;
    begin.paragraph = GetTextLineParagraphInfo(line);
    // The limit is the sum over the line's widths: widths of 120 and 80 add 200.
    for (std::int32_t i = 0; i < line.GetWidthCount(); ++i) begin.tabLimit += line.GetNthWidth(i);
    begin.leadingModel = line.GetLeadingModel();
    // A plain pointer: the local record keeps the line for the length of the call.
    begin.line = &line;
    group.skipEnd = false;
    return port.BeginTextLine(begin, state);
  }

  // A run of text: first what the format port must prepare for it, then, for ordinary text, where
  // the span of it that is drawn lies in its story.
  static zov::CZOVError Run(Port& port, const IComposedRun& run, bool special, std::uint16_t runFlags,
                            std::int32_t value, const SpanCharacters& span, Group& group) {
    const std::int32_t start = run.GetStart();
    group.skipEnd = false;
    // Special text stops here, after the preparation: on success the empty error is returned and
    // BeginTextRun is not called. The end is still forwarded, since skipEnd is already cleared.
    if (auto error = port.PrepareTextRun(special, runFlags, start); error || special) return error;
    // An inline item's run has no glyphs of its own: its content is drawn apart, as an inline item.
    if (!run.GetDRWText()) return {};
    // Must stay alive as long as the two views below, which point into it.
    const WideString characters = run.GetCharacters();
    const std::u16string_view all = characters.View();
    // The clamp keeps substr from throwing, which it does for an offset past the end. With 10
    // characters, an offset of 12 becomes 10 and the drawn part is empty; a negative offset
    // becomes 0. A length that runs over the end is cut by substr itself.
    const auto offset = std::min(std::size_t(std::max(span.offset, 0)), all.size());
    const std::u16string_view drawn = all.substr(offset, std::size_t(std::max(span.length, 0)));
    TextRunBegin begin;
    begin.rightToLeft = run.IsRightToLeft();
    // A forced line break ends the line: the format starts a new paragraph there and drops the
    // break itself.
    begin.dropTrailingLF = EndsWithForcedLineBreak(drawn);
    // A start of -1 gives no position in a story, so the composed run itself is handed over, with
    // the length of the whole run and not of the span. No paragraph can be looked up for it, and
    // the trailing return is dropped unconditionally.
    if (start == -1) {
      begin.start = start;
      begin.length = run.GetLength();
      begin.dropTrailingCR = true;
      begin.composed = &run;
      return port.BeginTextRun(begin);
    }
    // Story positions count from the run's start: a run at 40 with a clamped offset of 5 and 7
    // drawn characters gives start 45 and length 7. The length is that of the clamped view, not
    // the one asked for.
    begin.start = start + std::int32_t(offset);
    begin.length = std::int32_t(drawn.size());
    begin.value = value;
    // Without a line or a text model the call still goes out, with text and dropTrailingCR left at
    // their initial values.
    if (Ref<ITextLine> line = run.QueryLine()) {
      if (Ref<ITextModel> model = line->QueryTextModel()) {
        begin.text = model->GetStoryRef();
        std::int32_t paragraphLength = 0;
        const std::int32_t paragraphStart = model->GetParagraphStart(begin.start, paragraphLength);
        // True only when the span reaches the end of its paragraph, where the return stands. A
        // paragraph at 40 of length 12 ends at 52, as does a span at 45 of length 7; a span of
        // length 6 ends at 51 and keeps its last character.
        begin.dropTrailingCR = begin.start + begin.length == paragraphStart + paragraphLength;
      }
    }
    return port.BeginTextRun(begin);
  }

  // A run record names no span: the whole run is drawn.
  static zov::CZOVError TextRun(Port& port, ZOVObject dictionary, const GState&, Group& group) {
    auto record = GetRecord<lumo::TextRunInfo>(dictionary);
    if (!record || !record->run) return {};
    return Run(port, *record->run, false, 0, 0, {0, record->run->GetLength()}, group);
  }

  static zov::CZOVError TextSpan(Port& port, ZOVObject dictionary, const GState&, Group& group) {
    auto record = GetRecord<lumo::TextSpanInfo>(dictionary);
    if (!record) return {};
    // Noted before any return, because EndTextSpan sees only the group and must choose the end
    // that pairs with the begin made here.
    group.spanAsRun = record->asRun;
    if (!record->asRun) {
      // In this form the run is not needed, so a span without one is forwarded as well; the form
      // below requires it.
      group.skipEnd = false;
      return port.BeginTextSpan(record->special, record->valueIs1e8);
    }
    if (!record->run) return {};
    return Run(port, *record->run, record->special, record->runFlags, record->a,
               CharactersOfSpan(*record->run, record->b, record->c), group);
  }

  static zov::CZOVError EndTextSpan(Port& port, const GState& state, const Group& group) {
    return group.spanAsRun ? port.EndTextRun(state) : port.EndTextSpan(state);
  }

  static zov::CZOVError Inline(Port& port, ZOVObject dictionary, const GState& state, Group& group) {
    auto record = GetRecord<lumo::InlineInfo>(dictionary);
    if (!record) return {};
    // The item as a whole, a group or a frame with its content as much as a shape.
    KXRect bounds;
    // An item without geometry is still forwarded, with the size of a default rectangle.
    if (auto geometry = Query<IGeometry>(record->item)) bounds = geometry->GetBoundingBox();
    group.skipEnd = false;
    return port.BeginInline(record->item, bounds.Width(), bounds.Height(), state);
  }

  static zov::CZOVError TableFrame(Port& port, ZOVObject dictionary, const GState&, Group& group) {
    auto record = GetRecord<lumo::TableFrameInfo>(dictionary);
    if (!record) return {};
    group.skipEnd = false;
    return port.BeginTableFrame(record->table, record->bounds.Width());
  }

  static zov::CZOVError TableRow(Port& port, ZOVObject dictionary, const GState&, Group& group) {
    if (!GetRecord<lumo::TableRowInfo>(dictionary)) return {};
    group.skipEnd = false;
    return port.BeginTableRow();
  }

  static zov::CZOVError TableCell(Port& port, ZOVObject dictionary, const GState&, Group& group) {
    auto record = GetRecord<lumo::TableCellInfo>(dictionary);
    if (!record || !record->table) return {};
    // The column is the upper half of the cell number: 0x0000000200000005 is column 2. In a table
    // of three columns the call then gets false and false: no column follows, and it is not the
    // first. The only column of a table gives false and true.
    const auto column = std::int32_t(std::uint32_t(record->cell >> 32));
    group.skipEnd = false;
    return port.BeginTableCell(column < record->table->GetColumnCount() - 1, column == 0);
  }

  // These two carry an empty dictionary: there is no record to wait for.
  static zov::CZOVError TableStrokesAndFill(Port& port, ZOVObject dictionary, const GState& state,
                                            Group& group) {
    group.skipEnd = false;
    return port.BeginTableStrokesAndFill(dictionary, state);
  }
  static zov::CZOVError Footnote(Port& port, ZOVObject dictionary, const GState& state, Group& group) {
    group.skipEnd = false;
    return port.BeginFootnote(dictionary, state);
  }

  static zov::CZOVError TextAdornment(Port& port, ZOVObject dictionary, const GState&, Group& group) {
    auto record = GetRecord<lumo::TextAdornmentInfo>(dictionary);
    if (!record) return {};
    // The plug-in's own adornment is in the list as well, so for it both arguments are true.
    const bool text = std::ranges::find(kTextAdornments, record->adornment) != kTextAdornments.end();
    group.skipEnd = false;
    return port.BeginTextAdornment(text, record->adornment == kOwnAdornment);
  }

  static zov::CZOVError PlacedGraphic(Port& port, ZOVObject dictionary, const GState& state, Group& group) {
    auto record = GetHostRecord(dictionary);
    if (!record) return {};
    // Reaches the output only while the state is tracing; Write checks that itself.
    state.Write("%% Item: %d", int(record->item.uid.Get()));
    group.skipEnd = false;
    return port.BeginPlacedGraphic(record->item, state);
  }

  static zov::CZOVError Button(Port& port, ZOVObject dictionary, const GState& state, Group& group) {
    auto record = GetHostRecord(dictionary);
    if (!record) return {};
    state.Write("%% Item: %d", int(record->item.uid.Get()));
    group.skipEnd = false;
    return port.BeginButtonInfo(record->item, state);
  }

  // Two keys share this handler. The plain one passes null even when the record has a colour
  // space; the pointer passed by the other is borrowed from the local record and holds for the
  // call.
  template <bool kWithColorSpace>
  static zov::CZOVError RasterImage(Port& port, ZOVObject dictionary, const GState& state, Group& group) {
    auto record = GetHostRecord(dictionary);
    if (!record) return {};
    group.skipEnd = false;
    return port.BeginRasterImage(record->item, kWithColorSpace ? record->colorSpace.get() : nullptr, state);
  }

  // Fill and stroke differ only in the port method, which is therefore a template argument; the
  // table needs plain function pointers, and each instantiation yields one.
  template <zov::CZOVError (LumapageGraphicsPort::*kBegin)(UID)>
  static zov::CZOVError GraphicFrame(Port& port, ZOVObject dictionary, const GState&, Group& group) {
    auto record = GetRecord<lumo::GraphicFrameInfo>(dictionary);
    if (!record) return {};
    group.skipEnd = false;
    return (port.*kBegin)(record->frame);
  }

  // Adapts an end that needs nothing but the state to the table's signature. TextSpan has its own,
  // since its end depends on the group.
  template <zov::CZOVError (LumapageGraphicsPort::*kEnd)(const GState&)>
  static zov::CZOVError End(Port& port, const GState& state, const Group&) {
    return (port.*kEnd)(state);
  }

  using P = LumapageGraphicsPort;
  // Sorted by key, for the search.
  static constexpr std::array<Port::InfoKind, 17> kRows{{
      {drawing_groups::kButton, &Button, &End<&P::EndButtonInfo>},
      {info_keys::kFootnote, &Footnote, &End<&P::EndFootnote>},
      {info_keys::kGraphicFrameFill, &GraphicFrame<&P::BeginGraphicFrameFill>, &End<&P::EndGraphicFrameFill>},
      {info_keys::kGraphicFrameStroke, &GraphicFrame<&P::BeginGraphicFrameStroke>,
       &End<&P::EndGraphicFrameStroke>},
      {info_keys::kInline, &Inline, &End<&P::EndInline>},
      {drawing_groups::kPlacedGraphic, &PlacedGraphic, &End<&P::EndPlacedGraphic>},
      {drawing_groups::kRasterImage, &RasterImage<false>, &End<&P::EndRasterImage>},
      {drawing_groups::kRasterImageWithColorSpace, &RasterImage<true>, &End<&P::EndRasterImage>},
      {info_keys::kTableCell, &TableCell, &End<&P::EndTableCell>},
      {info_keys::kTableFrame, &TableFrame, &End<&P::EndTableFrame>},
      {info_keys::kTableRow, &TableRow, &End<&P::EndTableRow>},
      {info_keys::kTableStrokesAndFill, &TableStrokesAndFill, &End<&P::EndTableStrokesAndFill>},
      {info_keys::kTextAdornment, &TextAdornment, &End<&P::EndTextAdornment>},
      {info_keys::kTextFrame, &TextFrame, &End<&P::EndTextFrame>},
      {info_keys::kTextLine, &TextLine, &End<&P::EndTextLine>},
      {info_keys::kTextRun, &TextRun, &End<&P::EndTextRun>},
      {info_keys::kTextSpan, &TextSpan, &EndTextSpan},
  }};
  // Stops the build when a row is added out of order; the binary search could otherwise miss keys
  // that are in the table.
  static_assert(std::ranges::is_sorted(kRows, {}, &Port::InfoKind::key));

  // The lower bound is merely the first row not less than the key, so equality must be tested
  // before the row counts as found; null means that the key is not handled here.
  static const Port::InfoKind* Find(std::string_view key) {
    auto row = std::ranges::lower_bound(kRows, key, {}, &Port::InfoKind::key);
    return row != kRows.end() && row->key == key ? &*row : nullptr;
  }
};

BaseLumapageGraphicsPort::BaseLumapageGraphicsPort(GraphicsSmartPtr<AssetManager> assets)
    : assets_(std::move(assets)) {}

BaseLumapageGraphicsPort::~BaseLumapageGraphicsPort() = default;

zov::CZOVError BaseLumapageGraphicsPort::BeginGroup(std::string_view key, ZOVObject dictionary,
                                                    const GState& state) {
  if (state.IsTracing()) state.Indent();
  if (const InfoKind* kind = InfoKinds::Find(key)) {
    // Pushed before the record is read, so that the end balances even when the read fails.
    openGroups_.emplace_back();
    return kind->begin(*this, dictionary, state, openGroups_.back());
  }
  // The matrix is only written to the trace; the group itself still goes on to BeginOtherGroup
  // like any other key outside the table.
  if (key == info_keys::kInitialMatrix && state.IsTracing()) {
    if (auto* matrix = dynamic_cast<lumo::MatrixInfo*>(
            static_cast<GraphicsRefCountedObject*>(GetEntry(dictionary, "Matrix")))) {
      const auto& m = matrix->matrix;
      state.Write("%% Matrix: [ %g %g %g %g %g %g ]", m[0], m[1], m[2], m[3], m[4], m[5]);
    }
  }
  return BeginOtherGroup(key, dictionary);
}

// Outdents first, to mirror the indent in BeginGroup, even for groups whose end is then skipped.
// The key picks the row but is not compared with the one that opened the group. An end with
// nothing open is ignored and reports success.
zov::CZOVError BaseLumapageGraphicsPort::EndGroup(std::string_view key, const GState& state) {
  if (state.IsTracing()) state.Outdent();
  const InfoKind* kind = InfoKinds::Find(key);
  if (!kind) return EndOtherGroup(key);
  if (openGroups_.empty()) return {};
  // A copy, because the pop destroys the entry that the end handler still has to read.
  const OpenInfoGroup group = openGroups_.back();
  openGroups_.pop_back();
  return group.skipEnd ? zov::CZOVError() : kind->end(*this, state, group);
}

// Replaces whatever error was kept before and hands the new one back, so that a caller can record
// and return it in one statement.
zov::CZOVError BaseLumapageGraphicsPort::SetZOVError(const zov::CZOVError& error) {
  error_ = error;
  return error_;
}

// Success does not reach the port, so an error that it already keeps is not cleared by a later
// good result.
zov::CZOVError SetGraphicsPortErrorCode(LumapageGraphicsPort& port, ErrorCode code) {
  if (code == kSuccess) return {};
  return port.SetZOVError(ErrorCodeToZOVError(code));
}

}  // namespace lumapage
