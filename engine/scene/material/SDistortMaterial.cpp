/*
 * Copies a distort material's two borrowed pointers and its strength into the caller's record,
 * adding no reference.
 */
#include "engine/scene/material/SDistortMaterial.h"

S_IMPLEMENT_CLASS(SDistortMaterial, SMaterial);

SDistortMaterial::SDistortMaterial() = default;

SDistortMaterial::~SDistortMaterial() = default;

void SDistortMaterial::GetFields(SDistortMaterialFields* fields)
{
    fields->Particle = Particle;
    fields->Scene = Scene;
    fields->Strength = Strength;
}
