/*
 * Passes a sound's fields through one body archive, in a fixed order that is the stored layout.
 */
#include "engine/scene/particle/SParticleSound.h"

#include "engine/scene/particle/SParticleBodyArchive.h"

S_IMPLEMENT_CLASS(SParticleSound, SGraphicObject);

SParticleSound::SParticleSound() = default;

SParticleSound::~SParticleSound() = default;

void SParticleSound::Serialize(SArchive& archive)
{
    SParticleBodyArchive body(archive, *this, "SParticleSound");
    body.Text(FileName);
    // The order here sets each float's place in the body; moving an entry would misread existing
    // data.
    float* values[] = {&RefDistance1, &RefDistance2, &Volume1, &Volume2,    &Chance1,
                       &Chance2,      &SpareValue,   &Rolloff, &MaxDistance};
    for (float* value : values)
        body.F32(*value);
    body.U32(Loop);
}
