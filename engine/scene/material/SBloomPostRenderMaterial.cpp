/*
 * Carries the two inputs and four weights of the bloom combine between its user and the device as
 * one block of fields. No reference is taken or dropped here, so the caller must keep both
 * materials alive while they are set.
 */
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

void SBloomPostRenderMaterial::SetFields(const SBloomPostRenderMaterialFields& fields)
{
    // A null input stays null through the cast, and the weights below are taken over even if an
    // input is refused.
    Scene = dynamic_cast<SMaterial*>(fields.Scene);
    Bloom = dynamic_cast<SMaterial*>(fields.Bloom);
    BloomIntensity = fields.BloomIntensity;
    BaseIntensity = fields.BaseIntensity;
    BloomSaturation = fields.BloomSaturation;
    BaseSaturation = fields.BaseSaturation;
}
