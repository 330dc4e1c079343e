#pragma once
// Every element of a ZDL document is opened by constructing a scoper and closed by destroying it,
// so elements nest strictly and end on every way out. A scoper whose start fails does not exist.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "lumapage/tervalo/handlers.h"
#include "tervalo_check.h"

namespace lumapage::zdl {

using tvlo::IZDLHandler;

enum class ScoperKind : std::uint32_t {
  kDocument = 0,
  kSymbolItem = 1,
  kSymbolInstance = 2,
  kProperty = 3,
  kTimeline = 4,
  kLayer = 5,
  kFrame = 6,
  kShape = 7,
  kPath = 8,
  kStroke = 9,
  kBitmapFill = 10,
  kBitmapInstance = 11,
  kBitmapItem = 13,
  kRectangle = 15,
  kSolidSwatch = 19,
  kLinearGradientSwatch = 20,
  kRadialGradientSwatch = 21,
  kCompound = 22,
};

// The property lists of the writer, by what they hold.
enum class Property : std::uint32_t {
  kColorTransform = 6,
  kFrameElements = 10,
  kGradientSwatches = 12,
  kShapeFills = 13,
  kLayerFrames = 18,
  kTimelineLayers = 20,
  kElementMatrix = 21,
  kMediaItems = 22,
  kAnimationText = 26,
  kShapePath = 28,
  kStrokes = 31,
  kSwatchList = 33,
  kSwatchGroup = 34,
  kSolidSwatches = 35,
  kSymbolItems = 37,
  kSymbolTimelines = 41,
  kDocumentTimelines = 42,
  kTransformationPoint = 43,
};

class TervaloScoper {
 public:
  explicit TervaloScoper(IZDLHandler& handler) : handler_(handler) {}
  TervaloScoper(const TervaloScoper&) = delete;
  TervaloScoper& operator=(const TervaloScoper&) = delete;
  virtual ~TervaloScoper() = default;

  virtual ScoperKind GetKind() const = 0;
  virtual std::optional<std::uint32_t> GetPropertyNumber() const { return std::nullopt; }

 protected:
  IZDLHandler& handler() const { return handler_; }

 private:
  IZDLHandler& handler_;
};

using ScoperHandle = std::shared_ptr<TervaloScoper>;

// The one scoper template: the start call's answer is checked (unless the element is one whose
// start is not examined), the end call is made on destruction and its answer dropped.
template <ScoperKind Kind, auto End>
class ElementScoper : public TervaloScoper {
 public:
  ElementScoper(IZDLHandler& handler, xkxb::KXBError* started) : TervaloScoper(handler) {
    ThrowOnTervaloError(started);
  }
  ~ElementScoper() override { (handler().*End)(); }
  ScoperKind GetKind() const override { return Kind; }
};

template <Property N>
class PropertyScoper : public TervaloScoper {
 public:
  explicit PropertyScoper(IZDLHandler& handler) : TervaloScoper(handler) {
    ThrowOnTervaloError(handler.StartProperty(static_cast<std::uint32_t>(N)));
  }
  ~PropertyScoper() override { handler().EndProperty(static_cast<std::uint32_t>(N)); }
  ScoperKind GetKind() const override { return ScoperKind::kProperty; }
  std::optional<std::uint32_t> GetPropertyNumber() const override { return static_cast<std::uint32_t>(N); }
};

// Only ends: the document's start is made and checked by its writer.
using DocumentScoper = ElementScoper<ScoperKind::kDocument, &IZDLHandler::EndDocument>;

struct SymbolItemScoper : ElementScoper<ScoperKind::kSymbolItem, &IZDLHandler::EndSymbolItem> {
  SymbolItemScoper(IZDLHandler& handler, const tvlo::CZDLDOMItem& item, std::uint32_t symbolType);
};
struct SymbolInstanceScoper : ElementScoper<ScoperKind::kSymbolInstance, &IZDLHandler::EndSymbolInstance> {
  SymbolInstanceScoper(IZDLHandler& handler, const char* symbol, std::uint32_t blendCode,
                       const char* elementName, std::uint32_t symbolType);
};
struct TimelineScoper : ElementScoper<ScoperKind::kTimeline, &IZDLHandler::EndTimeline> {
  TimelineScoper(IZDLHandler& handler, const char* name);
};
// The switches are 32-bit values passed as bytes that are 1 only for the value 1.
struct LayerSwitches {
  std::uint32_t a, b, c, d;
};
struct LayerScoper : ElementScoper<ScoperKind::kLayer, &IZDLHandler::EndLayer> {
  LayerScoper(IZDLHandler& handler, const char* name, const tvlo::CTVColor& outline, std::uint32_t value,
              LayerSwitches switches);
};
struct FrameScoper : ElementScoper<ScoperKind::kFrame, &IZDLHandler::EndFrame> {
  FrameScoper(IZDLHandler& handler, std::uint32_t index);
  FrameScoper(IZDLHandler& handler, const tvlo::CZDFrameAttributes& frame);
};
struct ShapeScoper : ElementScoper<ScoperKind::kShape, &IZDLHandler::EndShape> {
  explicit ShapeScoper(IZDLHandler& handler);
};
struct PathScoper : ElementScoper<ScoperKind::kPath, &IZDLHandler::EndPath> {
  PathScoper(IZDLHandler& handler, const char* pathData, std::uint32_t value);
};
struct StrokeScoper : ElementScoper<ScoperKind::kStroke, &IZDLHandler::EndStroke> {
  StrokeScoper(IZDLHandler& handler, const tvlo::CZDLStrokeAttr& stroke);
};
struct BitmapFillScoper : ElementScoper<ScoperKind::kBitmapFill, &IZDLHandler::EndBitmapFill> {
  BitmapFillScoper(IZDLHandler& handler, const char* bitmap);
};
struct BitmapInstanceScoper : ElementScoper<ScoperKind::kBitmapInstance, &IZDLHandler::EndBitmapInstance> {
  BitmapInstanceScoper(IZDLHandler& handler, const char* bitmap);
};
struct BitmapItemScoper : ElementScoper<ScoperKind::kBitmapItem, &IZDLHandler::EndBitmapItem> {
  BitmapItemScoper(IZDLHandler& handler, const tvlo::CZDLDOMItem& item, std::uint32_t formatFlag,
                   const char* path, std::uint32_t width, std::uint32_t height);
};
struct RectangleScoper : ElementScoper<ScoperKind::kRectangle, &IZDLHandler::EndRectangle> {
  RectangleScoper(IZDLHandler& handler, double left, double top, double right, double bottom);
};

// Owns the scopers of one element group and ends them, last opened first, before it goes.
class CompoundScoper : public TervaloScoper {
 public:
  explicit CompoundScoper(IZDLHandler& handler) : TervaloScoper(handler) {}
  ~CompoundScoper() override {
    while (!children_.empty()) children_.pop_back();
  }
  ScoperKind GetKind() const override { return ScoperKind::kCompound; }
  template <class S, class... A>
  void Open(A&&... args) {
    children_.push_back(std::make_shared<S>(handler(), std::forward<A>(args)...));
  }

 private:
  std::deque<ScoperHandle> children_;
};

// A library item named `name` with the flags that every item of the export carries.
tvlo::CZDLDOMItem LibraryItem(const char* name);

}  // namespace lumapage::zdl
