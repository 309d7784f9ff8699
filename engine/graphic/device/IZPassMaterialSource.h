#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a depth-only pass of a source material ("SZPassMaterial"), as its view copies
/// them. Materials are borrowed, each possibly null.
struct SZPassMaterialFields
{
    IMaterialSource* Source = nullptr; ///< or none
};

/// What the device reads of a depth-only pass of a source material ("SZPassMaterial").
/// Render thread only.
class IZPassMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SZPassMaterialFields* fields) = 0;

protected:
    ~IZPassMaterialSource() = default;
};
