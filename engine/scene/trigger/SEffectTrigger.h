#pragma once

#include <cstdint>

#include "engine/scene/skeletal/STrigger.h"

class SObject;
class SParticleSound;

/// An action bound to one whole frame of a particle effect: it resets or replays the effect,
/// restarts, holds or releases one of its emitters, stops emission, or plays a sound drawn from
/// its sound record. An effect file keeps a list of them. Render thread (the thread that loads
/// and updates effects).
class SEffectTrigger : public STrigger
{
    S_DECLARE_CLASS(SEffectTrigger)

public:
    /// What `action` does.
    static constexpr uint32_t ACTION_RESET = 0;
    static constexpr uint32_t ACTION_REPLAY = 1;
    static constexpr uint32_t ACTION_RESTART_EMITTER = 2;
    static constexpr uint32_t ACTION_RELEASE_EMITTER = 3;
    static constexpr uint32_t ACTION_HOLD_EMITTER = 4;
    static constexpr uint32_t ACTION_SOUND = 5;
    static constexpr uint32_t ACTION_NONE = 6;
    static constexpr uint32_t ACTION_STOP_EMIT = 7;

    /// Frame, the stored value, action, emitter index, then the sound record embedded. A record
    /// of another class leaves no sound; an unknown class fails the archive.
    void Serialize(SArchive& archive) override;
    /// Acts on `effect` when `frame` is this trigger's frame: 1 when it did (also when the
    /// action found nothing to act on), 0 for another frame, a null effect or a non-effect.
    virtual int32_t Trigger(int32_t frame, SObject* effect);
    /// Takes one reference on `record` (null: none) and drops the one held.
    void SetSound(SParticleSound* record);

    uint32_t frame = 0;
    uint32_t action = 0;
    float actionValue = 10.0f; ///< stored only
    int32_t emitterIndex = -1;
    SParticleSound* sound = nullptr; ///< one reference, or null

protected:
    ~SEffectTrigger() override;
};
