#pragma once

#include <cstdint>

#include "engine/scene/material/STexCoordFilter.h"

/// Moves or stretches the coordinates per axis with a sine of the running time (modes 0 pan,
/// 1 stretch, 2 stretch at a quarter pace) or jumps them to a random offset once a period
/// (mode 3, jitter); then turns about the offset centre when an offset is set.
class SOscillatorFilter : public STexCoordFilter
{
    S_DECLARE_CLASS(SOscillatorFilter)

public:
    static constexpr uint32_t MODE_PAN = 0;
    static constexpr uint32_t MODE_STRETCH = 1;
    static constexpr uint32_t MODE_STRETCH_QUARTER = 2;
    static constexpr uint32_t MODE_JITTER = 3;

    SOscillatorFilter() = default;

    void Serialize(SArchive& archive) override;
    const SMatrix4* UpdateFilter() override;

    uint32_t OscModeU = MODE_PAN;
    uint32_t OscModeV = MODE_PAN;
    float OscRateU = 1.0f;
    float OscRateV = 1.0f;
    float OscPhaseU = 0.0f;
    float OscPhaseV = 0.0f;
    float OscAmpU = 0.1f;
    float OscAmpV = 0.1f;
    float JitterBaseU = 0.0f;
    float JitterBaseV = 0.0f;
    float JitterValueU = 0.0f;
    float JitterValueV = 0.0f;

protected:
    ~SOscillatorFilter() override = default;
    uint32_t GetObjectSize() override { return sizeof(SOscillatorFilter); }
};
