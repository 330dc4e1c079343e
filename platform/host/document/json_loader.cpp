#include "document/json_loader.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "document/document_model.h"
#include "document/item_limits.h"
#include "document/shader_filters.h"
#include "tessaryn/colors.h"
#include "tessaryn/font.h"
#include "tessaryn/frame_options.h"
#include "tessaryn/host_database.h"
#include "tessaryn/hyphenation.h"

namespace host {
namespace {

using ojson = nlohmann::ordered_json;

struct LoadError {
  std::string place;
  std::string what;
};

[[noreturn]] void Fail(const std::string& place, const std::string& what) { throw LoadError{place, what}; }

// One JSON object being read: every field it has must be read, or it is unknown.
class Fields {
 public:
  Fields(const ojson& value, std::string place) : value_(value), place_(std::move(place)) {
    if (!value_.is_object()) Fail(place_, "is not an object");
    read_.assign(Members().size(), false);
  }
  // A reader that returns a value checks with Done before it returns: a destructor that throws
  // would lose the value being returned.
  ~Fields() noexcept(false) {
    if (!done_ && !std::uncaught_exceptions()) Done();
  }
  void Done() {
    done_ = true;
    std::size_t i = 0;
    for (const auto& [key, value] : Members())
      if (!read_[i++]) Fail(At(key), "unknown field");
  }
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  std::string At(const std::string& key) const { return place_.empty() ? key : place_ + "." + key; }
  const std::string& Place() const { return place_; }
  const ojson* Find(const std::string& key) {
    std::size_t i = 0;
    for (const auto& [name, value] : Members()) {
      if (name == key) {
        read_[i] = true;
        return &value;
      }
      ++i;
    }
    return nullptr;
  }
  bool Has(const std::string& key) const { return value_.contains(key); }
  const ojson& Need(const std::string& key) {
    const ojson* value = Find(key);
    if (!value) Fail(place_, fmt::format("\"{}\" is missing", key));
    return *value;
  }
  double Number(const std::string& key) { return NumberOf(Need(key), key); }
  double Number(const std::string& key, double otherwise) {
    const ojson* value = Find(key);
    return value ? NumberOf(*value, key) : otherwise;
  }
  std::string Text(const std::string& key) { return TextOf(Need(key), key); }
  std::string Text(const std::string& key, const std::string& otherwise) {
    const ojson* value = Find(key);
    return value ? TextOf(*value, key) : otherwise;
  }
  bool Boolean(const std::string& key, bool otherwise) {
    const ojson* value = Find(key);
    if (!value) return otherwise;
    if (!value->is_boolean()) Fail(At(key), "is not true or false");
    return value->get<bool>();
  }
  const ojson& Array(const std::string& key) {
    const ojson& value = Need(key);
    if (!value.is_array()) Fail(At(key), "is not a list");
    return value;
  }

  static double AsNumber(const ojson& value, const std::string& place) {
    if (!value.is_number()) Fail(place, "is not a number");
    const double number = value.get<double>();
    if (!std::isfinite(number)) Fail(place, "is not a finite number");
    return number;
  }
  static std::string AsText(const ojson& value, const std::string& place) {
    if (!value.is_string()) Fail(place, "is not a string");
    return value.get<std::string>();
  }

 private:
  const ojson::object_t& Members() const { return value_.get_ref<const ojson::object_t&>(); }
  // The place of a field is spelled out only for its error.
  double NumberOf(const ojson& value, const std::string& key) const {
    if (value.is_number())
      if (const double number = value.get<double>(); std::isfinite(number)) return number;
    return AsNumber(value, At(key));
  }
  std::string TextOf(const ojson& value, const std::string& key) const {
    return value.is_string() ? value.get<std::string>() : AsText(value, At(key));
  }

  const ojson& value_;
  std::string place_;
  std::vector<bool> read_;  // for each member, in order
  bool done_ = false;
};

std::string Index(const std::string& place, std::size_t i) { return fmt::format("{}[{}]", place, i); }

RGBColor ParseColor(const ojson& value, const std::string& place) {
  const std::string text = Fields::AsText(value, place);
  auto hex = [&](std::size_t at) -> double {
    int digit = 0;
    for (std::size_t i = at; i < at + 2; ++i) {
      const char c = text[i];
      int v = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : -1;
      if (v < 0) Fail(place, fmt::format("\"{}\" is not a colour \"#rrggbb\"", text));
      digit = digit * 16 + v;
    }
    return digit / 255.0;
  };
  if (text.size() != 7 || text[0] != '#')
    Fail(place, fmt::format("\"{}\" is not a colour \"#rrggbb\"", text));
  return {hex(1), hex(3), hex(5)};
}

// "#rrggbb", or the name of an interface colour ("light-blue", "red", ...).
RGBColor ParseNamedColor(const ojson& value, const std::string& place) {
  const std::string text = Fields::AsText(value, place);
  if (text.starts_with('#')) return ParseColor(value, place);
  for (const InterfaceColor& c : kInterfaceColors)
    if (c.name == text) return {c.red / 255.0, c.green / 255.0, c.blue / 255.0};
  Fail(place,
       fmt::format("\"{}\" is neither a colour \"#rrggbb\" nor an interface colour such as \"light-blue\"",
                   text));
}

// Absolute M, L, C and Z as in SVG.
std::vector<PathData> ParsePathText(const std::string& d, const std::string& place) {
  std::vector<PathData> paths;
  std::size_t at = 0;
  auto skip = [&] {
    while (at < d.size() && (std::isspace(static_cast<unsigned char>(d[at])) || d[at] == ',')) ++at;
  };
  auto number = [&] {
    skip();
    const char* begin = d.c_str() + at;
    const char* end = d.c_str() + d.size();
    double value = 0;
    auto [stop, error] = std::from_chars(begin, end, value);
    // The C reader takes a few forms more: a leading "+", hexadecimal.
    if (error != std::errc() || stop == begin || *begin == '+' || *stop == 'x' || *stop == 'X') {
      char* parsed = nullptr;
      value = std::strtod(begin, &parsed);
      stop = parsed;
    }
    if (stop == begin || !std::isfinite(value)) Fail(place, fmt::format("a number is missing at {}", at));
    at += std::size_t(stop - begin);
    return value;
  };
  auto corner = [](KXPoint p) {
    KXPathPoint point;
    point.anchor = point.left = point.right = p;
    return point;
  };
  char command = 0;
  for (skip(); at < d.size(); skip()) {
    if (std::isalpha(static_cast<unsigned char>(d[at]))) command = d[at++];
    switch (command) {
      case 'M': {
        KXPoint p{number(), 0};
        p.y = number();
        paths.push_back({{corner(p)}, false});
        command = 'L';  // further pairs are lines
        break;
      }
      case 'L': {
        if (paths.empty()) Fail(place, "a path starts with M");
        KXPoint p{number(), 0};
        p.y = number();
        paths.back().points.push_back(corner(p));
        break;
      }
      case 'C': {
        if (paths.empty()) Fail(place, "a path starts with M");
        KXPoint c1{number(), 0};
        c1.y = number();
        KXPoint c2{number(), 0};
        c2.y = number();
        KXPoint p{number(), 0};
        p.y = number();
        paths.back().points.back().right = c1;
        KXPathPoint end = corner(p);
        end.left = c2;
        paths.back().points.push_back(end);
        break;
      }
      case 'Z':
      case 'z': {
        if (paths.empty()) Fail(place, "a path starts with M");
        auto& points = paths.back().points;
        // A closing point on the start is the start itself.
        if (points.size() > 1 && points.back().anchor == points.front().anchor) {
          points.front().left = points.back().left;
          points.pop_back();
        }
        paths.back().closed = true;
        command = 0;
        break;
      }
      default: Fail(place, fmt::format("\"{}\" is not M, L, C or Z", std::string(1, d[at > 0 ? at - 1 : 0])));
    }
  }
  if (paths.empty()) Fail(place, "the path is empty");
  return paths;
}

template <class E, std::size_t N>
E Choose(const std::string& text, const std::pair<const char*, E> (&choices)[N], const std::string& place) {
  for (const auto& [name, value] : choices)
    if (text == name) return value;
  std::string names;
  for (const auto& [name, value] : choices) names += fmt::format("{}\"{}\"", names.empty() ? "" : ", ", name);
  Fail(place, fmt::format("\"{}\" is none of {}", text, names));
}

// A text's `rotation`: the degrees its characters are turned against a vertical line.
double ReadRotation(Fields& fields) {
  const double rotation = fields.Number("rotation", 0);
  if (rotation != 0 && rotation != -270) Fail(fields.At("rotation"), "is 0 or -270 (upright)");
  return rotation;
}

constexpr std::pair<const char*, BlendMode> kBlendModes[] = {
    {"normal", BlendMode::kNormal},        {"multiply", BlendMode::kMultiply},
    {"screen", BlendMode::kScreen},        {"difference", BlendMode::kDifference},
    {"darken", BlendMode::kDarken},        {"lighten", BlendMode::kLighten},
    {"hard-light", BlendMode::kHardLight}, {"overlay", BlendMode::kOverlay},
};
constexpr std::pair<const char*, BehaviorEventID> kEvents[] = {
    {"press", behavior_events::kPress},       {"release", behavior_events::kRelease},
    {"rollover", behavior_events::kRollover}, {"rolloff", behavior_events::kRolloff},
    {"focus", behavior_events::kFocus},       {"blur", behavior_events::kBlur},
};
constexpr std::pair<const char*, BehaviorTypeID> kActions[] = {
    {"first-page", behavior_types::kFirstPage},
    {"last-page", behavior_types::kLastPage},
    {"next-page", behavior_types::kNextPage},
    {"previous-page", behavior_types::kPreviousPage},
    {"url", behavior_types::kGoToURL},
    {"page", behavior_types::kGoToPage},
    {"video", behavior_types::kVideo},
    {"swf", behavior_types::kVideo},
    {"sound", behavior_types::kSound},
    {"motion", behavior_types::kMotion},
    {"show-hide", behavior_types::kShowHideFields},
    {"go-to-state", behavior_types::kGoToState},
    {"next-state", behavior_types::kGoToNextState},
    {"previous-state", behavior_types::kGoToPreviousState},
};
constexpr std::pair<const char*, BehaviorOperation> kOperations[] = {
    {"play", BehaviorOperation::kPlay},
    {"stop", BehaviorOperation::kStop},
    {"pause", BehaviorOperation::kPause},
    {"resume", BehaviorOperation::kResume},
    {"play-from-point", BehaviorOperation::kPlayFromPoint},
    {"stop-all", BehaviorOperation::kStopAll},
    {"reverse", BehaviorOperation::kPlayFromPoint},
};

class Loader {
 public:
  Loader(IDataBase* database, std::filesystem::path folder) : db_(database), folder_(std::move(folder)) {}

