/*
 * Turns stored settings into a ribbon drawn between two bones of a skeletal instance. Serialize
 * and CopyFrom bring the settings in; a firing then creates a new effect with one ribbon emitter,
 * fills the emitter from them and links the effect to the owner under this trigger's pointer, the
 * key RemoveOwner later detaches by. The material is a counted reference: it changes through
 * SetMaterial, except when a read hands over the reference it made.
 */
#include "engine/scene/trigger/SStreamerTrigger.h"

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SRibbonEmitter.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/skeletal/SMeshAnimChannel.h"
#include "engine/scene/skeletal/SSkelFileCount.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/scene/trigger/STriggerServices.h"

namespace
{
// Bytes of one stored colour scale.
constexpr uint32_t STREAMER_SCALE_BYTES = 20;
// A completion call that reports success.
constexpr int32_t STREAMER_COMPLETED = 1;

// The ribbon's settings filled from the trigger (by their place in the ribbon's file order).
void StreamerFillRibbon(SRibbonEmitter& ribbon, const SStreamerTrigger& trigger, float channelTime)
{
    // The two counts go crosswise: ribbonCountB becomes the point limit (80 by default) and
    // ribbonCount the samples per update (10 by default).
    ribbon.MaxPointAge = trigger.ribbonValueA;
    ribbon.MaxPoints = static_cast<int32_t>(trigger.ribbonCountB);
    ribbon.RecordTime = trigger.ribbonValueC;
    ribbon.SamplesPerUpdate = static_cast<int32_t>(trigger.ribbonCount);
    ribbon.Width = trigger.ribbonValueE;
    ribbon.FadeTime = trigger.ribbonValueF;
    ribbon.EndTime = trigger.ribbonLife;
    // A life of 2.6 fired at channel time 0 gives a hold of 2.6 / 26 = 0.1. With the default life
    // of 0, or a channel time at or past the life, the result is not positive and the ribbon keeps
    // the hold time it already has.
    const float hold = (trigger.ribbonLife - channelTime) / SStreamerTrigger::HOLD_DIVISOR;
    if (hold > 0.0f)
        ribbon.SetHoldTime(hold);
    // The six values are two points of three: 0 to 2 offset the first edge, 3 to 5 the second.
    ribbon.FirstEdgeOffset =
        SVector3{trigger.ribbonValues[0], trigger.ribbonValues[1], trigger.ribbonValues[2]};
    ribbon.SecondEdgeOffset =
        SVector3{trigger.ribbonValues[3], trigger.ribbonValues[4], trigger.ribbonValues[5]};
    ribbon.LengthU = trigger.ribbonFlag;
    // The particle emitter's lifetime bounds and brightness, and the run-time switches: the
    // two tapers, alpha-only fades, colour mode B and the colour curve.
    ribbon.LifetimeA = trigger.emitterScale;
    ribbon.LifetimeB = trigger.emitterScale;
    ribbon.Brightness = trigger.emitterValue;
    ribbon.SetTaper(trigger.ribbonExtra[0], trigger.ribbonExtra[1]);
    ribbon.AlphaOnlyFades = trigger.ribbonExtra[2];
    ribbon.ColorModeB = trigger.ribbonExtra[3];
    ribbon.ColorCurveOn = trigger.ribbonExtra[4];
    // The curve is rebuilt from empty, so it ends with exactly the trigger's scales in their
    // stored order.
    ribbon.ColorCurve.clear();
    for (const STrigerColorScale& scale : trigger.colorScales)
        ribbon.ColorCurve.push_back(
            SParticleColorScale{scale.first, scale.second, scale.third, scale.fourth, scale.fifth});
}
} // namespace

SStreamerTrigger::~SStreamerTrigger()
{
    SetMaterial(nullptr);
}

void SStreamerTrigger::SetMaterial(SParticleMaterial* newMaterial)
{
    // The new reference is taken before the old one is dropped. If both are the same object and
    // this is its last reference, the other order would destroy it before it is stored again.
    if (newMaterial != nullptr)
        newMaterial->AddRef();
    if (material != nullptr)
        material->Release();
    material = newMaterial;
}

