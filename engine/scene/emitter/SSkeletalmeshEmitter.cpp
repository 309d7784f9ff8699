/*
 * Keeps one animated skeletal instance per particle slot and draws it in place of a quad. Start
 * creates the instances, ResetSpawned starts the animation on a slot, Update copies the particle's
 * transform to its instance, and SubmitBatch fades and draws it. Slot i of m_instances belongs to
 * particle i, so the loops over both stop at the shorter list. Instances are released by Stop, a
 * new Start or the destructor, while the mesh reference lasts until SetMesh changes it.
 */
#include "engine/scene/emitter/SSkeletalmeshEmitter.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "engine/base/math/SMath.h"
#include "engine/base/resource/SReleaseRef.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SEffectEmitter.h"
#include "engine/scene/material/SParticleMaterial.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/skeletal/SSkeletalMesh.h"
#include "engine/scene/skeletal/instance/SSkeletalInstance.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

S_IMPLEMENT_CLASS(SSkeletalmeshEmitter, SParticleEmitter);

namespace
{
constexpr uint32_t SKEL_LOCAL_SPACE = 1;
// The low three flag bits are replaced when a fade is written; the higher bits are kept.
constexpr uint8_t SKEL_FADE_LOW_BITS = 0x07;
constexpr uint8_t SKEL_FADING_OUT = SNodeFade::FADING | SNodeFade::FADING_OUT; // 5
constexpr float SKEL_INFINITE_EXTENT = std::numeric_limits<float>::infinity();

bool SkelIsAlive(const SParticle& particle)
{
    return (particle.flags & SParticle::ALIVE) != 0;
}

SVector3 SkelMultiply(const SVector3& a, const SVector3& b)
{
    return SVector3{a.x * b.x, a.y * b.y, a.z * b.z};
}

// A null node gives null, so loops can pass empty slots straight in.
ISkeletalInstance* SkelAsInstance(SSceneNode* node)
{
    return dynamic_cast<ISkeletalInstance*>(node);
}
} // namespace

SSkeletalmeshEmitter::SSkeletalmeshEmitter() = default;

// Attached effects are stopped while the instances still exist, before their references are
// dropped.
SSkeletalmeshEmitter::~SSkeletalmeshEmitter()
{
    SetMesh(nullptr);
    for (SSceneNode* node : m_instances)
        if (ISkeletalInstance* instance = SkelAsInstance(node))
            instance->StopAttachedEffects();
    ReleaseInstances();
}

// Loading, copying and destruction all go through here, so the reference count stays balanced.
// Setting the mesh already held changes nothing.
void SSkeletalmeshEmitter::SetMesh(SSkeletalMesh* mesh)
{
    if (mesh != m_mesh)
        SHoldRef(m_mesh, mesh);
}

void SSkeletalmeshEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    // The order of these calls is the stored layout; moving one would shift the values read after
    // it.
    SParticleBodyArchive body(archive, *this, "SSkeletalmeshEmitter");
    body.Text(AnimationName);
    body.F32(AnimationRate);
    body.U32(AnimationLoop);
    body.U32(FadeWithParticle);
    body.U32(OrientationMode);
    body.U32(FacingAxis);
    body.Vec3(Offset);
    // The cast relies on the runtime class passed along with it, and SetMesh takes the reference.
    body.Ref(m_mesh, SSkeletalMesh::s_runtime,
             [this](SGraphicObject* mesh) { SetMesh(static_cast<SSkeletalMesh*>(mesh)); });
    body.AtMost(MaxParticleCount, MAX_INSTANCES, "Instance Count");
}

