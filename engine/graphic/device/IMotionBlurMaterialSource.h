#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a radial blur of a source ("SMotionBlurMaterial"), as its view copies them.
/// Materials are borrowed, each possibly null.
struct SMotionBlurMaterialFields
{
    IMaterialSource* Source = nullptr;
    uint32_t TapCount = 10;
    float SpeedU = 0.005f;
    float SpeedV = 0.005f;
};

/// What the device reads of a radial blur of a source ("SMotionBlurMaterial").
/// Render thread only.
class IMotionBlurMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SMotionBlurMaterialFields* fields) = 0;
    /// Replaces the material's fields: the post chain refills the one material it keeps for
    /// each of its draws. A material that is not a material of the family leaves its input
    /// empty.
    virtual void SetFields(const SMotionBlurMaterialFields& fields) = 0;

protected:
    ~IMotionBlurMaterialSource() = default;
};
