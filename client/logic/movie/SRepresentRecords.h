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

/// Called on the logic thread with the node id and the action name when an action with an
/// end-of-action trigger ends.
using SActionEndCallBack = void (*)(uint32_t node, const char* action);

/// The facade's end-of-action trigger (trigger kind 3).
struct SActionEndTrigger
{
    static constexpr int32_t NAME_SIZE = 64;
    SActionEndCallBack callback = nullptr;
    uint32_t node = 0xFFFFFFFFu;
    char action[NAME_SIZE] = {};
};

/// The facade's notify trigger of an action (trigger kind 1): the callback with its two user
/// words, three values and three effect names (empty: none).
struct SNotifyTriggerProperty
{
    static constexpr int32_t NAME_SIZE = 64;
    SRepresentTriggerCallback callback = nullptr;
    uint32_t userA = 0;
    uint32_t userB = 0;
    char action[NAME_SIZE] = {};
    int32_t values[3] = {};
    char name1[NAME_SIZE] = {};
    char name2[NAME_SIZE] = {};
    char name3[NAME_SIZE] = {};
};

/// Copies `name` (null: empty) into a facade record's name field of `size` bytes: 1, or 0 with
/// `dst` untouched when it does not fit (a name is refused rather than cut).
int32_t SCopyRecordName(char* dst, int32_t size, const char* name);

/// The yaw of a 16-bit direction: the direction itself.
int32_t SDirToYaw(int32_t value);
