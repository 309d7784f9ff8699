#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of an edge highlight over a source material ("SEdgeMaterial"), as its view copies
/// them. Materials are borrowed, each possibly null.
struct SEdgeMaterialFields
{
    uint32_t EdgeColor = 0xFFFFFFFF; ///< 0xAARRGGBB
    uint32_t Blend = 0;              ///< alpha blending
    IMaterialSource* Source = nullptr;
    float EyeDir[3] = {1.0f, 0.0f, 0.0f};
};

/// What the device reads of an edge highlight over a source material ("SEdgeMaterial").
/// Render thread only.
class IEdgeMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SEdgeMaterialFields* fields) = 0;

protected:
    ~IEdgeMaterialSource() = default;
};
