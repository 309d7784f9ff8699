#pragma once

#include <cstdint>

#include "engine/graphic/device/IShadowMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// A flat shadow of the material that casts it (borrowed), compiled with
/// ShadowColor as its constant colour. Its fields are run-time values: the file body is the
/// material body alone. Render thread only.
class SShadowMaterial : public SMaterial, public IShadowMaterialSource
{
    S_DECLARE_CLASS(SShadowMaterial)

public:
    SShadowMaterial();

    IShadowMaterialSource* AsShadowMaterial() override { return this; }
    void GetFields(SShadowMaterialFields* fields) override;

    SMaterial* Source = nullptr;
    uint32_t ShadowColor = 0; ///< ARGB

protected:
    ~SShadowMaterial() override;
};
