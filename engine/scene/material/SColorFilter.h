#pragma once

#include <cstdint>

#include "engine/graphic/device/IColorFilterSource.h"
#include "engine/scene/material/SFilter.h"

/// Attaches a colour to its input, which the device scales by 2 (ColorScaleMode 7), 4 (8) or 1.
class SColorFilter : public SFilter, public IColorFilterSource
{
    S_DECLARE_CLASS(SColorFilter)

public:
    SColorFilter() = default;

    /// The filter body, then Color and ColorScaleMode.
    void Serialize(SArchive& archive) override;
    uint32_t GetFilterColor() override { return Color; }
    uint32_t GetColorScaleMode() override { return ColorScaleMode; }

    IColorFilterSource* AsColorFilter() override { return this; }

    uint32_t Color = 0; ///< 0xAARRGGBB
    uint32_t ColorScaleMode = 6;

protected:
    ~SColorFilter() override = default;
    uint32_t GetObjectSize() override { return sizeof(SColorFilter); }
};
