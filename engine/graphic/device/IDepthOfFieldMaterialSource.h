#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of depth of field: the scene over its blurred copy ("SDepthOfFieldMaterial"), as its
/// view copies them. Materials are borrowed, each possibly null.
struct SDepthOfFieldMaterialFields
{
    IMaterialSource* Scene = nullptr;
    IMaterialSource* Blurred = nullptr;
    float BasePixelPercent[4] = {};
    float PrePixelPercent[4] = {};
    float CoCFilter[12][4] = {};
};

/// What the device reads of depth of field: the scene over its blurred copy
/// ("SDepthOfFieldMaterial"). Render thread only.
class IDepthOfFieldMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SDepthOfFieldMaterialFields* fields) = 0;
    /// Replaces the material's fields: the post chain refills the one material it keeps for
    /// each of its draws. A material that is not a material of the family leaves its input
    /// empty.
    virtual void SetFields(const SDepthOfFieldMaterialFields& fields) = 0;

protected:
    ~IDepthOfFieldMaterialSource() = default;
};
