/*
 * Reads and writes an effect's body in one fixed order, with the same field calls serving both
 * directions. Triggers sit among the leading scalars, version-gated fields come late, and emitters
 * and materials close the body. When loading, each object list is released before its count is
 * read, so an effect can be loaded over itself. A wrong class fails the trigger list but leaves an
 * empty place among emitters or materials. The link to a template effect is stored separately from
 * the body.
 */
#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleEmitter.h"

// Stops the build when one limit is changed without the other. The product is formed in 64 bits,
// so it cannot overflow on the way.
static_assert(SEffect::MAX_PARTICLES == 4 * int64_t{SParticleEmitter::MAX_PARTICLE_COUNT},
              "an effect holds four emitters at their largest");

namespace
{
// The class name in the effect's load line, whatever the object's own class.
constexpr const char* EFFECT_LOAD_LINE_CLASS = "SEffect";
// The longest class or object name of an embedded trigger, terminator included.
constexpr uint32_t TRIGGER_NAME_SIZE = 256;
// The smallest bytes one entry of each list takes in a body.
constexpr uint32_t EFFECT_ENTRY_BYTES = 4; // a trigger, emitter or material entry
constexpr uint32_t EFFECT_NOTIFY_TIME_BYTES = 4;
// Two four-byte floats, as DilationKey transfers them; a field added there must be counted here.
constexpr uint32_t EFFECT_DILATION_BYTES = 8;

void DilationKey(SParticleBodyArchive& io, SEffectDilation& key)
{
    io.F32(key.factor);
    io.F32(key.time);
}

void NotifyTimeKey(SParticleBodyArchive& io, float& time)
{
    io.F32(time);
}

// A resource an effect keeps is loaded with it.
void RequestEffectPartLoad(SGraphicObject* object)
{
    if (object != nullptr && object->IsLoaded() == 0 && object->IsPending() == 0)
        object->LoadOverlapped(2);
}

} // namespace

void SEffect::Serialize(SArchive& archive)
{
    SSceneNode::Serialize(archive);
    // The box comes from the emitters once the effect plays.
    m_worldBox.state = SBox::EMPTY;
    SParticleBodyArchive io(archive, *this, EFFECT_LOAD_LINE_CLASS);
    // From here the order of calls is the stored layout: swapping two lines would load existing
    // bodies into the wrong fields.
    io.U32(Loop);
    io.Range(OffsetRange);
    io.F32(RestartDelayA);
    io.F32(RestartDelayB);
    // Holds a place in the layout: loading discards the word, saving writes 0. The dropped float
    // below works the same way.
    uint32_t droppedWord = 0;
    io.U32(droppedWord);
    io.U32(PlayMode);
    float droppedFloat = 0.0f;
    io.F32(droppedFloat);
    SerializeTriggers(io);
    io.Floats(FileParams, FILE_PARAM_COUNT);
    io.U32(FileFlagA);
    io.U32(FileFlagB);
    io.U32(FileFlagC);
    io.U32(FileWord1);
    io.F32(MoveSpeed);
    io.U32(RepeatCount);
    io.U32(StartAtNode);
    io.U32(FileWord2);
    // The numbers in these names do not follow the stored order; the position of the call is what
    // counts.
    io.U32(FileWord0);
    io.U32(FileWord3);
    io.F32(MoveParam);
    io.F32(LightInfluence);
    io.U32(FileWord4);
    io.U32(TimeDilationOn);
    io.F32(TimeDilationScale);
    io.F32(TimeDilationTime);
    io.U32(FileWord5);
    io.U32(FileWord6);
    io.U32(Scalable);
    io.F32(MaxScale);
    io.F32(StopFadeTime);
    io.F32(MinScale);
    io.List(NotifyTimes, EFFECT_NOTIFY_TIME_BYTES, NotifyTimeKey);
    io.U32(DilationOn);
    io.List(Dilations, EFFECT_DILATION_BYTES, DilationKey);
    io.F32(AttachParam);
    io.U32(UseAttachPoints);
    io.Text(SourceBone);
    io.Text(TargetBone);
    io.U32(SourceAttachKind);
    io.U32(TargetAttachKind);
    SerializeWeather(io);
    // Fields of later versions.
    if (io.Since(SNAP_TO_GROUND_VERSION))
        io.U32(SnapToGround);
    // A body older than a gate has no bytes for its fields, so they are not touched and keep the
    // values they had.
    if (io.Since(KIND_MOVE_VERSION))
    {
        io.U32(KindMoveFlag);
        io.F32(KindMoveParam);
    }
    if (io.Since(SCREEN_CONSTANT_VERSION))
        io.U32(ScreenConstant);
    if (io.Since(FIT_OWNER_BOX_VERSION))
    {
        io.U32(FitOwnerBox);
        io.F32(FitReferenceWidth);
    }
    if (io.Since(UI_LAYER_VERSION))
        io.U32(UiLayerFlag);
    SerializeEmitters(io);
    // Checked after the emitters are read, because the total is taken from them. The cap is on the
    // effect as a whole, not on one emitter.
    io.AtMost(GetParticleTotal(), MAX_PARTICLES, "Particle Count");
    SerializeMaterials(io);
}

