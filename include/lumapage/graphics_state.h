#pragma once
// The graphics state of one drawing call as the drawing-port layer hands it to a format port: a
// read-only view of the DRW state at the call (GState), a self-contained copy that outlives the
// call (GStateSnapshot), and the path and matrix helpers that the layer shares. DRW errors are
// raised as zov::CZOVError.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "drw/custom_port.h"
#include "drw/drw_types.h"
#include "tessaryn/kx_string.h"
#include "zov/zov_handle.h"

namespace lumapage {

// A paint server as the state holds it; `paint` is empty when there is none.
struct PaintWithMatrix {
  zov::Object paint;
  DRWMatrix matrix;
  std::uint32_t flag = 0;
};

// Line settings, with the dash array owned by whoever holds the record.
struct StrokeSettings {
  DRWStrokeParams params;
  bool strokeAdjust = false;
};

class GStateSnapshot;

class GState {
 public:
  virtual ~GState() = default;

  // The DRW port of the call; empty for a snapshot.
  virtual drw::PortHandle GetPort() const = 0;
  virtual PaintWithMatrix GetPaint() const = 0;
  virtual PaintWithMatrix GetAlphaPaint() const = 0;
  virtual DRWMatrix GetMatrix() const = 0;
  // In user space: the space that GetMatrix maps to the port's.
  virtual zov::Object GetPath() const = 0;
  // Empty without a clip.
  virtual zov::Object GetClip() const = 0;
  virtual float GetAlpha(bool* flag = nullptr) const = 0;
  virtual std::uint32_t GetBlendingMode() const = 0;
  virtual bool GetOverPrint() const = 0;
  // The dash array stays the state's own: copy it to keep it past the state.
  virtual DRWStrokeParams GetStrokeParams(bool* strokeAdjust = nullptr) const = 0;
  virtual std::unique_ptr<GStateSnapshot> Snapshot() const;

  virtual bool IsTracing() const = 0;
  virtual void Indent() const = 0;
  virtual void Outdent() const = 0;
  // printf rules, one line of at most 1023 bytes.
  void Write(const char* format, ...) const __attribute__((format(printf, 2, 3)));
  virtual void DumpPaint(ZOVObject paint) const = 0;
  virtual void DumpPath(ZOVObject path) const = 0;
  virtual void DumpColorSpace(ZOVObject colorSpace) const = 0;
  virtual void DumpImage(ZOVObject image) const = 0;

 protected:
  GState() = default;
  GState(const GState&) = default;
  GState& operator=(const GState&) = default;
  virtual void WriteLine(const char* text) const = 0;
};

class MutableGState : public GState {
 public:
  virtual void SetPaint(PaintWithMatrix paint) = 0;
  virtual void SetAlphaPaint(PaintWithMatrix paint) = 0;
  virtual void SetMatrix(const DRWMatrix& matrix) = 0;
  virtual void SetPath(zov::Object path) = 0;
  virtual void SetClip(zov::Object clip) = 0;
  virtual void SetAlpha(float alpha, bool flag) = 0;
  virtual void SetBlendingMode(std::uint32_t mode) = 0;
  virtual void SetOverPrint(bool overprint) = 0;
  // Copies the dash array.
  virtual void SetStrokeParams(const DRWStrokeParams& params, bool strokeAdjust) = 0;
};

// A copy of a state that owns everything it refers to. It has no port and no trace.
class GStateSnapshot : public MutableGState {
 public:
  GStateSnapshot() = default;
  explicit GStateSnapshot(const GState& state);
  GStateSnapshot(const GStateSnapshot& other);
  GStateSnapshot& operator=(const GStateSnapshot& other);

  drw::PortHandle GetPort() const override { return {}; }
  PaintWithMatrix GetPaint() const override { return paint_; }
  PaintWithMatrix GetAlphaPaint() const override { return alphaPaint_; }
  DRWMatrix GetMatrix() const override { return matrix_; }
  zov::Object GetPath() const override { return path_; }
  zov::Object GetClip() const override { return clip_; }
  float GetAlpha(bool* flag = nullptr) const override;
  std::uint32_t GetBlendingMode() const override { return blendingMode_; }
  bool GetOverPrint() const override { return overprint_; }
  DRWStrokeParams GetStrokeParams(bool* strokeAdjust = nullptr) const override;
  std::unique_ptr<GStateSnapshot> Snapshot() const override;

  bool IsTracing() const override { return false; }
  void Indent() const override {}
  void Outdent() const override {}
  void DumpPaint(ZOVObject) const override {}
  void DumpPath(ZOVObject) const override {}
  void DumpColorSpace(ZOVObject) const override {}
  void DumpImage(ZOVObject) const override {}

  void SetPaint(PaintWithMatrix paint) override { paint_ = std::move(paint); }
  void SetAlphaPaint(PaintWithMatrix paint) override { alphaPaint_ = std::move(paint); }
  void SetMatrix(const DRWMatrix& matrix) override { matrix_ = matrix; }
  void SetPath(zov::Object path) override { path_ = std::move(path); }
  void SetClip(zov::Object clip) override { clip_ = std::move(clip); }
  void SetAlpha(float alpha, bool flag) override;
  void SetBlendingMode(std::uint32_t mode) override { blendingMode_ = mode; }
  void SetOverPrint(bool overprint) override { overprint_ = overprint; }
  void SetStrokeParams(const DRWStrokeParams& params, bool strokeAdjust) override;

 protected:
  void WriteLine(const char*) const override {}

 private:
  // Copies the dash array into the snapshot's own, which the kept record then points to.
  void KeepStrokeParams(const DRWStrokeParams& params, bool strokeAdjust);

