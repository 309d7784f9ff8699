#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"

class IMaterialSource;

/// The fields of a projector: a texture or a final material laid onto the scene along a projection
/// ("SProjectMaterial"), as its view copies them. Materials are borrowed, each possibly null.
struct SProjectMaterialFields
{
    SMatrix4 ProjMatrix = SMatrix4::IDENTITY;
    IMaterialSource* Material = nullptr; ///< a texture or a final material
    uint32_t BlendMode = 0;              ///< the projector's own blend mode
    uint32_t WorldSpace = 0; ///< coordinates from the world position, else the view position
    uint32_t UseColor = 0;
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; ///< r, g, b, a
    uint32_t ColorCombine = 0;
    uint32_t AlphaCombine = 0;
    uint32_t Rotate = 0;
    float Angle = 0.0f;            ///< degrees
    uint32_t ProjectedTexture = 0; ///< the projected-texture program instead of a stage cascade
};

/// What the device reads of a projector: a texture or a final material laid onto the scene along a
/// projection ("SProjectMaterial"). Render thread only.
class IProjectMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SProjectMaterialFields* fields) = 0;

protected:
    ~IProjectMaterialSource() = default;
};
