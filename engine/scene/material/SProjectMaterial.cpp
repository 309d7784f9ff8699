/*
 * Hands the projection matrix, colour settings and rotation of a projected material to the device
 * in one structure. The projected Material goes across as a borrowed pointer with no reference
 * added, and BlendMode is the inherited setting.
 */
#include "engine/scene/material/SProjectMaterial.h"

S_IMPLEMENT_CLASS(SProjectMaterial, SMaterial);

SProjectMaterial::SProjectMaterial() = default;

SProjectMaterial::~SProjectMaterial() = default;

void SProjectMaterial::GetFields(SProjectMaterialFields* fields)
{
    fields->ProjMatrix = ProjMatrix;
    fields->Material = Material;
    fields->BlendMode = BlendMode;
    fields->WorldSpace = WorldSpace;
    fields->UseColor = UseColor;
    for (int i = 0; i < 4; ++i)
        fields->Color[i] = Color[i];
    fields->ColorCombine = ColorCombine;
    fields->AlphaCombine = AlphaCombine;
    fields->Rotate = Rotate;
    fields->Angle = Angle;
    fields->ProjectedTexture = ProjectedTexture;
}
