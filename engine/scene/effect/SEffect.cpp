/*
 * Manages what a particle effect owns and how an instance becomes a copy of its template.
 * SetEffectRes binds a shared template by name and asks for its load; Clone, called on the
 * template, later copies the settings and builds new emitters in the instance. The lists hold one
 * reference for each non-null entry, so entries are added and removed through methods that keep
 * the count and the emitter's Owner in step. The remaining methods answer scene queries and store
 * values for the facade.
 */
#include "engine/scene/effect/SEffect.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/scene/texture/SBitmapMaterial.h"
#include "engine/sceneapi/IEmitter.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

S_IMPLEMENT_CLASS(SEffect, SSceneNode);

namespace
{
// The class name in the effect's messages, whatever the object's own class.
constexpr const char* EFFECT_CLASS_NAME = "SEffect";
// The box a new effect stands in until its emitters give it one.
constexpr float EFFECT_BOX_HALF_SIZE = 50.0f;

// Takes the slot by reference so that the pointer is null afterwards; dropping the same slot again
// does nothing.
template <class T> void EffectDrop(T*& slot)
{
    if (slot != nullptr)
        slot->Release();
    slot = nullptr;
}

template <class T> void EffectDropAll(std::vector<T*>& list)
{
    // The vector holds raw pointers, so clear() alone would release nothing.
    for (T*& entry : list)
        EffectDrop(entry);
    list.clear();
}
} // namespace

SEffect::SEffect()
{
    SetLocalBox({{-EFFECT_BOX_HALF_SIZE, -EFFECT_BOX_HALF_SIZE, -EFFECT_BOX_HALF_SIZE},
                 {EFFECT_BOX_HALF_SIZE, EFFECT_BOX_HALF_SIZE, EFFECT_BOX_HALF_SIZE},
                 SBox::FINITE});
    if (m_boxFollowsTransform != 0)
        InvalidateWorldBox();
}

SEffect::~SEffect()
{
    // The owner and the sound part know the effect by its address, so both are told before
    // anything it holds is released.
    if (m_owner != nullptr)
        m_owner->DetachSceneNode(this);
    m_owner = nullptr;
    if (ISceneSound* sceneSound = SceneHost().Sound)
        sceneSound->StopOwnerSounds(this);
    RemoveAllEmitters();
    EffectDrop(Template);
    ReleaseEffectMaterials();
    ReleaseTriggers();
}

void SEffect::ReleaseTriggers()
{
    EffectDropAll(Triggers);
}

void SEffect::ReleaseEffectMaterials()
{
    EffectDropAll(Materials);
}

// Load completion and memory.

void SEffect::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    // The emitters learn their effect before the outcome is published: a thread that waits for
    // the load sees them owned.
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            emitter->Owner = this;
    // Only 0 is logged here; every result, 0 included, still goes on to the base class, which
    // settles the load state.
    if (result == 0)
        SGraphicOutputLine(std::string(EFFECT_CLASS_NAME) + " Load Failed! Name : " + GetName());
    SGraphicObject::FileOverlapAsynComplete(reserved, result);
}

