#include "zdl_drawing_port.h"

#include <mutex>

#include "lumapage/interactive_port_procs.h"

namespace lumapage::zdl {
namespace {

struct Record {
  GraphicsSmartPtr<ZDLPort> port;
};

const zov::String& PortInterfaceName() {
  static const zov::String name(kLumoDRWPortInterface);
  return name;
}

ZDLPort& PortOf(ZOVObject port) {
  return *static_cast<Record*>(drw::GetInstanceRecord(port, PortInterfaceName()))->port;
}

// The procedures hand back a reference of their own.
ZOVError Answer(const zov::CZOVError& error) { return error ? error.Share() : nullptr; }

struct ZDLDrawingPort : drw::ForwardingPort<ZDLDrawingPort> {
  static const zov::String& InterfaceName() { return PortInterfaceName(); }

  // A stored error stops the painting: the port answers it and draws nothing more.
  static ZOVError Fill(ZOVObject port) { return Paint(port, &ZDLPort::Fill); }
  static ZOVError EOFill(ZOVObject port) { return Paint(port, &ZDLPort::Fill); }
  static ZOVError Stroke(ZOVObject port) { return Paint(port, &ZDLPort::Stroke); }
  static ZOVError GetZOVError(ZOVObject port) { return Answer(PortOf(port).GetZOVError()); }
  static void SetZOVError(ZOVObject port, ZOVError error) {
    if (error) PortOf(port).SetZOVError(zov::CZOVError(zov::Object::Share(error).Detach()));
  }

 private:
  static ZOVError Paint(ZOVObject port, zov::CZOVError (ZDLPort::*paint)(const GState&)) {
    ZDLPort& zdl = PortOf(port);
    if (zdl.GetZOVError()) return Answer(zdl.GetZOVError());
    return Answer((zdl.*paint)(GState(port)));
  }
};

// The structure events, under the names that InteractivePortProcs looks up.
ZOVError BeginPage(ZOVObject port, const UIDRef* spread, const DRWIntRect*, std::uint8_t prepared,
                   std::uint8_t perLayer) {
  return Answer(PortOf(port).BeginPage(spread ? *spread : UIDRef{}, prepared != 0, perLayer != 0));
}
ZOVError EndPage(ZOVObject port) { return Answer(PortOf(port).EndPage()); }
ZOVError WithItem(ZOVObject port, const UIDRef*) { return Answer(PortOf(port).GetZOVError()); }
ZOVError WithKind(ZOVObject port, const UIDRef*, std::int32_t) { return Answer(PortOf(port).GetZOVError()); }
ZOVError WithState(ZOVObject port, std::int32_t) { return Answer(PortOf(port).GetZOVError()); }
ZOVError WithData(ZOVObject port, const void*, std::size_t) { return Answer(PortOf(port).GetZOVError()); }
ZOVError NoArguments(ZOVObject port) { return Answer(PortOf(port).GetZOVError()); }

template <class Proc>
drw::ProcRegistration Row(const char* name, const char* typeName, Proc proc) {
  return {name, typeName, reinterpret_cast<ZOVProcAddress>(proc)};
}

void RegisterOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    ZDLDrawingPort::Register();
    static const drw::ProcRegistration kStructure[] = {
        Row("BeginPage", "BeginPageProc", &BeginPage),
        Row("EndPage", "EndPageProc", &EndPage),
        Row("AddMediaItem", "AddMediaItemProc", &WithKind),
        Row("BeginButtonPageItem", "BeginButtonPageItemProc", &WithItem),
        Row("BeginButtonState", "BeginButtonStateProc", &WithState),
        Row("EndButtonState", "EndButtonStateProc", &WithState),
        Row("EndButtonPageItem", "EndButtonPageItemProc", &WithItem),
        Row("BeginMSOPageItem", "BeginMSOPageItemProc", &WithItem),
        Row("BeginMSOState", "BeginMSOStateProc", &WithState),
        Row("EndMSOState", "EndMSOStateProc", &WithState),
        Row("EndMSOPageItem", "EndMSOPageItemProc", &WithItem),
        Row("BeginMotionPreset", "BeginMotionPresetProc", &WithData),
        Row("EndMotionPreset", "EndMotionPresetProc", &NoArguments),
        Row("BeginLayer", "BeginLayerProc", &WithItem),
        Row("EndLayer", "EndLayerProc", &WithItem),
    };
    drw::RegisterProcedures(PortInterfaceName(), kStructure);
  });
}

}  // namespace

drw::PortHandle CreateZDLDrawingPort(GraphicsSmartPtr<ZDLPort> port) {
  if (!port) return {};
  RegisterOnce();
  zov::Object made;
  if (zov::CZOVError error(zov::Procs<drw::GStateProcs>().NewPort(made.Out())); error || !made) return {};
  drw::InstallCustomPort(made.get(), PortInterfaceName(), new Record{std::move(port)},
                         [](void* record) { delete static_cast<Record*>(record); });
  return drw::PortHandle(std::move(made));
}

}  // namespace lumapage::zdl
