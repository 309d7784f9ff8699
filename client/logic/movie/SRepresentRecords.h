#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentUnitServices.h"

/// A rotation of the scripts and of the facade's rotation records, 16-bit angle units.
struct SRotParameter
{
    int32_t nPitch = 0;
    int32_t nYaw = 0;
    int32_t nRoll = 0;
};

/// A shake of a node, handed to the facade as it is.
struct SShakeNodeProperty
{
    uint32_t uDuration = 0;
    int32_t Power = 0;
    int32_t FreqPower = 0;
};

/// The move type of an action, handed to the facade as it is.
struct SNodeMoveTypeDesc
{
    static constexpr int32_t NAME_SIZE = 64;
    char ActionName[NAME_SIZE] = {};
    SPosParameter Position;
    int32_t Frame = 0;
    int32_t MoveType = 0;
};

/// The end of an action's looping, handed to the facade as it is.
struct SNodeActionLoop
{
    static constexpr int32_t NAME_SIZE = 64;
    char ActionName[NAME_SIZE] = {};
    uint32_t uLoopTriggerIdx = 0;
};

/// Copies `name` (null: empty) into a facade record's name field of `size` bytes: 1, or 0 with
/// `dst` untouched when it does not fit (a name is refused rather than cut).
int32_t SCopyRecordName(char* dst, int32_t size, const char* name);

/// The yaw of a 16-bit direction: the direction itself.
int32_t SDirToYaw(int32_t value);