uint32_t SEffect::GetMemorySize()
{
    // The sum runs in 64 bits and is capped at the end, so a huge effect reports 0xFFFFFFFF
    // instead of wrapping round to a small figure. The template is shared, and its own size is not
    // added.
    uint64_t bytes = SSceneNode::GetMemorySize();
    bytes += sizeof(SEffect);
    for (const std::string* text : {&AttachName, &AttachGroupName, &NotifyChannel, &MeshEmitterName,
                                    &SourceBone, &TargetBone})
        bytes += text->size();
    bytes += Triggers.size() * sizeof(SGraphicObject*);
    bytes += NotifyTimes.size() * sizeof(float);
    bytes += Dilations.size() * sizeof(SEffectDilation);
    bytes += Emitters.size() * sizeof(SParticleEmitter*);
    bytes += Materials.size() * sizeof(SGraphicObject*);
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            bytes += emitter->GetMemorySize();
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

// Scene node operations.

uint32_t SEffect::GetRenderLayer()
{
    return RENDER_LAYER;
}

int32_t SEffect::LineCheck(const SVector3& /*start*/, const SVector3& /*end*/,
                           SCheckResult* /*result*/)
{
    return 0;
}

uint32_t SEffect::IsAlwaysUpdate()
{
    if ((GetRenderFlags() & RENDER_SEEN_LAST_FRAME) != 0)
        return 1;
    // The conditional covers the whole || expression: no template gives 1, a template still
    // loading gives 1, a loaded one gives 0.
    return Template == nullptr || Template->IsLoaded() == 0 ? 1 : 0;
}

uint32_t SEffect::AcceptCheckFlags(uint32_t flags)
{
    // Keeps bit 3 alone: flags 0xC give 8, flags 0x3 give 0.
    return flags & CHECK_FLAG_EFFECT;
}

uint32_t SEffect::AcceptCheckFlagsA(uint32_t flags)
{
    return flags & CHECK_FLAG_EFFECT;
}

uint32_t SEffect::AcceptCheckFlagsB(uint32_t flags)
{
    return flags & CHECK_FLAG_EFFECT;
}

int32_t SEffect::ReservedQueryA()
{
    return 0;
}

int32_t SEffect::ReservedQueryB()
{
    return 0;
}

int32_t SEffect::ReservedQueryC()
{
    return 0;
}

void SEffect::OnPause()
{
}

// The emitter list.

SParticleEmitter* SEffect::FindEmitter(const char* name)
{
    if (name == nullptr)
        return nullptr;
    // Empty entries are skipped, and where two emitters share a name the earlier one in the list
    // wins.
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr && std::strcmp(emitter->GetName(), name) == 0)
            return emitter;
    return nullptr;
}

SParticleEmitter* SEffect::FindEmitterById(uint32_t id)
{
    for (SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr && emitter->GetObjectId() == id)
            return emitter;
    return nullptr;
}

SParticleEmitter* SEffect::GetParticleEmitter(int32_t index)
{
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one. A null result can mean a bad index or an empty entry.
    if (index < 0 || static_cast<size_t>(index) >= Emitters.size())
        return nullptr;
    return Emitters[static_cast<size_t>(index)];
}

int32_t SEffect::RemoveEmitterAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= Emitters.size())
        return 0;
    SParticleEmitter* emitter = Emitters[static_cast<size_t>(index)];
    // The entry leaves the list before the reference is given up, so the list never names an
    // emitter that Release has destroyed. Removing an empty entry counts as success too.
    Emitters.erase(Emitters.begin() + index);
    if (emitter != nullptr)
    {
        emitter->Owner = nullptr;
        emitter->Release();
    }
    return 1;
}

void SEffect::RemoveAllEmitters()
{
    for (SParticleEmitter*& emitter : Emitters)
    {
        // An emitter someone else still holds must not point at an effect that is gone.
        if (emitter != nullptr && emitter->Owner == this)
            emitter->Owner = nullptr;
        EffectDrop(emitter);
    }
    Emitters.clear();
}

int32_t SEffect::AddEmitter(SParticleEmitter* emitter)
{
    if (emitter == nullptr)
        return 0;
    // A second entry would take a second reference and make GetParticleTotal count the emitter
    // twice. A listed emitter is left as it is, its Owner included.
    if (std::find(Emitters.begin(), Emitters.end(), emitter) != Emitters.end())
        return 1;
    // The list takes a reference of its own; the caller keeps the one it came with and still has
    // to release it.
    emitter->AddRef();
    emitter->Owner = this;
    Emitters.push_back(emitter);
    return 1;
}

int64_t SEffect::GetParticleTotal() const
{
    // Two emitters at the largest 32-bit count would already overflow an int32_t, hence the 64-bit
    // total. Counts of 100, -5 and 300 add up to 400.
    int64_t total = 0;
    for (const SParticleEmitter* emitter : Emitters)
        if (emitter != nullptr)
            total += std::max(emitter->MaxParticleCount, 0);
    return total;
}

