#pragma once

#include <cstdint>

class IMaterialSource;

/// The fields of a screen distortion: the scene shifted by a particle's distortion texture
/// ("SDistortMaterial"), as its view copies them. Materials are borrowed, each possibly null.
struct SDistortMaterialFields
{
    IMaterialSource* Particle = nullptr; ///< a particle material
    IMaterialSource* Scene = nullptr;
    float Strength = 0.0f;
};

/// What the device reads of a screen distortion: the scene shifted by a particle's distortion
/// texture ("SDistortMaterial"). Render thread only.
class IDistortMaterialSource
{
public:
    /// Copies the material's fields into `fields`.
    virtual void GetFields(SDistortMaterialFields* fields) = 0;

protected:
    ~IDistortMaterialSource() = default;
};
