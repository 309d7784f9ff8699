#pragma once

// The drawing tests' bench: an effect on the scene's test bench owning one emitter whose pool
// the test fills by hand (live slots, positions, colours), with the fake host's two emitter
// batches and a view for the submissions.
#include <cstdint>
#include <initializer_list>

#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SEmitterBatch.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"

template <class TEmitter> struct TParticlePool
{
    TSceneHost Host;
    SEmitterBatch Batches[2];
    SViewport View;
    TObjectPtr<SEffect> Effect = TCreate<SEffect>("SEffect");
    TObjectPtr<TEmitter> Emitter;
    TObjectPtr<SParticleMaterial> Material = TCreate<SParticleMaterial>("SParticleMaterial");

    explicit TParticlePool(TObjectPtr<TEmitter> emitter) : Emitter(std::move(emitter))
    {
        Host.CurrentRow().ParticleDensity = 100;
        Host.EmitterBatches[0] = &Batches[0];
        Host.EmitterBatches[1] = &Batches[1];
        Effect->AddEmitter(Emitter.get());
        Emitter->SetMaterial(Material.get());
    }

    // A pool of `slots` slots, all used; the listed ones alive, white, at (slot, 2 slot, 0) and
    // of size slot + 1.
    void Fill(int32_t slots, std::initializer_list<int32_t> alive)
    {
        Emitter->MaxParticleCount = slots;
        Emitter->Reset();
        Emitter->UsedSlots = slots;
        for (int32_t slot : alive)
        {
            SParticle& p = Emitter->Particles[static_cast<size_t>(slot)];
            p.flags = SParticle::ALIVE;
            const float s = static_cast<float>(slot);
            p.position = {s, 2.0f * s, 0.0f};
            p.size = {s + 1.0f, 0.0f, 0.0f};
            for (float& c : p.color)
                c = 1.0f;
        }
    }
};
