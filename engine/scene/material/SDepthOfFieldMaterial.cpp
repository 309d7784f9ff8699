/*
 * Holds the inputs, blend weights and sample offsets of the depth-of-field pass and copies them to
 * and from the device's block of fields. The constructor supplies a default disc of twelve
 * offsets, which SetFields replaces as a whole.
 */
#include "engine/scene/material/SDepthOfFieldMaterial.h"

S_IMPLEMENT_CLASS(SDepthOfFieldMaterial, SMaterial);

namespace
{
// The disc the blurred copy is sampled on.
constexpr float DISC_OFFSETS[12][2] = {
    {-0.326212f, -0.40581f}, {-0.840144f, -0.07358f}, {-0.695914f, 0.457137f},
    {-0.203345f, 0.620716f}, {0.96234f, -0.194983f},  {0.473434f, -0.480026f},
    {0.519456f, 0.767022f},  {0.185461f, -0.893124f}, {0.507431f, 0.064425f},
    {0.89642f, 0.412458f},   {-0.32194f, -0.932615f}, {-0.791559f, -0.59771f}};
} // namespace

SDepthOfFieldMaterial::SDepthOfFieldMaterial()
{
    // The table has no initialiser in the class, so every element is set here. The offsets are
    // unscaled and lie within radius 1; the last, (-0.791559, -0.59771), is about 0.99 from the
    // centre.
    for (int tap = 0; tap < 12; ++tap)
    {
        CoCFilter[tap][0] = DISC_OFFSETS[tap][0];
        CoCFilter[tap][1] = DISC_OFFSETS[tap][1];
        CoCFilter[tap][2] = 0.0f;
        CoCFilter[tap][3] = 0.0f;
    }
}

SDepthOfFieldMaterial::~SDepthOfFieldMaterial() = default;

void SDepthOfFieldMaterial::GetFields(SDepthOfFieldMaterialFields* fields)
{
    fields->Scene = Scene;
    fields->Blurred = Blurred;
    for (int i = 0; i < 4; ++i)
    {
        fields->BasePixelPercent[i] = BasePixelPercent[i];
        fields->PrePixelPercent[i] = PrePixelPercent[i];
    }
    for (int tap = 0; tap < 12; ++tap)
        for (int i = 0; i < 4; ++i)
            fields->CoCFilter[tap][i] = CoCFilter[tap][i];
}

void SDepthOfFieldMaterial::SetFields(const SDepthOfFieldMaterialFields& fields)
{
    // Only the pointers are taken, so the caller keeps both materials alive.
    Scene = dynamic_cast<SMaterial*>(fields.Scene);
    Blurred = dynamic_cast<SMaterial*>(fields.Blurred);
    for (int i = 0; i < 4; ++i)
    {
        BasePixelPercent[i] = fields.BasePixelPercent[i];
        PrePixelPercent[i] = fields.PrePixelPercent[i];
    }
    // The disc is overwritten even if the caller left it unfilled; to keep the present offsets,
    // start from a block filled by GetFields.
    for (int tap = 0; tap < 12; ++tap)
        for (int i = 0; i < 4; ++i)
            CoCFilter[tap][i] = fields.CoCFilter[tap][i];
}
