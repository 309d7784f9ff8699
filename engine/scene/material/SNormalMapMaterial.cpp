/*
 * Copies the normal-map material's run-time values into the structure the device reads. The three
 * map pointers are passed without adding references, and the defaulted destructor releases none of
 * them.
 */
#include "engine/scene/material/SNormalMapMaterial.h"

S_IMPLEMENT_CLASS(SNormalMapMaterial, SMaterial);

SNormalMapMaterial::SNormalMapMaterial() = default;

SNormalMapMaterial::~SNormalMapMaterial() = default;

void SNormalMapMaterial::GetFields(SNormalMapMaterialFields* fields)
{
    fields->Base = Base;
    fields->NormalMap = NormalMap;
    fields->SpecularMap = SpecularMap;
    for (int i = 0; i < 3; ++i)
        fields->LightParams[i] = LightParams[i];
    fields->SpecularPower[0] = SpecularPower[0];
    fields->SpecularPower[1] = SpecularPower[1];
    fields->RimLight = RimLight;
}