void SStreamerTrigger::Serialize(SArchive& archive)
{
    SMeshAnimTrigger::Serialize(archive);
    if (archive.IsSaving())
    {
        // This order is the file format, and the read below repeats it call for call. A field
        // moved, added or dropped on one side alone shifts everything after it.
        archive.WriteString(startBone).WriteString(endBone);
        for (float value : ribbonValues)
            archive.WriteFloat(value);
        archive.WriteUInt32(ribbonCount).WriteFloat(ribbonValueE).WriteUInt32(ribbonCountB);
        archive.WriteFloat(ribbonValueA).WriteUInt32(ribbonFlag).WriteFloat(ribbonValueC);
        archive.WriteFloat(emitterScale).WriteFloat(emitterValue).WriteFloat(ribbonValueF);
        archive.WriteFloat(ribbonLife);
        for (uint32_t value : ribbonExtra)
            archive.WriteUInt32(value);
        archive.WriteUInt32(static_cast<uint32_t>(colorScales.size()));
        // The fourth float is stored ahead of the first three, unlike the order in the struct; the
        // read loop uses the same order.
        for (const STrigerColorScale& s : colorScales)
            archive.WriteFloat(s.fourth)
                .WriteFloat(s.first)
                .WriteFloat(s.second)
                .WriteFloat(s.third)
                .WriteFloat(s.fifth);
        SWriteEmbeddedObject(archive, material);
        return;
    }
    archive.ReadString(startBone).ReadString(endBone);
    for (float& value : ribbonValues)
        archive.ReadFloat(value);
    archive.ReadUInt32(ribbonCount).ReadFloat(ribbonValueE).ReadUInt32(ribbonCountB);
    archive.ReadFloat(ribbonValueA).ReadUInt32(ribbonFlag).ReadFloat(ribbonValueC);
    archive.ReadFloat(emitterScale).ReadFloat(emitterValue).ReadFloat(ribbonValueF);
    archive.ReadFloat(ribbonLife);
    for (uint32_t& value : ribbonExtra)
        archive.ReadUInt32(value);
    colorScales.clear();
    uint32_t count = 0;
    // The check is given 20 bytes per entry, five floats of four bytes. When it returns 0 the read
    // ends here, with the colour scales empty and the material field as it was.
    if (SReadCheckedCount(archive, count, STREAMER_SCALE_BYTES) == 0)
        return;
    colorScales.resize(count);
    for (STrigerColorScale& s : colorScales)
        archive.ReadFloat(s.fourth)
            .ReadFloat(s.first)
            .ReadFloat(s.second)
            .ReadFloat(s.third)
            .ReadFloat(s.fifth);
    // The old material goes first: the field is assigned directly below, which would otherwise
    // lose its reference, and a read that yields no material then leaves null.
    SetMaterial(nullptr);
    SGraphicObject* object = nullptr;
    if (SReadEmbeddedObject(archive, object) == 0 || object == nullptr)
        return;
    // The reference the read made becomes the field's, or goes with an object of another class.
    if (object->IsKindOf(&SParticleMaterial::s_runtime))
        material = static_cast<SParticleMaterial*>(object);
    else
        object->Release();
}

int32_t SStreamerTrigger::CopyFrom(SGraphicObject* target)
{
    const int32_t result = SMeshAnimTrigger::CopyFrom(target);
    // Null for a target of another class or for this object itself; the base's result is returned
    // in either case.
    SStreamerTrigger* copy = STriggerCopyTarget(target, this);
    if (copy == nullptr)
        return result;
    copy->startBone = startBone;
    copy->endBone = endBone;
    for (int32_t i = 0; i < 6; ++i)
        copy->ribbonValues[i] = ribbonValues[i];
    copy->ribbonCount = ribbonCount;
    copy->ribbonValueE = ribbonValueE;
    copy->ribbonCountB = ribbonCountB;
    copy->ribbonValueA = ribbonValueA;
    // Goes through SetMaterial so that the copy holds a reference of its own and releases the
    // material it had; a plain pointer assignment would do neither.
    copy->SetMaterial(material);
    copy->ribbonFlag = ribbonFlag;
    copy->ribbonValueC = ribbonValueC;
    copy->emitterScale = emitterScale;
    copy->emitterValue = emitterValue;
    copy->ribbonValueF = ribbonValueF;
    copy->ribbonLife = ribbonLife;
    for (int32_t i = 0; i < 5; ++i)
        copy->ribbonExtra[i] = ribbonExtra[i];
    copy->colorScales = colorScales;
    return result;
}

