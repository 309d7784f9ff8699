/*
 * Gives each live particle a projector borrowed from the scene device, aimed straight down, and
 * keeps it in step with the particle. The table m_projectors runs parallel to the particle slots
 * and holds a device index, or -1 for none. A spawn borrows and configures a projector, Update
 * moves it or hands it back once the particle is dead, and Reset, Start, Stop and the destructor
 * hand back whatever is still held. An index has to go back to the device before its table entry
 * is overwritten, or that projector would stay taken.
 */
#include "engine/scene/emitter/SProjectEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/base/math/SMath.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SDrivenParticleColor.h"
#include "engine/scene/emitter/SDriverMaterial.h"
#include "engine/scene/light/SProject.h"
#include "engine/scene/particle/SParticleBodyArchive.h"
#include "engine/scene/particle/SParticleDraw.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SProjectEmitter, SParticleEmitter);

namespace
{
constexpr float RADIANS_TO_DEGREES = 57.295776f;
constexpr float HALF_PI = 1.57079633f;
constexpr float PROJECT_PI = 3.14159265f;
constexpr float MIN_LENGTH = 1e-8f;

// A quarter turn about x: the projector looks straight down.
SQuaternion LookDown()
{
    float s = 0.0f;
    float c = 1.0f;
    // A quaternion holds half the turn: 90 degrees gives the sine and cosine of 45, about (0.707,
    // 0, 0, 0.707).
    SFastSinCos(HALF_PI * 0.5f, &s, &c);
    return SQuaternion{s, 0.0f, 0.0f, c};
}

// The owner's heading about the vertical: the angle from +z to its forward axis flattened
// onto the ground, negative towards -x.
float OwnerYaw(SParticleOwner& owner)
{
    SVector3 heading = owner.GetOrientation().Rotate(SVector3{0.0f, 0.0f, 1.0f});
    heading.y = 0.0f;
    const float length = std::sqrt(heading.Dot(heading));
    // An owner facing straight up or down leaves no ground heading to normalise, so a fixed
    // quarter turn stands in and the division by zero is avoided.
    if (length < MIN_LENGTH)
        return HALF_PI;
    heading = heading * (1.0f / length);
    const float dot = heading.z;
    // Rounding can push the dot just past 1 or -1, where acos returns NaN, so both ends are
    // handled apart. Since acos gives only 0 to pi, the sign comes from x: a heading of (-1, 0, 0)
    // has dot 0, acos pi/2, and yaw -pi/2.
    float yaw = dot >= 1.0f ? 0.0f : (dot <= -1.0f ? PROJECT_PI : std::acos(dot));
    if (heading.x < 0.0f)
        yaw = -yaw;
    return yaw;
}
} // namespace

SProjectEmitter::SProjectEmitter()
{
    MaxParticleCount = 1;
}

SProjectEmitter::~SProjectEmitter()
{
    HandBackAll();
    SetTexture(nullptr);
}

void SProjectEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SProjectEmitter");
    body.U32(ProjectorFlags);
    body.U32(ColorFollowsParticle);
    body.F32(FieldOfView);
    body.F32(FarDistance);
    body.F32(Size);
    body.U32(ProjectorMode);
    body.U32(TargetWidth);
    body.U32(TargetHeight);
    body.U32(FurtherWords[0]);
    body.U32(FurtherWords[1]);
    body.U32(AlternateAngle);
    SMaterial* material = Texture;
    // The local pointer carries a reference of its own, dropped at the end. SetTexture takes a
    // separate one, so a texture outlives that release, while any other kind of material leaves
    // Texture null.
    if (material != nullptr)
        material->AddRef();
    SSerializeDriverMaterial(body, material);
    SetTexture(material != nullptr && material->IsKindOf(&STexture::s_runtime)
                   ? static_cast<STexture*>(material)
                   : nullptr);
    if (material != nullptr)
        material->Release();
}

