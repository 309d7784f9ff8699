/*
 * Adds the dissolve settings to a particle material: Serialize stores the lasting ones, and
 * GetFields gives the device those together with the run-time time and threshold. The noise
 * texture is held by one reference, taken on load and released on destruction.
 */
#include "engine/scene/material/SCorrosionParticelMaterial.h"

#include "engine/base/io/SArchive.h"
#include "engine/scene/texture/SBitmapMaterial.h"

S_IMPLEMENT_CLASS(SCorrosionParticelMaterial, SParticleMaterial);

SCorrosionParticelMaterial::~SCorrosionParticelMaterial()
{
    ReleaseReference(CorrosionNoise);
}

void SCorrosionParticelMaterial::GetFields(SCorrosionParticleMaterialFields* fields)
{
    fields->NoiseMode = CorrosionMode;
    fields->NoiseTexture = CorrosionNoise;
    // The scales go out as offsets with the time as their common factor: a scale of 0.25 at time 2
    // shifts the noise by 0.5.
    fields->OffsetU = CorrosionScaleU;
    fields->OffsetV = CorrosionScaleV;
    fields->OffsetScale = CorrosionTime;
    fields->UVScale[0] = CorrosionParamA;
    fields->UVScale[1] = CorrosionParamB;
    fields->Threshold = CorrosionAlphaRef;
    fields->ParamY = CorrosionParamC;
}

void SCorrosionParticelMaterial::Serialize(SArchive& archive)
{
    SParticleMaterial::Serialize(archive);
    // One table serves both directions, so its order is the file order.
    float* values[] = {&CorrosionScaleU, &CorrosionScaleV, &CorrosionParamA, &CorrosionParamB,
                       &CorrosionParamC};
    if (archive.IsSaving())
    {
        archive.WriteUInt32(CorrosionMode);
        for (float* value : values)
            archive.WriteFloat(*value);
        SWriteObjectRef(archive, CorrosionNoise);
        return;
    }
    archive.ReadUInt32(CorrosionMode);
    for (float* value : values)
        archive.ReadFloat(*value);
    ReadReference(archive, CorrosionNoise);
}