  ojson Load(ojson& root) {
    Fields top(root, "");
    ReadPage(top.Need("page"));
    if (const ojson* paper = top.Find("paper"))
      if (auto workspace = Query<IPaperColor>(GetWorkspace(db_))) {
        RGBColor c = ParseColor(*paper, "paper");
        workspace->SetPaperColor({c.red, c.green, c.blue});
      }
    if (const ojson* space = top.Find("blendSpace"))
      if (auto workspace = Query<ITransparencyBlendSpace>(GetWorkspace(db_))) {
        static constexpr std::pair<const char*, std::int32_t> kBlendSpaces[] = {
            {"rgb", ITransparencyBlendSpace::kRGB}, {"cmyk", ITransparencyBlendSpace::kCMYK}};
        workspace->SetBlendSpace(Choose(Fields::AsText(*space, "blendSpace"), kBlendSpaces, "blendSpace"));
      }
    ReadLayers(top.Find("layers"));
    if (const ojson* fonts = top.Find("compositeFonts")) ReadCompositeFonts(*fonts);
    static constexpr std::pair<const char*, bool> kHyphenationServices[] = {{"document", true},
                                                                            {"application", false}};
    if (auto prefs = Query<IHyphenationPrefs>(GetWorkspace(db_)))
      prefs->SetUsesDocumentService(
          Choose(top.Text("hyphenation", "document"), kHyphenationServices, "hyphenation"));
    if (const ojson* masters = top.Find("masters")) ReadMasters(*masters);
    if (top.Array("spreads").empty()) Fail("spreads", "a document has at least one spread");
    // Each spread's values are released once its items are made: the whole description and the
    // whole document are never held at once.
    ojson& spreads = root["spreads"];
    for (std::size_t s = 0; s < spreads.size(); ++s) {
      ReadSpread(spreads[s], Index("spreads", s));
      spreads[s] = nullptr;
    }
    ResolveLater();
    ojson script = ojson::array();
    if (const ojson* requests = top.Find("script")) {
      if (!requests->is_array()) Fail("script", "is not a list of requests");
      script = std::move(root["script"]);
    }
    top.Done();
    return script;
  }

  // The plug-in's commands give the items their shader filters once the document is built.
  void ApplyShaderFilters() {
    for (const auto& [item, filter, place] : shaderFilters_)
      if (ApplyShaderFilter({db_, item}, filter) != kSuccess)
        Fail(place, "cannot be applied: no plug-in takes shader filters");
  }

 private:
  // The link of the run read last, as written, and its source.
  struct TextLink {
    std::string written;
    UID source;
  };
  struct Frame {
    UID uid;
    std::string next;
    std::string place;
    std::vector<Paragraph> paragraphs;
    bool hasText = false;
  };

  void ReadPage(const ojson& value) {
    Fields page(value, "page");
    pageWidth_ = page.Number("width");
    pageHeight_ = page.Number("height");
    if (pageWidth_ <= 0 || pageHeight_ <= 0) Fail("page", "the width and height are above 0");
    Query<IDocument>(UIDRef{db_, db_->GetRootUID()})->SetPageSize({0, 0, pageWidth_, pageHeight_});
  }

  void ReadLayers(const ojson* value) {
    if (!value) {
      layers_["Layer 1"] = MakeDocumentLayer(db_, "Layer 1");
      firstLayer_ = layers_["Layer 1"];
      return;
    }
    if (!value->is_array() || value->empty()) Fail("layers", "is a list of at least one name");
    for (std::size_t i = 0; i < value->size(); ++i) {
      // A name, or {"name", "color"}.
      const ojson& entry = (*value)[i];
      std::string name;
      std::optional<RGBColor> color;
      if (entry.is_object()) {
        Fields layer(entry, Index("layers", i));
        name = layer.Text("name");
        if (const ojson* c = layer.Find("color")) color = ParseNamedColor(*c, layer.At("color"));
        layer.Done();
      } else {
        name = Fields::AsText(entry, Index("layers", i));
      }
      if (layers_.contains(name)) Fail(Index("layers", i), fmt::format("\"{}\" is given twice", name));
      layers_[name] = MakeDocumentLayer(db_, KXString::FromUTF8(name), color ? &*color : nullptr);
      if (!firstLayer_.IsValid()) firstLayer_ = layers_[name];
    }
  }

