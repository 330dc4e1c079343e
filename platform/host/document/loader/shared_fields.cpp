/*
 * Reads the fields that items share, from id and transform to blend mode and link, and writes them
 * to the item. What may depend on the rest of the document is queued in members of the reader
 * instead: page links, anchor links and shader filters, each with its place in the description so
 * that a later error can still point there. The paint, stroke, filter and link-look helpers return
 * plain values, and shapes, frames and text runs call several of them too. Checks rely on Fail not
 * returning: the code after one takes the value as valid.
 */
#include <fstream>
#include <iterator>

#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {
namespace {

// Names match exactly, case included; Choose lists them all in its error.
constexpr std::pair<const char*, BlendMode> kBlendModes[] = {
    {"normal", BlendMode::kNormal},        {"multiply", BlendMode::kMultiply},
    {"screen", BlendMode::kScreen},        {"difference", BlendMode::kDifference},
    {"darken", BlendMode::kDarken},        {"lighten", BlendMode::kLighten},
    {"hard-light", BlendMode::kHardLight}, {"overlay", BlendMode::kOverlay},
};

}  // namespace

// The flag topLevel only decides whether the page offset enters the transform; everything else is
// read alike at each depth.
void DocumentReader::ReadCommon(Fields& fields, const UIDRef& item, bool topLevel) {
  // Asked for only when the item has a name: an implementation is made when first asked for.
  Ref<IItemName> names;
  auto named = [&] {
    if (!names) names = Query<IItemName>(item);
    return names.get();
  };
  if (const JSONValue* id = fields.Find("id")) {
    const std::string label = Fields::AsText(*id, fields.At("id"));
    if (label.empty() || label.find('/') != std::string::npos || label.find(':') != std::string::npos)
      Fail(fields.At("id"), "an id is not empty and holds no \"/\" or \":\"");
    if (label == "app" || label == "document")
      Fail(fields.At("id"), fmt::format("\"{}\" names a script root", label));
    // The emplace leaves an existing key alone, so the first item keeps the id and the second one
    // fails. Each id therefore stands for one item.
    if (!labels_.emplace(label, item.uid).second)
      Fail(fields.At("id"), fmt::format("duplicate id \"{}\"", label));
    named()->SetLabel(KXString::FromUTF8(label));
  }
  if (const JSONValue* name = fields.Find("name"))
    named()->SetName(KXString::FromUTF8(Fields::AsText(*name, fields.At("name"))));
  KXMatrix matrix;
  if (const JSONValue* transform = fields.Find("transform")) {
    const std::optional<JSONElements> numbers =
        transform->IsArray() ? std::optional<JSONElements>(*transform) : std::nullopt;
    if (!numbers || numbers->size() != 6) Fail(fields.At("transform"), "is six numbers [a, b, c, d, tx, ty]");
    double m[6];
    for (std::size_t i = 0; i < 6; ++i)
      m[i] = Fields::AsNumber((*numbers)[i], Index(fields.At("transform"), i));
    matrix = KXMatrix(m[0], m[1], m[2], m[3], m[4], m[5]);
    // A matrix that flattens the item is refused: [1, 2, 2, 4, 0, 0] has the determinant 1 * 4 - 2
    // * 2 = 0.
    if (!matrix.IsInvertible()) Fail(fields.At("transform"), "cannot be inverted");
  }
  // Items lie in their page's coordinates; a top-level item's parent is the spread's layer.
  Query<ITransform>(item)->SetInnerToParentMatrix(topLevel ? matrix * pageOffset_ : matrix);
  auto style = Query<IGraphicStyle>(item);
  // A missing opacity counts as 1 and is still written, while a missing blend mode leaves the
  // style's own.
  const double opacity = fields.Number("opacity", 1);
  if (opacity < 0 || opacity > 1) Fail(fields.At("opacity"), "lies from 0 to 1");
  style->SetOpacity(opacity);
  if (const JSONValue* blend = fields.Find("blend"))
    style->SetBlendMode(Choose(Fields::AsText(*blend, fields.At("blend")), kBlendModes, fields.At("blend")));
  // The file is read and checked now, but the filter is only queued here, under the item's UID.
  if (const JSONValue* shader = fields.Find("shaderFilter"))
    shaderFilters_.push_back(
        {item.uid, ReadShaderFilter(*shader, fields.At("shaderFilter")), fields.At("shaderFilter")});
  if (const JSONValue* link = fields.Find("link")) {
    Fields target(*link, fields.At("link"));
    // The three booleans add up as integers, so none gives 0 and two give 2; both fail.
    if (target.Has("url") + target.Has("page") + target.Has("anchor") != 1)
      Fail(fields.At("link"), "has one of \"url\", \"page\" or \"anchor\"");
    const LinkLook look = ReadLinkLook(target);
    if (target.Has("url")) {
      // A URL needs nothing else from the document, so its hyperlink is made and styled at once.
      SetLinkLook(MakeHyperlink(db_, item.uid, KXString::FromUTF8(target.Text("url")), kInvalidUID), look);
    } else if (target.Has("anchor")) {
      // The hyperlink exists from here on, without a destination. The anchor's name is kept beside
      // it in anchorLinks_, as the anchor may not have been read yet.
      const UID hyperlink = MakeItemHyperlink(db_, item.uid, kInvalidUID);
      SetLinkLook(hyperlink, look);
      anchorLinks_.push_back({hyperlink, target.Text("anchor"), target.At("anchor")});
    } else {
      const double page = target.Number("page");
      // No hyperlink is made yet, so the look has to travel with the entry; the other two branches
      // have already applied it.
      pageLinks_.push_back({item.uid, page, target.At("page"), look});
    }
  }
}