int32_t SSkeletalmeshEmitter::CopyTo(SGraphicObject* target)
{
    // The base copy runs first, and the class check is what makes the cast below valid.
    if (SParticleEmitter::CopyTo(target) == 0 ||
        !target->IsKindOf(&SSkeletalmeshEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SSkeletalmeshEmitter*>(target);
    to->AnimationName = AnimationName;
    to->AnimationRate = AnimationRate;
    to->AnimationLoop = AnimationLoop;
    to->FadeWithParticle = FadeWithParticle;
    to->OrientationMode = OrientationMode;
    to->FacingAxis = FacingAxis;
    to->Offset = Offset;
    // The target takes its own reference to the shared mesh. Instances are not copied; the target
    // makes its own when it starts.
    to->SetMesh(m_mesh);
    return 1;
}

uint32_t SSkeletalmeshEmitter::GetMemorySize()
{
    // Summed in 64 bits and capped at the end, so a large total cannot wrap round to a small one.
    // The shared mesh is not counted.
    uint64_t bytes = SParticleEmitter::GetMemorySize() + sizeof(SSkeletalmeshEmitter) +
                     m_instances.capacity() * sizeof(SSceneNode*);
    for (SSceneNode* node : m_instances)
        if (node != nullptr)
            bytes += node->GetMemorySize();
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

SSceneNode* SSkeletalmeshEmitter::MakeInstance()
{
    SObject* made = SCRuntime::CreateObjectByName("SSkeletalInstance");
    if (made == nullptr)
        return nullptr;
    auto* node = dynamic_cast<SSceneNode*>(made);
    // An object of the wrong class is released here, because the caller would never see it and
    // could not give its reference back.
    if (node == nullptr || !made->IsKindOf(&SSkeletalInstance::s_runtime))
    {
        made->Release();
        return nullptr;
    }
    return node;
}

// Emptying the list makes a second call harmless, as when the destructor follows Stop.
void SSkeletalmeshEmitter::ReleaseInstances()
{
    for (SSceneNode* node : m_instances)
        if (node != nullptr)
            node->Release();
    m_instances.clear();
}

void SSkeletalmeshEmitter::SetUpInstance(SSceneNode& node, ISkeletalInstance& instance)
{
    instance.SetAnimationRes(m_mesh);
    // Just the lowest bit of Lighting decides whether the instance is lit.
    instance.SetFlagBits(INSTANCE_LIGHTING, static_cast<int32_t>(Lighting & 1u));
    if (Material != nullptr)
    {
        // An embedded material counts as loaded once its emitter is: the instance draws with it.
        if (Material->IsLoaded() == 0 && Material->IsPending() == 0 && Material->IsFailed() == 0)
            Material->FileOverlapAsynComplete(nullptr, 1);
        node.SetMaterial(0, Material);
    }
    // A starting value; DrawInstance sets this flag again before each draw.
    if (Owner != nullptr && Owner->IsUiEffect != 0)
        instance.SetInheritedFlag(0);
}

void SSkeletalmeshEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    // Without a mesh the half extents keep their earlier values.
    if (m_mesh != nullptr)
    {
        const SBox& bounds = m_mesh->bounds;
        if (bounds.state == SBox::INFINITE)
            HalfExtents =
                SVector3{SKEL_INFINITE_EXTENT, SKEL_INFINITE_EXTENT, SKEL_INFINITE_EXTENT};
        else if (bounds.state == SBox::FINITE)
            HalfExtents = (bounds.maximum - bounds.minimum) * 0.5f;
        else
            HalfExtents = SVector3::ZERO;
    }
    // Instances of an earlier run go first, since assign would overwrite the pointers without
    // releasing them.
    ReleaseInstances();
    // A negative count gives no slots, and 2000 gives 1024.
    m_instances.assign(static_cast<size_t>(std::min(std::max(count, 0), MAX_INSTANCES)), nullptr);
    for (SSceneNode*& node : m_instances)
    {
        node = MakeInstance();
        if (ISkeletalInstance* instance = SkelAsInstance(node))
            SetUpInstance(*node, *instance);
    }
    // Must follow the bounds step above, as it multiplies by the half extents axis by axis: an
    // extent of 0.5 on a half extent of 2 gives 1.
    CollisionExtentInUse = SkelMultiply(CollisionExtent, HalfExtents);
}

void SSkeletalmeshEmitter::Stop()
{
    SParticleEmitter::Stop();
    for (SSceneNode* node : m_instances)
        if (ISkeletalInstance* instance = SkelAsInstance(node))
            instance->StopAttachedEffects();
    ReleaseInstances();
}

// Plays the current settings on one instance, so a caller that changes them must store them first.
void SSkeletalmeshEmitter::PlayOn(ISkeletalInstance& instance) const
{
    SPlaySequenceDesc desc;
    desc.p1 = 0;
    // The record holds at most 63 bytes of the name and its terminator.
    const size_t length = std::min(AnimationName.size(), sizeof(desc.name) - 1);
    std::memcpy(desc.name, AnimationName.data(), length);
    desc.p2 = static_cast<int32_t>(AnimationLoop);
    desc.p3 = 2;
    desc.f2 = AnimationRate;
    desc.f1 = 0.5f;
    desc.p4 = 0;
    desc.blendSeconds = 0.2f;
    desc.p5 = 0;
    desc.rotation = SQuaternion::IDENTITY;
    instance.PlaySequence(desc);
}

// Slots without an instance are ignored, which covers particles beyond the instance limit.
void SSkeletalmeshEmitter::ResetSpawned(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_instances.size())
        return;
    if (ISkeletalInstance* instance = SkelAsInstance(m_instances[static_cast<size_t>(slot)]))
        PlayOn(*instance);
}

void SSkeletalmeshEmitter::SetAnimation(const char* name, uint32_t loop)
{
    if (name == nullptr)
        return;
    // Stored before the loop because PlayOn reads the members; particles spawned later use the new
    // animation too.
    AnimationName = name;
    AnimationLoop = loop;
    for (SSceneNode* node : m_instances)
        if (ISkeletalInstance* instance = SkelAsInstance(node))
            PlayOn(*instance);
}

SQuaternion SSkeletalmeshEmitter::FacingRotation(const SParticle& particle) const
{
    if (OrientationMode != ORIENT_MOTION || FacingAxis > 1)
        return SQuaternion::IDENTITY;
    // The model axis that is turned to point along the particle's direction.
    const SVector3 axis = FacingAxis == 0 ? SVector3::UNIT_Z : SVector3::UNIT_Y;
    return axis.GetQuaternionTo(particle.direction, SVector3::ZERO);
}

// Needs an owner in local space; Update returns before this point when there is none.
void SSkeletalmeshEmitter::PlaceInstance(SSceneNode& node, const SParticle& particle) const
{
    const SQuaternion spin =
        Spin != 0 ? SEffectEmitter::SpinRotation(particle) : SQuaternion::IDENTITY;
    // The spin is applied first, in the model's own frame, and the facing turn after it.
    const SQuaternion turn = FacingRotation(particle) * spin;
    // The offset turns with the model, so it stays at the same place on it.
    const SVector3 offset = particle.position + turn.Rotate(Offset);
    // Local-space particles are carried by the owner's rotation, scale and position; otherwise the
    // particle's values are used as world values.
    if (Space == SKEL_LOCAL_SPACE)
    {
        const SQuaternion ownerRotation = Owner->GetOrientation();
        node.SetOrientation(ownerRotation * turn);
        node.SetScaleVector(SkelMultiply(particle.size, Owner->GetScale()));
        node.SetPosition(
            Owner->GetPosition() + ownerRotation.Rotate(SkelMultiply(offset, particle.size)), 0);
    }
    else
    {
        node.SetOrientation(turn);
        node.SetScaleVector(particle.size);
        node.SetPosition(offset, 0);
    }
    node.MarkTransformChanged();
}

// Tells a UI effect's client that the model is there once the first slot's instance reports the
// animation. Until then it is asked again on each update in which slot 0 is alive.
void SSkeletalmeshEmitter::NotifyWhenReady(SSceneNode& node)
{
    if (Owner->IsUiEffect == 0)
        return;
    auto* real = dynamic_cast<SSkeletalInstance*>(&node);
    if (real == nullptr || real->CheckAction(AnimationName.c_str(), 1) == 0)
        return;
    // Called once: the callback is cleared with it.
    Owner->NotifyClient();
    Owner->SetEndNotify(0, 0);
}

void SSkeletalmeshEmitter::GrowOwnerBox()
{
    // Only a box with finite bounds can be widened by an amount.
    if (Owner->GetLocalBox().state != SBox::FINITE)
        return;
    // With uniform size just the x range counts; otherwise the largest of the three ranges does.
    float pad = std::max(SizeRange.xFirst, SizeRange.xSecond);
    if (UniformSize == 0)
        pad = std::max(
            {pad, SizeRange.yFirst, SizeRange.ySecond, SizeRange.zFirst, SizeRange.zSecond});
    const float largest = std::max(HalfExtents.x, std::max(HalfExtents.y, HalfExtents.z));
    // The largest half extent is used for all three axes, since a turned model can point its long
    // side anywhere. Size 1.5 with half extents 1, 2 and 0.5 gives 1.5 * 2 * 2 = 6.
    const float k = pad * 2.0f * largest;
    Owner->LocalBoxExpand(SVector3{SizeScale.x * k, SizeScale.y * k, SizeScale.z * k});
}

void SSkeletalmeshEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    // The base update comes first, so the instances are placed from this frame's particle values.
    SParticleEmitter::Update(dt);
    if (StartDelayLeft > 0.0f || Owner == nullptr)
        return;
    const size_t slots = std::min(
        {static_cast<size_t>(std::max(UsedSlots, 0)), Particles.size(), m_instances.size()});
    for (size_t slot = 0; slot < slots; ++slot)
    {
        SSceneNode* node = m_instances[slot];
        if (node == nullptr || !SkelIsAlive(Particles[slot]))
            continue;
        // Placed before its own update, so that the update works with the new transform.
        PlaceInstance(*node, Particles[slot]);
        node->Update(dt);
        if (slot == 0)
            NotifyWhenReady(*node);
    }
    GrowOwnerBox();
}

