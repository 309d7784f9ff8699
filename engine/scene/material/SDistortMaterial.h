#pragma once

#include <cstdint>

#include "engine/graphic/device/IDistortMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// The scene shifted by a particle material's distortion texture; the device
/// turns the offset with time. Both materials are borrowed. Its fields are run-time values: the
/// file body is the material body alone. Render thread only.
class SDistortMaterial : public SMaterial, public IDistortMaterialSource
{
    S_DECLARE_CLASS(SDistortMaterial)

public:
    SDistortMaterial();

    IDistortMaterialSource* AsDistortMaterial() override { return this; }
    void GetFields(SDistortMaterialFields* fields) override;

    SMaterial* Scene = nullptr;
    SMaterial* Particle = nullptr; ///< the particle material holding the distortion texture
    float Strength = 1.0f;

protected:
    ~SDistortMaterial() override;
};
