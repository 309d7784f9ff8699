#pragma once

#include <cstdint>

// The wire types that the game logic and the scripts hand to the facade's world operations:
// logic positions and rotations (65535 units to a turn), shakes and the camera-curve
// descriptors. Layouts are fixed: they are copied whole into posted records.

/// A logic (map) position: three signed 32-bit values.
struct SPosParameter
{
    int32_t nX = 0;
    int32_t nY = 0;
    int32_t nZ = 0;
};
static_assert(sizeof(SPosParameter) == 12, "a logic position is three integers");

/// Logic angles, 65535 units to a full turn.
struct SRotParameter
{
    int32_t nPitch = 0;
    int32_t nYaw = 0;
    int32_t nRoll = 0;
};
static_assert(sizeof(SRotParameter) == 12, "a logic rotation is three integers");

/// A node shake: milliseconds, power and frequency power.
struct SShakeNodeProperty
{
    uint32_t uDuration = 0;
    uint32_t Power = 0;
    uint32_t FreqPower = 0;
};
static_assert(sizeof(SShakeNodeProperty) == 12, "a node shake is three integers");

/// The camera shake: the node shake and its fade in hundredths.
struct SShakeCameraProperty
{
    uint32_t uDuration = 0;
    uint32_t Power = 0;
    uint32_t FreqPower = 0;
    int32_t Fade = 0;
};
static_assert(sizeof(SShakeCameraProperty) == 16, "the camera shake is four integers");

/// The free-control curve that the script camera wrapper builds (1096 bytes).
struct SFreeControlCurveDesc
{
    char curveName[256];
    char mapName[256];
    int32_t duration; ///< ms; below 1: the action's own
    int32_t usePositions;
    SPosParameter startPosition;
    SRotParameter startRotation;
    SPosParameter endPosition;
    SRotParameter endRotation;
    int32_t unused;
    int32_t secondTime; ///< ms
    float scale;
    int32_t value;
    char startKeyName[256];
    char stopKeyName[256];
};
static_assert(sizeof(SFreeControlCurveDesc) == 1096, "the free-control curve is 1096 bytes");

/// A short camera move (104 bytes).
struct SShortDistanceMoveDesc
{
    int32_t SrcRelativeDistance[3];
    int32_t DstRelativeDistance[3];
    SRotParameter SrcRelativeRotation;
    SRotParameter DstRelativeRotation;
    int32_t Speed;
    SPosParameter SrcViewFocusPosition;
    SPosParameter DstViewFocusPosition;
    SPosParameter DstPointPosition;
    SPosParameter SrcPointPosition;
    int32_t MinLimitedTime; ///< ms
};
static_assert(sizeof(SShortDistanceMoveDesc) == 104, "the short move is 104 bytes");
