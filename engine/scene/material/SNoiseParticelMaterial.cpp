/*
 * Extends the particle material with three noise textures and the numbers that scroll and shape
 * them. Construction draws a random phase, Serialize handles the base body first and the noise
 * values after it, and GetFields copies the current state into a flat structure for drawing.
 * Loading fills the texture slots with counted references, which destruction drops.
 */
#include "engine/scene/material/SNoiseParticelMaterial.h"

#include "engine/base/io/SArchive.h"
#include "engine/base/system/SRandom.h"
#include "engine/scene/texture/SBitmapMaterial.h"

S_IMPLEMENT_CLASS(SNoiseParticelMaterial, SParticleMaterial);

SNoiseParticelMaterial::SNoiseParticelMaterial()
{
    // Draws below 2^31 become a fraction of one.
    NoisePhase = static_cast<float>(SRand()) * (1.0f / 2147483648.0f);
}

SNoiseParticelMaterial::~SNoiseParticelMaterial()
{
    ReleaseReference(NoiseTexture1);
    ReleaseReference(NoiseTexture2);
    ReleaseReference(NoiseTexture3);
}

// Texture pointers are copied without adding references, so the filled structure relies on this
// material keeping them alive. ColorOp comes from the particle base, and the accelerations are not
// passed on.
void SNoiseParticelMaterial::GetFields(SNoiseParticleMaterialFields* fields)
{
    fields->Texture0 = NoiseTexture1;
    fields->Texture1 = NoiseTexture2;
    fields->Texture2 = NoiseTexture3;
    fields->VertexColor = NoiseBlend;
    fields->ColorCombine = ColorOp;
    fields->Mode = NoiseMode;
    fields->SpeedU = NoiseSpeedU;
    fields->SpeedV = NoiseSpeedV;
    fields->TimeOffset = NoisePhase;
    fields->Time2[0] = NoiseOffset[0];
    fields->Time2[1] = NoiseOffset[1];
    fields->DistortionPower = NoiseDistortion;
    for (int32_t i = 0; i < 4; ++i)
        fields->HeightPower[i] = NoiseHeight[i];
}

void SNoiseParticelMaterial::Serialize(SArchive& archive)
{
    SParticleMaterial::Serialize(archive);
    // These six floats are read whatever the version. NoiseHeight[3] stays out of the list because
    // its read depends on the version.
    float* head[] = {&NoiseSpeedU,    &NoiseSpeedV,    &NoiseDistortion,
                     &NoiseHeight[0], &NoiseHeight[1], &NoiseHeight[2]};
    if (archive.IsSaving())
    {
        for (float* value : head)
            archive.WriteFloat(*value);
        archive.WriteFloat(NoiseHeight[3]);
        archive.WriteUInt32(NoiseBlend);
        archive.WriteFloat(NoiseAccelU);
        archive.WriteFloat(NoiseAccelV);
        archive.WriteUInt32(NoiseMode);
        SWriteObjectRef(archive, NoiseTexture1);
        SWriteObjectRef(archive, NoiseTexture2);
        SWriteObjectRef(archive, NoiseTexture3);
        return;
    }
    for (float* value : head)
        archive.ReadFloat(*value);
    // A version 328 file lacks the fourth height but has the accelerations and NoiseMode. A
    // version 327 file has none of them, and the members keep the values they already had.
    if (archive.GetVersion() >= FOURTH_HEIGHT_VERSION)
        archive.ReadFloat(NoiseHeight[3]);
    archive.ReadUInt32(NoiseBlend);
    if (archive.GetVersion() >= ACCELERATION_VERSION)
    {
        archive.ReadFloat(NoiseAccelU);
        archive.ReadFloat(NoiseAccelV);
        archive.ReadUInt32(NoiseMode);
    }
    ReadReference(archive, NoiseTexture1);
    ReadReference(archive, NoiseTexture2);
    ReadReference(archive, NoiseTexture3);
}
