/*
 * Runs a whole child effect on each particle slot. Start builds the children after checking the
 * chain of ancestor names, the depth and the number of copies; ResetSpawned rewinds a slot's child
 * for a new particle; and Update moves each live particle's child before updating it. SubmitBatch
 * and Render then pass drawing on to the same children. A child's index equals its particle's
 * slot, so Start also caps Capacity at the number of children. The children hold a pointer to
 * m_childParts, which ReleaseChildren takes back before letting them go.
 */
#include "engine/scene/emitter/SEffectEmitter.h"

#include <algorithm>

#include "engine/base/math/SMath.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/particle/SQuatMatrix.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SEffectEmitter, SParticleEmitter);

namespace
{
constexpr uint32_t LOCAL_SPACE = 1;

SVector3 Multiply(const SVector3& a, const SVector3& b)
{
    return SVector3{a.x * b.x, a.y * b.y, a.z * b.z};
}
} // namespace

SEffectEmitter::SEffectEmitter()
{
    SizeRange = SRangeVector::Uniform(1.0f);
}

SEffectEmitter::~SEffectEmitter()
{
    ReleaseChildren();
}

void SEffectEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SEffectEmitter");
    body.Text(EffectName);
    body.U32(FaceMotion);
    body.U32(SpareWord);
    body.AtMost(MaxParticleCount, MAX_CHILD_EFFECTS, "Child Effect Count");
}

int32_t SEffectEmitter::CopyTo(SGraphicObject* target)
{
    // The base copy can succeed on a target of another particle class, so the kind test guards the
    // cast below. A result of 0 can therefore come back after the base fields were already copied.
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SEffectEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SEffectEmitter*>(target);
    to->EffectName = EffectName;
    to->FaceMotion = FaceMotion;
    to->SpareWord = SpareWord;
    return 1;
}

void SEffectEmitter::FileOverlapAsynComplete(void* reserved, int32_t result)
{
    SGraphicObject::FileOverlapAsynComplete(reserved, result);
    if (result == 0)
        SGraphicOutputLine(std::string("SEffectEmitter Load Failed! Name : ") +
                           (GetName() != nullptr ? GetName() : ""));
}

uint32_t SEffectEmitter::GetMemorySize()
{
    // The sum is kept in 64 bits because every child adds a whole effect's size; the return clamps
    // it to the largest 32-bit value instead of letting it wrap.
    uint64_t bytes = SParticleEmitter::GetMemorySize() + sizeof(SEffectEmitter) +
                     m_children.capacity() * sizeof(SEffect*);
    for (SEffect* child : m_children)
        if (child != nullptr)
            bytes += child->GetMemorySize();
    return static_cast<uint32_t>(std::min<uint64_t>(bytes, 0xFFFFFFFFu));
}

void SEffectEmitter::ReleaseChildren()
{
    for (SEffect* child : m_children)
    {
        if (child == nullptr)
            continue;
        // A child that something else still holds outlives this release, so it must not keep the
        // address of a member of this emitter.
        child->SetSceneHost(nullptr);
        child->Release();
    }
    m_children.clear();
}

std::string SEffectEmitter::ResourceName() const
{
    // Only the last dot counts: "burst.small.efx" gives "burst.small". A name without a dot gives
    // an empty string, on which Start makes no children.
    const size_t dot = EffectName.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    return EffectName.substr(0, std::min(dot, MAX_NAME));
}

std::vector<std::string> SEffectEmitter::ChildAncestors() const
{
    std::vector<std::string> chain;
    if (Owner == nullptr)
        return chain;
    // The chain runs from the outermost effect down to the owner, whose object name stands in when
    // its resource name is null or empty. Its length is the owner's depth, which MayMakeChildren
    // tests.
    chain = Owner->AncestorNames;
    const char* own = Owner->GetEffectResName();
    if (own == nullptr || own[0] == '\0')
        own = Owner->GetName();
    chain.push_back(own != nullptr ? own : "");
    return chain;
}

uint64_t SEffectEmitter::ChildCopies(int64_t children) const
{
    // Every effect emitter of the owner counts as making as many children as this one: the
    // copies of the children of one owner then add up to at most its own copies over all its
    // emitters, which keeps a whole level of a tree within the limit.
    uint64_t makers = 0;
    uint64_t ownerCopies = 1;
    if (Owner != nullptr)
    {
        // For an owner standing for 1 copy with two effect emitters, 20 children give 1 * 2 * 20 =
        // 40. Each child then carries 40 as its NestedCopies, so one emitter inside it asking for
        // 30 children reaches 1200 and is refused.
        ownerCopies = std::max<uint64_t>(Owner->NestedCopies, 1);
        for (SParticleEmitter* emitter : Owner->Emitters)
            if (emitter != nullptr && emitter->IsKindOf(&SEffectEmitter::s_runtime))
                ++makers;
    }
    return ownerCopies * std::max<uint64_t>(makers, 1) * static_cast<uint64_t>(children);
}

