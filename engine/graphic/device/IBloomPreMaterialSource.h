#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of the bright pass of bloom ("SBloomPreMaterial"), as its view copies them. Materials
/// are borrowed, each possibly null.
struct SBloomPreMaterialFields
{
    IMaterialSource* Source = nullptr;
    float Luminance = 0.5f;
};

/// What the device reads of the bright pass of bloom ("SBloomPreMaterial").
/// Render thread only.
class IBloomPreMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SBloomPreMaterialFields* fields) = 0;

protected:
    ~IBloomPreMaterialSource() = default;
};