  DRWMatrix matrix_;
  PaintWithMatrix paint_;
  PaintWithMatrix alphaPaint_;
  zov::Object path_;
  zov::Object clip_;
  float alpha_ = 1.0f;
  bool alphaFlag_ = false;
  std::uint32_t blendingMode_ = kDRWBlendNormal;
  bool overprint_ = false;
  std::vector<float> dashes_;
  StrokeSettings stroke_;
};

// The live state of a DRW port at one call. The clip comes from whoever keeps it (the Lumapage DRW
// port keeps its own stack); the path, when not given, is read from the port once and kept.
class GStateImpl : public GState {
 public:
  GStateImpl(drw::PortHandle port, zov::Object clip, zov::Object path);

  drw::PortHandle GetPort() const override { return port_; }
  PaintWithMatrix GetPaint() const override;
  PaintWithMatrix GetAlphaPaint() const override;
  DRWMatrix GetMatrix() const override;
  zov::Object GetPath() const override;
  zov::Object GetClip() const override { return clip_; }
  float GetAlpha(bool* flag = nullptr) const override;
  std::uint32_t GetBlendingMode() const override;
  bool GetOverPrint() const override;
  DRWStrokeParams GetStrokeParams(bool* strokeAdjust = nullptr) const override;

  bool IsTracing() const override { return trace_.write != nullptr; }
  void Indent() const override;
  void Outdent() const override;
  void DumpPaint(ZOVObject paint) const override;
  void DumpPath(ZOVObject path) const override;
  void DumpColorSpace(ZOVObject colorSpace) const override;
  void DumpImage(ZOVObject image) const override;

 protected:
  void WriteLine(const char* text) const override;

 private:
  // The procedures of the host's tracing port, when the port carries one.
  struct TraceProcs {
    void (*write)(ZOVObject, const char*) = nullptr;
    void (*indent)(ZOVObject) = nullptr;
    void (*outdent)(ZOVObject) = nullptr;
    void (*dumpPaint)(ZOVObject, ZOVObject) = nullptr;
    void (*dumpPath)(ZOVObject, ZOVObject) = nullptr;
    void (*dumpColorSpace)(ZOVObject, ZOVObject) = nullptr;
    void (*dumpImage)(ZOVObject, ZOVObject) = nullptr;
  };

  drw::PortHandle port_;
  TraceProcs trace_;
  zov::Object clip_;
  mutable zov::Object path_;
};

// A live state whose paint is a shading, for a shading fill.
class GStateForShFill : public GStateImpl {
 public:
  GStateForShFill(drw::PortHandle port, zov::Object clip, zov::Object path, zov::Object shading);
  PaintWithMatrix GetPaint() const override { return {shading_, DRWMatrix{}, 0}; }

 private:
  zov::Object shading_;
};

// Points and operators of a path, one operator per point (a curve stores three), with room for 63
// points before it takes heap memory. A lineto or curveto before any moveto spoils the buffer: it
// then makes an empty path.
class PathPointBuffer {
 public:
  PathPointBuffer() = default;
  // The closed rectangle x0 y0, x1 y0, x1 y1, x0 y1.
  PathPointBuffer(float x0, float y0, float x1, float y1);
  PathPointBuffer(const PathPointBuffer&) = delete;
  PathPointBuffer& operator=(const PathPointBuffer&) = delete;

  void MoveTo(DRWPoint p);
  void LineTo(DRWPoint p);
  void CurveTo(DRWPoint c1, DRWPoint c2, DRWPoint p);
  // Does nothing on an empty buffer or right after another close.
  void ClosePath();
  void Reserve(std::size_t morePoints);

  // A new DRW path of the points, empty ones for a spoilt buffer.
  zov::Object MakePath(DRWFillRule rule) const;
  // Reads the port's current path, in device space.
  static void ReadPortPath(ZOVObject port, PathPointBuffer& into);

  bool valid() const { return valid_; }
  std::size_t size() const { return count_; }
  std::size_t capacity() const { return capacity_; }
  bool onHeap() const { return !heapPoints_.empty(); }
  const DRWPoint* points() const { return onHeap() ? heapPoints_.data() : inlinePoints_.data(); }
  const std::uint32_t* operators() const {
    return onHeap() ? heapOperators_.data() : inlineOperators_.data();
  }

 private:
  static constexpr std::size_t kInlineCapacity = 64;
  bool Grow(std::size_t more);
  void Append(DRWPoint p, std::uint32_t op);

  std::array<DRWPoint, kInlineCapacity> inlinePoints_{};
  std::array<std::uint32_t, kInlineCapacity> inlineOperators_{};
  std::vector<DRWPoint> heapPoints_;
  std::vector<std::uint32_t> heapOperators_;
  std::size_t count_ = 0;
  std::ptrdiff_t subpathStart_ = -1;
  std::size_t capacity_ = kInlineCapacity;
  bool valid_ = true;
};

// A matrix is invertible when its determinant is at least 1 or, smaller, still exceeds every entry
// divided by the largest float; one that is not inverts to the identity.
bool IsInvertible2x3(const DRWMatrix& m);
DRWMatrix InvertMatrix2x3(const DRWMatrix& m);
// `first` then `second`: x is mapped by first, the result by second.
DRWMatrix ConcatMatrices(const DRWMatrix& first, const DRWMatrix& second);

// Each answers an empty path for an empty operand or result.
zov::Object TransformDRWPath(ZOVObject path, const DRWMatrix& matrix);
zov::Object IntersectDRWPaths(ZOVObject first, ZOVObject second);
zov::Object NormalizeDRWPath(ZOVObject path);

}  // namespace lumapage
