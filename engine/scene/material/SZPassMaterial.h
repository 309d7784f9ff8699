#pragma once

#include <cstdint>

#include "engine/graphic/device/IZPassMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// The depth-only pass of a material (borrowed). Its fields are run-time values: the file body is
/// the material body alone. Render thread only.
class SZPassMaterial : public SMaterial, public IZPassMaterialSource
{
    S_DECLARE_CLASS(SZPassMaterial)

public:
    SZPassMaterial();

    IZPassMaterialSource* AsZPassMaterial() override { return this; }
    void GetFields(SZPassMaterialFields* fields) override;

    SMaterial* Source = nullptr;

protected:
    ~SZPassMaterial() override;
};
