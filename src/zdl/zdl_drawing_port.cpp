/*
 * Turns the calls made on a DRW port into calls on the LumapageGraphicsPort kept in that port's
 * instance record. Paints, groups and structure events run through Guarded, which does no further
 * work once the format port holds an error and stores a thrown library error there. StateOf
 * supplies the graphics state where an event needs one. Group calls also go to the parent
 * procedures, which keeps the underlying state port in step. CreateZDLDrawingPort registers the
 * procedures before it attaches a record to a new port.
 */
#include "zdl_drawing_port.h"

#include <mutex>

#include "lumapage/interactive_port_procs.h"

namespace lumapage::zdl {
namespace {

// Of an image call's flags: bits 0 and 4 concern the drawing, not the paint; bit 3 goes to the paint.
constexpr std::uint32_t kImageFlagsNotForPaint = 0x11;
constexpr std::uint32_t kImageFlagPaintFlag = 0x8;

// Its counted reference keeps the format port alive for as long as the DRW port holds the record.
struct Record {
  GraphicsSmartPtr<LumapageGraphicsPort> port;
};

// Registration, the record lookup and the parent lookup must all use this one name. The static is
// built on first use, so it does not depend on the order in which globals are initialised.
const zov::String& PortInterfaceName() {
  static const zov::String name(kLumoDRWPortInterface);
  return name;
}

// Dereferences the record untested, so it may only be called for a port on which
// CreateZDLDrawingPort has installed one.
LumapageGraphicsPort& PortOf(ZOVObject port) {
  return *static_cast<Record*>(drw::GetInstanceRecord(port, PortInterfaceName()))->port;
}

// The procedures hand back a reference of their own.
ZOVError Answer(const zov::CZOVError& error) { return error ? error.Share() : nullptr; }

// The state of the call: the port keeps its clip in device space, the state hands it on in user space.
GStateImpl StateOf(ZOVObject port) {
  // Library errors leave this function as exceptions, so it is called inside the function given to
  // Guarded, where they are caught.
  const auto& states = zov::Procs<drw::GStateProcs>();
  zov::Object clip;
  zov::Check(states.GetClip(port, clip.Out()));
  DRWMatrix matrix;
  states.GetMatrix(port, &matrix);
  // The inverse matrix leads from device to user space: under a scale of 2, a clip edge at 200
  // becomes 100. The last argument is left empty here; Image passes its own path in that place.
  return GStateImpl(drw::PortHandle::Share(port), TransformDRWPath(clip.get(), InvertMatrix2x3(matrix)), {});
}

// Runs `call` on the format port unless it holds an error already; a library error of the state
// becomes the port's.
template <class Call>
ZOVError Guarded(ZOVObject port, Call&& call) {
  // The first error stays: later calls get it back and neither draw nor reach the format. Only
  // zov::CZOVError is caught, and other exceptions pass through.
  LumapageGraphicsPort& format = PortOf(port);
  if (zov::CZOVError stored = format.GetZOVError()) return Answer(stored);
  try {
    return Answer(call(format));
  } catch (const zov::CZOVError& error) {
    return Answer(format.SetZOVError(error));
  }
}

// Calls the procedure that lies below this interface. A parent without it counts as success and
// gives null.
template <drw::PortProc P, class... Args>
ZOVError Parent(ZOVObject port, Args... args) {
  auto parent = drw::ParentProc<P>(port, PortInterfaceName());
  return parent ? parent(port, args...) : nullptr;
}

// The static functions here replace the port procedures of the same names, while the
// ForwardingPort base deals with the rest.
struct ZDLDrawingPort : drw::ForwardingPort<ZDLDrawingPort> {
  static const zov::String& InterfaceName() { return PortInterfaceName(); }

