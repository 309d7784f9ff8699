/*
 * Turns the drawn alpha of its first particle into the strength of the scene device's motion blur;
 * Update remembers the device it used, and the destructor stops the blur there, or on the host's
 * current device if none was remembered.
 */
#include "engine/scene/emitter/SMotionBlurEmitter.h"

#include <algorithm>

#include "engine/scene/emitter/SDrivenParticleColor.h"
#include "engine/sceneapi/ISceneHost.h"

S_IMPLEMENT_CLASS(SMotionBlurEmitter, SParticleEmitter);

SMotionBlurEmitter::SMotionBlurEmitter() = default;

SMotionBlurEmitter::~SMotionBlurEmitter()
{
    ISceneDevice* sceneDevice = m_blurDevice != nullptr ? m_blurDevice : SceneHost().Device;
    if (sceneDevice != nullptr)
        sceneDevice->StopSceneMotionBlur();
}

int32_t SMotionBlurEmitter::CopyTo(SGraphicObject* target)
{
    if (SParticleEmitter::CopyTo(target) == 0 || !target->IsKindOf(&SMotionBlurEmitter::s_runtime))
        return 0;
    return 1;
}

void SMotionBlurEmitter::Start(int32_t /*count*/)
{
    SParticleEmitter::Start(1);
}

void SMotionBlurEmitter::Update(float dt)
{
    if (Disabled != 0)
        return;
    SParticleEmitter::Update(dt);
    // Tested after the base update, so a particle that dies in this step no longer sets the
    // strength.
    if (UsedSlots <= 0 || Particles.empty() || (Particles[0].flags & SParticle::ALIVE) == 0)
        return;
    float color[4];
    SDrivenParticleColor(*this, Particles[0], color);
    if (ISceneDevice* sceneDevice = SceneHost().Device)
    {
        // Alpha 1.0 is applied as 0.95, while 0.4 passes unchanged.
        sceneDevice->ApplySceneMotionBlur(std::min(color[3], MAX_STRENGTH));
        m_blurDevice = sceneDevice;
    }
}
