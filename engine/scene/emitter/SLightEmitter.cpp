/*
 * Turns one simulated particle into a point light in the owner's scene. Start creates the light if
 * there is none yet and leaves it off; Update runs the simulation and hands particle 0's colour
 * and x size to the light; Stop or a dead particle switches it off. Without an octree scene at the
 * start there is no light and the emitter merely simulates.
 */
#include "engine/scene/emitter/SLightEmitter.h"

#include <algorithm>

#include "engine/base/resource/IResourceHost.h"
#include "engine/scene/effect/SEffect.h"
#include "engine/scene/emitter/SDrivenParticleColor.h"
#include "engine/scene/light/SLight.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/particle/SParticleBodyArchive.h"

S_IMPLEMENT_CLASS(SLightEmitter, SParticleEmitter);

namespace
{
SOctreeSceneManager* SceneOf(SSceneNode* node)
{
    return node != nullptr ? dynamic_cast<SOctreeSceneManager*>(node->GetSceneManager()) : nullptr;
}

} // namespace

SLightEmitter::SLightEmitter() = default;

SLightEmitter::~SLightEmitter()
{
    if (m_light == nullptr)
        return;
    // The owner may be in no octree scene by now, so the light's own scene is the fallback. The
    // node leaves the scene before this emitter's reference is dropped.
    SOctreeSceneManager* scene = SceneOf(Owner);
    if (scene == nullptr)
        scene = SceneOf(m_light);
    if (scene != nullptr)
        scene->RemoveSceneNode(m_light);
    else
        SGraphicOutputLine("Light Is Not Free!");
    m_light->Release();
}

void SLightEmitter::Serialize(SArchive& archive)
{
    SParticleEmitter::Serialize(archive);
    SParticleBodyArchive body(archive, *this, "SLightEmitter");
    body.Floats(Falloff, 3);
}

int32_t SLightEmitter::CopyTo(SGraphicObject* target)
{
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SLightEmitter::s_runtime))
        return 0;
    auto* to = static_cast<SLightEmitter*>(target);
    std::copy(Falloff, Falloff + 3, to->Falloff);
    return 1;
}

uint32_t SLightEmitter::GetMemorySize()
{
    return SParticleEmitter::GetMemorySize() + static_cast<uint32_t>(sizeof(SLightEmitter));
}

void SLightEmitter::Start(int32_t /*count*/)
{
    SParticleEmitter::Start(1);
    if (m_light == nullptr)
        CreateLight();
}

void SLightEmitter::CreateLight()
{
    SOctreeSceneManager* scene = SceneOf(Owner);
    if (scene == nullptr)
        return;
    SSceneNode* node = scene->CreateSceneNode("SLight");
    SLight* light = dynamic_cast<SLight*>(node);
    if (light == nullptr)
    {
        // Another class under the light's name: nothing to drive, so it leaves the scene.
        if (node != nullptr)
            scene->RemoveSceneNode(node);
        return;
    }
    // The light stays dark until DriveLight finds a live particle.
    light->Enabled = 0;
    light->FixedColor = 1;
    light->UpdateState();
    light->Kind = SLight::KIND_POINT;
    light->UpdateState();
    std::copy(Falloff, Falloff + 3, light->Falloff);
    const float r = LightExtent();
    light->ReplaceLocalBox(SBox{SVector3{-r, -r, -r}, SVector3{r, r, r}, SBox::FINITE});
    // This reference is the emitter's own; the destructor releases it.
    light->AddRef();
    m_light = light;
}

float SLightEmitter::LightExtent() const
{
    // The curve can only enlarge the result, because the search starts at 1: x sizes of 50 and 80
    // with a largest key of 1.5 give 120, while keys below 1 leave 80.
    float r = std::max(SizeRange.xFirst, SizeRange.xSecond);
    if (SizeCurveOn != 0)
    {
        float largest = 1.0f;
        for (const SVector3Scale& key : SizeCurve)
            largest = std::max(largest, key.x);
        r *= largest;
    }
    return r;
}

void SLightEmitter::Stop()
{
    SParticleEmitter::Stop();
    if (m_light != nullptr)
        m_light->Enabled = 0;
}

void SLightEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    if (m_light == nullptr || Owner == nullptr)
        return;
    // A light that sits in no octree cell is handed to the owner's scene again before it is
    // driven.
    if (m_light->GetOctreeCell() == nullptr)
        if (IOctreeSceneManager* scene = Owner->GetSceneManager())
            scene->AddSceneNode(m_light);
    if (UsedSlots > 0 && !Particles.empty())
    {
        DriveLight();
        return;
    }
    // With no particle in use the light is off but still follows the owner, so it does not
    // reappear at an old place.
    m_light->Enabled = 0;
    m_light->SetPosition(Owner->GetPosition(), 0);
}

void SLightEmitter::DriveLight()
{
    const SParticle& particle = Particles[0];
    float color[4] = {particle.color[0], particle.color[1], particle.color[2], particle.color[3]};
    if ((particle.flags & SParticle::ALIVE) != 0)
    {
        // The fade scales all four channels: (1, 0.5, 0, 1) at 0.5 becomes (0.5, 0.25, 0, 0.5).
        if ((Owner->GetFade()->flags & SNodeFade::FADING) != 0)
            for (float& c : color)
                c *= Owner->GetFade()->value;
        m_light->Enabled = 1;
    }
    else
    {
        m_light->Enabled = 0;
    }
    m_light->UpdateState();
    m_light->Color = SColorI::FromWord(SPackDriverColor(color));
    m_light->UpdateState();
    m_light->Range = particle.size.x;
    m_light->UpdateState();
    m_light->SetPosition(Owner->GetPosition(), 0);
    m_light->NotifyMoved();
}

// The empty body replaces the base submission, so the particle itself is not drawn.
void SLightEmitter::SubmitBatch(IRenderInterface* /*renderInterface*/, SViewport* /*view*/)
{
}