// A string is a solid colour and returns early. An object is a gradient, with its geometry under
// the key that names its kind.
Paint DocumentReader::ReadPaint(JSONValue value, const std::string& place) {
  Paint paint;
  if (value.IsString()) {
    paint.kind = Paint::Kind::kSolid;
    paint.color = ParseColor(value, place);
    return paint;
  }
  Fields fields(value, place);
  const bool linear = fields.Has("linear");
  // Equal answers mean that both keys are there or neither is, and both cases fail.
  if (linear == fields.Has("radial")) Fail(place, "is \"#rrggbb\", or has \"linear\" or \"radial\"");
  const char* key = linear ? "linear" : "radial";
  const JSONElements geometry = fields.Array(key);
  // The count is fixed before the loop below writes into paint.geometry: four numbers for a line,
  // three for a circle.
  if (geometry.size() != (linear ? 4u : 3u))
    Fail(fields.At(key), linear ? "is [x1, y1, x2, y2]" : "is [cx, cy, r]");
  paint.kind = linear ? Paint::Kind::kLinear : Paint::Kind::kRadial;
  for (std::size_t i = 0; i < geometry.size(); ++i)
    paint.geometry[i] = Fields::AsNumber(geometry[i], Index(fields.At(key), i));
  const JSONElements stops = fields.Array("stops");
  if (stops.size() < 2) Fail(fields.At("stops"), "a gradient has at least two stops");
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const std::string at = Index(fields.At("stops"), i);
    // The array test comes first, so the size is only taken of a real list. A stop looks like
    // [0.5, "#ff0000"].
    if (!stops[i].IsArray() || JSONElements(stops[i]).size() != 2) Fail(at, "is [offset, \"#rrggbb\"]");
    const JSONElements stop(stops[i]);
    const double offset = Fields::AsNumber(stop[0], at);
    if (offset < 0 || offset > 1) Fail(at, "the offset lies from 0 to 1");
    paint.stops.push_back({offset, ParseColor(stop[1], at)});
  }
  fields.Done();
  return paint;
}

// A stroke is a solid colour only: "color" goes to ParseColor, which refuses a gradient. Cap, join
// and line ends fall back to butt, miter and none.
Stroke DocumentReader::ReadStroke(JSONValue value, const std::string& place) {
  Fields fields(value, place);
  Stroke stroke;
  stroke.paint.kind = Paint::Kind::kSolid;
  stroke.paint.color = ParseColor(fields.Need("color"), fields.At("color"));
  stroke.width = fields.Number("width", 1);
  // Zero is allowed here, whereas the outline of text must have a width above 0.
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
  // An empty list leaves the dash empty, just as a missing field does. Lengths of zero are kept.
  if (const JSONValue* dash = fields.Find("dash")) {
    if (!dash->IsArray()) Fail(fields.At("dash"), "is a list of lengths");
    const JSONElements lengths(*dash);
    for (std::size_t i = 0; i < lengths.size(); ++i) {
      const double length = Fields::AsNumber(lengths[i], Index(fields.At("dash"), i));
      if (length < 0) Fail(Index(fields.At("dash"), i), "is not negative");
      stroke.dash.push_back(length);
    }
  }
  fields.Done();
  return stroke;
}

