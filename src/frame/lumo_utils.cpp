/*
 * Gathers port queries, dictionaries, export colour spaces, EPS painting and SWF header reading
 * behind one utility interface. The port queries read attributes or the port's DRW holder and
 * answer false when the port or the interface is missing. GetPortMatrix relies on them and reads
 * the graphics state only after they agree. New dictionaries and colour spaces are returned in
 * owning handles, so their lifetime is the caller's concern.
 */
#include "lumapage/lumo_utils.h"

#include "drw/drw_interfaces.h"
#include "lumapage/factory_record.h"
#include "lumapage/item_geometry.h"
#include "lumapage/spread_drawing.h"
#include "swf_header_reader.h"
#include "tessaryn/database.h"
#include "tessaryn/drawing_context.h"

namespace lumapage {
namespace {

// What the host's EPS client hands to the plug-in's callback.
class LumoDRWEPSClient final : public GenericEPSImageClient {
 public:
  explicit LumoDRWEPSClient(std::unique_ptr<ILumoUtils::EPSPaintCallback> callback)
      : callback_(std::move(callback)) {}
  bool DrawEPS(GraphicsData* graphics, std::uint32_t flags) override {
    return callback_ && callback_->Paint(graphics, flags);
  }

 private:
  std::unique_ptr<ILumoUtils::EPSPaintCallback> callback_;
};

class DictionaryImpl final : public ILumoUtils::Dictionary {
 public:
  DictionaryImpl() { zov::Check(Procs().NewDictionary(dictionary_.Out())); }
  // The callbacks travel with the pointer into the dictionary, so the caller's choice of them
  // decides how the value is kept alive.
  void Set(const char* key, void* value, Retain retain, Release release) override {
    const DRWDictionaryValue entry{kDRWObject, 0, value, retain, release};
    zov::Check(Procs().Set(dictionary_.get(), zov::String(key).get(), &entry));
  }
  void* Get(const char* key) const override {
    DRWDictionaryValue entry;
    // Any error becomes null, so a caller cannot tell a failed lookup from an entry whose pointer
    // is null.
    if (zov::CZOVError(Procs().Get(dictionary_.get(), zov::String(key).get(), &entry))) return nullptr;
    return entry.pointer;
  }
  ZOVObject GetHandle() const override { return dictionary_.get(); }

 private:
  static const drw::DictionaryProcs& Procs() { return zov::Procs<drw::DictionaryProcs>(); }
  zov::Object dictionary_;
};

bool HasAttribute(IGraphicsPort* port, ViewPortAttribute attribute) {
  Ref<IViewPortAttributes> attributes = Query<IViewPortAttributes>(port);
  // An attribute that is not defined counts the same as one that is defined as 0.
  return attributes && attributes->IsAttrDefined(attribute) && attributes->GetAttr(attribute, 0) != 0;
}

// The port is not tested here; the callers in this class check it for null first.
ZOVObject CurrentDRWPort(IGraphicsPort* port) {
  Ref<IDRWPortHolder> holder = Query<IDRWPortHolder>(port);
  return holder ? holder->GetDRWPort() : nullptr;
}

class LumoUtils : public CKXUnknown<ILumoUtils> {
 public:
  explicit LumoUtils(IBoss* boss) : CKXUnknown(boss) {}

  std::unique_ptr<Dictionary> NewDictionary() const override { return std::make_unique<DictionaryImpl>(); }
  bool IsExportViewPort(IGraphicsPort* port) const override {
    return port && HasAttribute(port, view_port_attributes::kExportPort);
  }
  bool IsEPSPort(IGraphicsPort* port) const override {
    Ref<IDRWPortHolder> holder = port ? Query<IDRWPortHolder>(port) : nullptr;
    // The flattener kind is the whole test for an EPS port; view port attributes play no part.
    return holder && holder->GetPortKind() == IDRWPortHolder::kFlattenerKind;
  }
  bool IsInteractiveExportPort(IGraphicsPort* port) const override {
    // Both the view port attribute and the port's own format must say interactive.
    if (!port || !HasAttribute(port, view_port_attributes::kInteractive)) return false;
    Ref<ILumapagePort> format = Query<ILumapagePort>(port);
    return format && format->IsInteractive();
  }
  bool HasGStatePort(IGraphicsPort* port) const override {
    ZOVObject drw = port ? CurrentDRWPort(port) : nullptr;
    return drw && zov::Procs<drw::GStateProcs>().IsGStatePort(drw);
  }

  // For a raster the document's space is replaced: a profile gives a calibrated space built on it,
  // and without one a base space of the same family is made. Otherwise the document's space is
  // returned unchanged. A null database gives an empty handle.
  zov::Object NewExportColorSpace(const UIDRef& object, bool forRaster) const override {
    if (!object.database) return {};
    zov::Object space = CreateDocumentColorSpace(object.database);
    if (!forRaster || !space) return space;
    const auto& colors = zov::Procs<drw::ColorSpaceProcs>();
    zov::Object profile, raster;
    // A space without a profile answers an error: the base space below serves then.
    [[maybe_unused]] const zov::CZOVError noProfile(colors.GetProfile(space.get(), profile.Out()));
    if (profile)
      zov::Check(colors.NewCalColorSpace(profile.get(), 1, raster.Out()));
    else
      zov::Check(colors.NewBaseColorSpace(colors.GetFamily(space.get()), 3, raster.Out()));
    return raster;
  }

  bool PaintEPS(GraphicsData* graphics, const KXRect& bounds, std::int32_t,
                std::unique_ptr<EPSPaintCallback> callback) const override {
    if (!graphics || !graphics->port || !callback) return false;
    // The area is widened to whole units first, so the filled rectangle covers the fractional
    // edges of the bounds.
    const KXRect area = RoundRectOutwardDouble(bounds);
    // The callback moves into the client and the client into the paint, so the callback is gone
    // from this method even if no paint comes back.
    zov::Object paint = zov::Object::Adopt(
        GenericEPSImageClient::NewEPSPaint(std::make_unique<LumoDRWEPSClient>(std::move(callback)), area));
    if (!paint) return false;
    IGraphicsPort* port = graphics->port;
    // The save and restore pair keeps the new path and paint out of the caller's later drawing.
    port->GSave();
    port->NewPath();
    port->RectPath(area);
    port->SetPaint(paint.get(), nullptr, KXMatrix());
    port->Fill();
    port->GRestore();
    // True means that the fill was issued; the answer of the callback's Paint does not reach this
    // result.
    return true;
  }

  KXMatrix GetPortMatrix(const GraphicsData* graphics) const override {
    // IsExportViewPort rejects a null port, and HasGStatePort makes sure that there is a DRW port
    // with a graphics state to read. If a test fails, the result is a default matrix.
    if (!graphics || !IsExportViewPort(graphics->port) || !HasGStatePort(graphics->port)) return {};
    DRWMatrix m;
    zov::Procs<drw::GStateProcs>().GetMatrix(CurrentDRWPort(graphics->port), &m);
    return KXMatrix(m.a, m.b, m.c, m.d, m.tx, m.ty);
  }

  bool GetSWFFileInfo(IKXStream* stream, SWFFileInfo& info) const override {
    return ReadSWFInfo(stream, info);
  }
};

}  // namespace

LUMAPAGE_IMPLEMENTATION(LumoUtils, kLumoUtilsImpl)

}  // namespace lumapage
