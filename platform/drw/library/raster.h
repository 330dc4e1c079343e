#pragma once
// Painting with Cairo: the raster port, and the pixels of paints for the other ports.

#include <cairo.h>

#include "port.h"

namespace drwlib {

// A premultiplied ARGB32 surface of an image's pixels; the caller destroys it.
cairo_surface_t* SurfaceOf(const Image& image);
// The image's alpha, or its luminance when it has none, as an A8 surface.
cairo_surface_t* MaskSurfaceOf(const Image& image);
// Cairo's operator for a blend mode.
cairo_operator_t OperatorOf(std::uint32_t blend);
// A pattern of `paint` whose paint space maps to device space by `toDevice`; null for a constant or
// EPS paint. `alpha` multiplies it.
cairo_pattern_t* PatternOf(const Paint& paint, const DRWMatrix& toDevice);
void AddPath(cairo_t* cr, const PathData& path);

struct RasterPort : Port {
  explicit RasterPort(Ref<Image> target);
  ~RasterPort() override;

  ZOVError OnFill() override;
  ZOVError OnEOFill() override;
  ZOVError OnStroke() override;
  ZOVError OnFillPath(ZOVObject path) override;
  ZOVError OnStrokePath(ZOVObject path) override;
  ZOVError OnShow(ZOVObject textList, const DRWMatrix* matrix, std::uint32_t flags) override;
  ZOVError OnStartTransparencyGroup(const DRWRect* bounds, ZOVObject colorSpace, bool isolated,
                                    bool knockout) override;
  ZOVError OnEndTransparencyGroup() override;
  DRWRect DeviceExtent() const override;

  // Paints a device-space area with the current paint, alpha, soft mask and blend mode.
  ZOVError PaintArea(const PathData& device);
  ZOVError Erase();
  // Writes the surface back into the image.
  void Sync();
  // The pixels that anything was painted on (alpha above 0); empty when none.
  DRWIntRect PaintedBounds();

  Ref<Image> image;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;

 private:
  // Members of a knockout group land on the group's backdrop, not on each other: what a member
  // covers is cleared before it is painted.
  // A group that is a member clears what its own members covered.
  struct GroupFrame {
    bool knockout;
    std::vector<PathData> painted;  // kept only inside a knockout group
  };
  bool InKnockoutGroup() const { return !frames_.empty() && frames_.back().knockout; }
  void KnockOut(const PathData& device);
  std::vector<GroupFrame> frames_;
  std::size_t openKnockouts_ = 0;
  bool insideEPS_ = false;
};

// The stroke outline of a device path under the port's stroke parameters, stroked in user space.
PathData DeviceStroke(const Port& port, const PathData& device);

}  // namespace drwlib
