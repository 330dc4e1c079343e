// Blend modes, opacity, transparency groups and soft masks: a ZDL document carries them on symbol
// instances, so the port opens symbols around the paints and groups that need them.

#include <algorithm>
#include <string>

#include "drw/drw_interfaces.h"
#include "shape_writer.h"
#include "text/tlf_text_context.h"
#include "zdl_port.h"

namespace lumapage::zdl {
namespace {

// Pairs a blend mode constant with the stem that CreateGroupSymbol puts before "BlendMode" in a
// symbol's name, as in "MultiplyBlendMode".
struct BlendModeRow {
  std::uint32_t mode;
  const char* name;
};
// This table is also the list of supported modes: UpdateBlendSymbol treats a mode without a row as
// normal.
constexpr BlendModeRow kBlendModes[]{{kDRWBlendNormal, "Normal"},       {kDRWBlendMultiply, "Multiply"},
                                     {kDRWBlendScreen, "Screen"},       {kDRWBlendDifference, "Difference"},
                                     {kDRWBlendDarken, "Darken"},       {kDRWBlendLighten, "Lighten"},
                                     {kDRWBlendHardLight, "Hardlight"}, {kDRWBlendOverlay, "Overlay"}};

// A mode without a row gives null, so a caller must test the result before it builds a string from
// it.
const char* BlendModeName(std::uint32_t mode) {
  for (const BlendModeRow& row : kBlendModes)
    if (row.mode == mode) return row.name;
  return nullptr;
}

// kBlend falls to the empty default on purpose, because CreateGroupSymbol builds that name from
// the mode.
const char* GroupSymbolName(SymbolKind kind) {
  switch (kind) {
    case SymbolKind::kGroup: return "NonIsolatedXPGroup";
    case SymbolKind::kIsolatedGroup: return "IsolatedXPGroup";
    case SymbolKind::kAlphaLayer: return "AlphaLayer";
    case SymbolKind::kAlphaLayerContents: return "AlphaLayerContents";
    default: return "";
  }
}

// A mode set on the context itself wins over the one in its state snapshot; a context with neither
// answers 0.
std::uint32_t BlendModeOf(const SymbolContext& context) {
  return context.blendMode().value_or(context.state() ? context.state()->GetBlendingMode() : 0);
}
// A context without a state counts as fully opaque.
float OpacityOf(const SymbolContext& context) { return context.state() ? context.state()->GetAlpha() : 1.0f; }

// These two kinds are where CloseTransparencyGroupSymbols stops unwinding the stack.
bool IsGroup(SymbolKind kind) { return kind == SymbolKind::kGroup || kind == SymbolKind::kIsolatedGroup; }

// The closed rectangle of two opposite corners, as a path.
zov::Object RectanglePath(float x0, float y0, float x1, float y1) {
  return PathPointBuffer(x0, y0, x1, y1).MakePath(kDRWNonZero);
}

// The number of values has to fit the colour family: three for kDRWRGB, one for kDRWGray.
PaintWithMatrix ConstantPaint(DRWColorFamily family, std::initializer_list<float> values) {
  zov::Object space, paint;
  zov::Check(
      zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(family, kDRWColorSpaceStandard, space.Out()));
  zov::Check(zov::Procs<drw::PaintProcs>().NewConstantServer(space.get(), std::data(values),
                                                             std::uint32_t(values.size()), paint.Out()));
  return {std::move(paint), DRWMatrix{}, 0};
}

}  // namespace

// Only inside the innermost page, plain symbol, group, button or motion object.
GraphicsSmartPtr<SymbolContext> ZDLPort::FindOpenBlendSymbol() const {
  // The walk goes from the innermost context outwards. The kinds that continue are looked through;
  // any other kind ends the search, so with a group inside a blend symbol the blend symbol is not
  // found and the group's content starts again from opacity 1.
  for (auto context = stack_.rbegin(); context != stack_.rend(); ++context) {
    switch ((*context)->symbol()->kind()) {
      case SymbolKind::kBlend: return *context;
      case SymbolKind::kInlineText:
      case SymbolKind::kAlphaLayer:
      case SymbolKind::kAlphaLayerContents:
      case SymbolKind::kMultiState: continue;
      default: return nullptr;
    }
  }
  return nullptr;
}

// Ends an open blend symbol that no longer fits the state and opens a new one where needed. With a
// normal symbol of opacity 0.5 open, a normal state of 0.5 ends nothing and opens nothing, while a
// normal state of 0.8 ends it and opens another.
zov::CZOVError ZDLPort::UpdateBlendSymbol(const GState& state, ZOVObject path, bool* opened) {
  std::uint32_t mode = state.GetBlendingMode();
  // Only the local value is replaced. An unsupported mode therefore opens nothing by itself, but
  // together with a differing opacity it still leads to a symbol named "UnsupportedBlendMode",
  // since CreateGroupSymbol reads the mode from the state again.
  if (!BlendModeName(mode)) mode = kDRWBlendNormal;
  const float alpha = state.GetAlpha();
  // The opacity to compare with stays that of the symbol found, also once it is ended.
  float reference = 1.0f;
  if (GraphicsSmartPtr<SymbolContext> open = FindOpenBlendSymbol()) {
    reference = OpacityOf(*open);
    if (BlendModeOf(*open) != mode || reference != alpha) EndSymbolsThrough(open.get(), true);
  }
  const bool needed = mode != kDRWBlendNormal || alpha != reference;
  // Ending the old symbol may have set error_, and then nothing more is pushed.
  if (!error_ && needed) PushSymbolContext(CreateGroupSymbol(SymbolKind::kBlend, state, path));
  // This reports the need even after a failed push, so a caller looks at the returned error first.
  if (opened) *opened = needed;
  return error_;
}

// Makes the symbol and its context but does not push it; the result is null when the symbol cannot
// be made.
GraphicsSmartPtr<SymbolContext> ZDLPort::CreateGroupSymbol(SymbolKind kind, const GState& state,
                                                           ZOVObject path) {
  const std::uint32_t mode = state.GetBlendingMode();
  const char* modeName = BlendModeName(mode);
  std::string name = GroupSymbolName(kind);
  if (kind == SymbolKind::kBlend) name = std::string(modeName ? modeName : "Unsupported") + "BlendMode";
  GraphicsSmartPtr<Symbol> symbol = CreateSymbol(kind, KXString::FromUTF8(name), true, true);
  if (!symbol) return nullptr;
  auto context = MakeGraphicsObject<SymbolContext>(std::move(symbol), GStateSnapshot(state));
  // The context holds a reference of its own, because CloseTransparencyGroupSymbols reads the path
  // long after the opening call's local object is gone.
  if (path) context->groupPath() = zov::Object::Share(path);
  // Only a blend symbol with a supported mode keeps the mode of its state. A group under Multiply
  // is set to normal here, as the blend symbol around it already multiplies.
  if (kind != SymbolKind::kBlend || !modeName) context->SetBlendMode(kDRWBlendNormal);
  return context;
}

zov::CZOVError ZDLPort::StartTransparencyGroup(const DRWRect& bounds, ZOVObject, bool isolated, bool,
                                               const GState& state) {
  return Guard([&] { OpenTransparencyGroupSymbols(bounds, isolated, state); });
}

zov::CZOVError ZDLPort::EndTransparencyGroup(const GState& state) {
  return Guard([&] { CloseTransparencyGroupSymbols(state); });
}

// Nests the symbols from the outside in: blend symbol if needed, alpha layer if the state has a
// mask, then the group. CloseTransparencyGroupSymbols relies on this order.
void ZDLPort::OpenTransparencyGroupSymbols(const DRWRect& bounds, bool isolated, const GState& state) {
  // The corners may come in either order: x0 = 100 and x1 = 20 become 20 and 100, which keeps the
  // width at 80 instead of -80.
  const float x0 = std::min(bounds.x0, bounds.x1), x1 = std::max(bounds.x0, bounds.x1);
  const float y0 = std::min(bounds.y0, bounds.y1), y1 = std::max(bounds.y0, bounds.y1);
  const zov::Object groupPath = RectanglePath(x0, y0, x1, y1);
  // What the group draws is clipped to its bounds.
  if (drw::PortHandle port = state.GetPort()) {
    // The path is emptied before the rectangle, to keep earlier segments out of the clip, and
    // again after it, to keep the rectangle out of what is drawn next.
    port->NewPath(port.get());
    port->Rect(port.get(), x0, y0, x1 - x0, y1 - y0);
    zov::Check(port->Clip(port.get()));
    port->NewPath(port.get());
  }
  bool opened = false;
  if (UpdateBlendSymbol(state, groupPath.get(), &opened)) return;
  std::unique_ptr<GStateSnapshot> group = state.Snapshot();
  if (!group) {
    Fail(kZDLWriteFailed);
    return;
  }
  // The blend symbol carries the group's mode and opacity.
  if (opened) {
    // Left in place, an opacity of 0.5 would count on the blend symbol and again on the group,
    // giving 0.25.
    group->SetAlpha(1.0f, false);
    group->SetBlendingMode(kDRWBlendNormal);
  }
  // A group that is not fully opaque is isolated even when the caller did not ask for it.
  const bool isolatedGroup = isolated || !(state.GetAlpha() == 1.0f);
  const bool masked = static_cast<bool>(state.GetAlphaPaint().paint);
  // The alpha layer has to be on the stack before the group, so that closing the group leaves the
  // layer current for the mask.
  if (masked && PushSymbolContext(CreateGroupSymbol(SymbolKind::kAlphaLayer, *group, groupPath.get())))
    return;
  const SymbolKind kind = isolatedGroup ? SymbolKind::kIsolatedGroup : SymbolKind::kGroup;
  if (PushSymbolContext(CreateGroupSymbol(kind, *group, groupPath.get())) || !masked) return;

  // The mask's extent: an invisible rectangle that is the group's first element.
  std::unique_ptr<GStateSnapshot> contents = state.Snapshot();
  if (!contents) {
    Fail(kZDLWriteFailed);
    return;
  }
  // The rectangle only marks an extent, so it drops the group's opacity, mode and mask.
  contents->SetAlpha(1.0f, false);
  contents->SetBlendingMode(kDRWBlendNormal);
  contents->SetAlphaPaint({});
  contents->SetPaint(ConstantPaint(kDRWRGB, {1.0f, 1.0f, 1.0f}));
  // Grown by half a unit, but inside an item of live text, which the text places by its bounds.
  const float grow = text_ && text_->current && text_->inlineItem.IsValid() ? 0.0f : 0.5f;
  // Bounds from 10 to 20 become 9.5 to 20.5, or stay 10 to 20 inside a live text item.
  const zov::Object extent = RectanglePath(x0 - grow, y0 - grow, x1 + grow, y1 + grow);
  // This symbol is pushed, filled and written out at once, which leaves the group on top of the
  // stack for the content that follows.
  if (PushSymbolContext(CreateGroupSymbol(SymbolKind::kAlphaLayerContents, *group, groupPath.get()))) return;
  WriteFillShape(*this, *current_, extent.get(), *contents);
  WriteSymbolInstance(true);
}

void ZDLPort::CloseTransparencyGroupSymbols(const GState& state) {
  while (!error_ && !stack_.empty() && !IsGroup(stack_.back()->symbol()->kind())) WriteSymbolInstance(true);
  if (error_) return;
  // An end without its group has nothing to close.
  if (stack_.empty()) {
    Fail(kZDLWriteFailed);
    return;
  }
  // The path is taken before WriteSymbolInstance, which removes the group's context from the
  // stack.
  const zov::Object groupPath = stack_.back()->groupPath();
  WriteSymbolInstance(true);
  // The alpha layer is on top now: the mask is written into it, then the layer itself is closed.
  if (!error_ && state.GetAlphaPaint().paint) {
    WriteAlphaServerSymbol(state, groupPath.get());
    if (!error_) WriteSymbolInstance(true);
  }
  // Comes last because the blend symbol is the outermost of the nest.
  if (!error_ && !stack_.empty() && stack_.back()->symbol()->kind() == SymbolKind::kBlend)
    WriteSymbolInstance(true);
}

// The rendering of the mask, placed into the alpha layer after the group.
void ZDLPort::WriteAlphaServerSymbol(const GState& state, ZOVObject groupPath) {
  rasterItem_ = {};
  rasterImage_.reset();
  GraphicsSmartPtr<Symbol> symbol = CreateSymbol(SymbolKind::kPlain, KXString("AlphaServer"), true, true);
  std::unique_ptr<GStateSnapshot> mask = symbol ? state.Snapshot() : nullptr;
  if (!mask || !current_) {
    // The symbol made for the mask is closed, so that no document stays open without its mask.
    if (symbol) symbol->Close();
    Fail(kZDLWriteFailed);
    return;
  }
  // Unlike the extent rectangle, this snapshot keeps the state's mask paint; only the fill colour
  // is replaced.
  mask->SetPaint(ConstantPaint(kDRWGray, {0.0f}));
  const zov::Object clip = mask->GetClip();
  // The mask must not reach beyond the group, so the group's path narrows the clip, or serves as
  // the clip when the state has none.
  mask->SetClip(clip ? NormalizeDRWPath(IntersectDRWPaths(clip.get(), groupPath).get())
                     : zov::Object::Share(groupPath));
  if (WriteFillShape(*this, *symbol, groupPath, *mask)) return;
  IZDLHandler& parent = *current_->writer();
  // Both scopers end with the function, the point before the instance, so everything written to
  // the parent until then lies inside the instance.
  SymbolInstanceScoper instance(parent, symbol->name().c_str(), kAlphaBlendCode, nullptr, kGraphicSymbolType);
  PropertyScoper<Property::kTransformationPoint> point(parent);
  const tvlo::CTVReal zero{0.0};
  parent.WritePoint(&zero, &zero);
  symbol->Close();
}

}  // namespace lumapage::zdl
