#pragma once

#include <cstdint>

#include "engine/scene/material/STexCoordFilter.h"

/// Pans the coordinates with the wrapped running time: PanRate texture widths per second along
/// the direction words.
class SPannerFilter : public STexCoordFilter
{
    S_DECLARE_CLASS(SPannerFilter)

public:
    SPannerFilter() = default;

    void Serialize(SArchive& archive) override;
    const SMatrix4* UpdateFilter() override;

    float PanRate = 0.0f;
    uint32_t PanDirU = 1;
    uint32_t PanDirV = 1;

protected:
    ~SPannerFilter() override = default;
    uint32_t GetObjectSize() override { return sizeof(SPannerFilter); }
};
