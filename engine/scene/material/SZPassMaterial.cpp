/*
 * Hands out the source material as it stands at the call, which may be null.
 */
#include "engine/scene/material/SZPassMaterial.h"

S_IMPLEMENT_CLASS(SZPassMaterial, SMaterial);

SZPassMaterial::SZPassMaterial() = default;

SZPassMaterial::~SZPassMaterial() = default;

void SZPassMaterial::GetFields(SZPassMaterialFields* fields)
{
    fields->Source = Source;
}
