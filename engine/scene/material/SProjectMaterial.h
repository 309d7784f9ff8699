#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IProjectMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// A texture or final material projected onto the scene along ProjMatrix
/// (decals on static meshes and terrain tiles). Its blend mode is the material's own
/// BlendMode. The material is borrowed. Its fields are run-time values: the file body is the
/// material body alone. Render thread only.
class SProjectMaterial : public SMaterial, public IProjectMaterialSource
{
    S_DECLARE_CLASS(SProjectMaterial)

public:
    SProjectMaterial();

    IProjectMaterialSource* AsProjectMaterial() override { return this; }
    void GetFields(SProjectMaterialFields* fields) override;

    SMatrix4 ProjMatrix = SMatrix4::IDENTITY;
    SMaterial* Material = nullptr; ///< a texture or a final material
    uint32_t UseColor = 0;
    uint32_t WorldSpace = 0; ///< coordinates from the world position, else the view position
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; ///< r, g, b, a
    uint32_t ColorCombine = 6;
    uint32_t AlphaCombine = 6;
    uint32_t ProjectedTexture = 0; ///< the projected-texture program instead of stages
    uint32_t Rotate = 0;           ///< the image turns by Angle about its centre
    float Angle = 0.0f;            ///< degrees

protected:
    ~SProjectMaterial() override;
};
