/*
 * Copies the dissolve settings between the material and the block of fields the device reads.
 * SetFields overwrites every setting, so a caller that wants to change one should fill the block
 * with GetFields first. Both inputs are stored as plain pointers without a reference and must
 * outlive their use.
 */
#include "engine/scene/material/SCorrosionMaterial.h"

S_IMPLEMENT_CLASS(SCorrosionMaterial, SMaterial);

namespace
{
// The view hands materials as the device sees them; the family's own objects are materials.
SMaterial* AsMaterial(IMaterialSource* material)
{
    // The cast is made on the object behind the interface, not on the interface pointer itself.
    // The result is null for a null input or an object outside the family.
    return material != nullptr ? dynamic_cast<SMaterial*>(material->GetMaterialObject()) : nullptr;
}
} // namespace

SCorrosionMaterial::SCorrosionMaterial() = default;

SCorrosionMaterial::~SCorrosionMaterial() = default;

void SCorrosionMaterial::GetFields(SCorrosionMaterialFields* fields)
{
    fields->ColorMode = ColorMode;
    fields->ColorSubMode = ColorSubMode;
    fields->NoiseMode = NoiseMode;
    fields->Base = Base;
    fields->NoiseTexture = NoiseTexture;
    for (int i = 0; i < 4; ++i)
        fields->Color[i] = Color[i];
    for (int i = 0; i < 2; ++i)
    {
        fields->UVOffset[i] = UVOffset[i];
        fields->UVScale[i] = UVScale[i];
    }
    fields->Threshold = Threshold;
    fields->ParamY = ParamY;
}

void SCorrosionMaterial::SetFields(const SCorrosionMaterialFields& fields)
{
    ColorMode = fields.ColorMode;
    ColorSubMode = fields.ColorSubMode;
    NoiseMode = fields.NoiseMode;
    // A refused input clears the slot; the previous material is not kept.
    Base = AsMaterial(fields.Base);
    NoiseTexture = AsMaterial(fields.NoiseTexture);
    for (int i = 0; i < 4; ++i)
        Color[i] = fields.Color[i];
    for (int i = 0; i < 2; ++i)
    {
        UVOffset[i] = fields.UVOffset[i];
        UVScale[i] = fields.UVScale[i];
    }
    Threshold = fields.Threshold;
    ParamY = fields.ParamY;
}