// The template and the copy.

void SEffect::SetTargetId(int32_t id)
{
    TargetId = id;
}

// Copies in three stages: the node's part, the effect's settings, then the emitters. The target is
// marked as cloned only after the last stage, and IsEffectLoaded reports that mark. A failed node
// copy returns 0 without a log line.
int32_t SEffect::Clone(SGraphicObject* target)
{
    if (SSceneNode* node = dynamic_cast<SSceneNode*>(target))
        if (node->SSceneNode::CopyFrom(this) == 0)
            return 0;
    SEffect* effect = target != nullptr && target->IsKindOf(&SEffect::s_runtime) != 0
                          ? static_cast<SEffect*>(target)
                          : nullptr;
    if (effect == nullptr)
    {
        SGraphicOutputLine(std::string("error : Clone Effect failure, it is not effect:  ") +
                           GetName());
        return 0;
    }
    // Copying onto itself would append to the emitter list while CopyEmittersTo walks it, which
    // invalidates the walk.
    if (effect == this)
        return 1;
    CopySettingsTo(*effect);
    CopyEmittersTo(*effect);
    effect->Cloned = 1;
    return 1;
}

// Copies field by field, so a new setting reaches instances only if it is added here. Triggers and
// Materials are left out: they hold counted references, and a plain vector assignment would share
// the pointers without taking any, so they would be released twice. Playback state such as Age or
// RepeatsLeft stays the target's own.
void SEffect::CopySettingsTo(SEffect& target) const
{
    target.Loop = Loop;
    target.KeepVolumeFog = KeepVolumeFog;
    target.OffsetRange = OffsetRange;
    target.RestartDelayA = RestartDelayA;
    target.RestartDelayB = RestartDelayB;
    target.AttachParam = AttachParam;
    target.UseAttachPoints = UseAttachPoints;
    target.FileWord0 = FileWord0;
    std::copy(std::begin(FileParams), std::end(FileParams), std::begin(target.FileParams));
    target.FileFlagA = FileFlagA;
    target.FileFlagB = FileFlagB;
    target.FileFlagC = FileFlagC;
    target.MoveSpeed = MoveSpeed;
    target.MoveParam = MoveParam;
    target.StartAtNode = StartAtNode;
    target.RepeatCount = RepeatCount;
    target.NotifyTimes = NotifyTimes;
    target.FileWord1 = FileWord1;
    target.FileWord2 = FileWord2;
    target.FileWord3 = FileWord3;
    target.LightInfluence = LightInfluence;
    target.TimeDilationOn = TimeDilationOn;
    target.TimeDilationScale = TimeDilationScale;
    target.TimeDilationTime = TimeDilationTime;
    target.DilationOn = DilationOn;
    target.Dilations = Dilations;
    target.FileWord5 = FileWord5;
    target.FileWord6 = FileWord6;
    target.Scalable = Scalable;
    target.MaxScale = MaxScale;
    target.MinScale = MinScale;
    target.StopFadeTime = StopFadeTime;
    target.FitOwnerBox = FitOwnerBox;
    target.FitReferenceWidth = FitReferenceWidth;
    target.SnapToGround = SnapToGround;
    target.ScreenConstant = ScreenConstant;
    target.KindMoveFlag = KindMoveFlag;
    target.KindMoveParam = KindMoveParam;
    target.UiLayerFlag = UiLayerFlag;
    // The attach points belong to the instance unless the template runs between two of them.
    if (UseAttachPoints != 0)
    {
        target.SourceBone = SourceBone;
        target.TargetBone = TargetBone;
        target.SourceAttachKind = SourceAttachKind;
        target.TargetAttachKind = TargetAttachKind;
    }
}

