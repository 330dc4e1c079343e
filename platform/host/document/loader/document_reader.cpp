/*
 * Reads the top level of a JSON description and makes its parts in the database, in an order where
 * each step finds what it needs: page size, workspace settings, layers, fonts, masters, then
 * spreads with their pages and items. Names of layers and masters go into maps as they are made,
 * and pages look up their master there. References that may point forward wait in a queue until
 * the spreads are done. BuildDocument runs Load inside commands::Build and calls
 * ApplyShaderFilters only after that has succeeded. Input that breaks a rule ends the reading
 * through Fail, which is given the place in the description.
 */
#include "document/loader/document_reader.h"

#include <cmath>
#include <optional>

#include "document/item_limits.h"
#include "document/loader/values.h"
#include "tessaryn/colors.h"
#include "tessaryn/document.h"
#include "tessaryn/host_database.h"
#include "tessaryn/hyphenation.h"

namespace host::loader {

// Returns the script requests without running them. The order of the steps matters: ReadPages
// needs the page width for its offsets and the masters by name.
nlohmann::ordered_json DocumentReader::Load(JSONValue root) {
  // The top level has an empty place, which BuildDocument prints as "document".
  Fields top(root, "");
  ReadPage(top.Need("page"));
  // The colour is parsed only if the workspace has the interface for it; the same goes for
  // "blendSpace" below.
  if (const JSONValue* paper = top.Find("paper"))
    if (auto workspace = Query<IPaperColor>(GetWorkspace(db_))) {
      RGBColor c = ParseColor(*paper, "paper");
      workspace->SetPaperColor({c.red, c.green, c.blue});
    }
  if (const JSONValue* space = top.Find("blendSpace"))
    if (auto workspace = Query<ITransparencyBlendSpace>(GetWorkspace(db_))) {
      static constexpr std::pair<const char*, std::int32_t> kBlendSpaces[] = {
          {"rgb", ITransparencyBlendSpace::kRGB}, {"cmyk", ITransparencyBlendSpace::kCMYK}};
      workspace->SetBlendSpace(Choose(Fields::AsText(*space, "blendSpace"), kBlendSpaces, "blendSpace"));
    }
  ReadLayers(top.Find("layers"));
  if (const JSONValue* fonts = top.Find("compositeFonts")) ReadCompositeFonts(*fonts);
  static constexpr std::pair<const char*, bool> kHyphenationServices[] = {{"document", true},
                                                                          {"application", false}};
  if (auto prefs = Query<IHyphenationPrefs>(GetWorkspace(db_)))
    prefs->SetUsesDocumentService(
        Choose(top.Text("hyphenation", "document"), kHyphenationServices, "hyphenation"));
  // Before the spreads, because a page's "master" is looked up at once and not queued.
  if (const JSONValue* masters = top.Find("masters")) ReadMasters(*masters);
  const JSONElements spreads = top.Array("spreads");
  if (spreads.empty()) Fail("spreads", "a document has at least one spread");
  for (std::size_t s = 0; s < spreads.size(); ++s) ReadSpread(spreads[s], Index("spreads", s));
  // Has to follow the last spread: a button on the first one may refer to a page or item of the
  // last.
  ResolveLater();
  nlohmann::ordered_json script = nlohmann::ordered_json::array();
  if (const JSONValue* requests = top.Find("script")) {
    if (!requests->IsArray()) Fail("script", "is not a list of requests");
    script = requests->ToJSON();
  }
  top.Done();
  return script;
}

// Runs over the filters collected in shaderFilters_ and stops at the first that is refused.
// Whatever the error code was, the message is the same.
void DocumentReader::ApplyShaderFilters() {
  for (const auto& [item, filter, place] : shaderFilters_)
    if (ApplyShaderFilter({db_, item}, filter) != kSuccess)
      Fail(place, "cannot be applied: no plug-in takes shader filters");
}

void DocumentReader::ReadPage(JSONValue value) {
  Fields page(value, "page");
  pageWidth_ = page.Number("width");
  pageHeight_ = page.Number("height");
  // Checked before the size reaches the document or serves as the page offset in ReadPages.
  if (pageWidth_ <= 0 || pageHeight_ <= 0) Fail("page", "the width and height are above 0");
  Query<IDocument>(UIDRef{db_, db_->GetRootUID()})->SetPageSize({0, 0, pageWidth_, pageHeight_});
}

// Makes the layers in list order and records them by name. Afterwards firstLayer_ is valid and is
// the first one in the list.
void DocumentReader::ReadLayers(const JSONValue* value) {
  // A description without "layers" gets a single layer; an empty list is an error instead.
  if (!value) {
    layers_["Layer 1"] = MakeDocumentLayer(db_, "Layer 1");
    firstLayer_ = layers_["Layer 1"];
    return;
  }
  if (!value->IsArray() || JSONElements(*value).empty()) Fail("layers", "is a list of at least one name");
  const JSONElements entries(*value);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A name, or {"name", "color", "threads"}.
    const JSONValue entry = entries[i];
    std::string name;
    std::optional<RGBColor> color;
    bool threads = true;
    if (entry.IsObject()) {
      Fields layer(entry, Index("layers", i));
      name = layer.Text("name");
      if (const JSONValue* c = layer.Find("color")) color = ParseNamedColor(*c, layer.At("color"));
      threads = layer.Boolean("threads", true);
      layer.Done();
    } else {
      name = Fields::AsText(entry, Index("layers", i));
    }
    // Tested before the layer is made: the map is keyed by name, so a second one would replace the
    // first entry.
    if (layers_.contains(name)) Fail(Index("layers", i), fmt::format("\"{}\" is given twice", name));
    layers_[name] = MakeDocumentLayer(db_, KXString::FromUTF8(name), color ? &*color : nullptr);
    // Threads are allowed unless the description says otherwise, so only a false is written.
    if (!threads) Query<IDocumentLayer>(UIDRef{db_, layers_[name]})->SetAllowsTextThreads(false);
    if (!firstLayer_.IsValid()) firstLayer_ = layers_[name];
  }
}

