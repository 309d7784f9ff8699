// The particle simulation on one core: an update of 10,000 live particles (plain, and with
// colour, size and velocity curves, fades and spin), and 10,000 births in one frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleEmitter.h"

namespace
{
constexpr int32_t BENCH_PARTICLES = 10000;

// An effect at the origin holding one emitter of BENCH_PARTICLES slots (no scene host: full
// particle density); released with the bench.
class TParticleBench
{
public:
    TParticleBench()
    {
        m_effect = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
        Emitter = static_cast<SParticleEmitter*>(SCRuntime::CreateObjectByName("SParticleEmitter"));
        m_effect->AddEmitter(Emitter);
        Emitter->Release(); // the effect holds it
        Emitter->MaxParticleCount = BENCH_PARTICLES;
        Emitter->VelocityRange = {-10.0f, 10.0f, 0.0f, 50.0f, -10.0f, 10.0f};
        Emitter->LifetimeA = 1000.0f;
        Emitter->LifetimeB = 1000.0f;
        Emitter->ParticleLoop = 1;
    }
    ~TParticleBench() { m_effect->Release(); }
    TParticleBench(const TParticleBench&) = delete;
    TParticleBench& operator=(const TParticleBench&) = delete;

    // Curves of four keys for colour, size and velocity, both fades and spin.
    void AddCurves()
    {
        for (int32_t i = 1; i <= 4; ++i)
        {
            const float t = static_cast<float>(i) * 0.25f;
            Emitter->ColorCurve.push_back({1.0f - t * 0.5f, 0.8f, t, 1.0f - t * 0.25f, t});
            Emitter->SizeCurve.push_back({1.0f + t, 1.0f + t, 1.0f, t});
            Emitter->VelocityCurve.push_back({1.0f - t * 0.5f, 1.0f, 1.0f - t * 0.5f, t});
        }
        Emitter->ColorCurveOn = 1;
        Emitter->SizeCurveOn = 1;
        Emitter->VelocityCurveOn = 1;
        Emitter->FadeInOn = 1;
        Emitter->FadeInTime = 100.0f;
        Emitter->FadeInColor[3] = 1.0f;
        Emitter->FadeOutOn = 1;
        Emitter->FadeOutStart = 900.0f;
        Emitter->FadeOutColor[3] = 1.0f;
        Emitter->Spin = 1;
        Emitter->SpinSpeedRange = {-90.0f, 90.0f, -90.0f, 90.0f, -90.0f, 90.0f};
    }

    // Every slot born, at ages spread over the first part of their lives.
    void FillPool()
    {
        Emitter->Start(BENCH_PARTICLES);
        Emitter->EmissionRate = 0.0f;
        for (int32_t slot = 0; slot < BENCH_PARTICLES; ++slot)
            Emitter->SpawnParticle(slot, 0, SVector3::ZERO, static_cast<float>(slot % 500));
        Emitter->UsedSlots = BENCH_PARTICLES;
    }

    SParticleEmitter* Emitter = nullptr; ///< borrowed from the effect

private:
    SEffect* m_effect = nullptr;
};

void RunUpdate(benchmark::State& state, bool curves)
{
    TParticleBench bench;
    if (curves)
        bench.AddCurves();
    bench.FillPool();
    for (auto _ : state)
    {
        bench.Emitter->Update(0.016f);
        benchmark::DoNotOptimize(bench.Emitter->Particles.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BENCH_PARTICLES);
}

void BM_UpdateParticlesPlain(benchmark::State& state)
{
    RunUpdate(state, false);
}
BENCHMARK(BM_UpdateParticlesPlain);

void BM_UpdateParticlesCurvesFadesSpin(benchmark::State& state)
{
    RunUpdate(state, true);
}
BENCHMARK(BM_UpdateParticlesCurvesFadesSpin);

// 10,000 births of one frame through the emission of the update.
void BM_BirthsInOneFrame(benchmark::State& state)
{
    TParticleBench bench;
    bench.Emitter->ParticleLoop = 0;
    bench.Emitter->EmissionRate = static_cast<float>(BENCH_PARTICLES);
    for (auto _ : state)
    {
        state.PauseTiming();
        bench.Emitter->Start(BENCH_PARTICLES);
        state.ResumeTiming();
        bench.Emitter->Emit(0.0f, static_cast<float>(BENCH_PARTICLES), 1.0f);
        benchmark::DoNotOptimize(bench.Emitter->Particles.data());
        if (bench.Emitter->UsedSlots != BENCH_PARTICLES)
        {
            state.SkipWithError("not every slot was born");
            break;
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BENCH_PARTICLES);
}
BENCHMARK(BM_BirthsInOneFrame);
} // namespace