int32_t SProjectEmitter::CopyTo(SGraphicObject* target)
{
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SProjectEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SProjectEmitter*>(target);
    to->ProjectorFlags = ProjectorFlags;
    to->ColorFollowsParticle = ColorFollowsParticle;
    to->FieldOfView = FieldOfView;
    to->FarDistance = FarDistance;
    to->Size = Size;
    to->ProjectorMode = ProjectorMode;
    to->TargetWidth = TargetWidth;
    to->TargetHeight = TargetHeight;
    to->FurtherWords[0] = FurtherWords[0];
    to->FurtherWords[1] = FurtherWords[1];
    to->AlternateAngle = AlternateAngle;
    if (Texture != nullptr)
        to->SetTexture(Texture);
    return 1;
}

uint32_t SProjectEmitter::GetMemorySize()
{
    uint32_t bytes = SParticleEmitter::GetMemorySize() + sizeof(SProjectEmitter);
    if (Texture != nullptr)
        bytes += Texture->GetMemorySize();
    return bytes;
}

void SProjectEmitter::SetTexture(STexture* texture)
{
    if (texture == Texture)
        return;
    // The new reference is taken before the old one is dropped, so releasing the old texture
    // cannot destroy the new one through a shared owner.
    if (texture != nullptr)
        texture->AddRef();
    if (Texture != nullptr)
        Texture->Release();
    Texture = texture;
}

// Takes the table entry by reference and sets it to -1, so a second call on the same slot does
// nothing. The entry is cleared even when there is no device left to free it on.
void SProjectEmitter::HandBack(int32_t& index)
{
    if (index == -1)
        return;
    if (ISceneDevice* sceneDevice = SceneHost().Device)
        sceneDevice->FreeSceneProjector(index);
    index = -1;
}

void SProjectEmitter::HandBackAll()
{
    for (int32_t& index : m_projectors)
        HandBack(index);
}

void SProjectEmitter::Reset()
{
    SParticleEmitter::Reset();
    HandBackAll();
    // Comes after HandBackAll, because assign overwrites the indices. A negative Capacity gives an
    // empty table.
    m_projectors.assign(static_cast<size_t>(std::max(Capacity, 0)), -1);
}

void SProjectEmitter::Start(int32_t count)
{
    SParticleEmitter::Start(count);
    HandBackAll();
    m_projectors.assign(static_cast<size_t>(std::max(Capacity, 0)), -1);
}

void SProjectEmitter::Stop()
{
    SParticleEmitter::Stop();
    HandBackAll();
    // With the table empty, OnParticleSpawned fails its range check and the loop in Update has no
    // slots to visit until Reset or Start sizes it again.
    m_projectors.clear();
}

// The particle's angle in degrees, from radians. With AlternateAngle zero, a start of 0.5 and a
// rotation of 1.0708 add up to 1.5708, or 90 degrees.
float SProjectEmitter::SpinAngle(const SParticle& particle) const
{
    const float angle = AlternateAngle != 0 ? particle.rotation.x - particle.startRotation.y
                                            : particle.startRotation.x + particle.rotation.x;
    return RADIANS_TO_DEGREES * angle;
}

void SProjectEmitter::OnParticleSpawned(int32_t slot)
{
    if (slot < 0 || static_cast<size_t>(slot) >= Particles.size() ||
        static_cast<size_t>(slot) >= m_projectors.size())
        return;
    const SParticle& particle = Particles[static_cast<size_t>(slot)];
    if ((particle.flags & SParticle::ALIVE) == 0)
        return;
    int32_t& held = m_projectors[static_cast<size_t>(slot)];
    // A slot can be reused while it still holds the former particle's projector, which must go
    // back before the entry is replaced.
    HandBack(held);
    ISceneDevice* sceneDevice = SceneHost().Device;
    const int32_t index = sceneDevice != nullptr ? sceneDevice->AllocSceneProjector() : -1;
    if (index != -1)
    {
        sceneDevice->ActivateSceneProjector(index);
        if (SProject* projector = sceneDevice->GetSceneProjector(index))
            Configure(*projector, particle);
    }
    BlendModeInUse = ProjectorMode;
    // Stored even when it is -1: the particle then lives without a projector, and Update skips its
    // slot.
    held = index;
}

