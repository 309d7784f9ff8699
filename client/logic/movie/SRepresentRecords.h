#pragma once

#include <cstdint>

#include "client/logic/movie/IRepresentUnitServices.h"
// The scene records the representation hands to the facade as they are (rotations, node and
// camera shakes, move types, action loops, the free-control curve and the short camera move)
// are the facade's own.
#include "engine/graphic/facade/SWorldParameters.h"

/// How a node moves while an action plays: the values of SNodeMoveTypeDesc::MoveType. Stored
/// from any 32-bit value a script gives and read back unsigned, so the type is fixed to 32
/// unsigned bits.
enum SNodeMoveType : uint32_t
{
    TVK_SQUEMT_None = 0,
    TVK_SQUEMT_Groundmove = 1,
    TVK_SQUEMT_Freemove = 2,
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

/// The camera focus on a node (SetCameraFocus kind 1): the node's represent id, a value and a
/// name cut to 255 characters.
struct SCameraFocusNode
{
    static constexpr int32_t NAME_SIZE = 256;
    uint32_t id = 0xFFFFFFFFu;
    int32_t value = 0;
    char name[NAME_SIZE] = {};
};

/// Copies `name` (null: empty) into a name field of `size` bytes, cut to `size` - 1 characters.
void SCutRecordName(char* dst, int32_t size, const char* name);

/// Copies `name` (null: empty) into a facade record's name field of `size` bytes: 1, or 0 with
/// `dst` untouched when it does not fit (a name is refused rather than cut).
int32_t SCopyRecordName(char* dst, int32_t size, const char* name);

/// The yaw of a 16-bit direction: the direction itself.
int32_t SDirToYaw(int32_t value);
