/*
 * Reads one run of text: its characters or inline item, its footnote, its link, anchor and linked
 * item, and last its character attributes. The members nested_, lastLink_ and textFrame_ carry
 * state from run to run, so runs have to be read one after another in document order. Hyperlinks
 * and anchors are made in the database during reading, while references by name are queued with
 * their place. Footnotes lead back through the paragraph reader, with nested_ barring a second
 * level.
 */
#include <cmath>

#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {

// The place is taken by value, so the coroutine holds its own copy each time it is suspended.
NestedRead<TextRun> DocumentReader::ReadRun(JSONValue value, std::string place) {
  Fields fields(value, place);
  TextRun run;
  if (const JSONValue* item = fields.Find("inline")) {
    // An item of the frame that sits in the line in place of one character.
    if (fields.Has("text")) Fail(place, "has either \"text\" or \"inline\"");
    run.inlineItem = co_await ReadItem(*item, fields.At("inline"), textFrame_);
    // The object replacement character is a single UTF-16 unit, so an inline run is never empty
    // and can carry an anchor or a linked item.
    run.text = WideString(u"\uFFFC");
  } else {
    run.text = WideString::FromUTF8(fields.Text("text"));
  }
  if (const JSONValue* note = fields.Find("footnote")) {
    // The same flag covers footnotes and table cells, so one test refuses both. It also means
    // nested_ is false on entry, and setting it back to false below restores it.
    if (nested_) Fail(fields.At("footnote"), "a footnote or a table's cell holds no footnote");
    if (!note->IsArray() || JSONElements(*note).empty())
      Fail(fields.At("footnote"), "is a list of at least one paragraph");
    nested_ = true;
    const JSONElements paragraphs(*note);
    for (std::size_t p = 0; p < paragraphs.size(); ++p)
      run.footnote.push_back(co_await ReadParagraph(paragraphs[p], Index(fields.At("footnote"), p)));
    nested_ = false;
  }
  // Taking the member's value also clears it. A run without a link therefore breaks the chain, and
  // an equal link after it starts a source of its own.
  const TextLink before = std::exchange(lastLink_, {});
  if (const JSONValue* link = fields.Find("link")) ReadTextLink(*link, fields.At("link"), before, run);
  if (const JSONValue* anchor = fields.Find("anchor")) ReadAnchor(*anchor, fields.At("anchor"), run);
  if (const JSONValue* linked = fields.Find("linkedItem")) {
    // Named by the item's id, which may come later in the description.
    if (nested_) Fail(fields.At("linkedItem"), "a footnote or a table's cell holds no linked item");
    if (run.text.IsEmpty()) Fail(fields.At("linkedItem"), "needs a character to stand on");
    linkedItems_.push_back({Fields::AsText(*linked, fields.At("linkedItem")), fields.At("linkedItem")});
    // Marks the run as waiting, since the item's id is only noted, not looked up.
    run.linkedItem = kLinkPending;
  }
  ReadCharacterAttributes(fields, run.attributes);
  fields.Done();
  co_return run;
}

