#pragma once

#include <cstdint>

#include "engine/scene/material/STexCoordFilter.h"

/// Pans the coordinates by the run-time parameters the device copies in from the head of the
/// chain: the difference of the two parameter vectors over the parameter values, per axis.
class SViewportPannerFilter : public STexCoordFilter
{
    S_DECLARE_CLASS(SViewportPannerFilter)

public:
    SViewportPannerFilter() = default;

    void Serialize(SArchive& archive) override;
    const SMatrix4* UpdateFilter() override;

    uint32_t PanEnableU = 1;
    uint32_t PanEnableV = 0;
    float PanSpeedU = 1.0f;
    float PanSpeedV = 0.0f;

protected:
    ~SViewportPannerFilter() override = default;
    uint32_t GetObjectSize() override { return sizeof(SViewportPannerFilter); }
};
