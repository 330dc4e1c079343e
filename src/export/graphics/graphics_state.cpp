/*
 * Gives format ports a uniform view of the drawing state, and supplies the path and matrix helpers
 * that it needs. GStateImpl reads from a live port on demand and fetches its tracing procedures
 * when it is built; GStateSnapshot copies those values through the GState getters so that they
 * outlast the call. PathPointBuffer collects points and operators, inline at first and then on the
 * heap, and turns them into a path object. GStateImpl::GetPath joins these parts: it reads the
 * port's path into a buffer, makes a path and maps it back through the inverted matrix. The
 * helpers at the end return an empty object for a null path.
 */
#include "lumapage/graphics_state.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

#include "drw/drw_interfaces.h"

namespace lumapage {
namespace {

const drw::GStateProcs& States() { return zov::Procs<drw::GStateProcs>(); }
const drw::PathProcs& Paths() { return zov::Procs<drw::PathProcs>(); }

}  // namespace

// GState

std::unique_ptr<GStateSnapshot> GState::Snapshot() const { return std::make_unique<GStateSnapshot>(*this); }

// Formats into a fixed buffer: text beyond 1023 characters is cut, never overrun. The test comes
// first so that untraced drawing does not pay for the formatting.
void GState::Write(const char* format, ...) const {
  if (!IsTracing()) return;
  char line[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  WriteLine(line);
}

// GStateSnapshot

GStateSnapshot::GStateSnapshot(const GState& state)
    : matrix_(state.GetMatrix()),
      paint_(state.GetPaint()),
      alphaPaint_(state.GetAlphaPaint()),
      path_(state.GetPath()),
      clip_(state.GetClip()) {
  // One call yields both alpha and its flag, so they are set here and not in the initializer list.
  alpha_ = state.GetAlpha(&alphaFlag_);
  blendingMode_ = state.GetBlendingMode();
  overprint_ = state.GetOverPrint();
  bool strokeAdjust = false;
  const DRWStrokeParams params = state.GetStrokeParams(&strokeAdjust);
  // Copies the dash array too, so the snapshot does not depend on storage behind the source's
  // pointer.
  KeepStrokeParams(params, strokeAdjust);
}

GStateSnapshot::GStateSnapshot(const GStateSnapshot& other)
    : MutableGState(other),
      matrix_(other.matrix_),
      paint_(other.paint_),
      alphaPaint_(other.alphaPaint_),
      path_(other.path_),
      clip_(other.clip_),
      alpha_(other.alpha_),
      alphaFlag_(other.alphaFlag_),
      blendingMode_(other.blendingMode_),
      overprint_(other.overprint_),
      dashes_(other.dashes_),
      stroke_(other.stroke_) {
  // The member copy above leaves this pointer aimed at the other snapshot's dashes; it must be
  // turned to this one's own, or it would dangle once the other is gone.
  stroke_.params.dashes = dashes_.empty() ? nullptr : dashes_.data();
}

GStateSnapshot& GStateSnapshot::operator=(const GStateSnapshot& other) {
  if (this != &other) {
    // Everything is copied first, so a throw while copying leaves this snapshot as it was.
    GStateSnapshot copy(other);
    matrix_ = copy.matrix_;
    paint_ = std::move(copy.paint_);
    alphaPaint_ = std::move(copy.alphaPaint_);
    path_ = std::move(copy.path_);
    clip_ = std::move(copy.clip_);
    alpha_ = copy.alpha_;
    alphaFlag_ = copy.alphaFlag_;
    blendingMode_ = copy.blendingMode_;
    overprint_ = copy.overprint_;
    // The stroke is not moved like the rest: its dash pointer refers to the copy's array, which
    // dies at the end of this block.
    KeepStrokeParams(copy.stroke_.params, copy.stroke_.strokeAdjust);
  }
  return *this;
}

float GStateSnapshot::GetAlpha(bool* flag) const {
  if (flag) *flag = alphaFlag_;
  return alpha_;
}

void GStateSnapshot::SetAlpha(float alpha, bool flag) {
  alpha_ = alpha;
  alphaFlag_ = flag;
}

// The dashes in the result point into this snapshot, so they hold only until it is destroyed or
// its stroke is set again.
DRWStrokeParams GStateSnapshot::GetStrokeParams(bool* strokeAdjust) const {
  if (strokeAdjust) *strokeAdjust = stroke_.strokeAdjust;
  return stroke_.params;
}

void GStateSnapshot::SetStrokeParams(const DRWStrokeParams& params, bool strokeAdjust) {
  KeepStrokeParams(params, strokeAdjust);
}

// Keeps the rule that stroke_.params.dashes is either null or the start of dashes_, and that
// dashCount is the size of dashes_. Each change of the stroke parameters has to keep it.
void GStateSnapshot::KeepStrokeParams(const DRWStrokeParams& params, bool strokeAdjust) {
  // A null array counts as no dashes whatever dashCount says: null with a count of 3 is stored as
  // null with 0.
  const std::size_t count = params.dashes ? params.dashCount : 0;
  dashes_.assign(params.dashes, params.dashes + count);
  stroke_.params = params;
  stroke_.params.dashCount = std::uint32_t(count);
  stroke_.params.dashes = dashes_.empty() ? nullptr : dashes_.data();
  stroke_.strokeAdjust = strokeAdjust;
}

std::unique_ptr<GStateSnapshot> GStateSnapshot::Snapshot() const {
  // Here the argument is itself a snapshot, so this picks the copy constructor, while the base
  // version rebuilds one through the getters.
  return std::make_unique<GStateSnapshot>(*this);
}

// GStateImpl

GStateImpl::GStateImpl(drw::PortHandle port, zov::Object clip, zov::Object path)
    : port_(std::move(port)), clip_(std::move(clip)), path_(std::move(path)) {
  // Without a port there is nothing to look up: trace_ stays as it was initialised, and GetAlpha
  // and GetOverPrint answer with 1 and false.
  if (!port_) return;
  // A state is made for every drawing call: the name is made once.
  static const zov::String tracing(kDRWTracingInterface);
  if (!drw::HasCustomPort(port_.get(), tracing)) return;
  // The lookup returns an untyped pointer, which takes the type of the member that it fills. A
  // port that announces the tracing interface must supply every procedure listed below; one
  // missing name makes the constructor throw.
  auto find = [&](auto& proc, const char* shortName, const char* typeName) {
    proc = reinterpret_cast<std::remove_reference_t<decltype(proc)>>(
        drw::GetMethod(port_.get(), tracing, shortName, typeName));
    if (!proc)
      throw zov::CZOVError(std::string("missing tracing procedure ") + shortName, zov::kDomain,
                           static_cast<std::int32_t>(zov::ErrorID::kUnsupported));
  };
// Builds both names from one word: for Write, TracingPort_Write and DRWTracingPort_WriteProc.
#define LUMAPAGE_FIND_TRACE_(member, name) \
  find(trace_.member, "TracingPort_" #name, "DRWTracingPort_" #name "Proc");
  LUMAPAGE_FIND_TRACE_(write, Write)
  LUMAPAGE_FIND_TRACE_(indent, Indent)
  LUMAPAGE_FIND_TRACE_(outdent, Outdent)
  LUMAPAGE_FIND_TRACE_(dumpPaint, DumpPaint)
  LUMAPAGE_FIND_TRACE_(dumpPath, DumpPath)
  LUMAPAGE_FIND_TRACE_(dumpColorSpace, DumpColorSpace)
  LUMAPAGE_FIND_TRACE_(dumpImage, DumpImage)
#undef LUMAPAGE_FIND_TRACE_
}

PaintWithMatrix GStateImpl::GetPaint() const {
  PaintWithMatrix paint;
  States().GetColorServer(port_.get(), paint.paint.Out(), &paint.matrix, &paint.flag);
  return paint;
}

PaintWithMatrix GStateImpl::GetAlphaPaint() const {
  PaintWithMatrix paint;
  States().GetAlphaServer(port_.get(), paint.paint.Out(), &paint.matrix, &paint.flag);
  return paint;
}

DRWMatrix GStateImpl::GetMatrix() const {
  // Starts as the identity, in the order a, b, c, d, tx, ty.
  float m[6] = {1, 0, 0, 1, 0, 0};
  States().GetVSKMatrix(port_.get(), m);
  return {m[0], m[1], m[2], m[3], m[4], m[5]};
}

// The port keeps its path in device space; a format port wants the space that GetMatrix maps.
zov::Object GStateImpl::GetPath() const {
  // Read once and then kept, so later calls return the path in the space of the matrix at the
  // first call. A path given to the constructor is returned unchanged and must already be in that
  // space.
  if (!path_) {
    PathPointBuffer buffer;
    PathPointBuffer::ReadPortPath(port_.get(), buffer);
    const zov::Object device = buffer.MakePath(kDRWEvenOdd);
    path_ = TransformDRWPath(device.get(), InvertMatrix2x3(GetMatrix()));
  }
  return path_;
}

// The flag pointer may be null; without a port the flag is reported as false.
float GStateImpl::GetAlpha(bool* flag) const {
  bool held = false;
  const float alpha = port_ ? States().GetAlpha(port_.get(), &held) : 1.0f;
  if (flag) *flag = held;
  return alpha;
}

std::uint32_t GStateImpl::GetBlendingMode() const { return States().GetBlendingMode(port_.get()); }

bool GStateImpl::GetOverPrint() const { return port_ && States().GetOverPrint(port_.get()); }

DRWStrokeParams GStateImpl::GetStrokeParams(bool* strokeAdjust) const {
  DRWStrokeParams params;
  bool adjust = false;
  States().GetStrokeParams(port_.get(), &params, &adjust);
  if (strokeAdjust) *strokeAdjust = adjust;
  return params;
}

void GStateImpl::Indent() const {
  if (trace_.indent) trace_.indent(port_.get());
}
void GStateImpl::Outdent() const {
  if (trace_.outdent) trace_.outdent(port_.get());
}
void GStateImpl::WriteLine(const char* text) const {
  if (trace_.write) trace_.write(port_.get(), text);
}
void GStateImpl::DumpPaint(ZOVObject paint) const {
  if (trace_.dumpPaint) trace_.dumpPaint(port_.get(), paint);
}
void GStateImpl::DumpPath(ZOVObject path) const {
  if (trace_.dumpPath) trace_.dumpPath(port_.get(), path);
}
void GStateImpl::DumpColorSpace(ZOVObject colorSpace) const {
  if (trace_.dumpColorSpace) trace_.dumpColorSpace(port_.get(), colorSpace);
}
void GStateImpl::DumpImage(ZOVObject image) const {
  if (trace_.dumpImage) trace_.dumpImage(port_.get(), image);
}

GStateForShFill::GStateForShFill(drw::PortHandle port, zov::Object clip, zov::Object path,
                                 zov::Object shading)
    : GStateImpl(std::move(port), std::move(clip), std::move(path)), shading_(std::move(shading)) {}

// PathPointBuffer

PathPointBuffer::PathPointBuffer(float x0, float y0, float x1, float y1) {
  // Five entries in all: the four corners, then the close, which repeats the first. For 0, 0, 10,
  // 5 the corners are (0,0), (10,0), (10,5) and (0,5).
  MoveTo({x0, y0});
  LineTo({x1, y0});
  LineTo({x1, y1});
  LineTo({x0, y1});
  ClosePath();
}

// A failed growth clears valid_, and from then on the buffer accepts no more points. It must run
// before storage is addressed, since growth moves the points.
void PathPointBuffer::Reserve(std::size_t morePoints) {
  if (valid_ && count_ + morePoints >= capacity_) valid_ = Grow(morePoints);
}

// Grows only when full would be reached, so 63 points stay inline.
bool PathPointBuffer::Grow(std::size_t more) {
  // Doubles what is needed, not what is there: 63 points and one more give 128.
  const std::size_t capacity = 2 * (count_ + more);
  try {
    // Taken before the vectors change: only the first growth copies the inline points, later ones
    // rely on resize to keep what the vectors hold.
    const bool first = !onHeap();
    heapPoints_.resize(capacity);
    heapOperators_.resize(capacity);
    if (first) {
      std::copy_n(inlinePoints_.begin(), count_, heapPoints_.begin());
      std::copy_n(inlineOperators_.begin(), count_, heapOperators_.begin());
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Set only after both vectors have grown, so it never promises room that one of them lacks.
  capacity_ = capacity;
  return true;
}

void PathPointBuffer::Append(DRWPoint p, std::uint32_t op) {
  Reserve(1);
  if (!valid_) return;
  DRWPoint* points = onHeap() ? heapPoints_.data() : inlinePoints_.data();
  std::uint32_t* operators = onHeap() ? heapOperators_.data() : inlineOperators_.data();
  points[count_] = p;
  operators[count_] = op;
  ++count_;
}

void PathPointBuffer::MoveTo(DRWPoint p) {
  if (!valid_) return;
  // An index and not a pointer, so that it survives growth; taken before Append, it names the
  // point about to be added.
  subpathStart_ = std::ptrdiff_t(count_);
  Append(p, kDRWMoveTo);
}

void PathPointBuffer::LineTo(DRWPoint p) {
  // A line with no point before it spoils the whole path, not just this segment: MakePath then
  // yields an empty one.
  if (count_ == 0) valid_ = false;
  if (valid_) Append(p, kDRWLineTo);
}

void PathPointBuffer::CurveTo(DRWPoint c1, DRWPoint c2, DRWPoint p) {
  if (count_ == 0) valid_ = false;
  if (!valid_) return;
  // Makes room for all three at once, so a curve is stored whole or not at all.
  Reserve(3);
  Append(c1, kDRWCurveTo);
  Append(c2, kDRWCurveTo);
  Append(p, kDRWCurveTo);
}

void PathPointBuffer::ClosePath() {
  // A second close in a row adds nothing. Otherwise the close carries the subpath's start as its
  // point, which keeps points and operators the same length.
  if (!valid_ || count_ == 0 || operators()[count_ - 1] == kDRWClosePath) return;
  Append(points()[subpathStart_], kDRWClosePath);
}

zov::Object PathPointBuffer::MakePath(DRWFillRule rule) const {
  zov::Object path;
  // An invalid buffer gives a path of no points rather than the part collected before the failure.
  const std::uint32_t count = valid_ ? std::uint32_t(count_) : 0;
  zov::Check(Paths().NewPath(points(), operators(), count, rule, path.Out()));
  return path;
}

void PathPointBuffer::ReadPortPath(ZOVObject port, PathPointBuffer& into) {
  // The first member is handed back to the callbacks as their untyped argument. They return true
  // even if the buffer has become invalid, so a failure shows only in valid_.
  DRWPathSegmentCallbacks callbacks{
      &into,
      [](void* b, DRWPoint p) { return static_cast<PathPointBuffer*>(b)->MoveTo(p), true; },
      [](void* b, DRWPoint p) { return static_cast<PathPointBuffer*>(b)->LineTo(p), true; },
      [](void* b, DRWPoint c1, DRWPoint c2, DRWPoint p) {
        return static_cast<PathPointBuffer*>(b)->CurveTo(c1, c2, p), true;
      },
      [](void* b) { return static_cast<PathPointBuffer*>(b)->ClosePath(), true; },
  };
  States().IteratePathSegs(port, &callbacks);
}

// Matrices and paths

bool IsInvertible2x3(const DRWMatrix& m) {
  // Computed in double, since products of floats can overflow or vanish in float. With a
  // determinant of at least 1 the division cannot enlarge an entry. Below that, each entry divided
  // by it must stay under the largest float: entries of 0.001 on the diagonal give 1e-6 and pass,
  // while a determinant of 0 fails.
  const double det = std::abs(double(m.a) * m.d - double(m.b) * m.c);
  if (det >= 1.0) return true;
  const double scaled = det * double(std::numeric_limits<float>::max());
  return scaled > std::abs(m.a) && scaled > std::abs(m.b) && scaled > std::abs(m.c) && scaled > std::abs(m.d);
}

DRWMatrix InvertMatrix2x3(const DRWMatrix& m) {
  // A matrix without an inverse gives a default DRWMatrix and no error; a caller that must tell
  // the two apart has to ask IsInvertible2x3 first.
  if (!IsInvertible2x3(m)) return {};
  const double r = 1.0 / (double(m.a) * m.d - double(m.b) * m.c);
  const double a = m.d * r, b = -m.b * r, c = -m.c * r, d = m.a * r;
  // The offset goes back through the inverted linear part. For a=2, d=4, tx=10, ty=20 and no skew,
  // r is 0.125, the new a and d are 0.5 and 0.25, and both offsets are -5.
  return {float(a), float(b), float(c), float(d), float(-m.tx * a - m.ty * c), float(-m.tx * b - m.ty * d)};
}

// The order matters: t applies first, then m. A shift by 5 in x followed by a scale of 2 gives tx
// 10; the other way round it stays 5.
DRWMatrix ConcatMatrices(const DRWMatrix& t, const DRWMatrix& m) {
  return {t.a * m.a + t.b * m.c, t.a * m.b + t.b * m.d,          t.c * m.a + t.d * m.c,
          t.c * m.b + t.d * m.d, t.tx * m.a + t.ty * m.c + m.tx, t.tx * m.b + t.ty * m.d + m.ty};
}

zov::Object TransformDRWPath(ZOVObject path, const DRWMatrix& matrix) {
  zov::Object out;
  if (path) zov::Check(Paths().Transform(path, &matrix, out.Out()));
  return out;
}

// If either path is null the result is empty, not the other path: a caller that takes null to mean
// unclipped must handle that before the call.
zov::Object IntersectDRWPaths(ZOVObject first, ZOVObject second) {
  zov::Object out;
  if (first && second) zov::Check(Paths().Intersect(first, second, out.Out()));
  return out;
}

zov::Object NormalizeDRWPath(ZOVObject path) {
  zov::Object out;
  if (path) zov::Check(Paths().Optimize(path, out.Out()));
  return out;
}

}  // namespace lumapage
