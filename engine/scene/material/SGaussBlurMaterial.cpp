#include "engine/scene/material/SGaussBlurMaterial.h"

S_IMPLEMENT_CLASS(SGaussBlurMaterial, SMaterial);

SGaussBlurMaterial::SGaussBlurMaterial() = default;

SGaussBlurMaterial::~SGaussBlurMaterial() = default;

void SGaussBlurMaterial::GetFields(SGaussBlurMaterialFields* fields)
{
    fields->Source = Source;
    fields->TapCount = TapCount;
    for (int i = 0; i < 16; ++i)
    {
        fields->Offsets[i] = Offsets[i];
        fields->Weights[i] = Weights[i];
    }
    fields->Vertical = Vertical;
}
