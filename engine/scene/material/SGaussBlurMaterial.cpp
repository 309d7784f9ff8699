/*
 * Describes one direction of a blur: SetFiveTaps fills in the taps and GetFields copies them out
 * with the borrowed source.
 */
#include "engine/scene/material/SGaussBlurMaterial.h"

S_IMPLEMENT_CLASS(SGaussBlurMaterial, SMaterial);

SGaussBlurMaterial::SGaussBlurMaterial() = default;

SGaussBlurMaterial::~SGaussBlurMaterial() = default;

void SGaussBlurMaterial::GetFields(SGaussBlurMaterialFields* fields)
{
    fields->Source = Source;
    fields->TapCount = TapCount;
    // All 16 entries are copied whatever TapCount says.
    for (int i = 0; i < 16; ++i)
    {
        fields->Offsets[i] = Offsets[i];
        fields->Weights[i] = Weights[i];
    }
    fields->Vertical = Vertical;
}

void SGaussBlurMaterial::SetFiveTaps(SMaterial* source, float spacing, const float* weights,
                                     uint32_t vertical)
{
    Source = source;
    TapCount = FIVE_TAPS;
    for (uint32_t tap = 0; tap < FIVE_TAPS; ++tap)
    {
        // Taps are centred on the third: a spacing of 0.5 gives -1, -0.5, 0, 0.5 and 1.
        Offsets[tap] = (static_cast<float>(tap) - 2.0f) * spacing;
        Weights[tap] = weights[tap];
    }
    Vertical = vertical != 0 ? 1 : 0;
    DepthFunc = 7;
    DepthWrite = 0;
}
