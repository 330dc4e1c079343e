// Evaluation of a numeric property: halving searches, no allocation, so ten thousand keyframes cost
// little more than a hundred.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "lumapage/animcore/vexal_animation_core.h"

namespace {

std::atomic<std::size_t> allocations{0};

using AnimationCore::DataTypes::CubicBezierPoint;
using AnimationCore::DataTypes::TimeValue;

void Evaluate(benchmark::State& state) {
  const auto keyframes = std::int32_t(state.range(0));
  VexalMotion::CVexalAnimationCore core;
  core.SetFrameRate(24);
  core.BuildDefaultProperties();
  core.SetDuration(TimeValue((keyframes + 1) * 1000, 24000), false);
  AnimationCore::Properties::CubicBezierProperty* p = core.GetRotationZProperty();
  for (std::int32_t i = 1; i < keyframes; ++i) {
    const TimeValue handle(300, 24000);
    CubicBezierPoint point{{handle.Negated(), i - 1.0}, {TimeValue(0, 24000), double(i)}, {handle, i + 1.0}};
    p->AddKeyframe(TimeValue(i * 1000, 24000), point);
  }
  std::int32_t tick = 0;
  double value = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    // Between keyframes, spread over the whole track.
    tick = (tick + 7919 * 1000 + 517) % (keyframes * 1000);
    p->GetValueAtTime(TimeValue(tick, 24000), value, false);
    benchmark::DoNotOptimize(value);
  }
  state.counters["allocations"] = double(allocations.load() - before);
  state.counters["keyframes"] = double(p->GetKeyframeCount());
}
BENCHMARK(Evaluate)->Arg(100)->Arg(10000);

}  // namespace

// Every allocation of the program is counted; the replaced pair stays malloc and free underneath.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