// Composite fonts: the first component draws what no later one's ranges hold.
void DocumentReader::ReadCompositeFonts(JSONValue value) {
  if (!value.IsArray()) Fail("compositeFonts", "is not a list");
  std::vector<CompositeFontDefinition> fonts;
  const JSONElements list(value);
  for (std::size_t f = 0; f < list.size(); ++f) {
    const std::string place = Index("compositeFonts", f);
    Fields fields(list[f], place);
    CompositeFontDefinition font;
    const std::string name = fields.Text("name");
    if (name.empty()) Fail(fields.At("name"), "is empty");
    font.name = KXString::FromUTF8(name);
    // Compares with the fonts finished so far, so the second of two equal names is the one
    // reported.
    for (const CompositeFontDefinition& other : fonts)
      if (other.name == font.name) Fail(fields.At("name"), fmt::format("\"{}\" is given twice", name));
    const JSONElements components = fields.Array("components");
    if (components.empty()) Fail(fields.At("components"), "a composite font has at least one component");
    for (std::size_t c = 0; c < components.size(); ++c) {
      const std::string at = Index(fields.At("components"), c);
      Fields component(components[c], at);
      CompositeFontDefinition::Component made;
      made.family = KXString::FromUTF8(component.Text("font"));
      made.style = KXString::FromUTF8(component.Text("style", "Regular"));
      if (const JSONValue* ranges = component.Find("ranges")) {
        // Exactly the first component goes without ranges: giving it some is an error, and so is
        // leaving them out of a later one.
        if (c == 0) Fail(component.At("ranges"), "the first component draws every other character");
        made.ranges = ReadCharacterRanges(*ranges, component.At("ranges"));
      } else if (c > 0) {
        Fail(at, "\"ranges\" is missing");
      }
      component.Done();
      font.components.push_back(std::move(made));
    }
    fields.Done();
    fonts.push_back(std::move(font));
  }
  // Handed over in one call after the whole list has been checked, so a mistake in the last font
  // leaves the manager's fonts untouched.
  if (auto manager = QueryFontManager(db_)) manager->SetCompositeFonts(std::move(fonts));
}

