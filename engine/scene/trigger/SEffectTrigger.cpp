/*
 * Runs one action on a particle effect when a given frame comes up, and loads and saves that
 * action. Trigger filters by frame and class, then switches on the action; emitter actions find
 * their target through EffectTriggerEmitter, and the sound action reaches the scene host through
 * EffectTriggerPlaySound. The sound record is reference counted, and SetSound, Serialize and the
 * destructor share the duty of keeping one reference or none.
 */
#include "engine/scene/trigger/SEffectTrigger.h"

#include "engine/base/io/SArchive.h"
#include "engine/base/system/SRandom.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/particle/SParticleSound.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// One draw of the random source in [0, 1).
float EffectTriggerDrawUnit()
{
    return static_cast<float>(static_cast<double>(static_cast<uint32_t>(SRand())) *
                              (1.0 / 2147483648.0));
}

// The emitter `index` of the effect as a particle emitter, or null.
SParticleEmitter* EffectTriggerEmitter(SEffect& effect, int32_t index)
{
    if (index < 0 || index >= effect.GetEmitterCount())
        return nullptr;
    // An entry of another class also comes back null, so callers need a single test for a bad
    // index and a wrong type.
    return dynamic_cast<SParticleEmitter*>(effect.GetEmitter(index));
}

void EffectTriggerPlaySound(SEffect& effect, const SParticleSound& record)
{
    // Both draws come before the host check, so the random source advances by two even when no
    // sound can play.
    const float r1 = EffectTriggerDrawUnit();
    const float r2 = EffectTriggerDrawUnit();
    const SSceneHost host = effect.SceneHost();
    if (host.Settings == nullptr || host.Sound == nullptr)
        return;
    // A draw of 0 gives RefDistance2 and larger draws move towards RefDistance1: with 20 and 10, a
    // draw of 0.25 gives 17.5 before the world scale.
    const float distance = host.Settings->GetWorldScale() *
                           (record.RefDistance2 + (record.RefDistance1 - record.RefDistance2) * r1);
    const float volume = record.Volume2 + (record.Volume1 - record.Volume2) * r2;
    host.Sound->PlaySceneOwnerSound(&effect, record.FileName.c_str(), 0, effect.GetPosition(),
                                    distance, volume, record.Rolloff, record.MaxDistance);
}
} // namespace

SEffectTrigger::~SEffectTrigger()
{
    SetSound(nullptr);
}

void SEffectTrigger::SetSound(SParticleSound* record)
{
    // Taking the new reference first keeps the record alive when the caller passes the one already
    // held.
    if (record != nullptr)
        record->AddRef();
    if (sound != nullptr)
        sound->Release();
    sound = record;
}

void SEffectTrigger::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        archive.WriteUInt32(frame).WriteFloat(actionValue).WriteUInt32(action);
        archive.WriteInt32(emitterIndex);
        SWriteEmbeddedObject(archive, sound);
        return;
    }
    archive.ReadUInt32(frame).ReadFloat(actionValue).ReadUInt32(action).ReadInt32(emitterIndex);
    // The field is assigned directly below, so the old reference has to be dropped here; it also
    // leaves null for the early return.
    SetSound(nullptr);
    SGraphicObject* object = nullptr;
    if (SReadEmbeddedObject(archive, object) == 0 || object == nullptr)
        return;
    // The read's reference becomes the field's, or goes with a record of another class.
    if (object->IsKindOf(&SParticleSound::s_runtime))
        sound = static_cast<SParticleSound*>(object);
    else
        object->Release();
}

int32_t SEffectTrigger::Trigger(int32_t at, SObject* target)
{
    // The match is exact, so a frame number the caller skips never fires its action.
    if (at != static_cast<int32_t>(frame) || target == nullptr ||
        target->IsKindOf(&SEffect::s_runtime) == 0)
        return 0;
    SEffect* effect = dynamic_cast<SEffect*>(target);
    if (effect == nullptr)
        return 0;
    switch (action)
    {
    case ACTION_RESET:
        effect->ResetState();
        break;
    case ACTION_REPLAY:
        effect->Replay();
        break;
    case ACTION_RESTART_EMITTER:
        // An effect that has not started is played first, so the emitter restarts inside a running
        // effect.
        if (effect->Started == 0)
            effect->Play();
        if (SParticleEmitter* emitter = EffectTriggerEmitter(*effect, emitterIndex))
        {
            emitter->Owner = effect;
            emitter->Replay();
        }
        break;
    case ACTION_RELEASE_EMITTER:
    case ACTION_HOLD_EMITTER:
        if (SParticleEmitter* emitter = EffectTriggerEmitter(*effect, emitterIndex))
            emitter->Disabled = action == ACTION_HOLD_EMITTER ? 1u : 0u;
        break;
    case ACTION_SOUND:
        if (sound != nullptr)
            EffectTriggerPlaySound(*effect, *sound);
        break;
    case ACTION_STOP_EMIT:
        effect->StopEmit();
        break;
    // ACTION_NONE and unknown values end here and still count as handled.
    default:
        break;
    }
    return 1;
}
