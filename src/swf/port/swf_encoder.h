#pragma once
// Small typed calls on the encoder's objects and drawing ports, shared by the port and its symbols.

#include <array>

#include "drw/custom_port.h"
#include "drw/swf_interfaces.h"
#include "tessaryn/geometry.h"
#include "zov/zov_handle.h"

namespace lumapage::swf {

using Matrix6 = std::array<float, 6>;  // a, b, c, d, tx, ty
inline constexpr Matrix6 kIdentity6{1, 0, 0, 1, 0, 0};

const drw::SWFAnimationProcs& Animation();
const drw::SWFFrameProcs& Frame();
const drw::SWFMovieClipProcs& Clip();
const drw::SWFButtonProcs& Button();
const drw::SWFObjectProcs& Object();
const drw::SWFNewPortProcs& NewPort();

// A drawing port of the encoder on `frame`, bound to the port procedures; empty when none is made.
drw::PortHandle NewDrawingPort(std::uint32_t width, std::uint32_t height, const zov::Object& frame,
                               const zov::Object& symbolFrame, const zov::Object& animation,
                               const zov::Object& symbolContext);
// The port's current matrix.
Matrix6 CurrentMatrix(ZOVObject port);
// `m` applied after a translation by (x, y).
Matrix6 TranslatedBefore(const Matrix6& m, float x, float y);
// Fills the rectangle with the paint that the encoder keeps only for bounds and hit areas.
void FillPlaceholder(const drw::PortHandle& port, float x, float y, float width, float height);
// A constant RGB paint.
zov::Object NewRGBPaint(float red, float green, float blue);
std::uint32_t RoundUpSize(double value);
// A symbol, a link area or a stage is never less than one twip, so that a line of no width still
// becomes one: the whole pixels that hold `value`, or that twip.
inline constexpr double kOneTwip = 1.0 / 20;
std::uint32_t RoundUpExtent(double value);

}  // namespace lumapage::swf
