#pragma once

#include "engine/scene/particle/SParticleEmitter.h"

class SLight;

/// Owns one point light placed in the effect's scene at the effect's position: its single
/// particle gives the light's colour and range, a dead particle switches it off. Draws nothing.
/// Render thread; Serialize where the loader reads the effect.
class SLightEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SLightEmitter)

public:
    SLightEmitter();

    /// The base body, then the three falloff values.
    void Serialize(SArchive& archive) override;
    /// The base copy; with a light emitter as target also the falloffs and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// One particle, whatever was asked; the first start makes the light through the owner's
    /// scene (none without one).
    void Start(int32_t count) override;
    /// The base stop; the light switched off.
    void Stop() override;
    /// Nothing while disabled; else the base simulation, then the light from the particle.
    void Update(float dt) override;
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;

    /// The light held (borrowed), or null.
    SLight* GetLight() const { return m_light; }

    float Falloff[3] = {0.0f, 4.0f, 0.0f};

protected:
    /// Takes the light out of its scene (logging when none is left to take it from) and
    /// releases it.
    ~SLightEmitter() override;

private:
    void CreateLight();
    /// Half the size of the light's box: the larger x size bound, grown by the size curve.
    float LightExtent() const;
    /// Colour and range from particle 0, then the light placed at the owner.
    void DriveLight();

    SLight* m_light = nullptr; ///< one reference
};
