#pragma once

// The effect tests' timeline trigger: the record of an effect's timed trigger registered under
// "SEffectTrigger" in this program only (a trigger frame, a stored value, an action, an emitter
// index and a sound record), read and written in its file order. It does nothing else.
#include <cstdint>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/particle/SParticleSound.h"
#include "engine/scene/trigger/STrigger.h"

class TEffectTrigger : public STrigger
{
    S_DECLARE_CLASS(TEffectTrigger)

public:
    static inline int32_t s_alive = 0;

    // Frame, stored value, action, emitter index, then the sound embedded.
    void Serialize(SArchive& archive) override;
    // Takes one reference to `sound` (null: none) and drops the one held.
    void SetSound(SParticleSound* sound);

    uint32_t Frame = 0;
    uint32_t Action = 0;
    float ActionValue = 10.0f;
    int32_t EmitterIndex = -1;
    SParticleSound* Sound = nullptr; // one reference

protected:
    TEffectTrigger() { ++s_alive; }
    ~TEffectTrigger() override;
};