// Loads the bytecode whole and collects the parameters by name, each as a list of one to four
// numbers.
ShaderFilter DocumentReader::ReadShaderFilter(JSONValue value, const std::string& place) {
  Fields fields(value, place);
  ShaderFilter filter;
  const std::string file = fields.Text("file");
  // The name is resolved against folder_. Binary mode matters on Windows, where text mode would
  // change line-end bytes inside the bytecode.
  std::ifstream in(folder_ / file, std::ios::binary);
  if (!in) Fail(fields.At("file"), fmt::format("\"{}\" cannot be read", file));
  // The empty braces make the end-of-stream iterator, so this reads to the end of the file.
  filter.bytecode.assign(std::istreambuf_iterator<char>(in), {});
  if (filter.bytecode.empty()) Fail(fields.At("file"), fmt::format("\"{}\" holds no bytecode", file));
  if (const JSONValue* parameters = fields.Find("parameters")) {
    const std::string at = fields.At("parameters");
    if (!parameters->IsObject()) Fail(at, "is an object of names and values");
    for (const JSONMember& parameter : JSONMembers(*parameters)) {
      const std::string name(parameter.key);
      const JSONValue given = parameter.value;
      const std::string where = at + "." + name;
      if (name.empty()) Fail(at, "a parameter's name is not empty");
      // A single number is stored as a list of one: 0.5 becomes {0.5}, and [1, 0, 0, 1] becomes
      // four values.
      std::vector<double>& values = filter.parameters[name];
      if (given.IsArray()) {
        const JSONElements list(given);
        if (list.empty() || list.size() > 4) Fail(where, "is a number or a list of one to four numbers");
        for (std::size_t i = 0; i < list.size(); ++i)
          values.push_back(Fields::AsNumber(list[i], Index(where, i)));
      } else {
        values.push_back(Fields::AsNumber(given, where));
      }
    }
  }
  fields.Done();
  return filter;
}

// Border and highlight are independent: a field that is missing leaves the look's initial values.
// Item links and text links both come through here.
DocumentReader::LinkLook DocumentReader::ReadLinkLook(Fields& link) {
  static constexpr std::pair<const char*, std::int32_t> kStyles[] = {
      {"solid", IHyperlinkAppearance::kSolidBorder}, {"dashed", IHyperlinkAppearance::kDashedBorder}};
  static constexpr std::pair<const char*, std::int32_t> kHighlights[] = {
      {"none", IHyperlinkAppearance::kNoHighlight},
      {"outline", IHyperlinkAppearance::kOutlineHighlight},
      {"inset", IHyperlinkAppearance::kInsetHighlight},
      {"invert", IHyperlinkAppearance::kInvertHighlight}};
  LinkLook look;
  if (const JSONValue* value = link.Find("border")) {
    Fields border(*value, link.At("border"));
    look.border = true;
    look.width = border.Number("width", 1);
    // Written as a negated range so that a NaN, for which every comparison is false, fails as
    // well.
    if (!(look.width >= 1 && look.width <= 100)) Fail(border.At("width"), "is a width from 1 to 100");
    if (const JSONValue* c = border.Find("color")) look.color = ParseNamedColor(*c, border.At("color"));
    look.style = Choose(border.Text("style", "solid"), kStyles, border.At("style"));
    border.Done();
  }
  if (const JSONValue* value = link.Find("highlight"))
    look.highlight = Choose(Fields::AsText(*value, link.At("highlight")), kHighlights, link.At("highlight"));
  return look;
}

// Applies a look to a hyperlink that already exists, which is why page links have to keep theirs
// for later.
void DocumentReader::SetLinkLook(UID hyperlink, const LinkLook& look) {
  Ref<IHyperlinkAppearance> appearance = Query<IHyperlinkAppearance>(UIDRef{db_, hyperlink});
  if (!appearance) return;
  // A colour is made in the database only for a visible border; without one the invalid UID is
  // passed.
  appearance->SetBorder(look.border, look.width, look.style,
                        look.border ? MakeColor(db_, look.color) : kInvalidUID);
  appearance->SetHighlight(look.highlight);
}

}  // namespace host::loader
