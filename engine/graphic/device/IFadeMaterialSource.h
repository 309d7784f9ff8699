#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a material faded to an alpha ("SFadeMaterial"), as its view copies them. Materials
/// are borrowed, each possibly null.
struct SFadeMaterialFields
{
    IMaterialSource* Base = nullptr;
    uint8_t FadeAlpha = 255; ///< the alpha byte of its colour word
};

/// What the device reads of a material faded to an alpha ("SFadeMaterial").
/// Render thread only.
class IFadeMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SFadeMaterialFields* fields) = 0;

protected:
    ~IFadeMaterialSource() = default;
};
