/*
 * Wraps the encoder's procedure tables and a few drawing calls, so that callers work with handles
 * that own their objects and need not repeat checks. Ports are made on a frame, painted through
 * graphics state that is put back afterwards, and measured with sizes rounded to whole pixels.
 */
#include "swf_encoder.h"

#include <algorithm>

#include "lumapage/output_size.h"

namespace lumapage::swf {

const drw::SWFAnimationProcs& Animation() { return zov::Procs<drw::SWFAnimationProcs>(); }
const drw::SWFFrameProcs& Frame() { return zov::Procs<drw::SWFFrameProcs>(); }
const drw::SWFMovieClipProcs& Clip() { return zov::Procs<drw::SWFMovieClipProcs>(); }
const drw::SWFButtonProcs& Button() { return zov::Procs<drw::SWFButtonProcs>(); }
const drw::SWFObjectProcs& Object() { return zov::Procs<drw::SWFObjectProcs>(); }
const drw::SWFNewPortProcs& NewPort() { return zov::Procs<drw::SWFNewPortProcs>(); }

drw::PortHandle NewDrawingPort(std::uint32_t width, std::uint32_t height, const zov::Object& frame,
                               const zov::Object& symbolFrame, const zov::Object& animation,
                               const zov::Object& symbolContext) {
  // A port cannot be made without a frame; the other three handles are passed on even when empty.
  if (!frame) return {};
  return drw::PortHandle::Adopt(NewPort().NewPort5(width, height, 10, frame.get(), symbolFrame.get(),
                                                   animation.get(), symbolContext.get()));
}

Matrix6 CurrentMatrix(ZOVObject port) {
  // A null port gives the identity matrix.
  Matrix6 m = kIdentity6;
  if (port) zov::Procs<drw::GStateProcs>().GetVSKMatrix(port, m.data());
  return m;
}

// Only the translation changes. For m = (2, 0, 0, 2, 5, 5) and a move by (3, 4), the new offsets
// are 2*3 + 5 = 11 and 2*4 + 5 = 13.
Matrix6 TranslatedBefore(const Matrix6& m, float x, float y) {
  return {m[0], m[1], m[2], m[3], m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]};
}

namespace {
// The number of components must suit the space that the flags select: three with flags 2, four
// with flags 3, where alpha comes last.
zov::Object NewPaint(std::uint32_t flags, std::initializer_list<float> components) {
  zov::Object space;
  zov::Check(zov::Procs<drw::ColorSpaceProcs>().NewBaseColorSpace(1, flags, space.Out()));
  zov::Object paint;
  zov::Check(zov::Procs<drw::PaintProcs>().NewConstantServer(space.get(), components.begin(),
                                                             std::uint32_t(components.size()), paint.Out()));
  return paint;
}
}  // namespace

zov::Object NewRGBPaint(float red, float green, float blue) { return NewPaint(2, {red, green, blue}); }

void FillPlaceholder(const drw::PortHandle& port, float x, float y, float width, float height) {
  // Colour space (1, 1+alpha): the encoder keeps shapes of the paint (0, 1, 1, 1) only for bounds.
  const zov::Object paint = NewPaint(3, {0, 1, 1, 1});
  // The save and restore keep the placeholder's paint from colouring whatever the caller draws
  // next.
  zov::Check(port->GSave(port.get()));
  port->SetColorServer(port.get(), paint.get(), nullptr, 0);
  port->NewPath(port.get());
  port->Rect(port.get(), x, y, width, height);
  zov::Check(port->Fill(port.get()));
  zov::Check(port->GRestore(port.get()));
}

// Zero and negative values give 0 before the cast, since converting a negative double to an
// unsigned integer is undefined.
std::uint32_t RoundUpSize(double value) { return value > 0 ? std::uint32_t(RoundUp(value)) : 0; }

// A width of 0 is raised to 0.05 and so takes one whole pixel, where RoundUpSize would give 0.
std::uint32_t RoundUpExtent(double value) { return RoundUpSize(std::max(value, kOneTwip)); }

}  // namespace lumapage::swf
