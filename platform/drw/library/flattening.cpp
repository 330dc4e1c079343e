// The flattening port records what is drawn, in its device space, and plays it into another port.

#include "drw/drw_interfaces.h"
#include "modules.h"
#include "raster.h"

namespace drwlib {
namespace {

struct Item {
  enum Kind { kFill, kShow, kBeginGroup, kEndGroup, kStartTransparency, kEndTransparency };
  Kind kind = kFill;
  PathData path;  // device space
  Ref<Paint> color;
  DRWMatrix colorMatrix;  // paint to device
  std::uint32_t colorFlag = 0;
  Ref<Paint> alphaPaint;
  DRWMatrix alphaMatrix;
  std::uint32_t alphaFlag = 0;
  float alpha = 1;
  std::uint32_t blend = kDRWBlendNormal;
  Ref<Path> clip;
  Ref<TextList> texts;
  DRWMatrix textMatrix;  // text to device
  std::uint32_t flags = 0;
  Ref<Atom> name;
  Ref<Dictionary> dictionary;
  std::optional<DRWRect> bounds;
  Ref<ColorSpace> space;
  bool isolated = false, knockout = false;
};

struct FlatteningPort : Port {
  explicit FlatteningPort(DRWRect area) : Port(kDRWFlatteningPort), bounds(area) {}

  DRWRect DeviceExtent() const override { return bounds; }

  Item Snapshot(Item::Kind kind) const {
    Item item;
    item.kind = kind;
    item.color = state.color;
    item.colorMatrix = Multiply(state.colorMatrix, state.ctm);
    item.colorFlag = state.colorFlag;
    item.alphaPaint = state.alphaPaint;
    item.alphaMatrix = Multiply(state.alphaMatrix, state.ctm);
    item.alphaFlag = state.alphaFlag;
    item.alpha = state.alpha;
    item.blend = state.blend;
    item.clip = state.clip;
    return item;
  }
  ZOVError Record(Item item) {
    if (stored_) return Sticky();
    return Guard([&] {
      items.push_back(std::move(item));
      return ZOVError{};
    });
  }
  ZOVError RecordFill(PathData device) {
    Item item = Snapshot(Item::kFill);
    item.path = std::move(device);
    return Record(std::move(item));
  }

  ZOVError OnFill() override { return RecordFill(DevicePath(kDRWNonZero)); }
  ZOVError OnEOFill() override { return RecordFill(DevicePath(kDRWEvenOdd)); }
  ZOVError OnStroke() override {
    return Guard([&] { return RecordFill(DeviceStroke(*this, DevicePath(kDRWNonZero))); });
  }
  ZOVError OnFillPath(ZOVObject path) override {
    Path* held = As<Path>(path);
    return held ? RecordFill(ToDevice(held->data)) : WrongObject("path");
  }
  ZOVError OnStrokePath(ZOVObject path) override {
    Path* held = As<Path>(path);
    if (!held) return WrongObject("path");
    return Guard([&] { return RecordFill(DeviceStroke(*this, ToDevice(held->data))); });
  }
  ZOVError OnShow(ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags) override {
    TextList* list = As<TextList>(textList);
    if (!list) return WrongObject("text list");
    Item item = Snapshot(Item::kShow);
    item.texts = Ref<TextList>::Share(list);
    item.textMatrix = Multiply(matrix ? *matrix : DRWMatrix{}, state.ctm);
    item.flags = flags;
    if (flags & kDRWTextStroke) {
      // Stroked text is kept as its outline, since the stroke lies in this port's user space.
      PathData outline = TextListOutline(*list, item.textMatrix, nullptr);
      if (ZOVError error = RecordFill(DeviceStroke(*this, outline))) return error;
      if (!(flags & kDRWTextFill)) return nullptr;
      item.flags = kDRWTextFill;
    }
    return Record(std::move(item));
  }
  ZOVError OnBeginGroup(ZOVObject name, ZOVObject dictionary) override {
    if (ZOVError error = Port::OnBeginGroup(name, dictionary)) return error;
    Item item = Snapshot(Item::kBeginGroup);
    item.name = ShareAs<Atom>(name);
    item.dictionary = ShareAs<Dictionary>(dictionary);
    return Record(std::move(item));
  }
  ZOVError OnEndGroup(ZOVObject name) override {
    if (ZOVError error = Port::OnEndGroup(name)) return error;
    Item item = Snapshot(Item::kEndGroup);
    item.name = ShareAs<Atom>(name);
    return Record(std::move(item));
  }
  ZOVError OnStartTransparencyGroup(const DRWRect* area, ZOVObject colorSpace, bool isolated,
                                    bool knockout) override {
    if (stored_) return Sticky();
    Item item = Snapshot(Item::kStartTransparency);
    if (area) item.bounds = *area;
    item.space = ShareAs<ColorSpace>(colorSpace);
    item.isolated = isolated;
    item.knockout = knockout;
    if (ZOVError error = Port::OnStartTransparencyGroup(area, colorSpace, isolated, knockout)) return error;
    return Record(std::move(item));
  }
  ZOVError OnEndTransparencyGroup() override {
    if (ZOVError error = Port::OnEndTransparencyGroup()) return error;
    return Record(Snapshot(Item::kEndTransparency));
  }

