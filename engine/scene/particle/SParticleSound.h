#pragma once

#include <cstdint>
#include <string>

#include "engine/base/resource/SGraphicObject.h"

/// One sound an emitter may play when it spawns a particle: the sound file, the ranges its
/// reference distance, volume and chance are drawn from, and how the source fades and loops.
/// Owned by its emitter and stored inline in the emitter's body. Render thread, as its emitter.
class SParticleSound : public SGraphicObject
{
    S_DECLARE_CLASS(SParticleSound)

public:
    SParticleSound();

    /// The file name, the nine floats in member order, then the loop word.
    void Serialize(SArchive& archive) override;

    std::string FileName;
    float RefDistance1 = 1000.0f; ///< the reference distance is drawn between the two
    float RefDistance2 = 1000.0f;
    float Volume1 = 1.0f; ///< the volume is drawn between the two
    float Volume2 = 1.0f;
    float Chance1 = 1.0f; ///< the sound's chance is drawn between the two
    float Chance2 = 1.0f;
    float SpareValue = 1.0f; ///< kept so that a body read and written again is unchanged
    float Rolloff = 1.0f;
    float MaxDistance = 10000.0f;
    uint32_t Loop = 0; ///< the sound loops and is not restarted for its owner while it plays

protected:
    ~SParticleSound() override;
};