  // Composite fonts: the first component draws what no later one's ranges hold.
  void ReadCompositeFonts(const ojson& value) {
    if (!value.is_array()) Fail("compositeFonts", "is not a list");
    std::vector<CompositeFontDefinition> fonts;
    for (std::size_t f = 0; f < value.size(); ++f) {
      const std::string place = Index("compositeFonts", f);
      Fields fields(value[f], place);
      CompositeFontDefinition font;
      const std::string name = fields.Text("name");
      if (name.empty()) Fail(fields.At("name"), "is empty");
      font.name = KXString::FromUTF8(name);
      for (const CompositeFontDefinition& other : fonts)
        if (other.name == font.name) Fail(fields.At("name"), fmt::format("\"{}\" is given twice", name));
      const ojson& components = fields.Array("components");
      if (components.empty()) Fail(fields.At("components"), "a composite font has at least one component");
      for (std::size_t c = 0; c < components.size(); ++c) {
        const std::string at = Index(fields.At("components"), c);
        Fields component(components[c], at);
        CompositeFontDefinition::Component made;
        made.family = KXString::FromUTF8(component.Text("font"));
        made.style = KXString::FromUTF8(component.Text("style", "Regular"));
        if (const ojson* ranges = component.Find("ranges")) {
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
    if (auto manager = QueryFontManager(db_)) manager->SetCompositeFonts(std::move(fonts));
  }

  static std::vector<CharacterRange> ReadCharacterRanges(const ojson& value, const std::string& place) {
    if (!value.is_array() || value.empty()) Fail(place, "is a list of at least one [first, last]");
    std::vector<CharacterRange> ranges;
    for (std::size_t r = 0; r < value.size(); ++r) {
      const std::string at = Index(place, r);
      const ojson& pair = value[r];
      if (!pair.is_array() || pair.size() != 2) Fail(at, "is not [first, last]");
      double ends[2];
      for (std::size_t e = 0; e < 2; ++e) {
        ends[e] = Fields::AsNumber(pair[e], Index(at, e));
        if (ends[e] != std::floor(ends[e]) || ends[e] < 0 || ends[e] > 0x10FFFF)
          Fail(Index(at, e), "is not a code point");
      }
      if (ends[0] > ends[1]) Fail(at, "its first code point lies after its last");
      ranges.push_back({char32_t(ends[0]), char32_t(ends[1])});
    }
    return ranges;
  }

  void ReadMasters(const ojson& value) {
    if (!value.is_array()) Fail("masters", "is not a list");
    for (std::size_t m = 0; m < value.size(); ++m) {
      const std::string place = Index("masters", m);
      Fields fields(value[m], place);
      const std::string name = fields.Text("name");
      if (masters_.contains(name)) Fail(fields.At("name"), fmt::format("\"{}\" is given twice", name));
      const ojson& pages = fields.Array("pages");
      if (pages.empty()) Fail(fields.At("pages"), "a master spread has at least one page");
      UID master = MakeMasterSpread(db_, KXString::FromUTF8(name), std::int32_t(pages.size()));
      masters_[name] = master;
      ReadPages(master, pages, fields.At("pages"), false);
    }
  }

  void ReadSpread(const ojson& value, const std::string& place) {
    Fields fields(value, place);
    const ojson& pages = fields.Array("pages");
    if (pages.empty()) Fail(fields.At("pages"), "a spread has at least one page");
    UID spread = MakeSpread(db_, std::int32_t(pages.size()));
    if (auto outside = CheckSpreadBounds({db_, spread})) Fail(place, *outside);
    ReadPages(spread, pages, fields.At("pages"), true);
  }

  void ReadPages(UID spread, const ojson& pages, const std::string& place, bool mayHaveMaster) {
    auto data = Query<ISpread>(UIDRef{db_, spread});
    for (std::size_t p = 0; p < pages.size(); ++p) {
      const std::string at = Index(place, p);
      Fields page(pages[p], at);
      UID pageUID = data->GetNthPageUID(std::int32_t(p));
      if (mayHaveMaster) pages_.push_back(pageUID);
      if (const ojson* master = page.Find("master")) {
        if (!mayHaveMaster) Fail(page.At("master"), "a master page has no master");
        const std::string name = Fields::AsText(*master, page.At("master"));
        auto found = masters_.find(name);
        if (found == masters_.end())
          Fail(page.At("master"), fmt::format("no master spread is named \"{}\"", name));
        Query<IPageMaster>(UIDRef{db_, pageUID})->SetMasterSpreadUID(found->second);
      }
      const ojson* items = page.Find("items");
      if (!items) continue;
      if (!items->is_array()) Fail(page.At("items"), "is not a list");
      spread_ = spread;
      pageOffset_ = KXMatrix(1, 0, 0, 1, pageWidth_ * double(p), 0);
      for (std::size_t i = 0; i < items->size(); ++i)
        ReadItem((*items)[i], Index(page.At("items"), i), kInvalidUID);
    }
  }

  // An item under `parent`, or on its layer of the current spread when `parent` is invalid.
  UID ReadItem(const ojson& value, const std::string& place, UID parent) {
    // Drawing and writing walk items by recursion: the nesting stops here, where it has a place.
    if (nesting_ == kMaxItemNesting) Fail(place, fmt::format("nested deeper than {}", kMaxItemNesting));
    const Nesting nested(nesting_);
    Fields fields(value, place);
    const std::string type = fields.Text("type");
    const bool topLevel = !parent.IsValid();
    if (topLevel) {
      UID layer = firstLayer_;
      if (const ojson* name = fields.Find("layer")) {
        const std::string text = Fields::AsText(*name, fields.At("layer"));
        auto found = layers_.find(text);
        if (found == layers_.end()) Fail(fields.At("layer"), fmt::format("no layer is named \"{}\"", text));
        layer = found->second;
      }
      parent = SpreadLayerFor(db_, spread_, layer);
    } else if (fields.Find("layer")) {
      Fail(fields.At("layer"), "only a top-level item has a layer");
    }

    static constexpr std::pair<const char*, int> kTypes[] = {
        {"rect", 0},  {"path", 1}, {"text", 2},  {"image", 3},  {"video", 4},
        {"sound", 5}, {"swf", 6},  {"group", 7}, {"button", 8}, {"states", 9},
    };
    const int kind = Choose(type, kTypes, fields.At("type"));
    static constexpr ClassID kClasses[] = {
        kPathItemClass,     kPathItemClass,     kTextFrameClass, kGraphicFrameClass, kGraphicFrameClass,
        kGraphicFrameClass, kGraphicFrameClass, kGroupClass,     kButtonClass,       kMultiStateObjectClass};
    UID item = MakeItem(db_, kClasses[kind], parent);
    const UIDRef ref{db_, item};
    ReadCommon(fields, ref, topLevel);
    switch (kind) {
      case 0:
      case 1: ReadShape(fields, ref); break;
      case 2: ReadText(fields, ref); break;
      case 3:
      case 4:
      case 5:
      case 6: ReadPlaced(fields, ref, kind); break;
      case 7: ReadGroup(fields, ref); break;
      case 8: ReadButton(fields, ref); break;
      case 9: ReadStates(fields, ref); break;
    }
    if (auto outside = CheckItemBounds(ref)) Fail(place, *outside);
    return item;
  }

  void ReadCommon(Fields& fields, const UIDRef& item, bool topLevel) {
    auto names = Query<IItemName>(item);
    if (const ojson* id = fields.Find("id")) {
      const std::string label = Fields::AsText(*id, fields.At("id"));
      if (label.empty() || label.find('/') != std::string::npos || label.find(':') != std::string::npos)
        Fail(fields.At("id"), "an id is not empty and holds no \"/\" or \":\"");
      if (label == "app" || label == "document")
        Fail(fields.At("id"), fmt::format("\"{}\" names a script root", label));
      if (!labels_.emplace(label, item.uid).second)
        Fail(fields.At("id"), fmt::format("duplicate id \"{}\"", label));
      names->SetLabel(KXString::FromUTF8(label));
    }
    if (const ojson* name = fields.Find("name"))
      names->SetName(KXString::FromUTF8(Fields::AsText(*name, fields.At("name"))));
    KXMatrix matrix;
    if (const ojson* transform = fields.Find("transform")) {
      if (!transform->is_array() || transform->size() != 6)
        Fail(fields.At("transform"), "is six numbers [a, b, c, d, tx, ty]");
      double m[6];
      for (std::size_t i = 0; i < 6; ++i)
        m[i] = Fields::AsNumber((*transform)[i], Index(fields.At("transform"), i));
      matrix = KXMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
      if (!matrix.IsInvertible()) Fail(fields.At("transform"), "cannot be inverted");
    }
    // Items lie in their page's coordinates; a top-level item's parent is the spread's layer.
    Query<ITransform>(item)->SetInnerToParentMatrix(topLevel ? matrix * pageOffset_ : matrix);
    auto style = Query<IGraphicStyle>(item);
    const double opacity = fields.Number("opacity", 1);
    if (opacity < 0 || opacity > 1) Fail(fields.At("opacity"), "lies from 0 to 1");
    style->SetOpacity(opacity);
    if (const ojson* blend = fields.Find("blend"))
      style->SetBlendMode(
          Choose(Fields::AsText(*blend, fields.At("blend")), kBlendModes, fields.At("blend")));
    if (const ojson* shader = fields.Find("shaderFilter"))
      shaderFilters_.push_back(
          {item.uid, ReadShaderFilter(*shader, fields.At("shaderFilter")), fields.At("shaderFilter")});
    if (const ojson* link = fields.Find("link")) {
      Fields target(*link, fields.At("link"));
      if (target.Has("url") + target.Has("page") + target.Has("anchor") != 1)
        Fail(fields.At("link"), "has one of \"url\", \"page\" or \"anchor\"");
      const LinkLook look = ReadLinkLook(target);
      if (target.Has("url")) {
        SetLinkLook(MakeHyperlink(db_, item.uid, KXString::FromUTF8(target.Text("url")), kInvalidUID), look);
      } else if (target.Has("anchor")) {
        const UID hyperlink = MakeItemHyperlink(db_, item.uid, kInvalidUID);
        SetLinkLook(hyperlink, look);
        anchorLinks_.push_back({hyperlink, target.Text("anchor"), target.At("anchor")});
      } else {
        const double page = target.Number("page");
        pageLinks_.push_back({item.uid, page, target.At("page"), look});
      }
    }
  }

  void ReadBox(Fields& fields, const UIDRef& item) {
    const double x = fields.Number("x");
    const double y = fields.Number("y");
    const double width = fields.Number("width");
    const double height = fields.Number("height");
    if (width < 0 || height < 0) Fail(fields.Place(), "the width and height are not negative");
    Query<IPathGeometry>(item)->SetPaths({RectanglePath({x, y, x + width, y + height})}, FillRule::kNonZero);
  }

  void ReadShape(Fields& fields, const UIDRef& item) {
    if (fields.Has("d")) {
      if (fields.Has("x") || fields.Has("width")) Fail(fields.Place(), "has either a box or \"d\"");
      std::vector<PathData> paths = ParsePathText(fields.Text("d"), fields.At("d"));
      static constexpr std::pair<const char*, FillRule> kRules[] = {{"nonzero", FillRule::kNonZero},
                                                                    {"evenodd", FillRule::kEvenOdd}};
      FillRule rule = Choose(fields.Text("rule", "nonzero"), kRules, fields.At("rule"));
      Query<IPathGeometry>(item)->SetPaths(std::move(paths), rule);
    } else {
      ReadBox(fields, item);
    }
    auto style = Query<IGraphicStyle>(item);
    if (const ojson* fill = fields.Find("fill")) style->SetFill(ReadPaint(*fill, fields.At("fill")));
    if (const ojson* stroke = fields.Find("stroke"))
      style->SetStroke(ReadStroke(*stroke, fields.At("stroke")));
  }

  Paint ReadPaint(const ojson& value, const std::string& place) {
    Paint paint;
    if (value.is_string()) {
      paint.kind = Paint::Kind::kSolid;
      paint.color = ParseColor(value, place);
      return paint;
    }
    Fields fields(value, place);
    const bool linear = fields.Has("linear");
    if (linear == fields.Has("radial")) Fail(place, "is \"#rrggbb\", or has \"linear\" or \"radial\"");
    const char* key = linear ? "linear" : "radial";
    const ojson& geometry = fields.Array(key);
    if (geometry.size() != (linear ? 4u : 3u))
      Fail(fields.At(key), linear ? "is [x1, y1, x2, y2]" : "is [cx, cy, r]");
    paint.kind = linear ? Paint::Kind::kLinear : Paint::Kind::kRadial;
    for (std::size_t i = 0; i < geometry.size(); ++i)
      paint.geometry[i] = Fields::AsNumber(geometry[i], Index(fields.At(key), i));
    const ojson& stops = fields.Array("stops");
    if (stops.size() < 2) Fail(fields.At("stops"), "a gradient has at least two stops");
    for (std::size_t i = 0; i < stops.size(); ++i) {
      const std::string at = Index(fields.At("stops"), i);
      if (!stops[i].is_array() || stops[i].size() != 2) Fail(at, "is [offset, \"#rrggbb\"]");
      const double offset = Fields::AsNumber(stops[i][0], at);
      if (offset < 0 || offset > 1) Fail(at, "the offset lies from 0 to 1");
      paint.stops.push_back({offset, ParseColor(stops[i][1], at)});
    }
    fields.Done();
    return paint;
  }

  Stroke ReadStroke(const ojson& value, const std::string& place) {
    Fields fields(value, place);
    Stroke stroke;
    stroke.paint.kind = Paint::Kind::kSolid;
    stroke.paint.color = ParseColor(fields.Need("color"), fields.At("color"));
    stroke.width = fields.Number("width", 1);
    if (stroke.width < 0) Fail(fields.At("width"), "is not negative");
    static constexpr std::pair<const char*, Stroke::Cap> kCaps[] = {
        {"butt", Stroke::Cap::kButt}, {"round", Stroke::Cap::kRound}, {"square", Stroke::Cap::kSquare}};
    static constexpr std::pair<const char*, Stroke::Join> kJoins[] = {
        {"miter", Stroke::Join::kMiter}, {"round", Stroke::Join::kRound}, {"bevel", Stroke::Join::kBevel}};
    stroke.cap = Choose(fields.Text("cap", "butt"), kCaps, fields.At("cap"));
    stroke.join = Choose(fields.Text("join", "miter"), kJoins, fields.At("join"));
    static constexpr std::pair<const char*, Stroke::LineEnd> kEnds[] = {{"none", Stroke::LineEnd::kNone},
                                                                        {"arrow", Stroke::LineEnd::kArrow},
                                                                        {"square", Stroke::LineEnd::kSquare}};
    stroke.start = Choose(fields.Text("start", "none"), kEnds, fields.At("start"));
    stroke.end = Choose(fields.Text("end", "none"), kEnds, fields.At("end"));
    if (const ojson* dash = fields.Find("dash")) {
      if (!dash->is_array()) Fail(fields.At("dash"), "is a list of lengths");
      for (std::size_t i = 0; i < dash->size(); ++i) {
        const double length = Fields::AsNumber((*dash)[i], Index(fields.At("dash"), i));
        if (length < 0) Fail(Index(fields.At("dash"), i), "is not negative");
        stroke.dash.push_back(length);
      }
    }
    fields.Done();
    return stroke;
  }

  void ReadText(Fields& fields, const UIDRef& item) {
    ReadBox(fields, item);
    ReadFrameLayout(fields, item);
    textFrame_ = item.uid;
    // The frame's paragraphs take its direction unless they say otherwise.
    const bool outerRightToLeft = std::exchange(frameRightToLeft_, fields.Boolean("rightToLeft", false));
    if (auto options = Query<ITextFrameOptions>(item)) {
      options->SetVertical(fields.Boolean("vertical", false));
      options->SetRightToLeft(frameRightToLeft_);
    }
    static constexpr std::pair<const char*, ITextFrame::VerticalJustification> kVerticalAligns[] = {
        {"top", ITextFrame::VerticalJustification::kTop},
        {"center", ITextFrame::VerticalJustification::kCenter},
        {"bottom", ITextFrame::VerticalJustification::kBottom},
        {"justify", ITextFrame::VerticalJustification::kJustify}};
    if (auto textFrame = Query<ITextFrame>(item))
      textFrame->SetVerticalJustification(
          Choose(fields.Text("verticalAlign", "top"), kVerticalAligns, fields.At("verticalAlign")));
    if (const ojson* firstBaseline = fields.Find("firstBaseline"))
      Query<ITextFrame>(item)->SetFirstBaseline(
          ReadFirstBaseline(*firstBaseline, fields.At("firstBaseline")));
    if (const ojson* stroke = fields.Find("stroke"))
      Query<IGraphicStyle>(item)->SetStroke(ReadStroke(*stroke, fields.At("stroke")));
    Frame frame{item.uid, fields.Text("next", ""), fields.At("next"), {}, fields.Has("paragraphs")};
    if (const ojson* paragraphs = fields.Find("paragraphs")) {
      if (!paragraphs->is_array()) Fail(fields.At("paragraphs"), "is not a list");
      for (std::size_t p = 0; p < paragraphs->size(); ++p)
        frame.paragraphs.push_back(ReadParagraph((*paragraphs)[p], Index(fields.At("paragraphs"), p)));
    }
    frameRightToLeft_ = outerRightToLeft;
    frames_.push_back(std::move(frame));
  }

  ITextFrame::FirstBaseline ReadFirstBaseline(const ojson& value, const std::string& place) {
    using Offset = ITextFrame::FirstBaseline::Offset;
    static constexpr std::pair<const char*, Offset> kOffsets[] = {
        {"ascent", Offset::kAscent},    {"cap-height", Offset::kCapHeight}, {"leading", Offset::kLeading},
        {"x-height", Offset::kXHeight}, {"em-box", Offset::kEmBoxHeight},   {"fixed", Offset::kFixed}};
    Fields fields(value, place);
    ITextFrame::FirstBaseline firstBaseline;
    firstBaseline.offset = Choose(fields.Text("offset", "ascent"), kOffsets, fields.At("offset"));
    firstBaseline.minimum = fields.Number("minimum", 0);
    if (firstBaseline.minimum < 0 || firstBaseline.minimum > kPasteboardExtent)
      Fail(fields.At("minimum"), fmt::format("lies from 0 to {}", kPasteboardExtent));
    fields.Done();
    return firstBaseline;
  }

  // The frame's inset, one number for every side or [left, top, right, bottom], and its columns.
  void ReadFrameLayout(Fields& fields, const UIDRef& item) {
    const double width = Query<IPathGeometry>(item)->GetPathBounds().Width();
    if (const ojson* inset = fields.Find("inset")) {
      KXRect sides;
      if (inset->is_array()) {
        if (inset->size() != 4) Fail(fields.At("inset"), "is one number or [left, top, right, bottom]");
        double* out[] = {&sides.left, &sides.top, &sides.right, &sides.bottom};
        for (std::size_t i = 0; i < 4; ++i)
          *out[i] = Fields::AsNumber((*inset)[i], Index(fields.At("inset"), i));
      } else {
        const double all = Fields::AsNumber(*inset, fields.At("inset"));
        sides = {all, all, all, all};
      }
      if (sides.left < 0 || sides.top < 0 || sides.right < 0 || sides.bottom < 0)
        Fail(fields.At("inset"), "is not negative");
      Query<ITextInset>(item)->SetInset(sides);
    }
    if (const ojson* columns = fields.Find("columns")) {
      Fields c(*columns, fields.At("columns"));
      const double count = c.Number("count", 1);
      const double gutter = c.Number("gutter", 12);
      const double fixed = c.Number("width", 0);
      if (count < 1 || count > 40 || count != std::floor(count))
        Fail(c.At("count"), "is a whole number 1 to 40");
      if (gutter < 0) Fail(c.At("gutter"), "is not negative");
      if (fixed < 0) Fail(c.At("width"), "is not negative");
      if (fixed == 0 && gutter * (count - 1) >= width) Fail(c.At("gutter"), "leaves the columns no room");
      c.Done();
      Query<ITextColumns>(item)->SetColumns(std::int32_t(count), gutter, fixed);
    }
  }

  // Stops in order of position; a decimal stop aligns on `on`, one character.
  TabStopTable ReadTabStops(const ojson& value, const std::string& place) {
    if (!value.is_array()) Fail(place, "is a list of tab stops");
    static constexpr std::pair<const char*, TabStop::Alignment> kAlignments[] = {
        {"left", TabStop::Alignment::kStart},
        {"center", TabStop::Alignment::kCenter},
        {"right", TabStop::Alignment::kEnd},
        {"decimal", TabStop::Alignment::kDecimal}};
    TabStopTable table;
    for (std::size_t i = 0; i < value.size(); ++i) {
      Fields fields(value[i], Index(place, i));
      TabStop stop;
      stop.position = fields.Number("position");
      if (stop.position < 0) Fail(fields.At("position"), "is not negative");
      if (!table.stops.empty() && stop.position <= table.stops.back().position)
        Fail(fields.At("position"), "lies after the stop before it");
      stop.alignment = Choose(fields.Text("align", "left"), kAlignments, fields.At("align"));
      const WideString on = WideString::FromUTF8(fields.Text("on", "."));
      if (on.Length() != 1) Fail(fields.At("on"), "is one character");
      stop.alignOn = on[0];
      fields.Done();
      table.stops.push_back(stop);
    }
    return table;
  }

  ListAttributes ReadList(const ojson& value, const std::string& place) {
    Fields fields(value, place);
    static constexpr std::pair<const char*, ListAttributes::Type> kTypes[] = {
        {"bullet", ListAttributes::Type::kBullet}, {"number", ListAttributes::Type::kNumbered}};
    static constexpr std::pair<const char*, ListAttributes::NumberStyle> kStyles[] = {
        {"decimal", ListAttributes::NumberStyle::kDecimal},
        {"lower-alpha", ListAttributes::NumberStyle::kLowerAlpha},
        {"upper-alpha", ListAttributes::NumberStyle::kUpperAlpha},
        {"lower-roman", ListAttributes::NumberStyle::kLowerRoman},
        {"upper-roman", ListAttributes::NumberStyle::kUpperRoman}};
    ListAttributes list;
    list.type = Choose(fields.Text("type"), kTypes, fields.At("type"));
    const double level = fields.Number("level", 1);
    if (level < 1 || level > 9 || level != std::floor(level))
      Fail(fields.At("level"), "is a whole number 1 to 9");
    list.level = std::int32_t(level);
    if (const ojson* bullet = fields.Find("bullet")) {
      const WideString text = WideString::FromUTF8(Fields::AsText(*bullet, fields.At("bullet")));
      const auto units = text.View();
      const bool pair = units.size() == 2 && units[0] >= 0xD800 && units[0] <= 0xDBFF;
      if (units.size() != 1 && !pair) Fail(fields.At("bullet"), "is one character");
      list.bullet = pair ? 0x10000 + ((char32_t(units[0]) - 0xD800) << 10) + (char32_t(units[1]) - 0xDC00)
                         : char32_t(units[0]);
    }
    list.numberStyle = Choose(fields.Text("numbers", "decimal"), kStyles, fields.At("numbers"));
    list.numberFormat = WideString::FromUTF8(fields.Text("format", "#."));
    const double start = fields.Number("start", 0);
    if (start < 0 || start != std::floor(start) || start > 1e6)
      Fail(fields.At("start"), "is a whole number from 1");
    list.startAt = std::int32_t(start);
    list.font = KXString::FromUTF8(fields.Text("font", ""));
    list.style = KXString::FromUTF8(fields.Text("fontStyle", ""));
    if (const ojson* color = fields.Find("color")) list.color = ParseColor(*color, fields.At("color"));
    list.baselineShift = fields.Number("baselineShift", 0);
    list.language = KXString::FromUTF8(fields.Text("language", ""));
    fields.Done();
    return list;
  }

  // Words may be broken; each length is a whole number of characters, 1 to 100.
  HyphenationSettings ReadHyphenation(const ojson& value, const std::string& place) {
    Fields fields(value, place);
    HyphenationSettings settings;
    settings.enabled = true;
    auto length = [&](const char* name, std::int32_t fallback) {
      const double n = fields.Number(name, fallback);
      if (n < 1 || n > 100 || n != std::floor(n)) Fail(fields.At(name), "is a whole number 1 to 100");
      return std::int32_t(n);
    };
    settings.shortestWord = length("shortestWord", settings.shortestWord);
    settings.shortestBefore = length("before", settings.shortestBefore);
    settings.shortestAfter = length("after", settings.shortestAfter);
    fields.Done();
    return settings;
  }

  Paragraph ReadParagraph(const ojson& value, const std::string& place) {
    Fields fields(value, place);
    Paragraph paragraph;
    const TextLink outer = std::exchange(lastLink_, {});
    static constexpr std::pair<const char*, ParagraphAttributes::Alignment> kAlignments[] = {
        {"left", ParagraphAttributes::Alignment::kLeft},
        {"center", ParagraphAttributes::Alignment::kCenter},
        {"right", ParagraphAttributes::Alignment::kRight},
        {"justify", ParagraphAttributes::Alignment::kJustify}};
    auto& a = paragraph.attributes;
    a.alignment = Choose(fields.Text("align", "left"), kAlignments, fields.At("align"));
    a.leading = fields.Number("leading", 0);
    a.spaceBefore = fields.Number("spaceBefore", 0);
    a.spaceAfter = fields.Number("spaceAfter", 0);
    a.leftIndent = fields.Number("leftIndent", 0);
    a.rightIndent = fields.Number("rightIndent", 0);
    a.firstLineIndent = fields.Number("firstLineIndent", 0);
    a.rightToLeft = fields.Boolean("rightToLeft", frameRightToLeft_);
    static constexpr std::pair<const char*, std::int32_t> kDigitStyles[] = {{"font", -1},
                                                                            {"lining-tabular", 0},
                                                                            {"old-style-proportional", 1},
                                                                            {"lining-proportional", 2},
                                                                            {"old-style-tabular", 3},
                                                                            {"default", 4}};
    a.digitStyle = Choose(fields.Text("digitStyle", "font"), kDigitStyles, fields.At("digitStyle"));
    a.digitSet = std::int32_t(fields.Number("digitSet", 0));
    if (a.digitSet != 0 && (a.digitSet < 2 || a.digitSet > 18))
      Fail(fields.At("digitSet"), "is 0 or 2 to 18");
    a.rotated = ReadRotation(fields) != 0;
    if (const ojson* stops = fields.Find("tabStops"))
      a.tabStops = ReadTabStops(*stops, fields.At("tabStops"));
    if (const ojson* list = fields.Find("list")) a.list = ReadList(*list, fields.At("list"));
    if (const ojson* hyphenation = fields.Find("hyphenation"))
      a.hyphenation = ReadHyphenation(*hyphenation, fields.At("hyphenation"));
    if (const ojson* table = fields.Find("table")) {
      if (fields.Has("runs")) Fail(place, "has either \"runs\" or \"table\"");
      if (nested_) Fail(fields.At("table"), "a footnote or a table's cell holds no table");
      paragraph.table.push_back(ReadTable(*table, fields.At("table")));
    } else {
      const ojson& runs = fields.Array("runs");
      for (std::size_t r = 0; r < runs.size(); ++r)
        paragraph.runs.push_back(ReadRun(runs[r], Index(fields.At("runs"), r)));
    }
    fields.Done();
    lastLink_ = outer;
    return paragraph;
  }

  // Rows of cells, each cell a list of paragraphs; every row has as many cells as the first.
  TextTable ReadTable(const ojson& value, const std::string& place) {
    Fields fields(value, place);
    TextTable table;
    const ojson& rows = fields.Array("rows");
    if (rows.empty()) Fail(fields.At("rows"), "a table has at least one row");
    nested_ = true;
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::string at = Index(fields.At("rows"), r);
      if (!rows[r].is_array() || rows[r].empty()) Fail(at, "is a list of at least one cell");
      if (r > 0 && rows[r].size() != rows[0].size()) Fail(at, "has as many cells as the first row");
      std::vector<std::vector<Paragraph>> cells;
      for (std::size_t c = 0; c < rows[r].size(); ++c) {
        const std::string cellAt = Index(at, c);
        const ojson& cell = rows[r][c];
        if (!cell.is_array()) Fail(cellAt, "is a list of paragraphs");
        std::vector<Paragraph> paragraphs;
        for (std::size_t p = 0; p < cell.size(); ++p)
          paragraphs.push_back(ReadParagraph(cell[p], Index(cellAt, p)));
        cells.push_back(std::move(paragraphs));
      }
      table.rows.push_back(std::move(cells));
    }
    nested_ = false;
    if (const ojson* stroke = fields.Find("stroke")) {
      Fields rule(*stroke, fields.At("stroke"));
      table.stroke = ParseColor(rule.Need("color"), rule.At("color"));
      table.strokeWidth = rule.Number("width", 1);
      if (table.strokeWidth < 0) Fail(rule.At("width"), "is not negative");
      rule.Done();
    }
    if (const ojson* fill = fields.Find("fill")) table.fill = ParseColor(*fill, fields.At("fill"));
    table.padding = fields.Number("padding", 3);
    if (table.padding < 0) Fail(fields.At("padding"), "is not negative");
    fields.Done();
    return table;
  }

  TextRun ReadRun(const ojson& value, const std::string& place) {
    Fields fields(value, place);
    TextRun run;
    if (const ojson* item = fields.Find("inline")) {
      // An item of the frame that sits in the line in place of one character.
      if (fields.Has("text")) Fail(place, "has either \"text\" or \"inline\"");
      run.inlineItem = ReadItem(*item, fields.At("inline"), textFrame_);
      run.text = WideString(u"\uFFFC");
    } else {
      run.text = WideString::FromUTF8(fields.Text("text"));
    }
    if (const ojson* note = fields.Find("footnote")) {
      if (nested_) Fail(fields.At("footnote"), "a footnote or a table's cell holds no footnote");
      if (!note->is_array() || note->empty())
        Fail(fields.At("footnote"), "is a list of at least one paragraph");
      nested_ = true;
      for (std::size_t p = 0; p < note->size(); ++p)
        run.footnote.push_back(ReadParagraph((*note)[p], Index(fields.At("footnote"), p)));
      nested_ = false;
    }
    const TextLink before = std::exchange(lastLink_, {});
    if (const ojson* link = fields.Find("link")) ReadTextLink(*link, fields.At("link"), before, run);
    if (const ojson* anchor = fields.Find("anchor")) ReadAnchor(*anchor, fields.At("anchor"), run);
    if (const ojson* linked = fields.Find("linkedItem")) {
      // Named by the item's id, which may come later in the description.
      if (nested_) Fail(fields.At("linkedItem"), "a footnote or a table's cell holds no linked item");
      if (run.text.IsEmpty()) Fail(fields.At("linkedItem"), "needs a character to stand on");
      linkedItems_.push_back({Fields::AsText(*linked, fields.At("linkedItem")), fields.At("linkedItem")});
      run.linkedItem = kLinkPending;
    }
    auto& a = run.attributes;
    a.font = KXString::FromUTF8(fields.Text("font", "Liberation Sans"));
    a.style = KXString::FromUTF8(fields.Text("style", "Regular"));
    a.size = fields.Number("size", 12);
    if (a.size <= 0) Fail(fields.At("size"), "is above 0");
    if (const ojson* color = fields.Find("color")) {
      if (color->is_string())
        a.color = ParseColor(*color, fields.At("color"));
      else
        a.gradient = ReadPaint(*color, fields.At("color"));
    }
    if (const ojson* stroke = fields.Find("stroke")) {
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
        {"all-caps", CharacterAttributes::Capitals::kAllCaps}};
    a.position = Choose(fields.Text("position", "normal"), kPositions, fields.At("position"));
    a.capitals = Choose(fields.Text("capitals", "normal"), kCapitals, fields.At("capitals"));
    a.language = KXString::FromUTF8(fields.Text("language", "en"));
    a.tateChuYoko = fields.Boolean("tateChuYoko", false);
    a.rotation = ReadRotation(fields);
    fields.Done();
    return run;
  }

  // A graphic frame with its content: the image or the media item fills the frame.
  void ReadPlaced(Fields& fields, const UIDRef& frame, int kind) {
    ReadBox(fields, frame);
    const std::string file = fields.Text("file");
    const ClassID cls = kind == 3 ? kImageItemClass : kind == 5 ? kSoundItemClass : kVideoItemClass;
    UID content = MakeItem(db_, cls, frame.uid);
    const UIDRef ref{db_, content};
    Query<IPathGeometry>(ref)->SetPaths({Query<IPathGeometry>(frame)->GetPath(0)}, FillRule::kNonZero);
    // Stored absolute: the description's folder is not the stored document's.
    Query<ILinkedFile>(ref)->SetLinkText(
        KXString::FromUTF8(std::filesystem::absolute(folder_ / file).lexically_normal().string()));
    if (kind == 3) return;
    auto media = Query<IMediaData>(ref);
    media->SetKind(kind == 5 ? MediaKind::kSound : kind == 6 ? MediaKind::kSWF : MediaKind::kVideo);
    if (const ojson* url = fields.Find("url"))
      media->SetURL(KXString::FromUTF8(Fields::AsText(*url, fields.At("url"))));
    auto attributes = Query<IMediaAttributes>(ref);
    attributes->SetFlag(media_keys::kPlayOnPageLoad, fields.Boolean("playOnPageLoad", false));
    attributes->SetFlag(media_keys::kLoop, fields.Boolean("loop", false));
    attributes->SetFlag(media_keys::kPlayOnPageTurn, fields.Boolean("playOnPageTurn", false));
    attributes->SetFlag(media_keys::kControllerOnRollover, fields.Boolean("controllerOnRollover", false));
    if (const ojson* skin = fields.Find("skin"))
      attributes->SetText(media_keys::kSkin, KXString::FromUTF8(Fields::AsText(*skin, fields.At("skin"))));
    const KXRect box = Query<IPathGeometry>(frame)->GetPathBounds();
    Query<IMediaSize>(ref)->SetNaturalRect({0, 0, box.Width(), box.Height()});
    if (const ojson* points = fields.Find("navigationPoints")) {
      if (kind == 5) Fail(fields.At("navigationPoints"), "sound has no navigation points");
      if (!points->is_array()) Fail(fields.At("navigationPoints"), "is not a list");
      std::vector<NavigationPoint> list;
      for (std::size_t i = 0; i < points->size(); ++i) {
        Fields point((*points)[i], Index(fields.At("navigationPoints"), i));
        const double time = point.Number("time");
        if (time < 0 || time > 2e6) Fail(point.At("time"), "lies from 0 to 2000000 seconds");
        list.push_back({std::int32_t(i + 1), KXString::FromUTF8(point.Text("name")),
                        std::int32_t(std::lround(time * 1000))});
      }
      Query<INavigationPoints>(ref)->SetPoints(std::move(list));
    }
  }

  void ReadItems(const ojson& items, const std::string& place, UID parent) {
    if (!items.is_array()) Fail(place, "is not a list");
    for (std::size_t i = 0; i < items.size(); ++i) ReadItem(items[i], Index(place, i), parent);
  }

  void ReadGroup(Fields& fields, const UIDRef& group) {
    ReadItems(fields.Need("items"), fields.At("items"), group.uid);
    auto clip = Query<IClipData>(group);
    if (const ojson* d = fields.Find("clip"))
      clip->SetClip(ParsePathText(Fields::AsText(*d, fields.At("clip")), fields.At("clip")),
                    FillRule::kNonZero);
    if (const ojson* mask = fields.Find("mask")) {
      // The mask is a group that the item owns, outside its children.
      UID maskGroup = db_->NewUID(kGroupClass);
      Query<IHierarchy>(UIDRef{db_, maskGroup})->SetParentUID(group.uid);
      ReadItems(*mask, fields.At("mask"), maskGroup);
      clip->SetMaskUID(maskGroup);
    }
  }

  UID ReadState(const ojson& items, const std::string& place, UID owner, const KXString& name) {
    UID state = MakeItem(db_, kGroupClass, owner);
    Query<IStateName>(UIDRef{db_, state})->SetStateName(name);
    ReadItems(items, place, state);
    return state;
  }

  void ReadButton(Fields& fields, const UIDRef& button) {
    Fields states(fields.Need("states"), fields.At("states"));
    static constexpr std::pair<const char*, const char*> kStates[] = {
        {"up", "Normal"}, {"over", "Rollover"}, {"down", "Click"}};
    if (!states.Has("up")) Fail(fields.At("states"), "\"up\" is missing");
    if (fields.Has("d"))
      Query<IPathGeometry>(button)->SetPaths(ParsePathText(fields.Text("d"), fields.At("d")),
                                             FillRule::kNonZero);
    for (auto [key, name] : kStates)
      if (const ojson* items = states.Find(key)) ReadState(*items, states.At(key), button.uid, name);
    Query<IFormFieldState>(button)->SetHidden(fields.Boolean("hidden", false));
    if (const ojson* actions = fields.Find("actions")) {
      if (!actions->is_array()) Fail(fields.At("actions"), "is not a list");
      for (std::size_t i = 0; i < actions->size(); ++i)
        ReadAction((*actions)[i], Index(fields.At("actions"), i), button);
    }
  }

  // The host numbers a sound's "stop all" as a video's "play from a point" and a motion's "reverse";
  // each kind of action takes the names of its own operations only.
  static BehaviorOperation ReadOperation(Fields& fields, BehaviorTypeID type) {
    const std::string name = fields.Text("operation", "play");
    const bool sound = type == behavior_types::kSound;
    if ((name == "reverse" && type != behavior_types::kMotion) || (name == "play-from-point" && sound))
      Fail(fields.At("operation"),
           fmt::format("\"{}\" is no operation of a {} action", name, sound ? "sound" : "video"));
    const BehaviorOperation operation = Choose(name, kOperations, fields.At("operation"));
    return sound && operation == BehaviorOperation::kStopAll ? BehaviorOperation::kPlayFromPoint : operation;
  }

  void ReadAction(const ojson& value, const std::string& place, const UIDRef& button) {
    Fields fields(value, place);
    const BehaviorEventID event = Choose(fields.Text("on"), kEvents, fields.At("on"));
    const std::string action = fields.Text("do");
    const BehaviorTypeID type = Choose(action, kActions, fields.At("do"));
    UID behavior = MakeBehavior(db_, button.uid, event, type);
    auto data = Query<IBehavior>(UIDRef{db_, behavior});
    data->SetEnabled(fields.Boolean("enabled", true));
    if (type == behavior_types::kGoToURL) data->SetURL(KXString::FromUTF8(fields.Text("url")));
    if (type == behavior_types::kGoToPage)
      later_.push_back({behavior, "page", fields.Number("page"), {}, fields.At("page")});
    const bool targeted = type == behavior_types::kVideo || type == behavior_types::kSound ||
                          type == behavior_types::kMotion || type == behavior_types::kGoToState ||
                          type == behavior_types::kGoToNextState ||
                          type == behavior_types::kGoToPreviousState;
    if (targeted) later_.push_back({behavior, "target", 0, fields.Text("target"), fields.At("target")});
    if (type == behavior_types::kVideo || type == behavior_types::kSound || type == behavior_types::kMotion)
      data->SetOperation(ReadOperation(fields, type));
    if (type == behavior_types::kVideo && fields.Has("point"))
      later_.push_back({behavior, "point", 0, fields.Text("point"), fields.At("point")});
    if (type == behavior_types::kMotion) data->SetReverseOnRollOff(fields.Boolean("reverseOnRollOff", false));
    if (type == behavior_types::kGoToState)
      later_.push_back({behavior, "state", 0, fields.Text("state"), fields.At("state")});
    if (type == behavior_types::kGoToNextState || type == behavior_types::kGoToPreviousState) {
      data->SetLoop(fields.Boolean("loop", false));
      data->SetStopAtEnd(fields.Boolean("stopAtEnd", false));
    }
    if (type == behavior_types::kShowHideFields) {
      for (const char* key : {"show", "hide"}) {
        const ojson* ids = fields.Find(key);
        if (!ids) continue;
        if (!ids->is_array()) Fail(fields.At(key), "is a list of ids");
        for (std::size_t i = 0; i < ids->size(); ++i)
          later_.push_back({behavior, key, 0, Fields::AsText((*ids)[i], Index(fields.At(key), i)),
                            Index(fields.At(key), i)});
      }
    }
  }

  void ReadStates(Fields& fields, const UIDRef& object) {
    const ojson& states = fields.Array("states");
    if (states.empty()) Fail(fields.At("states"), "a multi-state object has at least one state");
    std::vector<UID> order;
    std::set<std::string> names;
    for (std::size_t i = 0; i < states.size(); ++i) {
      Fields state(states[i], Index(fields.At("states"), i));
      const std::string name = state.Text("name");
      if (!names.insert(name).second) Fail(state.At("name"), fmt::format("\"{}\" is given twice", name));
      order.push_back(
          ReadState(state.Need("items"), state.At("items"), object.uid, KXString::FromUTF8(name)));
    }
    Query<IMultiStateObject>(object)->SetStateOrder(order);
    if (const ojson* active = fields.Find("active")) {
      const std::string name = Fields::AsText(*active, fields.At("active"));
      if (!names.contains(name)) Fail(fields.At("active"), fmt::format("no state is named \"{}\"", name));
      for (UID state : order)
        if (Query<IStateName>(UIDRef{db_, state})->GetStateName() == KXString::FromUTF8(name))
          Query<IHierarchy>(object)->MoveChild(Query<IHierarchy>(object)->GetChildIndex(state), 0);
    }
  }

  ShaderFilter ReadShaderFilter(const ojson& value, const std::string& place) {
    Fields fields(value, place);
    ShaderFilter filter;
    const std::string file = fields.Text("file");
    std::ifstream in(folder_ / file, std::ios::binary);
    if (!in) Fail(fields.At("file"), fmt::format("\"{}\" cannot be read", file));
    filter.bytecode.assign(std::istreambuf_iterator<char>(in), {});
    if (filter.bytecode.empty()) Fail(fields.At("file"), fmt::format("\"{}\" holds no bytecode", file));
    if (const ojson* parameters = fields.Find("parameters")) {
      const std::string at = fields.At("parameters");
      if (!parameters->is_object()) Fail(at, "is an object of names and values");
      for (const auto& [name, given] : parameters->items()) {
        const std::string where = at + "." + name;
        if (name.empty()) Fail(at, "a parameter's name is not empty");
        std::vector<double>& values = filter.parameters[name];
        if (given.is_array()) {
          if (given.empty() || given.size() > 4) Fail(where, "is a number or a list of one to four numbers");
          for (std::size_t i = 0; i < given.size(); ++i)
            values.push_back(Fields::AsNumber(given[i], Index(where, i)));
        } else {
          values.push_back(Fields::AsNumber(given, where));
        }
      }
    }
    fields.Done();
    return filter;
  }

  // The runs of one link that follow each other are one hyperlink source.
  void ReadTextLink(const ojson& value, const std::string& place, const TextLink& before, TextRun& run) {
    Fields target(value, place);
    if (target.Has("url") == target.Has("anchor")) Fail(place, "has either \"url\" or \"anchor\"");
    const LinkLook look = ReadLinkLook(target);
    if (target.Has("url")) run.link = WideString::FromUTF8(target.Text("url"));
    const std::string anchor = target.Text("anchor", "");
    target.Done();
    const std::string written = value.dump();
    if (before.source.IsValid() && before.written == written) {
      run.linkSource = lastLink_.source = before.source;
      lastLink_.written = written;
      return;
    }
    run.linkSource =
        MakeTextHyperlink(db_, anchor.empty() ? MakeURLDestination(db_, KXString(run.link)) : kInvalidUID);
    const UID hyperlink = Query<IHyperlinkSource>(UIDRef{db_, run.linkSource})->GetHyperlinkUID();
    SetLinkLook(hyperlink, look);
    if (!anchor.empty()) anchorLinks_.push_back({hyperlink, anchor, target.At("anchor")});
    lastLink_ = {written, run.linkSource};
  }

  void ReadAnchor(const ojson& value, const std::string& place, TextRun& run) {
    if (nested_) Fail(place, "a footnote or a table's cell holds no anchor");
    if (run.text.IsEmpty()) Fail(place, "needs a character to stand on");
    const std::string name = Fields::AsText(value, place);
    if (name.empty()) Fail(place, "an anchor's name is not empty");
    const UID destination = MakeTextAnchor(db_, KXString::FromUTF8(name));
    if (!anchors_.emplace(name, destination).second)
      Fail(place, fmt::format("duplicate anchor \"{}\"", name));
    run.anchor = Query<ITextAnchorDestination>(UIDRef{db_, destination})->GetMarkerUID();
  }

  UID Labelled(const std::string& id, const std::string& place) {
    auto found = labels_.find(id);
    if (found == labels_.end()) Fail(place, fmt::format("no item has the id \"{}\"", id));
    return found->second;
  }

  UID PageNumbered(double number, const std::string& place) {
    if (number != std::floor(number) || number < 1 || number > double(pages_.size()))
      Fail(place, fmt::format("there is no page {}", number));
    return pages_[std::size_t(number) - 1];
  }

  // What refers to ids and pages is settled once every item is made.
  void ResolveLater() {
    for (const auto& [hyperlink, name, place] : anchorLinks_) {
      auto anchor = anchors_.find(name);
      if (anchor == anchors_.end()) Fail(place, fmt::format("no anchor is named \"{}\"", name));
      auto link = Query<IHyperlink>(UIDRef{db_, hyperlink});
      link->Set(link->GetSourceUID(), anchor->second);
    }
    for (const auto& [item, page, place, look] : pageLinks_)
      SetLinkLook(MakeHyperlink(db_, item, {}, PageNumbered(page, place)), look);
    for (const Later& entry : later_) {
      auto data = Query<IBehavior>(UIDRef{db_, entry.behavior});
      if (entry.what == "page") {
        data->SetPageIndex(Query<IPageList>(UIDRef{db_, db_->GetRootUID()})
                               ->GetPageIndex(PageNumbered(entry.number, entry.place)));
      } else if (entry.what == "target") {
        UID target = Labelled(entry.text, entry.place);
        if (data->GetType() == behavior_types::kVideo || data->GetType() == behavior_types::kSound)
          target = MediaOf(target, entry.place);
        if ((data->GetType() == behavior_types::kGoToState ||
             data->GetType() == behavior_types::kGoToNextState ||
             data->GetType() == behavior_types::kGoToPreviousState) &&
            !Query<IMultiStateObject>(UIDRef{db_, target}))
          Fail(entry.place, fmt::format("\"{}\" is not a multi-state object", entry.text));
        data->SetState(target, data->GetStateNumber());
      } else if (entry.what == "state") {
        auto object = Query<IMultiStateObject>(UIDRef{db_, data->GetTargetUID()});
        UID state;
        for (UID candidate : object->GetStatesInOrder())
          if (Query<IStateName>(UIDRef{db_, candidate})->GetStateName() == KXString::FromUTF8(entry.text))
            state = candidate;
        if (!state.IsValid()) Fail(entry.place, fmt::format("no state is named \"{}\"", entry.text));
        data->SetState(data->GetTargetUID(), object->GetStateNumberOf(state));
      } else if (entry.what == "point") {
        auto points = Query<INavigationPoints>(UIDRef{db_, data->GetTargetUID()});
        std::int32_t id = -1;
        for (const NavigationPoint& point : points->GetPoints())
          if (point.name == KXString::FromUTF8(entry.text)) id = point.id;
        if (id < 0) Fail(entry.place, fmt::format("no navigation point is named \"{}\"", entry.text));
        data->SetNavigationPointID(id);
      } else {
        auto fields = data->GetFieldVisibility();
        fields.push_back({Labelled(entry.text, entry.place), entry.what == "show" ? 1 : 0});
        data->SetFieldVisibility(fields);
      }
    }
    ResolveThreads();
  }

  UID MediaOf(UID frame, const std::string& place) {
    auto graphic = Query<IGraphicFrame>(UIDRef{db_, frame});
    UID content = graphic ? graphic->GetContentUID() : kInvalidUID;
    if (!Query<IMediaData>(UIDRef{db_, content})) Fail(place, "names no video, sound or swf item");
    return content;
  }

  // Each run's linked item, named by id, in the order the runs were read.
  void ResolveLinkedItems() {
    std::size_t next = 0;
    for (Frame& frame : frames_)
      for (Paragraph& paragraph : frame.paragraphs)
        for (TextRun& run : paragraph.runs)
          if (run.linkedItem == kLinkPending) {
            const auto& [label, place] = linkedItems_.at(next++);
            run.linkedItem = Labelled(label, place);
          }
  }

  void ResolveThreads() {
    ResolveLinkedItems();
    std::map<UID, const Frame*> byUID;
    std::map<UID, UID> previous;
    for (const Frame& frame : frames_) byUID[frame.uid] = &frame;
    for (const Frame& frame : frames_) {
      if (frame.next.empty()) continue;
      UID next = Labelled(frame.next, frame.place);
      auto found = byUID.find(next);
      if (found == byUID.end()) Fail(frame.place, fmt::format("\"{}\" is not a text frame", frame.next));
      if (found->second->hasText)
        Fail(frame.place, fmt::format("\"{}\" goes on a story: it has no paragraphs", frame.next));
      if (!previous.emplace(next, frame.uid).second)
        Fail(frame.place, fmt::format("\"{}\" goes on two stories", frame.next));
    }
    for (const Frame& frame : frames_) {
      if (previous.contains(frame.uid)) continue;
      UIDList thread(db_);
      for (const Frame* at = &frame; at;) {
        if (thread.Contains(at->uid)) Fail(at->place, "the thread goes round in a circle");
        thread.push_back(at->uid);
        at = at->next.empty() ? nullptr : byUID[labels_[at->next]];
      }
      MakeStory(db_, frame.paragraphs, thread);
    }
    for (const auto& [next, before] : previous)
      if (!Query<ITextFrame>(UIDRef{db_, next})->GetStoryUID().IsValid())
        Fail(byUID[before]->place, "the thread goes round in a circle");
  }

  // A hyperlink's border and highlight.
  struct LinkLook {
    bool border = false;
    double width = 1;
    std::int32_t style = IHyperlinkAppearance::kSolidBorder;
    RGBColor color;
    std::int32_t highlight = IHyperlinkAppearance::kNoHighlight;
  };
  static LinkLook ReadLinkLook(Fields& link) {
    static constexpr std::pair<const char*, std::int32_t> kStyles[] = {
        {"solid", IHyperlinkAppearance::kSolidBorder}, {"dashed", IHyperlinkAppearance::kDashedBorder}};
    static constexpr std::pair<const char*, std::int32_t> kHighlights[] = {
        {"none", IHyperlinkAppearance::kNoHighlight},
        {"outline", IHyperlinkAppearance::kOutlineHighlight},
        {"inset", IHyperlinkAppearance::kInsetHighlight},
        {"invert", IHyperlinkAppearance::kInvertHighlight}};
    LinkLook look;
    if (const ojson* value = link.Find("border")) {
      Fields border(*value, link.At("border"));
      look.border = true;
      look.width = border.Number("width", 1);
      if (!(look.width >= 1 && look.width <= 100)) Fail(border.At("width"), "is a width from 1 to 100");
      if (const ojson* c = border.Find("color")) look.color = ParseNamedColor(*c, border.At("color"));
      look.style = Choose(border.Text("style", "solid"), kStyles, border.At("style"));
      border.Done();
    }
    if (const ojson* value = link.Find("highlight"))
      look.highlight =
          Choose(Fields::AsText(*value, link.At("highlight")), kHighlights, link.At("highlight"));
    return look;
  }
  void SetLinkLook(UID hyperlink, const LinkLook& look) {
    Ref<IHyperlinkAppearance> appearance = Query<IHyperlinkAppearance>(UIDRef{db_, hyperlink});
    if (!appearance) return;
    appearance->SetBorder(look.border, look.width, look.style,
                          look.border ? MakeColor(db_, look.color) : kInvalidUID);
    appearance->SetHighlight(look.highlight);
  }
  struct PageLink {
    UID item;
    double page;
    std::string place;
    LinkLook look;
  };
  struct PendingShaderFilter {
    UID item;
    ShaderFilter filter;
    std::string place;
  };
  struct AnchorLink {
    UID hyperlink;
    std::string anchor;
    std::string place;
  };
  struct Later {
    UID behavior;
    std::string what;
    double number = 0;
    std::string text;
    std::string place;
  };

  IDataBase* db_;
  std::filesystem::path folder_;
  double pageWidth_ = 0;
  double pageHeight_ = 0;
  std::map<std::string, UID> layers_;
  UID firstLayer_;
  std::map<std::string, UID> masters_;
  std::map<std::string, UID> labels_;
  std::vector<UID> pages_;
  UID spread_;
  KXMatrix pageOffset_;
  struct Nesting {
    explicit Nesting(int& depth) : depth_(++depth) {}
    ~Nesting() { --depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    int& depth_;
  };
  int nesting_ = 0;  // of the item being read
  std::vector<PageLink> pageLinks_;
  std::vector<Later> later_;
  std::vector<Frame> frames_;
  // A run's linked item until the ids of all items are known.
  static constexpr UID kLinkPending{0xFFFFFFFEu};
  std::vector<std::pair<std::string, std::string>> linkedItems_;
  std::vector<PendingShaderFilter> shaderFilters_;
  std::map<std::string, UID> anchors_;  // by name, their destinations
  std::vector<AnchorLink> anchorLinks_;
  TextLink lastLink_;
  bool frameRightToLeft_ = false;
  UID textFrame_;
  bool nested_ = false;
};

std::string LineAndColumn(std::string_view text, std::size_t byte) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return fmt::format("line {}, column {}", line, column);
}

// A place names the description's own keys, which may hold any character: the message stays one line.
std::string OneLine(std::string message) {
  std::string line;
  for (char c : message) {
    if (c == '\n')
      line += "\\n";
    else if (c == '\r')
      line += "\\r";
    else if (static_cast<unsigned char>(c) < 0x20)
      line += fmt::format("\\x{:02x}", int(static_cast<unsigned char>(c)));
    else
      line += c;
  }
  return line;
}

}  // namespace

namespace {

std::variant<ojson, std::string> ParseDocumentText(std::string_view text, const std::string& name) {
  try {
    return ojson::parse(text.begin(), text.end());
  } catch (const ojson::parse_error& error) {
    std::string what = error.what();
    if (auto colon = what.rfind(": "); colon != std::string::npos) what = what.substr(colon + 2);
    return fmt::format("{}: {}: malformed JSON: {}", name,
                       LineAndColumn(text, error.byte > 0 ? error.byte - 1 : 0), what);
  } catch (const ojson::exception& error) {
    // A number that no double holds, say: the parser tells no place for these.
    std::string what = error.what();
    if (auto bracket = what.find("] "); bracket != std::string::npos) what = what.substr(bracket + 2);
    return fmt::format("{}: malformed JSON: {}", name, what);
  }
}

std::variant<LoadedDocument, std::string> BuildDocument(ojson root, const std::filesystem::path& file) {
  const std::string name = file.string();
  IDataBase* database = NewDocument();
  if (!database) return fmt::format("{}: no document can be made", name);
  LoadedDocument loaded{database};
  // Built as edits are made, so that the listeners give the buttons, media and states their timing.
  std::optional<LoadError> failed;
  Loader loader(database, file.parent_path());
  const ErrorCode built = commands::Build(database, [&] {
    try {
      loaded.script = loader.Load(root);
    } catch (const LoadError& error) {
      failed = error;
      return kFailure;
    }
    return kSuccess;
  });
  if (!failed && built == kSuccess) {
    try {
      loader.ApplyShaderFilters();
    } catch (const LoadError& error) {
      failed = error;
    }
  }
  ErrorUtils::KXSetGlobalErrorCode(kSuccess);
  if (failed || built != kSuccess) {
    CloseDocument(database);
    if (!failed) return fmt::format("{}: the document could not be built", name);
    return OneLine(
        fmt::format("{}: {}: {}", name, failed->place.empty() ? "document" : failed->place, failed->what));
  }
  return loaded;
}

}  // namespace

std::variant<LoadedDocument, std::string> LoadJSONDocumentText(std::string_view text,
                                                               const std::filesystem::path& file) {
  auto parsed = ParseDocumentText(text, file.string());
  if (auto* error = std::get_if<std::string>(&parsed)) return std::move(*error);
  return BuildDocument(std::get<ojson>(std::move(parsed)), file);
}

std::variant<LoadedDocument, std::string> LoadJSONDocument(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return fmt::format("{}: cannot be read", file.string());
  // The text goes as soon as it is parsed: the document is built from the parsed values alone.
  std::variant<ojson, std::string> parsed;
  {
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return fmt::format("{}: cannot be read", file.string());
    parsed = ParseDocumentText(text, file.string());
  }
  if (auto* error = std::get_if<std::string>(&parsed)) return std::move(*error);
  return BuildDocument(std::get<ojson>(std::move(parsed)), file);
}

}  // namespace host
