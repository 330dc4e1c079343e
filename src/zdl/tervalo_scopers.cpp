/*
 * Supplies the long argument lists of the library's start calls, so that callers pass only what
 * varies. Each constructor makes its start call while building the argument for ElementScoper,
 * whose constructor checks the result. On an error it throws before the scoper exists, and no end
 * call follows; an informational result counts as started. Values passed by address are locals
 * that live until the start call has returned.
 */
#include "tervalo_scopers.h"

namespace lumapage::zdl {
namespace {

using tvlo::CTVReal;

xkxb::KXBError* StartSymbolItem(IZDLHandler& h, const tvlo::CZDLDOMItem& item, std::uint32_t type) {
  const CTVReal zero{0.0};
  const tvlo::U32Pair none;
  return h.StartSymbolItem(&item, type, &zero, &zero, &zero, &zero, 0, false, 0, false, false, &none);
}

// Only the exact value 1 turns a switch on; 2 would be passed as false. The switches {1, 0, 1, 1}
// arrive as true, false, true, true.
xkxb::KXBError* StartLayer(IZDLHandler& h, const char* name, const tvlo::CTVColor& outline,
                           std::uint32_t value, LayerSwitches s) {
  const CTVReal one{1.0}, minusOne{-1.0};
  return h.StartLayer(name, &outline, 0xFFFFFFFFu, false, 0, value, s.a == 1, s.b == 1, false, s.c == 1, &one,
                      &minusOne, true, 0, s.d == 1, false);
}

// Sets the index alone and leaves the other attributes at their defaults. A frame that needs more
// goes through the FrameScoper constructor that takes the whole attribute set.
xkxb::KXBError* StartFrame(IZDLHandler& h, std::uint32_t index) {
  tvlo::CZDFrameAttributes frame;
  frame.index = index;
  return h.StartFrame(&frame);
}

xkxb::KXBError* StartShape(IZDLHandler& h) {
  const tvlo::CZDElementAttrs element;
  return h.StartShape(&element, true, false);
}

xkxb::KXBError* StartBitmapInstance(IZDLHandler& h, const char* bitmap) {
  const tvlo::CZDElementAttrs element;
  return h.StartBitmapInstance(bitmap, &element);
}

xkxb::KXBError* StartBitmapItem(IZDLHandler& h, const tvlo::CZDLDOMItem& item, std::uint32_t format,
                                const char* path, std::uint32_t width, std::uint32_t height) {
  // The cast assigns just the base part of the media item, that is the name and common flags, and
  // the members that the media type adds keep their defaults. The format is passed twice in the
  // call below.
  tvlo::CZDLDOMMediaItem media;
  static_cast<tvlo::CZDLDOMItem&>(media) = item;
  return h.StartBitmapItem(&media, true, false, 0, true, format, format, path, 0, 0, 0, width, height, false);
}

// Takes the four edges and not a width and height: a rectangle 20 wide that starts at 10 has left
// 10 and right 30.
xkxb::KXBError* StartRectangle(IZDLHandler& h, double left, double top, double right, double bottom) {
  const CTVReal l{left}, t{top}, r{right}, b{bottom}, zero{0.0};
  const tvlo::CZDElementAttrs element;
  return h.StartRectangle(&l, &t, &r, &b, &element, false, &zero, &zero, &zero, &zero);
}

}  // namespace

// Items for symbols and bitmaps should start from here, so that their flags stay the same across
// the export.
tvlo::CZDLDOMItem LibraryItem(const char* name) {
  tvlo::CZDLDOMItem item;
  item.name = name;
  item.field2 = item.field3 = item.field4 = false;
  item.field5 = true;
  return item;
}

SymbolItemScoper::SymbolItemScoper(IZDLHandler& h, const tvlo::CZDLDOMItem& item, std::uint32_t type)
    : ElementScoper(h, StartSymbolItem(h, item, type)) {}

// The start of an instance is the one start whose answer is checked like any other: an instance
// that did not start must not be ended, nor the export count as written.
SymbolInstanceScoper::SymbolInstanceScoper(IZDLHandler& h, const char* symbol, std::uint32_t blendCode,
                                           const char* elementName, std::uint32_t symbolType)
    : ElementScoper(h, [&] {
        // The lambda keeps the attribute groups and the zero alive for the whole start call and
        // passes only the result on to the base class.
        const tvlo::CZDAccessAttribGroup access;
        tvlo::CZDElementAttrs element;
        element.name = elementName;
        const CTVReal zero{0.0};
        return h.StartSymbolInstance(symbol, &access, &element, symbolType, blendCode, nullptr, &zero, &zero,
                                     &zero, &zero, &zero, &zero, 0, 0, false, false, 0, 0);
      }()) {}

TimelineScoper::TimelineScoper(IZDLHandler& h, const char* name)
    : ElementScoper(h, h.StartTimeline(name, 0, 0)) {}

LayerScoper::LayerScoper(IZDLHandler& h, const char* name, const tvlo::CTVColor& outline, std::uint32_t value,
                         LayerSwitches switches)
    : ElementScoper(h, StartLayer(h, name, outline, value, switches)) {}

FrameScoper::FrameScoper(IZDLHandler& h, std::uint32_t index) : ElementScoper(h, StartFrame(h, index)) {}
// Passes the caller's attributes through unchanged, including the index, which the caller must
// have set.
FrameScoper::FrameScoper(IZDLHandler& h, const tvlo::CZDFrameAttributes& frame)
    : ElementScoper(h, h.StartFrame(&frame)) {}

ShapeScoper::ShapeScoper(IZDLHandler& h) : ElementScoper(h, StartShape(h)) {}

PathScoper::PathScoper(IZDLHandler& h, const char* pathData, std::uint32_t value)
    : ElementScoper(h, h.StartPath(pathData, value)) {}

StrokeScoper::StrokeScoper(IZDLHandler& h, const tvlo::CZDLStrokeAttr& stroke)
    : ElementScoper(h, h.StartStroke(&stroke, 0)) {}

BitmapFillScoper::BitmapFillScoper(IZDLHandler& h, const char* bitmap)
    : ElementScoper(h, h.StartBitmapFill(bitmap, true)) {}

BitmapInstanceScoper::BitmapInstanceScoper(IZDLHandler& h, const char* bitmap)
    : ElementScoper(h, StartBitmapInstance(h, bitmap)) {}

BitmapItemScoper::BitmapItemScoper(IZDLHandler& h, const tvlo::CZDLDOMItem& item, std::uint32_t formatFlag,
                                   const char* path, std::uint32_t width, std::uint32_t height)
    : ElementScoper(h, StartBitmapItem(h, item, formatFlag, path, width, height)) {}

RectangleScoper::RectangleScoper(IZDLHandler& h, double left, double top, double right, double bottom)
    : ElementScoper(h, StartRectangle(h, left, top, right, bottom)) {}

}  // namespace lumapage::zdl
