/*
 * Turns an item's box or path text into geometry and its optional fill and stroke into graphic
 * style, writing both straight to the item through its interfaces.
 */
#include "document/loader/document_reader.h"
#include "document/loader/values.h"
#include "tessaryn/host_database.h"

namespace host::loader {

void DocumentReader::ReadBox(Fields& fields, const UIDRef& item) {
  const double x = fields.Number("x");
  const double y = fields.Number("y");
  const double width = fields.Number("width");
  const double height = fields.Number("height");
  if (width < 0 || height < 0) Fail(fields.Place(), "the width and height are not negative");
  // The sides become corners: x 10, y 20, width 30 and height 40 give the rectangle 10, 20, 40,
  // 60. A width or height of zero passes.
  Query<IPathGeometry>(item)->SetPaths({RectanglePath({x, y, x + width, y + height})}, FillRule::kNonZero);
}

void DocumentReader::ReadShape(Fields& fields, const UIDRef& item) {
  if (fields.Has("d")) {
    if (fields.Has("x") || fields.Has("width")) Fail(fields.Place(), "has either a box or \"d\"");
    // The view may point into this buffer, so it has to outlive the parsing. The paths returned
    // hold plain coordinates and no longer need it.
    std::string decoded;
    std::vector<PathData> paths = ParsePathText(fields.TextView("d", decoded), fields.At("d"));
    static constexpr std::pair<const char*, FillRule> kRules[] = {{"nonzero", FillRule::kNonZero},
                                                                  {"evenodd", FillRule::kEvenOdd}};
    FillRule rule = Choose(fields.Text("rule", "nonzero"), kRules, fields.At("rule"));
    Query<IPathGeometry>(item)->SetPaths(std::move(paths), rule);
  } else {
    ReadBox(fields, item);
  }
  auto style = Query<IGraphicStyle>(item);
  // An item without "fill" or "stroke" keeps the style it already has.
  if (const JSONValue* fill = fields.Find("fill")) style->SetFill(ReadPaint(*fill, fields.At("fill")));
  if (const JSONValue* stroke = fields.Find("stroke"))
    style->SetStroke(ReadStroke(*stroke, fields.At("stroke")));
}

}  // namespace host::loader