void SProjectEmitter::Configure(SProject& projector, const SParticle& particle)
{
    projector.InUse = 1;
    projector.SetPosition(particle.position, 0);
    projector.SetOrientation(LookDown());
    // The two lowest bits become separate 0 or 1 options: flags of 2 give OptionA 0 and OptionB 1.
    projector.OptionA = ProjectorFlags & 1u;
    projector.OptionB = (ProjectorFlags >> 1) & 1u;
    projector.Color = SPackDriverColor(particle.color);
    projector.ColorEnabled = ColorFollowsParticle;
    projector.FieldOfView = FieldOfView;
    projector.Depth = FarDistance;
    projector.Size = Size;
    projector.SetProjectMaterial(Texture);
    projector.Mode = ProjectorMode;
    projector.SizeWords[0] = TargetWidth;
    projector.SizeWords[1] = TargetHeight;
    projector.FurtherWords[0] = FurtherWords[0];
    projector.FurtherWords[1] = FurtherWords[1];
    projector.RotateWithParticle = Spin;
    projector.Angle = SpinAngle(particle);
    if (Owner != nullptr)
    {
        const auto& emitters = Owner->Emitters;
        const auto found = std::find(emitters.begin(), emitters.end(), this);
        // The projector gets this emitter's position in the owner's list; if the emitter is not in
        // it, EmitterIndex is left as it was.
        if (found != emitters.end())
            projector.EmitterIndex = static_cast<int32_t>(found - emitters.begin());
    }
}

void SProjectEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    // The base step runs first, so a particle that dies in it gives up its projector in this same
    // call.
    SParticleEmitter::Update(dt);
    ISceneDevice* sceneDevice = SceneHost().Device;
    // The two arrays are sized separately, so only slots present in both are visited.
    const size_t slots = std::min(m_projectors.size(), Particles.size());
    for (size_t slot = 0; slot < slots; ++slot)
    {
        int32_t& index = m_projectors[slot];
        if (index == -1)
            continue;
        const SParticle& particle = Particles[slot];
        if ((particle.flags & SParticle::ALIVE) == 0)
        {
            HandBack(index);
            continue;
        }
        if (SProject* projector =
                sceneDevice != nullptr ? sceneDevice->GetSceneProjector(index) : nullptr)
            Follow(*projector, particle, dt);
    }
}

void SProjectEmitter::Follow(SProject& projector, const SParticle& particle, float dt)
{
    if (ColorFollowsParticle != 0)
    {
        float color[4];
        SParticleFadedColor(*this, particle, color);
        projector.Color = SPackDriverColor(color);
    }
    SVector3 position = particle.position;
    // Particles in space 1 are placed by the owner's transform, and the owner's yaw is taken off
    // the angle whether or not Spin is set: a yaw of pi/2 with no rotation gives -90 degrees. In
    // other spaces the angle changes only with Spin set, otherwise it keeps the value from
    // Configure.
    if (Space == 1 && Owner != nullptr)
    {
        STransformPointsProjected(Owner->GetLocalToWorld(), &position, &particle.position, 1);
        projector.Angle = RADIANS_TO_DEGREES *
                          (particle.startRotation.x - OwnerYaw(*Owner) + particle.rotation.x);
    }
    else if (Spin != 0)
    {
        projector.Angle = SpinAngle(particle);
    }
    // The lift is added after the owner's transform, so it runs along the world's y axis however
    // the owner is tilted.
    projector.SetPosition(position + SVector3{0.0f, HANG_HEIGHT, 0.0f}, 0);
    // Computed afresh from the emitter's Size, so the scale does not build up over frames: 2 with
    // a particle size of 1.5 gives 3.
    projector.Size = Size * particle.size.x;
    projector.Update(dt);
}

// Submits no geometry, since the picture comes from the scene's projectors; only the texture's
// readiness call is made here.
void SProjectEmitter::SubmitBatch(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
    if (Texture != nullptr)
        SDriverMaterialReady(Texture);
}
