/*
 * Passes on the borrowed base material and the colour's alpha byte: 0x80FFFFFF gives 128.
 */
#include "engine/scene/material/SFadeMaterial.h"

S_IMPLEMENT_CLASS(SFadeMaterial, SMaterial);

SFadeMaterial::SFadeMaterial() = default;

SFadeMaterial::~SFadeMaterial() = default;

void SFadeMaterial::GetFields(SFadeMaterialFields* fields)
{
    fields->Base = Base;
    fields->FadeAlpha = static_cast<uint8_t>(Color >> 24);
}
