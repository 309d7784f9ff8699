// 10,000 interpolation steps of each easing curve (the argument is the curve type), as the
// window animations of a busy screen run hundreds of them per frame; then the same through a
// Vector3 interpolation, the widest value type. Items per second is steps per second.
#include <benchmark/benchmark.h>

#include "ui/third/cegui/anim/SCurveInterpolation.h"

namespace
{
constexpr int STEPS = 10000;
// A step of 1/10,000 of the duration: each run crosses the whole curve once.
constexpr float DURATION = 1.0f;
constexpr float STEP = DURATION / STEPS;

template <typename T> void runSteps(benchmark::State& state, const T& start, const T& end)
{
    const auto type = static_cast<CEGUI::CurveType>(state.range(0));
    CEGUI::SCurveInterpolation<T> curve;
    for (auto _ : state)
    {
        curve.Init(start, end, DURATION, type);
        for (int i = 0; i < STEPS; ++i)
        {
            // Float steps may end the curve a step early or late; restart so every step runs.
            if (!curve.Interpolation(STEP))
                curve.Init(start, end, DURATION, type);
            benchmark::DoNotOptimize(curve.d_current);
        }
    }
    state.SetItemsProcessed(state.iterations() * STEPS);
}

void BM_CurveStepsFloat(benchmark::State& state)
{
    runSteps(state, 0.0f, 100.0f);
}

void BM_CurveStepsVector3(benchmark::State& state)
{
    runSteps(state, CEGUI::Vector3(0.0f, 0.0f, 0.0f), CEGUI::Vector3(100.0f, 50.0f, 360.0f));
}
} // namespace

BENCHMARK(BM_CurveStepsFloat)->DenseRange(0, CEGUI::CURVE_COUNT - 1);
BENCHMARK(BM_CurveStepsVector3)->DenseRange(0, CEGUI::CURVE_COUNT - 1);