// Reads a list of pairs whose two ends both belong to the range; [65, 90] holds 65 and 90 too.
std::vector<CharacterRange> DocumentReader::ReadCharacterRanges(JSONValue value, const std::string& place) {
  if (!value.IsArray() || JSONElements(value).empty()) Fail(place, "is a list of at least one [first, last]");
  std::vector<CharacterRange> ranges;
  const JSONElements list(value);
  for (std::size_t r = 0; r < list.size(); ++r) {
    const std::string at = Index(place, r);
    if (!list[r].IsArray() || JSONElements(list[r]).size() != 2) Fail(at, "is not [first, last]");
    const JSONElements pair(list[r]);
    double ends[2];
    for (std::size_t e = 0; e < 2; ++e) {
      ends[e] = Fields::AsNumber(pair[e], Index(at, e));
      // JSON numbers arrive as doubles, so fractions have to be refused by hand: 65.5 differs from
      // its floor, 65. The upper limit is the last code point of Unicode and is itself accepted.
      if (ends[e] != std::floor(ends[e]) || ends[e] < 0 || ends[e] > 0x10FFFF)
        Fail(Index(at, e), "is not a code point");
    }
    // Equal ends are fine: [65, 65] is a range of one character.
    if (ends[0] > ends[1]) Fail(at, "its first code point lies after its last");
    // The checks above make these casts exact.
    ranges.push_back({char32_t(ends[0]), char32_t(ends[1])});
  }
  return ranges;
}

void DocumentReader::ReadMasters(JSONValue value) {
  if (!value.IsArray()) Fail("masters", "is not a list");
  const JSONElements list(value);
  for (std::size_t m = 0; m < list.size(); ++m) {
    const std::string place = Index("masters", m);
    Fields fields(list[m], place);
    const std::string name = fields.Text("name");
    if (masters_.contains(name)) Fail(fields.At("name"), fmt::format("\"{}\" is given twice", name));
    const JSONElements pages = fields.Array("pages");
    if (pages.empty()) Fail(fields.At("pages"), "a master spread has at least one page");
    // The length of "pages" decides how many pages the spread gets, so ReadPages finds one for
    // each entry.
    UID master = MakeMasterSpread(db_, KXString::FromUTF8(name), std::int32_t(pages.size()));
    masters_[name] = master;
    // The false keeps these pages out of pages_ and makes a "master" on them an error.
    ReadPages(master, pages, fields.At("pages"), false);
  }
}

void DocumentReader::ReadSpread(JSONValue value, const std::string& place) {
  Fields fields(value, place);
  const JSONElements pages = fields.Array("pages");
  if (pages.empty()) Fail(fields.At("pages"), "a spread has at least one page");
  UID spread = MakeSpread(db_, std::int32_t(pages.size()));
  // Checked before any item is read, so a spread that is too wide is reported at its own place and
  // not at some item. 101 pages of 1000 points side by side reach 101000, beyond the 100000
  // allowed.
  if (auto outside = CheckSpreadBounds({db_, spread})) Fail(place, *outside);
  ReadPages(spread, pages, fields.At("pages"), true);
}

// Fills pages that already exist: `spread` must have at least as many as the list has entries. It
// serves both masters and ordinary spreads, told apart by mayHaveMaster.
void DocumentReader::ReadPages(UID spread, const JSONElements& pages, const std::string& place,
                               bool mayHaveMaster) {
  auto data = Query<ISpread>(UIDRef{db_, spread});
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::string at = Index(place, p);
    Fields page(pages[p], at);
    UID pageUID = data->GetNthPageUID(std::int32_t(p));
    // Collects the pages of ordinary spreads in reading order, across spreads; master pages do not
    // count.
    if (mayHaveMaster) pages_.push_back(pageUID);
    if (const JSONValue* master = page.Find("master")) {
      if (!mayHaveMaster) Fail(page.At("master"), "a master page has no master");
      const std::string name = Fields::AsText(*master, page.At("master"));
      auto found = masters_.find(name);
      if (found == masters_.end())
        Fail(page.At("master"), fmt::format("no master spread is named \"{}\"", name));
      Query<IPageMaster>(UIDRef{db_, pageUID})->SetMasterSpreadUID(found->second);
    }
    const JSONValue* items = page.Find("items");
    // A page without "items" is complete here, with its master already set.
    if (!items) continue;
    if (!items->IsArray()) Fail(page.At("items"), "is not a list");
    // spread_ and pageOffset_ are shared state describing the current page, so both must be set
    // before its first item is read.
    spread_ = spread;
    // Moves by whole page widths to the right: on pages 600 wide, the third (p = 2) starts at x =
    // 1200.
    pageOffset_ = KXMatrix(1, 0, 0, 1, pageWidth_ * double(p), 0);
    const JSONElements list(*items);
    const std::string itemsAt = page.At("items");
    // Started with Run because this is a plain function; inside a coroutine such as ReadButton,
    // nested reads are awaited instead.
    for (std::size_t i = 0; i < list.size(); ++i) ReadItem(list[i], Index(itemsAt, i), kInvalidUID).Run();
  }
}

}  // namespace host::loader
