#include "engine/scene/material/SBloomPostRenderMaterial.h"

S_IMPLEMENT_CLASS(SBloomPostRenderMaterial, SMaterial);

SBloomPostRenderMaterial::SBloomPostRenderMaterial() = default;

SBloomPostRenderMaterial::~SBloomPostRenderMaterial() = default;

void SBloomPostRenderMaterial::GetFields(SBloomPostRenderMaterialFields* fields)
{
    fields->Scene = Scene;
    fields->Bloom = Bloom;
    fields->BloomIntensity = BloomIntensity;
    fields->BaseIntensity = BaseIntensity;
    fields->BloomSaturation = BloomSaturation;
    fields->BaseSaturation = BaseSaturation;
}
