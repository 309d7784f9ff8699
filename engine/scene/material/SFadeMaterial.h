#pragma once

#include <cstdint>

#include "engine/graphic/device/IFadeMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// A material (borrowed) faded to the alpha in the top byte of Color. Its fields are run-time
/// values: the file body is the material body alone. Render thread only.
class SFadeMaterial : public SMaterial, public IFadeMaterialSource
{
    S_DECLARE_CLASS(SFadeMaterial)

public:
    SFadeMaterial();

    IFadeMaterialSource* AsFadeMaterial() override { return this; }
    void GetFields(SFadeMaterialFields* fields) override;

    SMaterial* Base = nullptr;
    uint32_t Color = 0; ///< ARGB; 0 is fully transparent

protected:
    ~SFadeMaterial() override;
};
