#pragma once

#include <cstdint>

#include "engine/scene/material/STexCoordFilter.h"

/// Turns the coordinates by three angles: fixed (mode 0, degrees), turning with the running time
/// about the offset centre (mode 1, degrees per second) or swinging (mode 2, amplitudes in
/// radians). Any other mode keeps the matrix it held.
class SRotatorFilter : public STexCoordFilter
{
    S_DECLARE_CLASS(SRotatorFilter)

public:
    static constexpr uint32_t MODE_FIXED = 0;
    static constexpr uint32_t MODE_TURNING = 1;
    static constexpr uint32_t MODE_SWINGING = 2;

    SRotatorFilter() = default;

    /// RotateA is stored twice; on reading, the second copy is the one that stays.
    void Serialize(SArchive& archive) override;
    const SMatrix4* UpdateFilter() override;

    /// The rotation of angles a, b and c (radians), from the engine's sine table.
    static SMatrix4 MakeRotation(float a, float b, float c);

    float RotateA = 0.0f;
    float RotateB = 0.0f;
    float RotateC = 0.0f;
    float WaveRateA = 0.0f;
    float WaveRateB = 0.0f;
    float WaveRateC = 0.0f;
    float WaveAmpA = 0.0f;
    float WaveAmpB = 0.0f;
    float WaveAmpC = 0.0f;
    float WavePhaseA = 0.0f;
    float WavePhaseB = 0.0f;
    float WavePhaseC = 0.0f;
    uint32_t RotateMode = MODE_FIXED;

protected:
    ~SRotatorFilter() override = default;
    uint32_t GetObjectSize() override { return sizeof(SRotatorFilter); }
};