void SEffect::SerializeWeather(SParticleBodyArchive& io)
{
    io.Floats(WeatherBlock.Fog, SWeatherBlock::FOG_VALUES);
    io.Text(WeatherBlock.MusicName);
    io.Floats(WeatherBlock.Music, SWeatherBlock::MUSIC_VALUES);
    io.U32(WeatherBlock.Word0);
    io.Floats(WeatherBlock.Tail, SWeatherBlock::TAIL_VALUES);
    io.U32(WeatherBlock.Word1);
}

void SEffect::SerializeTriggers(SParticleBodyArchive& io)
{
    SArchive& archive = io.Archive();
    if (!io.IsSaving())
        ReleaseTriggers();
    // Saving stores this size; loading replaces it with the count from the archive.
    uint32_t count = static_cast<uint32_t>(Triggers.size());
    // Four bytes is the least a trigger takes: an absent one is its presence word alone.
    if (!io.Count(count, EFFECT_ENTRY_BYTES))
        return;
    if (io.IsSaving())
    {
        for (SGraphicObject* trigger : Triggers)
            SWriteEmbeddedObject(archive, trigger);
        return;
    }
    Triggers.reserve(count);
    for (uint32_t i = 0; i < count && io.IsGood(); ++i)
    {
        SGraphicObject* trigger = nullptr;
        if (ReadTrigger(archive, trigger) == 0)
        {
            // One refused trigger fails the whole body, since the reader no longer knows where the
            // next entry starts. Triggers already read stay in the list, which owns them.
            io.Fail();
            return;
        }
        // An absent entry is pushed as null, so later triggers keep their index.
        Triggers.push_back(trigger);
    }
}

// One entry of the trigger list: 1 with the trigger (or null for an absent entry), 0 when the
// entry is refused. The class is tested before anything is made: a file may name any registered
// class, and only timeline triggers may read their body here.
int32_t SEffect::ReadTrigger(SArchive& archive, SGraphicObject*& trigger)
{
    trigger = nullptr;
    uint32_t present = 0;
    archive.ReadUInt32(present);
    // Tested before the word is used: after a failed read it could still be 0 and pass for an
    // absent entry.
    if (archive.HasFailed())
        return 0;
    if (present == 0)
        return 1;
    char className[TRIGGER_NAME_SIZE];
    char objectName[TRIGGER_NAME_SIZE];
    archive.ReadCString(className, TRIGGER_NAME_SIZE);
    archive.ReadCString(objectName, TRIGGER_NAME_SIZE);
    // The name buffers start uninitialised, so they are not looked at unless both reads succeeded.
    if (archive.HasFailed())
        return 0;
    const SCRuntime* triggerClass = SCRuntime::FindClass(TRIGGER_CLASS);
    const SCRuntime* entryClass = SCRuntime::FindClass(className);
    if (triggerClass == nullptr || entryClass == nullptr ||
        SCRuntime::IsDerivedFrom(triggerClass, entryClass) == 0)
        return 0;
    SObject* created = SCRuntime::CreateObject(entryClass);
    if (created == nullptr)
        return 0;
    // Tests the object made, not just its registered class, because the cast below is unchecked.
    if (created->IsKindOf(triggerClass) == 0)
    {
        created->Release();
        return 0;
    }
    trigger = static_cast<SGraphicObject*>(created);
    trigger->SetName(objectName);
    trigger->Serialize(archive);
    if (archive.HasFailed())
    {
        // A half-read trigger is released here, and the caller gets null along with the 0.
        trigger->Release();
        trigger = nullptr;
        return 0;
    }
    return 1;
}

