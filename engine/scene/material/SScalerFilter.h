#pragma once

#include "engine/scene/material/STexCoordFilter.h"

/// Scales the coordinates by 1 / ScaleU and 1 / ScaleV and moves them by the offsets in texels.
class SScalerFilter : public STexCoordFilter
{
    S_DECLARE_CLASS(SScalerFilter)

public:
    SScalerFilter() = default;

    void Serialize(SArchive& archive) override;
    /// A scale of 0, or an input without size, leaves that entry as in the identity.
    const SMatrix4* UpdateFilter() override;

    float ScaleU = 1.0f;
    float ScaleV = 1.0f;

protected:
    ~SScalerFilter() override = default;
    uint32_t GetObjectSize() override { return sizeof(SScalerFilter); }
};