// The owner's fade is multiplied into the particle's stored colour, so call this once per draw:
// two calls at 0.5 would leave a quarter of the colour.
float SSkeletalmeshEmitter::FadeValue(SParticle& particle) const
{
    const SNodeFade* ownerFade = Owner != nullptr ? Owner->GetFade() : nullptr;
    const bool ownerFading = ownerFade != nullptr && (ownerFade->flags & SNodeFade::FADING) != 0;
    // Blend mode 0 draws at full strength whatever the fades are.
    if (BlendModeInUse == 0)
        return 1.0f;
    if (BlendModeInUse == 1 || BlendModeInUse == 2)
    {
        if (ownerFading)
            particle.color[3] *= ownerFade->value;
        return particle.color[3];
    }
    // Other blend modes fade through the colour, so the mean of the three channels is the
    // strength: 0.9, 0.6 and 0.3 give about 0.6.
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c)
    {
        if (ownerFading)
            particle.color[c] *= ownerFade->value;
        sum += particle.color[c];
    }
    return sum * 0.333333f;
}

void SSkeletalmeshEmitter::DrawInstance(SSceneNode& node, SParticle& particle,
                                        IRenderInterface* renderInterface, SViewport* view)
{
    // Must come before color[3] is read below, because it may scale that channel by the owner's
    // fade.
    const float fade = FadeValue(particle);
    if (ISkeletalInstance* instance = SkelAsInstance(&node))
    {
        ISceneSettings* sceneSettings = SceneHost().Settings;
        instance->SetInheritedFlag(
            sceneSettings != nullptr && sceneSettings->IsSceneHolderFlagOn() != 0 ? 0 : 1);
        instance->SetAttachedVisibleAlpha(particle.color[3]);
        SNodeFade* own = node.GetFade();
        const SNodeFade* ownerFade = Owner->GetFade();
        if (FadeWithParticle != 0)
        {
            own->rate = 0.0f;
            own->value = fade;
            // Flags of 0x0A become 0x08 once the low bits are cleared, then 0x0D with both fade
            // bits set.
            own->flags = static_cast<uint8_t>((own->flags & ~SKEL_FADE_LOW_BITS) | SKEL_FADING_OUT);
        }
        else if ((ownerFade->flags & SKEL_FADING_OUT) == SKEL_FADING_OUT)
        {
            // Without a particle fade, the owner's value is passed on, and only while the owner is
            // fading out.
            own->rate = 0.0f;
            own->value = ownerFade->value;
            own->flags = static_cast<uint8_t>((own->flags & ~SKEL_FADE_LOW_BITS) | SKEL_FADING_OUT);
        }
    }
    node.Render(renderInterface, view);
}

void SSkeletalmeshEmitter::SubmitBatch(IRenderInterface* renderInterface, SViewport* view)
{
    if (Disabled != 0 || InRange == 0)
        return;
    SParticleEmitter::SubmitBatch(renderInterface, view);
    // DrawInstance reads the owner's fade without a check, so drawing stops here without an owner.
    if (Owner == nullptr)
        return;
    const size_t slots = std::min(
        {static_cast<size_t>(std::max(UsedSlots, 0)), Particles.size(), m_instances.size()});
    for (size_t slot = 0; slot < slots; ++slot)
        if (m_instances[slot] != nullptr && SkelIsAlive(Particles[slot]))
            DrawInstance(*m_instances[slot], Particles[slot], renderInterface, view);
}