void SEffect::SerializeEmitters(SParticleBodyArchive& io)
{
    SArchive& archive = io.Archive();
    if (!io.IsSaving())
        RemoveAllEmitters();
    uint32_t count = static_cast<uint32_t>(Emitters.size());
    if (!io.Count(count, EFFECT_ENTRY_BYTES))
        return;
    if (io.IsSaving())
    {
        for (SParticleEmitter* emitter : Emitters)
            SWriteEmbeddedObject(archive, emitter);
        return;
    }
    Emitters.reserve(count);
    for (uint32_t i = 0; i < count && io.IsGood(); ++i)
    {
        SGraphicObject* object = nullptr;
        // Failure to read is not the same as a null object: the first ends the list, the second is
        // a valid empty place.
        if (SReadEmbeddedObject(archive, object) == 0)
        {
            io.Fail();
            return;
        }
        // Another class in an emitter's place keeps the place, empty: emitters refer to each
        // other by index.
        SParticleEmitter* emitter = nullptr;
        if (object != nullptr && object->IsKindOf(&SParticleEmitter::s_runtime) != 0)
            emitter = static_cast<SParticleEmitter*>(object);
        else if (object != nullptr)
            object->Release();
        // May push null, which is why loops over Emitters test each pointer.
        Emitters.push_back(emitter);
    }
}

void SEffect::SerializeMaterials(SParticleBodyArchive& io)
{
    SArchive& archive = io.Archive();
    if (!io.IsSaving())
        ReleaseEffectMaterials();
    uint32_t count = static_cast<uint32_t>(Materials.size());
    if (!io.Count(count, EFFECT_ENTRY_BYTES))
        return;
    if (io.IsSaving())
    {
        // Materials are written as references, whereas triggers and emitters are embedded whole.
        for (SGraphicObject* material : Materials)
            SWriteObjectRef(archive, material);
        return;
    }
    Materials.reserve(count);
    for (uint32_t i = 0; i < count && io.IsGood(); ++i)
    {
        SGraphicObject* object = nullptr;
        if (SReadObjectRef(archive, object) == 0)
        {
            io.Fail();
            return;
        }
        // The reference just read is owned here, so a wrong object is released before its place is
        // emptied.
        if (object != nullptr && object->IsKindOf(&SMaterial::s_runtime) == 0)
        {
            object->Release();
            object = nullptr;
        }
        // Null is allowed; a material already loaded or pending is not requested again.
        RequestEffectPartLoad(object);
        Materials.push_back(object);
    }
}

void SEffect::SerializeEffectRes(SArchive& archive)
{
    if (archive.IsSaving())
    {
        SWriteObjectRef(archive, Template);
        return;
    }
    SGraphicObject* object = nullptr;
    // Returns before the old template is touched, so a failed read leaves it in place.
    if (SReadObjectRef(archive, object) == 0)
        return;
    // Released only after the new reference is held: if both are the same object, it stays alive
    // throughout.
    if (Template != nullptr)
        Template->Release();
    Template = nullptr;
    if (object != nullptr && object->IsKindOf(&SEffect::s_runtime) == 0)
    {
        object->Release();
        object = nullptr;
    }
    // Takes over the reference from the read, so no AddRef is needed.
    Template = static_cast<SEffect*>(object);
    RequestEffectPartLoad(Template);
}

void SEffect::SerializeEffectResPart(SGraphicObject* effect, SArchive& archive)
{
    // Nothing is read or written for a wrong object, so the archive is marked failed rather than
    // left out of step.
    if (effect == nullptr || effect->IsKindOf(&SEffect::s_runtime) == 0)
    {
        archive.SetFailed();
        return;
    }
    static_cast<SEffect*>(effect)->SerializeEffectRes(archive);
}