void SStreamerTrigger::PostLoad()
{
}

void SStreamerTrigger::Reset()
{
    SetMaterial(nullptr);
    startBone.clear();
    endBone.clear();
    // The same defaults as the member initialisers in the header, so both places have to change
    // together. The first edge offset is (0, 0, 0), the second (0, 1, 1).
    const float values[6] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    for (int32_t i = 0; i < 6; ++i)
        ribbonValues[i] = values[i];
    ribbonCount = 10;
    ribbonValueE = 0.0f;
    ribbonCountB = 80;
    ribbonValueA = 1.0f;
    ribbonFlag = 0;
    ribbonValueC = 0.0f;
    emitterScale = 2.0f;
    emitterValue = 1.0f;
    ribbonValueF = 0.0f;
    ribbonLife = 0.0f;
    for (uint32_t& value : ribbonExtra)
        value = 0;
    colorScales.clear();
}

int32_t SStreamerTrigger::Trigger(SObject* owner, SMeshAnimChannel* channel, float /*prevFrame*/,
                                  float /*curFrame*/)
{
    // Runs before the owner is examined, so the material gets its completion call even when the
    // firing then builds nothing.
    if (material != nullptr)
        material->FileOverlapAsynComplete(nullptr, STREAMER_COMPLETED);
    // An owner that is no skeletal instance has no bones to draw between; the firing counts as
    // handled and returns 1.
    SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner);
    if (instance == nullptr)
        return 1;
    // The 1 allows the current scene's manager when the top of the owner's carrier chain has none.
    SOctreeSceneManager* manager = STriggerSceneManager(instance, 1);
    SEffect* effect =
        manager != nullptr ? dynamic_cast<SEffect*>(manager->CreateSceneNode("SEffect")) : nullptr;
    if (effect == nullptr)
        return 0;
    // The winding-down mark and the emitter reset come before AddEmitter, so the ribbon is not yet
    // among the emitters when they run.
    effect->IsOwn = 1;
    effect->SetStopping(1);
    effect->ResetEmitters();
    SObject* created = SCRuntime::CreateObjectByName("SRibbonEmitter");
    SRibbonEmitter* ribbon = dynamic_cast<SRibbonEmitter*>(created);
    if (ribbon == nullptr)
    {
        // An object of another class fails the cast but still carries the reference from its
        // creation, which is given back here.
        if (created != nullptr)
            created->Release();
        return 0;
    }
    ribbon->EmitterLoop = 0;
    effect->AddEmitter(ribbon);
    effect->FileOverlapAsynComplete(nullptr, STREAMER_COMPLETED);
    // Without a channel the time counts as 0, so the hold time comes from the whole ribbon life.
    StreamerFillRibbon(*ribbon, *this, channel != nullptr ? channel->time : 0.0f);
    ribbon->SetBoneNames(startBone, endBone);
    ribbon->SetSkeletalInstance(instance);
    ribbon->SetMaterial(material);
    // A second completion call, made only if the material still reports that it is not loaded.
    if (material != nullptr && material->IsLoaded() == 0)
        material->FileOverlapAsynComplete(nullptr, STREAMER_COMPLETED);
    // Linked at the start bone with no rotation, no offset and unit scale. Passing `this` ties the
    // node to the trigger, which is how RemoveOwner finds it.
    instance->LinkNode(effect, startBone.c_str(), SQuaternion::IDENTITY, SVector3{0.0f, 0.0f, 0.0f},
                       SVector3{1.0f, 1.0f, 1.0f}, this, 1, 0, nullptr, 0);
    // The effect holds the emitter now.
    ribbon->Release();
    return 1;
}

void SStreamerTrigger::RemoveOwner(SObject* owner)
{
    SMeshAnimTrigger::RemoveOwner(owner);
    // Detaches by trigger pointer, so nodes that other triggers linked to the same instance stay.
    if (SSkeletalInstance* instance = dynamic_cast<SSkeletalInstance*>(owner))
        instance->DetachTriggerNodes(this, 1, 1);
}
