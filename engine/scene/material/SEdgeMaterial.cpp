/*
 * Copies an outline's colour, blend word, source pointer and eye direction into the caller's
 * record, adding no reference.
 */
#include "engine/scene/material/SEdgeMaterial.h"

S_IMPLEMENT_CLASS(SEdgeMaterial, SMaterial);

SEdgeMaterial::SEdgeMaterial() = default;

SEdgeMaterial::~SEdgeMaterial() = default;

void SEdgeMaterial::GetFields(SEdgeMaterialFields* fields)
{
    fields->EdgeColor = EdgeColor;
    fields->Blend = Blend;
    fields->Source = Source;
    for (int i = 0; i < 3; ++i)
        fields->EyeDir[i] = EyeDir[i];
}
