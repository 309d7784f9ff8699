/*
 * Hands the device the bright pass's source and threshold, which SBloomMaterial writes directly
 * before drawing.
 */
#include "engine/scene/material/SBloomPreMaterial.h"

S_IMPLEMENT_CLASS(SBloomPreMaterial, SMaterial);

SBloomPreMaterial::SBloomPreMaterial() = default;

SBloomPreMaterial::~SBloomPreMaterial() = default;

void SBloomPreMaterial::GetFields(SBloomPreMaterialFields* fields)
{
    fields->Source = Source;
    fields->Luminance = Luminance;
}
