/*
 * Hands out the shadow's source and colour as they stand at the call, without checking them.
 */
#include "engine/scene/material/SShadowMaterial.h"

S_IMPLEMENT_CLASS(SShadowMaterial, SMaterial);

SShadowMaterial::SShadowMaterial() = default;

SShadowMaterial::~SShadowMaterial() = default;

void SShadowMaterial::GetFields(SShadowMaterialFields* fields)
{
    fields->Source = Source;
    fields->ShadowColor = ShadowColor;
}