  ZOVError PlayInto(ZOVObject target, ZOVObject progress) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (progress) {
        Report(progress, double(i) / double(items.size()));
        if (Cancelled(progress)) return MakeError(zov::ErrorID::kCancelled, "cancelled");
      }
      if (ZOVError error = PlayItem(items[i], target)) return error;
    }
    if (progress) Report(progress, 1);
    return nullptr;
  }

  static void Report(ZOVObject progress, double fraction) {
    if (auto* held = As<Progress>(progress); held && held->callbacks.report)
      held->callbacks.report(held->callbacks.client, fraction);
  }
  static bool Cancelled(ZOVObject progress) {
    auto* held = As<Progress>(progress);
    return held && held->callbacks.cancelled && held->callbacks.cancelled(held->callbacks.client);
  }

  // Draws an item in the target's current user space, which stands for this port's device space.
  static void SetUp(const Item& item, ZOVObject target) {
    if (item.clip) CallClipPath(target, item.clip.get());
    CallSetAlpha(target, item.alpha, false);
    CallSetBlendingMode(target, item.blend);
    CallSetColorServer(target, item.color.get(), &item.colorMatrix, item.colorFlag);
    if (item.alphaPaint)
      CallSetAlphaServer(target, item.alphaPaint.get(), &item.alphaMatrix, item.alphaFlag);
    else
      CallRemoveAlphaServer(target);
  }

  ZOVError PlayItem(const Item& item, ZOVObject target) {
    switch (item.kind) {
      case Item::kFill:
      case Item::kShow: {
        CallGSave(target);
        SetUp(item, target);
        ZOVError error = nullptr;
        if (item.kind == Item::kFill) {
          auto path = NewPath(item.path);
          error = CallFillPath(target, path.get());
        } else {
          error = CallShow(target, item.texts.get(), &item.textMatrix, item.flags);
        }
        CallGRestore(target);
        return error;
      }
      case Item::kBeginGroup: return CallBeginGroup(target, item.name.get(), item.dictionary.get());
      case Item::kEndGroup: return CallEndGroup(target, item.name.get());
      case Item::kStartTransparency:
        CallGSave(target);
        SetUp(item, target);
        return CallStartTransparencyGroup(target, item.bounds ? &*item.bounds : nullptr, item.space.get(),
                                          item.isolated, item.knockout);
      case Item::kEndTransparency: {
        ZOVError error = CallEndTransparencyGroup(target);
        CallGRestore(target);
        return error;
      }
    }
    return nullptr;
  }

  DRWRect bounds;
  std::vector<Item> items;
};

namespace flatten {
ZOVError NewFlatteningPort(const DRWRect* bounds, ZOVObject* out) {
  if (!out) return BadArgument("no result");
  DRWRect area = bounds ? *bounds : DRWRect{-1e6f, -1e6f, 1e6f, 1e6f};
  return Out(Make<FlatteningPort>(area), out);
}
bool IsFlatteningPort(ZOVObject port) { return As<FlatteningPort>(port) != nullptr; }
std::uint32_t GetItemCount(ZOVObject port) {
  auto* held = As<FlatteningPort>(port);
  return held ? std::uint32_t(held->items.size()) : 0;
}
ZOVError Play(ZOVObject port, ZOVObject target, ZOVObject progress) {
  auto* held = As<FlatteningPort>(port);
  if (!held) return WrongObject("flattening port");
  if (!As<Port>(target) || target == port) return WrongObject("target port");
  if (progress && !As<Progress>(progress)) return WrongObject("progress");
  return Guard([&] { return held->PlayInto(target, progress); });
}
}  // namespace flatten

}  // namespace

void RegisterFlatteningProcs() {
#define DRWLIB_NS flatten
  DRWLIB_REGISTER_LIST(DRW_FLATTENING_PROCS)
#undef DRWLIB_NS
}

}  // namespace drwlib
