#pragma once

#include <cstdint>

#include "engine/scene/material/SColorArgument.h"

/// A colour that moves between ColorA and ColorB with the running time: linearly back and forth
/// (a cycle of 2 Period) or, with SmoothBlend, by a cosine (a cycle of 4 Period).
class SAniColor : public SColorArgument
{
    S_DECLARE_CLASS(SAniColor)

public:
    SAniColor() = default;

    /// The filter body, then ColorA, ColorB, Period, TimeOffset and SmoothBlend.
    void Serialize(SArchive& archive) override;
    /// The blend for the running time; ColorA when Period is 0.
    uint32_t GetColor() override;

    uint32_t ColorA = 0; ///< 0xAARRGGBB
    uint32_t ColorB = 0;
    float Period = 0.0f;
    float TimeOffset = 0.0f;
    uint32_t SmoothBlend = 0;

protected:
    ~SAniColor() override = default;
    uint32_t GetObjectSize() override { return sizeof(SAniColor); }
};