  static ZOVError Fill(ZOVObject port) { return Paint(port, &LumapageGraphicsPort::Fill); }
  static ZOVError EOFill(ZOVObject port) { return Paint(port, &LumapageGraphicsPort::Fill); }
  static ZOVError Stroke(ZOVObject port) { return Paint(port, &LumapageGraphicsPort::Stroke); }
  static ZOVError BeginGroup(ZOVObject port, ZOVObject name, ZOVObject dictionary) {
    // The shared string lives through the call, so the view taken from it stays valid while the
    // format reads it.
    const zov::String key = zov::String::Share(name);
    if (ZOVError error =
            Guarded(port, [&](auto& f) { return f.BeginGroup(key.view(), dictionary, StateOf(port)); }))
      return error;
    // The parent hears of the group only after the format has accepted it.
    return Parent<drw::PortProc::kBeginGroup>(port, name, dictionary);
  }
  static ZOVError EndGroup(ZOVObject port, ZOVObject name) {
    const zov::String key = zov::String::Share(name);
    if (ZOVError error = Guarded(port, [&](auto& f) { return f.EndGroup(key.view(), StateOf(port)); }))
      return error;
    return Parent<drw::PortProc::kEndGroup>(port, name);
  }
  static ZOVError StartTransparencyGroup(ZOVObject port, const DRWRect* bounds, ZOVObject colorSpace,
                                         bool isolated, bool knockout) {
    // The format gets an all-zero rectangle for null bounds, while the parent still receives the
    // null pointer itself.
    const DRWRect area = bounds ? *bounds : DRWRect{};
    if (ZOVError error = Guarded(port, [&](auto& f) {
          return f.StartTransparencyGroup(area, colorSpace, isolated, knockout, StateOf(port));
        }))
      return error;
    return Parent<drw::PortProc::kStartTransparencyGroup>(port, bounds, colorSpace, isolated, knockout);
  }
  // The state port takes the group's opacity, mode and mask at the start and gives them back at the
  // end: the format sees them both times.
  static ZOVError EndTransparencyGroup(ZOVObject port) {
    // The parent goes first here, the reverse of the start. Called before it, StateOf would still
    // show the state inside the group, without the mask that the format needs for closing its
    // alpha layer.
    if (ZOVError error = Parent<drw::PortProc::kEndTransparencyGroup>(port)) return error;
    return Guarded(port, [&](auto& f) { return f.EndTransparencyGroup(StateOf(port)); });
  }
  // A picture is a fill of its rectangle with the picture as paint.
  static ZOVError Image(ZOVObject port, ZOVObject image, const DRWMatrix* matrix, std::uint32_t flags) {
    return Guarded(port, [&](LumapageGraphicsPort& f) {
      const DRWMatrix m = matrix ? *matrix : DRWMatrix{};
      const DRWIntRect b = zov::Procs<drw::ImageProcs>().GetBounds(image);
      // Applies the image matrix to one corner. With a = d = 2, tx = 10 and the rest 0, the corner
      // (3, 4) lands on (16, 8).
      const auto map = [&](std::int32_t x, std::int32_t y) {
        return DRWPoint{m.a * float(x) + m.c * float(y) + m.tx, m.b * float(x) + m.d * float(y) + m.ty};
      };
      PathPointBuffer points;
      // Each corner is mapped by itself, so a rotated or skewed picture keeps its true outline
      // instead of an upright box around it.
      points.MoveTo(map(b.x0, b.y0));
      points.LineTo(map(b.x0, b.y1));
      points.LineTo(map(b.x1, b.y1));
      points.LineTo(map(b.x1, b.y0));
      points.ClosePath();
      zov::Object paint;
      // Flags of 0x19 reach the paint as 0x08, with bits 0 and 4 taken out.
      zov::Check(zov::Procs<drw::PaintProcs>().NewImageServer(image, &m, flags & ~kImageFlagsNotForPaint,
                                                              paint.Out()));
      // The clip is read before the port's state is saved and changed, and is handed on unchanged.
      const zov::Object clip = StateOf(port).GetClip();
      // The save and restore limit the picture paint to this one fill; without them the next fill
      // would use it too.
      zov::Check(Parent<drw::PortProc::kGSave>(port));
      if (auto set = drw::ParentProc<drw::PortProc::kSetColorServer>(port, PortInterfaceName()))
        set(port, paint.get(), nullptr, flags & kImageFlagPaintFlag);
      // The paint is not among the arguments: the state finds it through the port, so it must be
      // set by now. The result is held back so that an error the format returns does not skip the
      // restore.
      const zov::CZOVError result =
          f.Fill(GStateImpl(drw::PortHandle::Share(port), clip, points.MakePath(kDRWNonZero)));
      zov::Check(Parent<drw::PortProc::kGRestore>(port));
      return result;
    });
  }
  static ZOVError GetZOVError(ZOVObject port) { return Answer(PortOf(port).GetZOVError()); }
  // Null is ignored, so this call cannot clear an error. The port receives a reference of its own,
  // and the caller keeps the one it passed.
  static void SetZOVError(ZOVObject port, ZOVError error) {
    if (error) PortOf(port).SetZOVError(zov::CZOVError(zov::Object::Share(error).Detach()));
  }

