#include "lumapage/spread_drawing_helpers.h"

#include "drw/drw_interfaces.h"
#include "lumapage/info_records.h"
#include "tessaryn/database.h"
#include "tessaryn/document.h"
#include "tessaryn/drawing.h"

namespace lumapage {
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
  zov::CZOVError filled(procs.Fill(port));
  zov::Check(procs.GRestore(port));
  if (filled) throw filled;
}

std::vector<UIDRef> CollectDrawLayers(IDataBase* document) {
  std::vector<UIDRef> layers;
  if (!document) return layers;
  Ref<ILayerList> list = Query<ILayerList>(UIDRef{document, document->GetRootUID()});
  if (!list) return layers;
  for (std::int32_t i = list->GetCount() - 1; i >= 0; --i) {
    const UIDRef layer{document, list->GetNthLayerUID(i)};
    if (Ref<IDocumentLayer> drawn = Query<IDocumentLayer>(layer); drawn && drawn->IsDrawn())
      layers.push_back(layer);
  }
  return layers;
}

}  // namespace lumapage
