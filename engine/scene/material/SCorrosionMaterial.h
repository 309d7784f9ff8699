#pragma once

#include <cstdint>

#include "engine/graphic/device/ICorrosionMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// A material dissolved by a noise texture (both borrowed and needed);
/// NoiseMode selects the compile variant. Its fields are run-time values: the file body is the
/// material body alone. Render thread only.
class SCorrosionMaterial : public SMaterial, public ICorrosionMaterialSource
{
    S_DECLARE_CLASS(SCorrosionMaterial)

public:
    SCorrosionMaterial();

    ICorrosionMaterialSource* AsCorrosionMaterial() override { return this; }
    void GetFields(SCorrosionMaterialFields* fields) override;
    void SetFields(const SCorrosionMaterialFields& fields) override;

    uint32_t ColorMode = 2;
    uint32_t ColorSubMode = 0;
    uint32_t NoiseMode = 0;
    SMaterial* Base = nullptr; ///< compiled as a final or particle material
    SMaterial* NoiseTexture = nullptr;
    float Color[4] = {1.0f, 1.0f, 1.0f, 1.0f}; ///< RGBA
    float UVOffset[2] = {};
    float UVScale[2] = {1.0f, 1.0f};
    float Threshold = 0.0f;
    float ParamY = 1.0f;

protected:
    ~SCorrosionMaterial() override;
};
