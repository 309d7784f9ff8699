// The simple emitter's vertex fill on one core: the 96-byte vertices of 10,000 camera-facing
// quads with texture frames, through a viewport without camera.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SSimpleEmitter.h"
#include "engine/scene/material/SParticleMaterial.h"

namespace
{
// Times FillBatchVertices alone, over a pool of particles written by hand instead of emitted. The
// setup follows the emitter's order: sizing and resetting the pool, filling its slots, then
// SubmitBatch, after which the batch's vertex count and byte size are read. The buffer is
// allocated once and refilled with the same quads in every iteration.
constexpr int32_t BENCH_QUADS = 10000;

void BM_SimpleEmitterFillVertices(benchmark::State& state)
{
    auto* effect = static_cast<SEffect*>(SCRuntime::CreateObjectByName("SEffect"));
    auto* emitter = static_cast<SSimpleEmitter*>(SCRuntime::CreateObjectByName("SSimpleEmitter"));
    auto* material =
        static_cast<SParticleMaterial*>(SCRuntime::CreateObjectByName("SParticleMaterial"));
    effect->AddEmitter(emitter);
    emitter->Release(); // the effect holds it
    emitter->SetMaterial(material);
    material->Release(); // the emitter holds it
    // The maximum is set before Reset, and UsedSlots after it, so that the slots exist when the
    // loop below indexes them.
    emitter->MaxParticleCount = BENCH_QUADS;
    emitter->Reset();
    emitter->UsedSlots = BENCH_QUADS;
    for (int32_t slot = 0; slot < BENCH_QUADS; ++slot)
    {
        SParticle& particle = emitter->Particles[static_cast<size_t>(slot)];
        particle.flags = SParticle::ALIVE;
        const float s = static_cast<float>(slot % 100);
        // Slot 250 has s = 50, so it sits at (50, 100, 2) with a width of 1.5.
        particle.position = {s, 2.0f * s, static_cast<float>(slot / 100)};
        particle.previousPosition = particle.position;
        particle.size = {1.0f + s * 0.01f, 2.0f, 0.0f};
        particle.lifetime = 1.0f;
        for (float& c : particle.color)
            c = 1.0f;
    }
    SViewport view;
    emitter->SubmitBatch(nullptr, &view);
    std::vector<uint8_t> vertices(emitter->GetBatchVertexDataSize());
    // Four vertices per quad make 40,000. No return is needed here: after SkipWithError the timed
    // loop runs no iterations, and the release at the end still happens.
    if (emitter->GetBatchVertexCount() != static_cast<uint32_t>(BENCH_QUADS) * 4u)
        state.SkipWithError("not every quad was counted");
    for (auto _ : state)
    {
        const uint32_t written =
            emitter->FillBatchVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
        benchmark::DoNotOptimize(written);
        benchmark::DoNotOptimize(vertices.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * BENCH_QUADS);
    effect->Release();
}
BENCHMARK(BM_SimpleEmitterFillVertices);
} // namespace
