/*
 * Gives the tests a trigger that can be created by its registered class name and stored in an
 * archive. Saving and loading go through one method, which keeps the same field order both ways
 * and ends with the embedded sound. The trigger holds one reference to its sound, given up on
 * replacement or destruction.
 */
#include "tests/engine/scene/effect/TEffectTrigger.h"

#include "engine/base/io/SArchive.h"

SObject* TEffectTrigger::CreateInstance()
{
    return new TEffectTrigger();
}

// Registered under the name effect files give their timeline triggers.
SCRuntime TEffectTrigger::s_runtime = {"SEffectTrigger",
                                       sizeof(TEffectTrigger),
                                       &TEffectTrigger::CreateInstance,
                                       &STrigger::s_runtime,
                                       nullptr,
                                       0,
                                       0};
static SClassRegistrar s_registrarTEffectTrigger(&TEffectTrigger::s_runtime);

TEffectTrigger::~TEffectTrigger()
{
    SetSound(nullptr);
    --s_alive;
}

void TEffectTrigger::SetSound(SParticleSound* sound)
{
    // Taking the new reference before dropping the old keeps the sound alive when the same one is
    // set again.
    if (sound != nullptr)
        sound->AddRef();
    if (Sound != nullptr)
        Sound->Release();
    Sound = sound;
}

void TEffectTrigger::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        archive.WriteUInt32(Frame).WriteFloat(ActionValue).WriteUInt32(Action);
        archive.WriteInt32(EmitterIndex);
        SWriteEmbeddedObject(archive, Sound);
        return;
    }
    archive.ReadUInt32(Frame).ReadFloat(ActionValue).ReadUInt32(Action).ReadInt32(EmitterIndex);
    SGraphicObject* object = nullptr;
    if (SReadEmbeddedObject(archive, object) == 0)
        return;
    // The object read brings its own reference, which Sound takes over without AddRef; an object
    // of another kind is released.
    SetSound(nullptr);
    if (object != nullptr && object->IsKindOf(&SParticleSound::s_runtime))
        Sound = static_cast<SParticleSound*>(object);
    else if (object != nullptr)
        object->Release();
}