// Fills in a complete set of attributes: most fields have a default here, such as 12 for the size,
// so an empty run description still gives usable text.
void DocumentReader::ReadCharacterAttributes(Fields& fields, CharacterAttributes& a) {
  a.font = KXString::FromUTF8(fields.Text("font", "Liberation Sans"));
  a.style = KXString::FromUTF8(fields.Text("style", "Regular"));
  a.size = fields.Number("size", 12);
  if (a.size <= 0) Fail(fields.At("size"), "is above 0");
  if (const JSONValue* color = fields.Find("color")) {
    // A string sets the plain colour; an object is read as a gradient and leaves a.color as it
    // was.
    if (color->IsString())
      a.color = ParseColor(*color, fields.At("color"));
    else
      a.gradient = ReadPaint(*color, fields.At("color"));
  }
  if (const JSONValue* stroke = fields.Find("stroke")) {
    Fields outline(*stroke, fields.At("stroke"));
    a.stroke.paint.kind = Paint::Kind::kSolid;
    a.stroke.paint.color = ParseColor(outline.Need("color"), outline.At("color"));
    a.stroke.width = outline.Number("width", 1);
    if (a.stroke.width <= 0) Fail(outline.At("width"), "is above 0");
    outline.Done();
  }
  a.tracking = fields.Number("tracking", 0);
  a.baselineShift = fields.Number("baselineShift", 0);
  a.underline = fields.Boolean("underline", false);
  a.strikethrough = fields.Boolean("strikethrough", false);
  static constexpr std::pair<const char*, CharacterAttributes::Position> kPositions[] = {
      {"normal", CharacterAttributes::Position::kNormal},
      {"superscript", CharacterAttributes::Position::kSuperscript},
      {"subscript", CharacterAttributes::Position::kSubscript}};
  static constexpr std::pair<const char*, CharacterAttributes::Capitals> kCapitals[] = {
      {"normal", CharacterAttributes::Capitals::kNormal},
      {"small-caps", CharacterAttributes::Capitals::kSmallCaps},
      {"all-caps", CharacterAttributes::Capitals::kAllCaps},
      {"font-small-caps", CharacterAttributes::Capitals::kFontSmallCaps}};
  a.position = Choose(fields.Text("position", "normal"), kPositions, fields.At("position"));
  a.capitals = Choose(fields.Text("capitals", "normal"), kCapitals, fields.At("capitals"));
  a.language = KXString::FromUTF8(fields.Text("language", "en"));
  a.tateChuYoko = fields.Boolean("tateChuYoko", false);
  if (const JSONValue* automatic = fields.Find("autoTateChuYoko")) {
    Fields across(*automatic, fields.At("autoTateChuYoko"));
    // The default of 2 holds only when "autoTateChuYoko" is given; without it the attributes keep
    // their initial values.
    const double digits = across.Number("digits", 2);
    if (digits < 1 || digits > 9 || digits != std::floor(digits)) Fail(across.At("digits"), "is 1 to 9");
    a.autoTateChuYokoDigits = std::int32_t(digits);
    a.autoTateChuYokoLetters = across.Boolean("letters", false);
    across.Done();
  }
  a.rotation = ReadRotation(fields);
  a.kerning = fields.Boolean("kerning", true);
  static constexpr std::pair<const char*, CharacterAttributes::Ligatures> kLigatures[] = {
      {"none", CharacterAttributes::Ligatures::kNone},
      {"common", CharacterAttributes::Ligatures::kCommon},
      {"all", CharacterAttributes::Ligatures::kAll}};
  a.ligatures = Choose(fields.Text("ligatures", "common"), kLigatures, fields.At("ligatures"));
  a.noBreak = fields.Boolean("noBreak", false);
  static constexpr std::pair<const char*, CharacterAttributes::Alignment> kAlignments[] = {
      {"roman", CharacterAttributes::Alignment::kRoman},
      {"center", CharacterAttributes::Alignment::kCenter},
      {"bottom", CharacterAttributes::Alignment::kBottom},
      {"top", CharacterAttributes::Alignment::kTop}};
  a.alignment = Choose(fields.Text("alignment", "roman"), kAlignments, fields.At("alignment"));
  for (auto [name, space] :
       {std::pair{"spaceBefore", &a.spaceBefore}, std::pair{"spaceAfter", &a.spaceAfter}}) {
    // A missing field keeps the attribute's initial value and skips the range check.
    if (!fields.Has(name)) continue;
    *space = fields.Number(name, CharacterAttributes::kAutoSpacing);
    if (*space < 0 || !std::isfinite(*space)) Fail(fields.At(name), "is an em count of 0 or more");
  }
}

// The runs of one link that follow each other are one hyperlink source.
void DocumentReader::ReadTextLink(JSONValue value, const std::string& place, const TextLink& before,
                                  TextRun& run) {
  // Either joins the run to the link before it or makes a new source with its hyperlink, look and,
  // for an anchor, a queued target.
  Fields target(value, place);
  if (target.Has("url") == target.Has("anchor")) Fail(place, "has either \"url\" or \"anchor\"");
  const LinkLook look = ReadLinkLook(target);
  if (target.Has("url")) run.link = WideString::FromUTF8(target.Text("url"));
  const std::string anchor = target.Text("anchor", "");
  target.Done();
  // Compared as the JSON library writes it, whatever the white space of the description.
  const std::string written = value.ToJSON().dump();
  // The whole description is compared, look included: the same URL with another border starts a
  // new source. A run that joins makes no second hyperlink, and the look set for the first run
  // holds for it.
  if (before.source.IsValid() && before.written == written) {
    // The member was cleared by ReadRun, so it is filled again here; otherwise a third run of the
    // same link could not join.
    run.linkSource = lastLink_.source = before.source;
    lastLink_.written = written;
    return;
  }
  // An anchor link gets no destination yet; its name goes to anchorLinks_ with the hyperlink.
  run.linkSource =
      MakeTextHyperlink(db_, anchor.empty() ? MakeURLDestination(db_, KXString(run.link)) : kInvalidUID);
  const UID hyperlink = Query<IHyperlinkSource>(UIDRef{db_, run.linkSource})->GetHyperlinkUID();
  SetLinkLook(hyperlink, look);
  if (!anchor.empty()) anchorLinks_.push_back({hyperlink, anchor, target.At("anchor")});
  lastLink_ = {written, run.linkSource};
}

// Makes the anchor's destination, records it by name for links to find, and gives the run the
// marker that stands at its text.
void DocumentReader::ReadAnchor(JSONValue value, const std::string& place, TextRun& run) {
  if (nested_) Fail(place, "a footnote or a table's cell holds no anchor");
  if (run.text.IsEmpty()) Fail(place, "needs a character to stand on");
  const std::string name = Fields::AsText(value, place);
  if (name.empty()) Fail(place, "an anchor's name is not empty");
  const UID destination = MakeTextAnchor(db_, KXString::FromUTF8(name));
  if (!anchors_.emplace(name, destination).second) Fail(place, fmt::format("duplicate anchor \"{}\"", name));
  run.anchor = Query<ITextAnchorDestination>(UIDRef{db_, destination})->GetMarkerUID();
}

}  // namespace host::loader