bool SEffectEmitter::MayMakeChildren(const std::string& name, const std::vector<std::string>& chain,
                                     uint64_t copies)
{
    // An effect that names itself, or an effect that names it back, would make children that
    // make children without end.
    const bool loop = std::find(chain.begin(), chain.end(), name) != chain.end();
    const bool tooMany = copies > static_cast<uint64_t>(MAX_CHILD_EFFECTS);
    // The children would sit one level below the end of the chain, so a chain of 3 names still
    // allows them at depth 4 and a chain of 4 does not.
    if (!loop && chain.size() < MAX_DEPTH && !tooMany)
        return true;
    // Start can run many times on one emitter; the flag keeps a refused name from filling the log.
    if (m_refusalLogged == 0)
    {
        std::string path;
        for (const std::string& ancestor : chain)
            path += ancestor + " > ";
        const char* reason = loop ? "SEffectEmitter Nested Effect Loop! Name : "
                             : chain.size() >= MAX_DEPTH
                                 ? "SEffectEmitter Nested Too Deep! Name : "
                                 : "SEffectEmitter Nested Too Many! Name : ";
        SGraphicOutputLine(reason + path + name);
        m_refusalLogged = 1;
    }
    return false;
}

void SEffectEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    // The old children go first, since they point at m_childParts, which is rewritten below. An
    // early return then also leaves no stale children behind.
    ReleaseChildren();
    const std::string name = ResourceName();
    if (name.empty())
        return;
    const std::vector<std::string> chain = ChildAncestors();
    // Every slot the base may use has its child, up to the most one emitter makes; the slots in
    // use then stay within the children.
    const int32_t wanted =
        std::min(std::max({MaxParticleCount, count, 0}), static_cast<int32_t>(MAX_CHILD_EFFECTS));
    const uint64_t copies = ChildCopies(wanted);
    if (!MayMakeChildren(name, chain, copies))
        return;
    m_children.assign(static_cast<size_t>(wanted), nullptr);
    // With a maximum of 10 and a count of 25, 25 children are made and a Capacity of 40 drops to
    // 25. When none are wanted, Capacity stays as the base start set it.
    if (wanted > 0)
        Capacity = std::min(Capacity, wanted);
    m_childParts = SSceneHost();
    m_childParts.Resources = Owner != nullptr ? Owner->SceneHost().Resources : nullptr;
    for (SEffect*& child : m_children)
    {
        SObject* made = SCRuntime::CreateObjectByName("SEffect");
        // The object is made by class name, so its type is checked; one of another class is
        // released here, as nothing else would do it, and the slot stays null.
        child = dynamic_cast<SEffect*>(made);
        if (child == nullptr)
        {
            if (made != nullptr)
                made->Release();
            continue;
        }
        // An effect emitter inside the child reads the ancestors and the copies through its Owner
        // when it starts, so both are set before the child is given its resource.
        child->AncestorNames = chain;
        child->NestedCopies = static_cast<uint32_t>(copies);
        child->SetSceneHost(&m_childParts);
        child->SetEffectRes(name.c_str());
    }
}

void SEffectEmitter::ResetSpawned(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= m_children.size())
        return;
    SEffect* child = m_children[static_cast<size_t>(slot)];
    // A child still loading is left alone.
    if (child == nullptr || child->IsLoaded() == 0)
        return;
    child->ResetState();
    if (const SEffect* model = child->GetTemplate())
    {
        // The two emitter lists are walked only as far as both reach, and null entries are
        // skipped. Copying the loop settings back from the template makes the new particle's run
        // start from the configured values, not from what the last run left.
        const size_t shared = std::min(model->Emitters.size(), child->Emitters.size());
        for (size_t i = 0; i < shared; ++i)
        {
            if (model->Emitters[i] == nullptr || child->Emitters[i] == nullptr)
                continue;
            child->Emitters[i]->ParticleLoop = model->Emitters[i]->ParticleLoop;
            child->Emitters[i]->HideWhenDone = model->Emitters[i]->HideWhenDone;
        }
        child->Loop = model->Loop;
        child->Stopping = 0;
    }
    // An empty box keeps the space covered during the previous particle's life from counting for
    // the new one.
    SBox empty = child->GetLocalBox();
    empty.state = SBox::EMPTY;
    child->ReplaceLocalBox(empty);
}

SQuaternion SEffectEmitter::SpinRotation(const SParticle& particle)
{
    // The products expand y * x * z on the half angles, so the z turn acts first. An angle of pi
    // about y alone gives sy = 1 and cy = 0, hence about (0, 1, 0, 0).
    const SVector3 angle = particle.startRotation + particle.rotation;
    float sx = 0.0f, cx = 1.0f, sy = 0.0f, cy = 1.0f, sz = 0.0f, cz = 1.0f;
    SFastSinCos(angle.x * 0.5f, &sx, &cx);
    SFastSinCos(angle.y * 0.5f, &sy, &cy);
    SFastSinCos(angle.z * 0.5f, &sz, &cz);
    return SQuaternion{cy * sx * cz + cx * sy * sz, cx * sy * cz - cy * sx * sz,
                       cx * cy * sz - sx * sy * cz, cx * cy * cz + sx * sy * sz};
}

