/*
 * Supplies separate steps for drawing a spread: a shifted origin announced as a group, a filled
 * background rectangle, the list of layers to draw, and a page drawn as one picture. The helpers
 * share no state. InitialMatrix brackets other drawing by its lifetime, while DrawRasterizedPage
 * runs from snapshot to placed image in one call.
 */
#include "lumapage/spread_drawing_helpers.h"

#include <map>

#include "drw/drw_interfaces.h"
#include "lumapage/ids.h"
#include "lumapage/info_records.h"
#include "lumapage/output_size.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"

namespace lumapage {
// Moves the top left corner of the bounds to the origin: with left 36 and top -10 the matrix
// translates by -36 and +10. The same matrix goes into the group's dictionary, so whoever handles
// the group can read it, and to the port through Concat. A null port turns constructor and
// destructor into no-ops.
InitialMatrix::InitialMatrix(IGraphicsPort* port, const KXRect& bounds) : port_(port) {
  if (!port_) return;
  const KXMatrix matrix(1, 0, 0, 1, -bounds.left, -bounds.top);
  zov::Check(zov::Procs<drw::DictionaryProcs>().NewDictionary(dictionary_.Out()));
  Ref<lumo::MatrixInfo> info = MakeGraphicsObject<lumo::MatrixInfo>(matrix.GetDRWFloatMatrix());
  SetDictionaryObjectEntry(dictionary_.get(), "Matrix", info.get());
  port_->GSave();
  port_->BeginGroup(kInitialMatrixGroup, dictionary_.get());
  port_->Concat(matrix);
}

InitialMatrix::~InitialMatrix() {
  if (!port_) return;
  // Undoes the constructor in reverse, the group being closed inside the saved graphics state that
  // it was opened in.
  port_->EndGroup(kInitialMatrixGroup);
  dictionary_.reset();
  port_->GRestore();
}

void PaintRect(ZOVObject port, const KXRect& rect, const std::array<double, 3>& rgb) {
  const auto& procs = zov::Procs<drw::PortProcs>();
  zov::Check(procs.GSave(port));
  zov::Object space, paint;
  zov::Check(
      zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(kDRWRGB, kDRWColorSpaceStandard, space.Out()));
  float components[3] = {float(rgb[0]), float(rgb[1]), float(rgb[2])};
  zov::Check(zov::Procs<drw::PaintProcs>().NewConstantServer(space.get(), components, 3, paint.Out()));
  procs.NewPath(port);
  procs.SetColorServer(port, paint.get(), nullptr, 0);
  procs.Rect(port, float(rect.left), float(rect.top), float(rect.Width()), float(rect.Height()));
  // Held back instead of checked at once, so that GRestore still balances the GSave above when the
  // fill fails; the error is thrown afterwards.
  zov::CZOVError filled(procs.Fill(port));
  zov::Check(procs.GRestore(port));
  if (filled) throw filled;
}

std::vector<UIDRef> CollectDrawLayers(IDataBase* document) {
  std::vector<UIDRef> layers;
  if (!document) return layers;
  Ref<ILayerList> list = Query<ILayerList>(UIDRef{document, document->GetRootUID()});
  if (!list) return layers;
  // Runs from the last index down, so a list of three is visited as 2, 1, 0 and the result is in
  // reverse list order.
  for (std::int32_t i = list->GetCount() - 1; i >= 0; --i) {
    const UIDRef layer{document, list->GetNthLayerUID(i)};
    if (Ref<IDocumentLayer> drawn = Query<IDocumentLayer>(layer); drawn && drawn->IsDrawn())
      layers.push_back(layer);
  }
  return layers;
}

ErrorCode DrawRasterizedPage(const KXRect& bounds, const UIDRef& spread, IGraphicsPort* port,
                             std::int32_t flags, const ExportOptions& options, AssetManager* assets) {
  if (!port || bounds.IsEmpty()) return kRasterizingFailed;
  const PixelSize stage = ComputeOutputPixelSize(bounds.Width(), bounds.Height(), options.outputSize);
  const double scale = FitRatio(stage.width, stage.height, bounds.Width(), bounds.Height());

  std::map<ClassID, double> drawOptions{{ClassID{0x20501}, 1.0}};
  if (options.groupTransparentItems) {
    if (!options.transparentBackground) drawOptions[ClassID{0xA0A}] = 1.0;
    drawOptions[ClassID{0x7C0B}] = 2.0;
  } else {
    drawOptions[ClassID{0x7C0B}] = 1.0;
  }
  drawOptions[ClassID{0x10881}] = 1.0;
  drawOptions[ClassID{0xA0C}] = 3.0;
  drawOptions[ClassID{0x19001}] = 1.0;

  SnapshotUtilsEx snapshot(bounds, KXMatrix(), spread, scale, scale, options.resolution, options.resolution);
  // Zero means drawn. The general failure 1 is replaced by the rasterizing code, and other codes
  // go back unchanged.
  if (const std::int32_t failed = snapshot.Draw(flags, drawOptions))
    return failed == 1 ? kRasterizingFailed : failed;
  ZOVObject image = snapshot.CreateDRWImageAccessor();
  if (!image) return kRasterizingFailed;
  if (assets && options.saveRasterizedPage) assets->WriteDRWImageAsset(image, "RasterizedPage");
  const DRWIntRect pixels = zov::Procs<drw::ImageProcs>().GetBounds(image);
  const double width = pixels.x1 - pixels.x0, height = pixels.y1 - pixels.y0;
  // Both values are divisors below, so an empty image has to stop here.
  if (width <= 0 || height <= 0) return kRasterizingFailed;
  // The factors come from the pixels really delivered, not from the requested scale: an image 1000
  // pixels wide for bounds 500 wide gets 0.5. The second matrix adds the offset of the bounds.
  KXMatrix place(bounds.Width() / width, 0, 0, bounds.Height() / height, 0, 0);
  place = place * KXMatrix(1, 0, 0, 1, bounds.left, bounds.top);
  return port->Image(image, place, 0);
}

}  // namespace lumapage
