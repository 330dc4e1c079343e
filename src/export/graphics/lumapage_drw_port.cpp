/*
 * Drawing calls made on a DRW port are passed to a LumapageGraphicsPort, with a state object built
 * from the port at that moment where the call needs one. The port carries a PortRecord that holds
 * this graphics port and a clip stack; GSave and GRestore move the stack, and the clip procedures
 * change its top. Clips are kept in device space while states carry path and clip in user space,
 * so matrices are applied on the way in and out. Once the graphics port stores an error,
 * procedures wrapped in Sticky answer with it without running their body. CreateLumoDRWPort
 * registers the procedures and then installs the record on a new port.
 */
#include "lumapage/lumapage_drw_port.h"

#include <mutex>
#include <new>
#include <vector>

#include "drw/drw_interfaces.h"
#include "lumapage/interactive_port_procs.h"
#include "lumapage/offscreen_rendering.h"

namespace lumapage {
namespace {

using drw::PortProc;

template <class Table>
const Table& P() {
  return zov::Procs<Table>();
}

// Lives exactly as long as the port, which deletes it.
struct PortRecord {
  GraphicsSmartPtr<LumapageGraphicsPort> graphics;
  // Device space. The top is the current clip; an empty entry means none. Never empty itself.
  std::vector<zov::Object> clips{zov::Object()};
};

// The record is built with placement new in memory from zov::Allocate, so the destructor is called
// by hand and the memory goes back through zov::Free. A plain delete would hand the block to the
// wrong allocator.
void DeleteRecord(void* record) {
  auto* held = static_cast<PortRecord*>(record);
  held->~PortRecord();
  zov::Free(held);
}

// The same key serves registration, record lookup and the search for parent procedures; if one of
// them used another string, it would miss what the others set up.
const zov::String& InterfaceName() {
  static const zov::String name(kLumoDRWPortInterface);
  return name;
}

// Needs a port on which a record has been installed under this name, because the result is
// dereferenced at once. The reference is good only while the port lives.
PortRecord& RecordOf(ZOVObject port) {
  return *static_cast<PortRecord*>(drw::GetInstanceRecord(port, InterfaceName()));
}

// C procedures of DRW: nothing may leave them as an exception.
template <class Body>
ZOVError Guarded(Body&& body) {
  try {
    return body().Share();
  } catch (const zov::CZOVError& error) {
    return error.Share();
  } catch (const std::exception& error) {
    // A standard exception carries no ZOV error, so its text is wrapped in one under the general
    // failure code.
    return zov::CZOVError(error.what(), zov::kDomain, static_cast<std::int32_t>(zov::ErrorID::kFailure))
        .Share();
  }
}

DRWMatrix CurrentMatrix(ZOVObject port) {
  // Starts as the identity, so that coordinates pass unchanged if the call writes nothing.
  float m[6] = {1, 0, 0, 1, 0, 0};
  P<drw::GStateProcs>().GetVSKMatrix(port, m);
  return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// The points come back in device space: clipping can use them as they are, while painting has to
// map them through the inverse matrix first.
zov::Object CurrentDevicePath(ZOVObject port, DRWFillRule rule) {
  PathPointBuffer buffer;
  PathPointBuffer::ReadPortPath(port, buffer);
  return buffer.MakePath(rule);
}

// The clip is mapped back on each request because the matrix may have changed since the clip was
// set. A device edge at 100 lies at 50 in user space under a scale of 2, and at 25 under a scale
// of 4. An empty result means that there is no clip.
zov::Object ClipInUserSpace(ZOVObject port) {
  const zov::Object& top = RecordOf(port).clips.back();
  return top ? TransformDRWPath(top.get(), InvertMatrix2x3(CurrentMatrix(port))) : zov::Object();
}

// The clip is worked out at the time of the call, so build a new state after a change of matrix or
// clip instead of keeping an old one.
GStateImpl StateOf(ZOVObject port, zov::Object path = {}) {
  return GStateImpl(drw::PortHandle::Share(port), ClipInUserSpace(port), std::move(path));
}

LumapageGraphicsPort& Graphics(ZOVObject port) { return *RecordOf(port).graphics; }

// Puts the stored error before the body: if the graphics port already has one, the body is skipped
// and that error is the answer. A new error from the body is only returned here, not stored.
template <class Body>
ZOVError Sticky(ZOVObject port, Body&& body) {
  return Guarded([&] {
    if (zov::CZOVError stored = Graphics(port).GetZOVError()) return stored;
    return body();
  });
}

// A group's failure stays with the port, so that the drawing stops at it; the answer is the port's error.
template <class Body>
ZOVError Announce(ZOVObject port, Body&& body) {
  return Sticky(port, [&] {
    zov::CZOVError error;
    // The body may fail by returning an error or by raising one. Catching the raised one here lets
    // both reach the storing step below; left to Guarded, it would be returned without being
    // stored.
    try {
      error = body();
    } catch (const zov::CZOVError& raised) {
      error = raised;
    }
    // The first failure wins: an error that the body itself has already stored on the port is not
    // replaced by a later one.
    if (error && !Graphics(port).GetZOVError()) Graphics(port).SetZOVError(error);
    return Graphics(port).GetZOVError();
  });
}

// Takes a path in device space; callers with a user space path must transform it first. Only the
// top of the stack changes, so the entries saved below it still hold the earlier clips for
// GRestore.
zov::CZOVError AddClip(ZOVObject port, zov::Object devicePath) {
  if (zov::CZOVError stored = Graphics(port).GetZOVError()) return stored;
  const GStateImpl state = StateOf(port);
  if (state.IsTracing()) {
    state.Write("%% Lumo: clip path (device space)");
    state.Indent();
    state.DumpPath(devicePath.get());
    state.Outdent();
  }
  zov::Object& top = RecordOf(port).clips.back();
  // The first clip is taken as it is, since there is nothing to intersect with. After that the
  // clip can only shrink: x from 0 to 100 followed by x from 50 to 200 leaves 50 to 100.
  top = top ? NormalizeDRWPath(IntersectDRWPaths(top.get(), devicePath.get()).get()) : std::move(devicePath);
  return {};
}

zov::CZOVError PaintCurrentPath(ZOVObject port, DRWFillRule rule, bool stroke) {
  const zov::Object device = CurrentDevicePath(port, rule);
  // The state wants its path in user space, so the device points go through the inverse of the
  // current matrix. Under a scale of 2, device point (100, 50) becomes (50, 25). The matrix is the
  // one in force now, whatever it was when the points were added.
  const GStateImpl state =
      StateOf(port, TransformDRWPath(device.get(), InvertMatrix2x3(CurrentMatrix(port))));
  return stroke ? Graphics(port).Stroke(state) : Graphics(port).Fill(state);
}

// Wraps a single text so that the procedures without a list can share the code of those with one.
zov::Object ListOfOne(ZOVObject text) {
  zov::Object list;
  zov::Check(P<drw::TextListProcs>().NewTextList(text, list.Out()));
  return list;
}

// The image with its decode pair turned round: its dark parts become the light ones of a mask.
zov::Object WithInvertedDecode(ZOVObject image) {
  DRWImageRecord record;
  zov::Check(P<drw::ImageProcs>().GetRecord(image, &record));
  const bool had = record.hasDecode;
  // Without a decode pair the range counts as 0 to 1 and becomes 1 to 0. An existing pair of 0.2
  // and 0.9 becomes 0.8 and 0.1.
  record.decode0 = had ? 1 - record.decode0 : 1;
  record.decode1 = had ? 1 - record.decode1 : 0;
  record.hasDecode = true;
  zov::Object rebuilt;
  zov::Check(P<drw::ImageProcs>().NewFromRecord(&record, rebuilt.Out()));
  return rebuilt;
}

struct LumoPort : drw::ForwardingPort<LumoPort> {
  // The qualified name is needed: an unqualified call would find this member itself and recurse
  // without end.
  static const zov::String& InterfaceName() { return lumapage::InterfaceName(); }

  static ZOVError GetZOVError(ZOVObject port) { return Graphics(port).GetZOVError().Share(); }
  static void SetZOVError(ZOVObject port, ZOVError error) {
    // The error is shared before it is detached into the CZOVError, so the graphics port gets a
    // share of its own and the caller's handle is not used up.
    Graphics(port).SetZOVError(zov::CZOVError(zov::Object::Share(error).Detach()));
  }

  static ZOVError Clip(ZOVObject port) {
    return Sticky(port, [&] { return AddClip(port, CurrentDevicePath(port, kDRWNonZero)); });
  }
  static ZOVError EOClip(ZOVObject port) {
    return Sticky(port, [&] { return AddClip(port, CurrentDevicePath(port, kDRWEvenOdd)); });
  }
  static ZOVError ClipPath(ZOVObject port, ZOVObject path) {
    // Unlike the current path, this one arrives in user space, so it is taken to device space
    // before it meets the clip stack.
    return Sticky(port, [&] { return AddClip(port, TransformDRWPath(path, CurrentMatrix(port))); });
  }

  static ZOVError StartTransparencyGroup(ZOVObject port, const DRWRect* bounds, ZOVObject colorSpace,
                                         bool isolated, bool knockout) {
    return Sticky(port, [&] {
      // The graphics port opens its group before the parent does, and EndTransparencyGroup closes
      // them in the opposite order, so the two nest. An error returned here does not keep the
      // parent from being called; it is held and returned afterwards.
      zov::CZOVError result = Graphics(port).StartTransparencyGroup(
          bounds ? *bounds : DRWRect{0, 0, 0, 0}, colorSpace, isolated, knockout, StateOf(port));
      if (auto parent = drw::ParentProc<PortProc::kStartTransparencyGroup>(port, InterfaceName()))
        zov::Check(parent(port, bounds, colorSpace, isolated, knockout));
      return result;
    });
  }
  static ZOVError EndTransparencyGroup(ZOVObject port) {
    return Sticky(port, [&] {
      if (auto parent = drw::ParentProc<PortProc::kEndTransparencyGroup>(port, InterfaceName()))
        zov::Check(parent(port));
      return Graphics(port).EndTransparencyGroup(StateOf(port));
    });
  }

  static ZOVError Fill(ZOVObject port) {
    return Sticky(port, [&] { return PaintCurrentPath(port, kDRWNonZero, false); });
  }
  static ZOVError EOFill(ZOVObject port) {
    return Sticky(port, [&] { return PaintCurrentPath(port, kDRWEvenOdd, false); });
  }
  static ZOVError Stroke(ZOVObject port) {
    return Sticky(port, [&] { return PaintCurrentPath(port, kDRWNonZero, true); });
  }
  static ZOVError FillPath(ZOVObject port, ZOVObject path) {
    // The path is already in user space, as the state expects, so no matrix is applied here.
    return Sticky(port, [&] { return Graphics(port).Fill(StateOf(port, zov::Object::Share(path))); });
  }
  static ZOVError StrokePath(ZOVObject port, ZOVObject path) {
    return Sticky(port, [&] { return Graphics(port).Stroke(StateOf(port, zov::Object::Share(path))); });
  }

  // An image is a fill of its bounds with an image paint, made through the port itself so that it
  // reaches the graphics port as any fill does.
  static ZOVError Image(ZOVObject port, ZOVObject image, const DRWMatrix* matrix, std::uint32_t flags) {
    return Sticky(port, [&] {
      const DRWMatrix m = matrix ? *matrix : DRWMatrix{};
      const DRWIntRect r = P<drw::ImageProcs>().GetBounds(image);
      const zov::Object source =
          flags & kDRWImageInvertDecode ? WithInvertedDecode(image) : zov::Object::Share(image);
      // All four corners are mapped one by one, so a rotated or skewed image gives a parallelogram
      // and not its bounding box. With a = 2, d = 3, tx = 5 and the rest 0, corner (10, 20) goes
      // to (25, 60).
      auto map = [&](std::int32_t x, std::int32_t y) {
        return DRWPoint{m.a * float(x) + m.c * float(y) + m.tx, m.b * float(x) + m.d * float(y) + m.ty};
      };
      PathPointBuffer outline;
      outline.MoveTo(map(r.x0, r.y0));
      outline.LineTo(map(r.x0, r.y1));
      outline.LineTo(map(r.x1, r.y1));
      outline.LineTo(map(r.x1, r.y0));
      outline.ClosePath();
      const zov::Object path = outline.MakePath(kDRWNonZero);
      zov::Object paint;
      // Both flags are taken out because they are dealt with here: the inversion is already in the
      // source's decode pair, and the use as alpha is decided by which server is set below.
      zov::Check(P<drw::PaintProcs>().NewImageServer(
          source.get(), &m, flags & ~(kDRWImageInvertDecode | kDRWImageAsAlpha), paint.Out()));

      const auto& procs = P<drw::PortProcs>();
      // Keeps the change of paint local to this image; the matching GRestore below must run
      // whether or not the fill succeeds.
      zov::Check(GSave(port));
      const std::uint32_t smooth = flags & kDRWImageSmooth;
      if (flags & (kDRWImageInvertDecode | kDRWImageAsAlpha))
        procs.SetAlphaServer(port, paint.get(), nullptr, smooth);
      else
        procs.SetColorServer(port, paint.get(), nullptr, smooth);
      ZOVError filled = procs.FillPath(port, path.get());
      // The stored error is read and the state restored before the fill's result is checked,
      // because Check leaves by throwing and would otherwise skip GRestore. A failed fill is
      // reported first, then the stored error, and a failed restore only if there is neither.
      zov::CZOVError stored = Graphics(port).GetZOVError();
      zov::CZOVError restored(GRestore(port));
      zov::Check(filled);
      if (restored && !stored) return restored;
      return stored;
    });
  }

  static ZOVError Show(ZOVObject port, ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags) {
    return Sticky(port, [&] { return Graphics(port).Show(textList, matrix, flags, StateOf(port)); });
  }
  static ZOVError ShowNoList(ZOVObject port, ZOVObject text, const DRWMatrix* matrix, std::uint32_t flags) {
    // The temporary list lives until the whole call has returned, so passing its raw handle is
    // enough.
    return Sticky(port,
                  [&] { return Graphics(port).Show(ListOfOne(text).get(), matrix, flags, StateOf(port)); });
  }
  static ZOVError TextClip(ZOVObject port, ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags) {
    return Sticky(port, [&] { return ClipToText(port, textList, matrix, flags); });
  }
  static ZOVError TextClipNoList(ZOVObject port, ZOVObject text, const DRWMatrix* matrix,
                                 std::uint32_t flags) {
    return Sticky(port, [&] { return ClipToText(port, ListOfOne(text).get(), matrix, flags); });
  }
  static zov::CZOVError ClipToText(ZOVObject port, ZOVObject textList, const DRWMatrix* matrix,
                                   std::uint32_t flags) {
    DRWStrokeParams stroke;
    bool strokeAdjust = false;
    // The stroke parameters are fetched only when the flag asks for them; otherwise a null stroke
    // is passed on and the outlines are made without one.
    if (flags & kDRWTextStroke) P<drw::GStateProcs>().GetStrokeParams(port, &stroke, &strokeAdjust);
    const zov::Object outlines =
        MakeTextOutlinePath(textList, matrix, flags & kDRWTextStroke ? &stroke : nullptr);
    // The outlines have only the text matrix applied, which leaves them in user space; the current
    // matrix takes them the rest of the way to the clip stack's device space.
    return AddClip(port, TransformDRWPath(outlines.get(), CurrentMatrix(port)));
  }

  static ZOVError ShadingFill(ZOVObject port, ZOVObject paint) {
    return Sticky(port, [&] {
      constexpr float kWide = std::numeric_limits<float>::max();
      // Starts with the widest box a float allows, so a paint that reports no bounds covers
      // everything, and the clip alone limits the fill.
      DRWRect box{-kWide, -kWide, kWide, kWide};
      P<drw::PaintProcs>().GetBoundingBox(paint, &box);
      const PathPointBuffer rect(box.x0, box.y0, box.x1, box.y1);
      const GStateForShFill state(drw::PortHandle::Share(port), ClipInUserSpace(port),
                                  rect.MakePath(kDRWNonZero), zov::Object::Share(paint));
      return Graphics(port).Fill(state);
    });
  }

  static ZOVError BeginGroup(ZOVObject port, ZOVObject name, ZOVObject dictionary) {
    return Announce(port, [&] {
      const zov::Object held = dictionary ? zov::Object::Share(dictionary) : zov::Object();
      return Graphics(port).BeginGroup(zov::String::Share(name).view(), held.get(), StateOf(port));
    });
  }
  static ZOVError EndGroup(ZOVObject port, ZOVObject name) {
    return Announce(port,
                    [&] { return Graphics(port).EndGroup(zov::String::Share(name).view(), StateOf(port)); });
  }

  // Not wrapped in Sticky, so that saves and restores stay paired after an error has been stored.
  // The clip is pushed even if the parent reports an error, which keeps the stack in step with the
  // GRestore to come.
  static ZOVError GSave(ZOVObject port) {
    ZOVError result = nullptr;
    if (auto parent = drw::ParentProc<PortProc::kGSave>(port, InterfaceName())) result = parent(port);
    auto& clips = RecordOf(port).clips;
    clips.push_back(clips.back());
    return result;
  }
  static ZOVError GRestore(ZOVObject port) {
    auto& clips = RecordOf(port).clips;
    // The bottom entry stays even when there are more restores than saves, since other code reads
    // back() without asking whether the stack is empty.
    if (clips.size() > 1) clips.pop_back();
    auto parent = drw::ParentProc<PortProc::kGRestore>(port, InterfaceName());
    return parent ? parent(port) : nullptr;
  }
};

// The interactive procedures: those with a state stop at a stored error, except the page's.
struct Interactive {
  // Guarded rather than Sticky, so the page is begun and ended even with an error stored. Spread
  // and bounds may be null and then become a default UIDRef and a zero rectangle.
  static ZOVError BeginPage(ZOVObject port, const UIDRef* spread, const DRWIntRect* bounds,
                            std::uint8_t prepared, std::uint8_t perLayer) {
    return Guarded([&] {
      return Graphics(port).BeginPage(spread ? *spread : UIDRef(), bounds ? *bounds : DRWIntRect{0, 0, 0, 0},
                                      StateOf(port), prepared != 0, perLayer != 0);
    });
  }
  static ZOVError EndPage(ZOVObject port) {
    return Guarded([&] { return Graphics(port).EndPage(StateOf(port)); });
  }
  // The item must not be null here or in the other item and layer procedures, as it is
  // dereferenced directly.
  static ZOVError AddMediaItem(ZOVObject port, const UIDRef* item, std::int32_t kind) {
    return Guarded([&] { return Graphics(port).AddMediaItem(*item, kind); });
  }
  static ZOVError BeginButtonPageItem(ZOVObject port, const UIDRef* item) {
    return Sticky(port, [&] { return Graphics(port).BeginButtonPageItem(*item, StateOf(port)); });
  }
  static ZOVError BeginButtonState(ZOVObject port, std::int32_t state) {
    return Guarded([&] { return Graphics(port).BeginButtonState(state); });
  }
  static ZOVError EndButtonState(ZOVObject port, std::int32_t state) {
    return Guarded([&] { return Graphics(port).EndButtonState(state); });
  }
  static ZOVError EndButtonPageItem(ZOVObject port, const UIDRef* item) {
    return Sticky(port, [&] { return Graphics(port).EndButtonPageItem(*item, StateOf(port)); });
  }
  static ZOVError BeginMSOPageItem(ZOVObject port, const UIDRef* item) {
    return Sticky(port, [&] { return Graphics(port).BeginMSOPageItem(*item, StateOf(port)); });
  }
  static ZOVError BeginMSOState(ZOVObject port, std::int32_t state) {
    return Guarded([&] { return Graphics(port).BeginMSOState(state); });
  }
  static ZOVError EndMSOState(ZOVObject port, std::int32_t state) {
    return Guarded([&] { return Graphics(port).EndMSOState(state); });
  }
  static ZOVError EndMSOPageItem(ZOVObject port, const UIDRef* item) {
    return Sticky(port, [&] { return Graphics(port).EndMSOPageItem(*item, StateOf(port)); });
  }
  static ZOVError BeginMotionPreset(ZOVObject port, const void* data, std::size_t size) {
    return Sticky(port, [&] { return Graphics(port).BeginMotionPreset(data, size, StateOf(port)); });
  }
  static ZOVError EndMotionPreset(ZOVObject port) {
    return Sticky(port, [&] { return Graphics(port).EndMotionPreset(StateOf(port)); });
  }
  static ZOVError BeginLayer(ZOVObject port, const UIDRef* layer) {
    return Guarded([&] { return Graphics(port).BeginLayer(*layer); });
  }
  static ZOVError EndLayer(ZOVObject port, const UIDRef* layer) {
    return Guarded([&] { return Graphics(port).EndLayer(*layer); });
  }
};

void RegisterInteractiveProcs() {
  // Static because the rows below point into these strings, which thus outlive the call. An entry
  // BeginPage gives the type name "BeginPageProc".
  static const std::string kTypeNames[] = {
#define LUMAPAGE_TYPE_NAME_(name, required, params, args) std::string(#name) + "Proc",
      LUMAPAGE_INTERACTIVE_PROCS(LUMAPAGE_TYPE_NAME_)
#undef LUMAPAGE_TYPE_NAME_
  };
  // Both tables expand the same macro list, and braced initialisers run from left to right, so
  // counting up pairs each procedure with its own type name. Each name in the list must be a
  // member of Interactive, or the rows do not compile.
  std::size_t row = 0;
  const drw::ProcRegistration kRows[] = {
#define LUMAPAGE_INTERACTIVE_ROW_(name, required, params, args) \
  {#name, kTypeNames[row++].c_str(), reinterpret_cast<ZOVProcAddress>(&Interactive::name)},
      LUMAPAGE_INTERACTIVE_PROCS(LUMAPAGE_INTERACTIVE_ROW_)
#undef LUMAPAGE_INTERACTIVE_ROW_
  };
  drw::RegisterProcedures(InterfaceName(), kRows);
}

}  // namespace

void RegisterLumoPortProcs() {
  static std::mutex mutex;
  static bool registered = false;
  const std::lock_guard lock(mutex);
  if (registered) return;
  LumoPort::Register();
  RegisterInteractiveProcs();
  // Set last, so that if either registration throws, the next call tries again.
  registered = true;
}

// Gives an empty handle for a null graphics port, a missing table, a port that can't be made or a
// lack of memory. Errors from registration or installation are thrown instead, so callers have to
// expect both.
drw::PortHandle CreateLumoDRWPort(GraphicsSmartPtr<LumapageGraphicsPort> graphicsPort) {
  if (!graphicsPort) return {};
  const auto* states = zov::GetTable<drw::GStateProcs>();
  if (!states) return {};
  zov::Object port;
  if (zov::CZOVError error(states->NewPort(port.Out())); error || !port) return {};
  drw::PortHandle handle(std::move(port));
  if (!handle) return {};
  RegisterLumoPortProcs();
  void* memory = zov::Allocate(sizeof(PortRecord));
  if (!memory) return {};
  auto* record = new (memory) PortRecord{std::move(graphicsPort)};
  try {
    drw::InstallCustomPort(handle.get(), InterfaceName(), record, &DeleteRecord);
  } catch (...) {
    // The port counts as the record's owner only once the installation has returned, so on a throw
    // the record, and with it the graphics port reference, is released here.
    DeleteRecord(record);
    throw;
  }
  handle.Bind();  // the procedures registered since
  return handle;
}

}  // namespace lumapage
