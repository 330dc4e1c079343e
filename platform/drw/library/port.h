#pragma once
// The graphics-state port: every port kind derives from it. Its procedures are the rows of
// DRW_PORT_PROCS; a row reaches the topmost custom port that overrides it, else the kind's own
// virtual On<Name>.

#include <array>
#include <optional>

#include "drw/drw_port_procs.h"
#include "graphics.h"

namespace drwlib {

struct GState {
  DRWMatrix ctm;
  PathData path;  // device space
  Ref<Paint> color;
  DRWMatrix colorMatrix;
  std::uint32_t colorFlag = 0;
  Ref<Paint> alphaPaint;
  DRWMatrix alphaMatrix;
  std::uint32_t alphaFlag = 0;
  float alpha = 1;
  bool alphaFlagByte = false;
  std::uint32_t blend = kDRWBlendNormal;
  bool overprint = false;
  std::uint32_t overprintMode = 0;
  std::uint32_t renderIntent = 0;
  float lineWidth = 1;
  std::uint32_t cap = kDRWButtCap, join = kDRWMiterJoin;
  float miterLimit = 10;
  std::vector<float> dashes;
  float dashPhase = 0;
  bool strokeAdjust = false;
  float flatness = 1, smoothness = 0;
  Ref<Path> clip;  // device space; none = unclipped
  std::uint32_t colorConvertOptions = 0;
};

struct Port : ZOVObjectRec {
  explicit Port(std::uint32_t kind);
  ~Port() override;
  Port* AsPort() final { return this; }

#define DRWLIB_PORT_VIRTUAL_(name, type, ret, params, args) virtual ret On##name params;
  DRW_PORT_PROCS(DRWLIB_PORT_VIRTUAL_)
#undef DRWLIB_PORT_VIRTUAL_

  // The area that a shading without bounds covers, in device space.
  virtual DRWRect DeviceExtent() const;

  // The stored error with a reference for the caller, or null: drawing procedures answer it.
  ZOVError Sticky() const { return CopyError(stored_); }
  DRWStrokeParams StrokeParams() const;
  // The current path in device space, with `rule`.
  PathData DevicePath(std::uint32_t rule) const;
  PathData ToDevice(const PathData& user) const { return Transformed(user, state.ctm); }
  void IntersectClip(PathData device);

  std::uint32_t kind;
  GState state;
  std::vector<GState> saved;
  // What StartTransparencyGroup set aside: the alpha, blend mode and soft mask of the group.
  struct GroupState {
    float alpha;
    std::uint32_t blend;
    Ref<Paint> alphaPaint;
    DRWMatrix alphaMatrix;
    std::uint32_t alphaFlag;
  };
  std::vector<GroupState> groups;
  ZOVError stored_ = nullptr;
  Dictionary dictionary;
  bool antialias = true;

  // Custom ports stacked on this one, bottom first.
  struct Layer {
    Ref<Atom> name;
    void* record = nullptr;
    void (*deleter)(void*) = nullptr;
  };
  std::vector<Layer> layers;
  // The procedure that row i reaches, refreshed when the stack or the registrations change.
  std::array<ZOVProcAddress, drw::kPortProcCount> resolved{};
  // Row i as reached from below layer L, at [L * kPortProcCount + i]: a layer's parent procedures.
  std::vector<ZOVProcAddress> reach;
  std::uint64_t resolvedFor = ~std::uint64_t{0};
  ZOVProcAddress Resolve(std::size_t row);
  // Row `row` as the layer at index `layer` reaches it: the first custom one below, or the base.
  ZOVProcAddress Below(std::size_t layer, std::size_t row);
};

// What a port procedure answers when it is handed something other than a port.
template <class Ret>
Ret NotAPort() {
  if constexpr (std::is_same_v<Ret, ZOVError>)
    return WrongObject("port");
  else if constexpr (!std::is_void_v<Ret>)
    return Ret{};
}

// Calls the topmost procedure of a row on `port`, as a client would.
#define DRWLIB_PORT_CALL_DECL_(name, type, ret, params, args) ret Call##name DRW_PORT_PARAMS(params);
DRW_PORT_PROCS(DRWLIB_PORT_CALL_DECL_)
#undef DRWLIB_PORT_CALL_DECL_

// The base procedure of a row: the kind's own On<Name>.
ZOVProcAddress BaseProcedure(std::size_t row);

// The outline of every text of a list, mapped by `matrix`.
PathData TextListOutline(const TextList& list, const DRWMatrix& matrix, const DRWStrokeParams* stroke);

// Registers a procedure for a custom interface (the library's own tracing port uses it too).
void RegisterCustomProcedure(const std::string& interfaceName, const std::string& shortName,
                             const std::string& typeName, ZOVProcAddress procedure);
ZOVError InstallLayer(Port& port, const std::string& name, void* record, void (*deleter)(void*));
void* LayerRecord(const Port& port, const std::string& name);
// The same for the interned atom of the name: one text, one atom.
void* LayerRecord(const Port& port, const Atom* name);
// The procedure of `row` below the custom port `name` on `port`: another custom port's or the base.
ZOVProcAddress ParentOf(Port& port, const std::string& name, std::size_t row);

}  // namespace drwlib
