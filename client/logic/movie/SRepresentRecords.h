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

/// A shake of a node, handed to the facade as it is; a new one is the scripts' usual shake.
struct SShakeNodeProperty
{
    /// Milliseconds.
    uint32_t uDuration = 600;
    uint32_t Power = 100;
    uint32_t FreqPower = 100;
};

/// How a node moves while an action plays. Stored from any 32-bit value a script gives and
/// read back unsigned, so the type is fixed to 32 unsigned bits.
enum SNodeMoveType : uint32_t
{
    TVK_SQUEMT_None = 0,
    TVK_SQUEMT_Groundmove = 1,
    TVK_SQUEMT_Freemove = 2,
};

/// The move type of an action, handed to the facade as it is.
struct SNodeMoveTypeDesc
{
    static constexpr int32_t NAME_SIZE = 64;
    char ActionName[NAME_SIZE] = {};
    SPosParameter Position;
    uint32_t Frame = 0;
    SNodeMoveType MoveType = TVK_SQUEMT_None;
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

/// A shake of the camera, handed to the facade's ShakeCamera as its four values.
struct SShakeCameraProperty
{
    uint32_t uDuration = 0;
    int32_t Power = 0;
    int32_t FreqPower = 0;
    int32_t Fade = 0;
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

/// The facade's free-control curve descriptor (PlayFreeControlCurve), handed over as it is.
struct SFreeControlCurveDesc
{
    static constexpr int32_t NAME_SIZE = 256;
    char actionName[NAME_SIZE] = {};
    char mapName[NAME_SIZE] = {};
    int32_t time = 0;
    int32_t relative = 0;
    SPosParameter startPos;
    SRotParameter startRot;
    SPosParameter endPos;
    SRotParameter endRot;
    int32_t c = 0;
    int32_t d = 0;
    float scale = 0.0f;
    int32_t e = 0;
    char startName[NAME_SIZE] = {};
    char stopName[NAME_SIZE] = {};
};

/// A short camera move of the scripts, handed to the facade's ShortDistanceMove as it is (the
/// facade's 104-byte layout).
struct SShortDistanceMoveDesc
{
    SPosParameter SrcRelativeDistance;
    SPosParameter DstRelativeDistance;
    SRotParameter SrcRelativeRotation;
    SRotParameter DstRelativeRotation;
    /// Scripts set it before handing the move on.
    uint32_t Speed = 0;
    SPosParameter SrcViewFocusPosition;
    SPosParameter DstViewFocusPosition;
    SPosParameter DstPointPosition;
    SPosParameter SrcPointPosition;
    /// Milliseconds.
    uint32_t MinLimitedTime = 1000;
};
static_assert(sizeof(SShortDistanceMoveDesc) == 104, "the facade's short move is 104 bytes");

/// Copies `name` (null: empty) into a name field of `size` bytes, cut to `size` - 1 characters.
void SCutRecordName(char* dst, int32_t size, const char* name);

/// Copies `name` (null: empty) into a facade record's name field of `size` bytes: 1, or 0 with
/// `dst` untouched when it does not fit (a name is refused rather than cut).
int32_t SCopyRecordName(char* dst, int32_t size, const char* name);

/// The yaw of a 16-bit direction: the direction itself.
int32_t SDirToYaw(int32_t value);
