#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

class SParticleMaterial;

/// A colour scale of a streamer: five floats, stored fourth, first, second, third, fifth.
struct STrigerColorScale
{
    float first = 1.0f;
    float second = 1.0f;
    float third = 1.0f;
    float fourth = 1.0f;
    float fifth = 0.0f;
};

/// Draws a streamer between two bones of its owner: each firing makes an effect with one ribbon
/// emitter filled from these settings and links it at the start bone, keyed by this trigger.
/// Render thread; read with its configuration on the loader thread.
class SStreamerTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SStreamerTrigger)

public:
    /// Setting 8 of the ribbon (its hold time) is the life left divided by this.
    static constexpr float HOLD_DIVISOR = 26.0f;

    /// The base record, the settings, the colour scales and last the embedded material (a
    /// material of another class is dropped).
    void Serialize(SArchive& archive) override;
    /// The base copy and every setting; the copy shares the material (one more reference).
    int32_t CopyFrom(SGraphicObject* target) override;
    void PostLoad() override;
    /// Builds the ribbon effect on a skeletal owner; 0 without a scene to make it in, else 1.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    /// Releases the material and sets the defaults (the base part stays).
    void Reset() override;
    /// The base removal, then this trigger's ribbons go (stopped and reset).
    void RemoveOwner(SObject* owner) override;
    /// Takes one reference on `material` (null: none) and drops the one held.
    void SetMaterial(SParticleMaterial* newMaterial);

    std::string startBone;
    std::string endBone;
    float ribbonValues[6] = {0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t ribbonCount = 10;
    float ribbonValueE = 0.0f;
    uint32_t ribbonCountB = 80;
    float ribbonValueA = 1.0f;
    SParticleMaterial* material = nullptr; ///< one reference, or null
    uint32_t ribbonFlag = 0;
    float ribbonValueC = 0.0f;
    float emitterScale = 2.0f;
    float emitterValue = 1.0f;
    float ribbonValueF = 0.0f;
    float ribbonLife = 0.0f;
    uint32_t ribbonExtra[5] = {0, 0, 0, 0, 0};
    std::vector<STrigerColorScale> colorScales;

protected:
    ~SStreamerTrigger() override;
};
