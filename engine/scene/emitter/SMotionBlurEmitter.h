#pragma once

#include "engine/scene/particle/SParticleEmitter.h"

class ISceneDevice;

/// Switches the screen's motion blur on with a strength taken from its particle's alpha; the
/// blur stays at the last strength until the emitter goes. Draws nothing. Render thread.
class SMotionBlurEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SMotionBlurEmitter)

public:
    /// Strengths from this alpha on are held here.
    static constexpr float MAX_STRENGTH = 0.95f;

    SMotionBlurEmitter();

    /// The base copy; 0 for a target of another class.
    int32_t CopyTo(SGraphicObject* target) override;
    /// One particle, whatever was asked.
    void Start(int32_t count) override;
    /// Nothing while disabled; else the base simulation, then the blur from the first
    /// particle's drawn alpha while it lives.
    void Update(float dt) override;

protected:
    /// Switches the blur off.
    ~SMotionBlurEmitter() override;

private:
    // The device part the blur was switched on through (borrowed): the emitter may go after
    // its effect let it go.
    ISceneDevice* m_blurDevice = nullptr;
};
