/*
 * Copies the blur's source material, tap count and two speeds between this material and a plain
 * field record.
 */
#include "engine/scene/material/SMotionBlurMaterial.h"

S_IMPLEMENT_CLASS(SMotionBlurMaterial, SMaterial);

SMotionBlurMaterial::SMotionBlurMaterial() = default;

SMotionBlurMaterial::~SMotionBlurMaterial() = default;

void SMotionBlurMaterial::GetFields(SMotionBlurMaterialFields* fields)
{
    fields->Source = Source;
    fields->TapCount = TapCount;
    fields->SpeedU = SpeedU;
    fields->SpeedV = SpeedV;
}

void SMotionBlurMaterial::SetFields(const SMotionBlurMaterialFields& fields)
{
    // A source that is not an SMaterial becomes null; the other values are stored as given.
    Source = dynamic_cast<SMaterial*>(fields.Source);
    TapCount = fields.TapCount;
    SpeedU = fields.SpeedU;
    SpeedV = fields.SpeedV;
}
