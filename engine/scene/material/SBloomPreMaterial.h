#pragma once

#include <cstdint>

#include "engine/graphic/device/IBloomPreMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// The bright pass of bloom: what of the source (borrowed) passes Luminance. Its fields are
/// run-time values: the file body is the material body alone. Render thread only.
class SBloomPreMaterial : public SMaterial, public IBloomPreMaterialSource
{
    S_DECLARE_CLASS(SBloomPreMaterial)

public:
    SBloomPreMaterial();

    IBloomPreMaterialSource* AsBloomPreMaterial() override { return this; }
    void GetFields(SBloomPreMaterialFields* fields) override;

    SMaterial* Source = nullptr;
    float Luminance = 0.5f;

protected:
    ~SBloomPreMaterial() override;
};