void SEffectEmitter::PlaceChild(SEffect& child, const SParticle& particle, bool uiRotation)
{
    // In the orientation products below the rightmost factor turns the child first: the emitter's
    // rotation, then the spin, then the owner's rotation or the facing. Owner is used unchecked,
    // so the caller must have tested it.
    const SQuaternion spin = Spin != 0 ? SpinRotation(particle) : SQuaternion::IDENTITY;
    const SQuaternion emitter = uiRotation ? Owner->UiRotation * EmitterRotation : EmitterRotation;
    if (Space == LOCAL_SPACE)
    {
        const SQuaternion ownerRotation = Owner->GetOrientation();
        child.SetOrientation(ownerRotation * spin * emitter);
        child.SetScaleVector(Multiply(particle.size, Owner->GetScale()));
        SMatrix4 local = SMatrix4::FromRotation(EmitterRotation);
        local.m[12] = EmitterPosition.x;
        local.m[13] = EmitterPosition.y;
        local.m[14] = EmitterPosition.z;
        if (uiRotation)
            local = local * SQuatMatrix(Owner->UiRotation);
        const SVector3 offset = ownerRotation.Rotate(Multiply(particle.position, particle.size));
        child.SetPosition(SParticleTransformPoint(local, Owner->GetPosition() + offset), 0);
    }
    else
    {
        // Facing turns the child's +y axis onto the particle's direction of motion.
        const SQuaternion facing =
            FaceMotion != 0
                ? SVector3{0.0f, 1.0f, 0.0f}.GetQuaternionTo(particle.direction, SVector3::ZERO)
                : SQuaternion::IDENTITY;
        child.SetOrientation(facing * spin * emitter);
        child.SetScaleVector(particle.size);
        child.SetPosition(
            SParticleTransformPoint(SParticleDrawTransform(*this, uiRotation), particle.position),
            0);
    }
}

void SEffectEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    // After a refused Start there are no children while the base may still use slots; the size
    // test stops the loop from indexing past the list.
    if (StartDelayLeft > 0.0f || Owner == nullptr || UsedSlots < 0 ||
        m_children.size() < static_cast<size_t>(UsedSlots))
        return;
    ISceneDrawLists* drawLists = SceneHost().DrawLists;
    const bool uiRotation = drawLists != nullptr && drawLists->IsUiEffectOriented() != 0;
    const size_t slots = std::min(static_cast<size_t>(UsedSlots), Particles.size());
    for (size_t slot = 0; slot < slots; ++slot)
    {
        SEffect* child = m_children[slot];
        if (child == nullptr || (Particles[slot].flags & SParticle::ALIVE) == 0)
            continue;
        // The child is placed first, so its own emitters simulate from this frame's position.
        PlaceChild(*child, Particles[slot], uiRotation);
        child->Update(dt);
    }
    Owner->LocalBoxExpand(SVector3{CHILD_MARGIN, CHILD_MARGIN, CHILD_MARGIN});
}

SEffect* SEffectEmitter::DrawnChild(size_t slot) const
{
    // The callers test Disabled and InRange themselves; this checks only the slot and its
    // particle, and may still return null for a slot whose child could not be made.
    if (slot >= m_children.size() || slot >= Particles.size() ||
        (Particles[slot].flags & SParticle::ALIVE) == 0)
        return nullptr;
    return m_children[slot];
}

void SEffectEmitter::SubmitBatch(IRenderInterface* renderInterface, SViewport* view)
{
    // Render receives no view, so the view is remembered here, even when nothing is submitted.
    m_view = view;
    if (Disabled != 0 || InRange == 0)
        return;
    SParticleEmitter::SubmitBatch(renderInterface, view);
    // A negative slot count would turn into a huge size_t, so it is raised to 0 first.
    const size_t slots = static_cast<size_t>(std::max(UsedSlots, 0));
    for (size_t slot = 0; slot < slots; ++slot)
        if (SEffect* child = DrawnChild(slot))
            child->Render(renderInterface, view);
}

void SEffectEmitter::Render(IRenderInterface* renderInterface, uint32_t vertexSlot,
                            uint32_t indexSlot)
{
    if (Disabled != 0 || InRange == 0)
        return;
    const size_t slots = static_cast<size_t>(std::max(UsedSlots, 0));
    for (size_t slot = 0; slot < slots; ++slot)
        if (SEffect* child = DrawnChild(slot))
            child->SubmitEmitters(renderInterface, m_view, static_cast<int32_t>(vertexSlot),
                                  static_cast<int32_t>(indexSlot));
}
