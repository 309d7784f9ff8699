#pragma once

#include <cstdint>

#include "engine/graphic/device/IEdgeMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// The outline of a material: the source drawn as an edge of one colour.
/// The source is borrowed. Its fields are run-time values: the file body is the
/// material body alone. Render thread only.
class SEdgeMaterial : public SMaterial, public IEdgeMaterialSource
{
    S_DECLARE_CLASS(SEdgeMaterial)

public:
    SEdgeMaterial();

    IEdgeMaterialSource* AsEdgeMaterial() override { return this; }
    void GetFields(SEdgeMaterialFields* fields) override;

    uint32_t EdgeColor = 0xFFFFFFFFu; ///< ARGB
    uint32_t Blend = 0;               ///< alpha blending
    SMaterial* Source = nullptr;      ///< final, normal-map, particle or bitmap material
    float EyeDir[3] = {};             ///< the eye direction in view space

protected:
    ~SEdgeMaterial() override;
};
