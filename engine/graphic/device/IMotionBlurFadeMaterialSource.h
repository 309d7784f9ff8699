#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of the motion-blur fade of the current frame over the previous
/// ("SMotionBlurFadeMaterial"), as its view copies them. Materials are borrowed, each possibly
/// null.
struct SMotionBlurFadeMaterialFields
{
    IMaterialSource* Current = nullptr;
    IMaterialSource* Previous = nullptr;
    float FadePower = 0.95f;
};

/// What the device reads of the motion-blur fade of the current frame over the previous
/// ("SMotionBlurFadeMaterial"). Render thread only.
class IMotionBlurFadeMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SMotionBlurFadeMaterialFields* fields) = 0;
    /// Replaces the material's fields: the post chain refills the one material it keeps for
    /// each of its draws. A material that is not a material of the family leaves its input
    /// empty.
    virtual void SetFields(const SMotionBlurFadeMaterialFields& fields) = 0;

protected:
    ~IMotionBlurFadeMaterialSource() = default;
};