// Appends to the target's list, so emitters already there stay. Empty entries and emitters that
// cannot be created are skipped, which can shift indices: a list of A, null, B arrives as A, B,
// with B at 1 instead of 2.
void SEffect::CopyEmittersTo(SEffect& target) const
{
    for (SParticleEmitter* emitter : Emitters)
    {
        if (emitter == nullptr)
            continue;
        // Created from the emitter's runtime class, so that a derived emitter is copied as its own
        // class and not as the base.
        SObject* created = SCRuntime::CreateObject(emitter->GetRuntimeClass());
        SParticleEmitter* copy =
            created != nullptr && created->IsKindOf(&SParticleEmitter::s_runtime)
                ? static_cast<SParticleEmitter*>(created)
                : nullptr;
        if (copy == nullptr)
        {
            if (created != nullptr)
                created->Release();
            continue;
        }
        copy->SetName(emitter->GetName());
        emitter->CopyTo(copy);
        target.AddEmitter(copy);
        // AddEmitter took a reference for the list; giving up the one from the creation leaves the
        // target as the copy's only holder.
        copy->Release();
    }
}

// Binds the template only: the instance's own settings, emitters and Cloned mark stay as they are
// until the template is cloned into it. The old template is released first, so a name that yields
// no effect leaves the instance with none.
void SEffect::SetEffectRes(const char* name)
{
    EffectDrop(Template);
    SResourceRegistry* registry = SceneHost().Registry();
    SGraphicObject* found = SResourceFindOrCreate(registry, EFFECT_CLASS_NAME, name, 1);
    if (found == nullptr)
        return;
    // The name may belong to an object of another class, so the class is tested before the
    // static_cast and the reference given back on a mismatch.
    if (found->IsKindOf(&SEffect::s_runtime) == 0)
    {
        found->Release();
        return;
    }
    Template = static_cast<SEffect*>(found);
    // Instances share one template, so a load is asked for only when none has finished or is under
    // way.
    if (Template->IsLoaded() == 0 && Template->IsPending() == 0)
        Template->LoadOverlapped(2);
}

const char* SEffect::GetEffectResName()
{
    return Template != nullptr ? Template->GetName() : nullptr;
}

// What the graphics facade stores.

void SEffect::SetAttachName(const char* text)
{
    // A std::string must not be assigned from a null pointer, so null is stored as empty text.
    AttachName = text != nullptr ? text : "";
}

void SEffect::SetAttachGroupName(const char* text)
{
    AttachGroupName = text != nullptr ? text : "";
}

// IEffect.

int32_t SEffect::GetEmitterCount()
{
    return static_cast<int32_t>(Emitters.size());
}

IEmitter* SEffect::GetEmitter(int32_t index)
{
    // dynamic_cast passes null through, so a bad index or an empty entry comes out as null here
    // too.
    return dynamic_cast<IEmitter*>(GetParticleEmitter(index));
}

SGraphicObject* SEffect::GetEmitterTexture(int32_t index, uint64_t* deviceKey)
{
    SParticleEmitter* emitter = GetParticleEmitter(index);
    SGraphicObject* texture = emitter != nullptr && emitter->Material != nullptr
                                  ? emitter->Material->GetTexture()
                                  : nullptr;
    // The key is written even when there is no emitter or texture, so the caller's variable never
    // keeps an old value; 0 stands for no bitmap texture.
    if (deviceKey != nullptr)
    {
        SBitmapMaterial* bitmap = dynamic_cast<SBitmapMaterial*>(texture);
        *deviceKey = bitmap != nullptr ? bitmap->GetResourceKey() : 0;
    }
    return texture;
}

void SEffect::SetAttachMode(int32_t mode, const SVector3& offset, const SQuaternion& rotation)
{
    // Only stores the values; nothing moves in this call.
    m_followMode = static_cast<uint32_t>(mode);
    m_followOffset = offset;
    m_followRotation = rotation;
}

void SEffect::SetStoredIntegers(int32_t first, int32_t second)
{
    NotifyId0 = first;
    NotifyIdBase = second;
}

void SEffect::PlayAsUiEffect()
{
    // The UI effect layer draws the effect in a space of its own that it places at the effect's
    // screen point; the node stays at the origin of that space with no rotation (every update
    // puts it back there), and an orientation reaches it as its UI rotation.
    IsUiEffect = 1;
    ResetLocalTransform(1);
}
