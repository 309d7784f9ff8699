#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a flat shadow of a source material ("SShadowMaterial"), as its view copies them.
/// Materials are borrowed, each possibly null.
struct SShadowMaterialFields
{
    IMaterialSource* Source = nullptr;
    uint32_t ShadowColor = 0; ///< 0xAARRGGBB
};

/// What the device reads of a flat shadow of a source material ("SShadowMaterial").
/// Render thread only.
class IShadowMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SShadowMaterialFields* fields) = 0;

protected:
    ~IShadowMaterialSource() = default;
};
