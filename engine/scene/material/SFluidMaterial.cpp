/*
 * Copies the water's state into the caller's record in one call. The four materials go across as
 * bare pointers, so the caller gains no reference. Later changes to Time or the other fields show
 * only after GetFields is called again.
 */
#include "engine/scene/material/SFluidMaterial.h"

S_IMPLEMENT_CLASS(SFluidMaterial, SMaterial);

SFluidMaterial::SFluidMaterial() = default;

SFluidMaterial::~SFluidMaterial() = default;

void SFluidMaterial::GetFields(SFluidMaterialFields* fields)
{
    fields->Ground = Ground;
    fields->Surface = Surface;
    fields->Bump = Bump;
    fields->Reflection = Reflection;
    fields->ReflectionMatrix = ReflectionMatrix;
    fields->BumpOffset = BumpOffset;
    fields->BumpScale = BumpScale;
    fields->RotateScale = RotateScale;
    fields->GroundOp = GroundOp;
    fields->Rotate = Rotate;
    fields->TFactorColor = TFactorColor;
    fields->FullMode = FullMode;
    fields->UseTFactor = UseTFactor;
    fields->TFactorOp = TFactorOp;
    fields->RotateSpeed = RotateSpeed;
    fields->Time = Time;
    fields->DepthWrite = DepthWrite;
}
