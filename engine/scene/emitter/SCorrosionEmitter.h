#pragma once

#include "engine/scene/particle/SParticleEmitter.h"
#include "engine/sceneapi/ISkeletalInstance.h"

class ISceneMapSlots;
class SMaterial;

/// Drives the corrosion (dissolve) pass of the skeletal instance its effect drives from its
/// particle's colour and a clock that scrolls the pass; without a particle or a target the
/// instance gets the neutral record back. It keeps only the instance's id between frames.
/// Render thread; Serialize where the loader reads the effect.
class SCorrosionEmitter : public SParticleEmitter
{
    S_DECLARE_CLASS(SCorrosionEmitter)

public:
    /// The clock wraps here (seconds), so the scroll offsets repeat.
    static constexpr float CLOCK_PERIOD = 10.0f;

    SCorrosionEmitter();

    /// The base body, the three words, the five values, then the material as a reference
    /// (another class reads as none).
    void Serialize(SArchive& archive) override;
    /// The base copy; with a corrosion emitter as target also the settings and the material
    /// (one more reference) and 1, else 0.
    int32_t CopyTo(SGraphicObject* target) override;
    uint32_t GetMemorySize() override;
    /// One particle, whatever was asked.
    void Start(int32_t count) override;
    /// Nothing while disabled or while the material is still loading (the simulation waits
    /// too); else the base simulation, the instance's pass from particle 0, and the clock.
    void Update(float dt) override;
    void SubmitBatch(IRenderInterface* renderInterface, SViewport* view) override;
    /// The effect stops: this emitter stops and the driven instance gets the neutral record.
    void StopWithEffect() override;

    /// Takes one reference to `material` (null: none) and drops the one held.
    void SetCorrosionMaterial(SMaterial* material);
    int32_t GetDrivenId() const { return m_drivenId; }
    float GetClock() const { return m_clock; }

    uint32_t CorrosionMode = 2;
    uint32_t WordB = 0;
    uint32_t WordA = 0;
    float ScrollSpeedU = 0.0f;
    float ScrollSpeedV = 0.0f;
    float ValueB = 1.0f;
    float ValueC = 1.0f;
    float ValueA = 1.0f;
    SMaterial* CorrosionMaterial = nullptr; ///< one reference

protected:
    /// The driven instance gets the neutral record; releases the material.
    ~SCorrosionEmitter() override;

private:
    /// False while the material is loading (its load queued when it was not yet).
    bool MaterialSettled();
    void Drive(ISkeletalInstance* instance);
    /// The neutral record, corrosion off, to the instance of the driven id; the id forgotten.
    void ReleaseDriven();

    float m_clock = 0.0f;
    int32_t m_drivenId = -1;
    // The facade's node map the driven instance was found through (borrowed): the emitter may
    // end after its effect let it go.
    ISceneMapSlots* m_drivenMaps = nullptr;
};
