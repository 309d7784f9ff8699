#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of the bloom combine of the scene and its bloom ("SBloomPostRenderMaterial"), as its
/// view copies them. Materials are borrowed, each possibly null.
struct SBloomPostRenderMaterialFields
{
    IMaterialSource* Scene = nullptr;
    IMaterialSource* Bloom = nullptr;
    float BloomIntensity = 1.3f;
    float BaseIntensity = 1.0f;
    float BloomSaturation = 1.0f;
    float BaseSaturation = 1.0f;
};

/// What the device reads of the bloom combine of the scene and its bloom
/// ("SBloomPostRenderMaterial"). Render thread only.
class IBloomPostRenderMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SBloomPostRenderMaterialFields* fields) = 0;
    /// Replaces the material's fields: the post chain refills the one material it keeps for
    /// each of its draws. A material that is not a material of the family leaves its input
    /// empty.
    virtual void SetFields(const SBloomPostRenderMaterialFields& fields) = 0;

protected:
    ~IBloomPostRenderMaterialSource() = default;
};
