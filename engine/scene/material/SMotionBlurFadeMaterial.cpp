/*
 * Copies the two input materials and the fade power between this material and a plain field
 * record, checking the inputs' type on the way in.
 */
#include "engine/scene/material/SMotionBlurFadeMaterial.h"

S_IMPLEMENT_CLASS(SMotionBlurFadeMaterial, SMaterial);

SMotionBlurFadeMaterial::SMotionBlurFadeMaterial() = default;

SMotionBlurFadeMaterial::~SMotionBlurFadeMaterial() = default;

void SMotionBlurFadeMaterial::GetFields(SMotionBlurFadeMaterialFields* fields)
{
    fields->Current = Current;
    fields->Previous = Previous;
    fields->FadePower = FadePower;
}

void SMotionBlurFadeMaterial::SetFields(const SMotionBlurFadeMaterialFields& fields)
{
    // No reference is taken, so the caller keeps both inputs alive.
    Current = dynamic_cast<SMaterial*>(fields.Current);
    Previous = dynamic_cast<SMaterial*>(fields.Previous);
    FadePower = fields.FadePower;
}
