#pragma once

#include <cstdint>

#include "engine/graphic/device/INormalMapMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// A normal-mapped material: its base and normal map (both borrowed and
/// needed), an optional specular map, the lighting position and specular values. Its fields are
/// run-time values: the file body is the material body alone. Render thread only.
class SNormalMapMaterial : public SMaterial, public INormalMapMaterialSource
{
    S_DECLARE_CLASS(SNormalMapMaterial)

public:
    SNormalMapMaterial();

    INormalMapMaterialSource* AsNormalMapMaterial() override { return this; }
    void GetFields(SNormalMapMaterialFields* fields) override;

    SMaterial* Base = nullptr;
    SMaterial* NormalMap = nullptr;
    SMaterial* SpecularMap = nullptr; ///< or none
    float LightParams[3] = {};
    float SpecularPower[2] = {1.0f, 16.0f};
    uint32_t RimLight = 0;

protected:
    ~SNormalMapMaterial() override;
};