 private:
  // The member pointer lets the plain paints share one path through Guarded and StateOf.
  static ZOVError Paint(ZOVObject port, zov::CZOVError (LumapageGraphicsPort::*paint)(const GState&)) {
    return Guarded(port, [&](LumapageGraphicsPort& f) { return (f.*paint)(StateOf(port)); });
  }
};

// The structure events, under the names that InteractivePortProcs looks up.
template <class Call>
ZOVError Structure(ZOVObject port, Call&& call) {
  return Guarded(port, std::forward<Call>(call));
}
// A null spread or null bounds become default values, and any nonzero byte counts as true.
ZOVError BeginPage(ZOVObject port, const UIDRef* spread, const DRWIntRect* bounds, std::uint8_t prepared,
                   std::uint8_t perLayer) {
  return Structure(port, [&](LumapageGraphicsPort& f) {
    return f.BeginPage(spread ? *spread : UIDRef{}, bounds ? *bounds : DRWIntRect{}, StateOf(port),
                       prepared != 0, perLayer != 0);
  });
}
ZOVError EndPage(ZOVObject port) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.EndPage(StateOf(port)); });
}
// The item is dereferenced without a test, here and in the button, multi-state and layer events,
// so the host must pass a valid pointer.
ZOVError AddMediaItem(ZOVObject port, const UIDRef* item, std::int32_t kind) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.AddMediaItem(*item, kind); });
}
ZOVError BeginButtonPageItem(ZOVObject port, const UIDRef* item) {
  return Structure(port,
                   [&](LumapageGraphicsPort& f) { return f.BeginButtonPageItem(*item, StateOf(port)); });
}
// State events carry only the index. No graphics state is read for them, unlike for the page item
// around them.
ZOVError BeginButtonState(ZOVObject port, std::int32_t state) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.BeginButtonState(state); });
}
ZOVError EndButtonState(ZOVObject port, std::int32_t state) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.EndButtonState(state); });
}
ZOVError EndButtonPageItem(ZOVObject port, const UIDRef* item) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.EndButtonPageItem(*item, StateOf(port)); });
}
ZOVError BeginMSOPageItem(ZOVObject port, const UIDRef* item) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.BeginMSOPageItem(*item, StateOf(port)); });
}
ZOVError BeginMSOState(ZOVObject port, std::int32_t state) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.BeginMSOState(state); });
}
ZOVError EndMSOState(ZOVObject port, std::int32_t state) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.EndMSOState(state); });
}
ZOVError EndMSOPageItem(ZOVObject port, const UIDRef* item) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.EndMSOPageItem(*item, StateOf(port)); });
}
// The bytes are passed on as they came, without a copy at this level, so they must stay valid
// during the call.
ZOVError BeginMotionPreset(ZOVObject port, const void* data, std::size_t size) {
  return Structure(port,
                   [&](LumapageGraphicsPort& f) { return f.BeginMotionPreset(data, size, StateOf(port)); });
}
ZOVError EndMotionPreset(ZOVObject port) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.EndMotionPreset(StateOf(port)); });
}
ZOVError BeginLayer(ZOVObject port, const UIDRef* layer) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.BeginLayer(*layer); });
}
ZOVError EndLayer(ZOVObject port, const UIDRef* layer) {
  return Structure(port, [&](LumapageGraphicsPort& f) { return f.EndLayer(*layer); });
}

// The cast erases the signature. Whoever looks the procedure up must cast it back to exactly its
// type, so a changed parameter list has to change on both sides.
template <class Proc>
drw::ProcRegistration Row(const char* name, const char* typeName, Proc proc) {
  return {name, typeName, reinterpret_cast<ZOVProcAddress>(proc)};
}

// Ports may be created on several threads: call_once makes the others wait until the registration
// is complete, and lets a later call try again if it threw.
void RegisterOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    ZDLDrawingPort::Register();
    // Static storage keeps the rows alive after the registration call has returned.
    static const drw::ProcRegistration kStructure[] = {
        Row("BeginPage", "BeginPageProc", &BeginPage),
        Row("EndPage", "EndPageProc", &EndPage),
        Row("AddMediaItem", "AddMediaItemProc", &AddMediaItem),
        Row("BeginButtonPageItem", "BeginButtonPageItemProc", &BeginButtonPageItem),
        Row("BeginButtonState", "BeginButtonStateProc", &BeginButtonState),
        Row("EndButtonState", "EndButtonStateProc", &EndButtonState),
        Row("EndButtonPageItem", "EndButtonPageItemProc", &EndButtonPageItem),
        Row("BeginMSOPageItem", "BeginMSOPageItemProc", &BeginMSOPageItem),
        Row("BeginMSOState", "BeginMSOStateProc", &BeginMSOState),
        Row("EndMSOState", "EndMSOStateProc", &EndMSOState),
        Row("EndMSOPageItem", "EndMSOPageItemProc", &EndMSOPageItem),
        Row("BeginMotionPreset", "BeginMotionPresetProc", &BeginMotionPreset),
        Row("EndMotionPreset", "EndMotionPresetProc", &EndMotionPreset),
        Row("BeginLayer", "BeginLayerProc", &BeginLayer),
        Row("EndLayer", "EndLayerProc", &EndLayer),
    };
    drw::RegisterProcedures(PortInterfaceName(), kStructure);
  });
}
}  // namespace

drw::PortHandle CreateZDLDrawingPort(GraphicsSmartPtr<LumapageGraphicsPort> port) {
  // Tested first because PortOf dereferences the record's port without a test.
  if (!port) return {};
  RegisterOnce();
  zov::Object made;
  // Both a reported error and a missing object end in an empty handle, before a record has been
  // allocated.
  if (zov::CZOVError error(zov::Procs<drw::GStateProcs>().NewPort(made.Out())); error || !made) return {};
  // The record belongs to the port from here on, and the callback deletes it, which releases the
  // format port.
  drw::InstallCustomPort(made.get(), PortInterfaceName(), new Record{std::move(port)},
                         [](void* record) { delete static_cast<Record*>(record); });
  return drw::PortHandle(std::move(made));
}

}  // namespace lumapage::zdl
