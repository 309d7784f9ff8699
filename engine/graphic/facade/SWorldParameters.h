#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/graphic/ui/SCallbackPair.h"
#include "engine/graphic/ui/SUiEffectDesc.h"

// The wire types that the game logic and the scripts hand to the facade's world operations:
// logic positions and rotations (65535 units to a turn), shakes and the camera-curve
// descriptors. Layouts are fixed: they are copied whole into posted records. The logic's
// representation layer and its script bindings use these records as they are (client/ sits
// above this layer), so each has one definition and one set of defaults.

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

/// A node shake: milliseconds, power and frequency power. A new one is the usual shake of the
/// scripts, which make these records themselves: 600 ms at power 100, frequency power 100.
struct SShakeNodeProperty
{
    uint32_t uDuration = 600;
    uint32_t Power = 100;
    uint32_t FreqPower = 100;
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
static_assert(offsetof(SShakeCameraProperty, Fade) == 12, "the fade follows the node shake");

/// The free-control curve that the script camera wrapper builds (1096 bytes); a new one is all
/// zeros.
struct SFreeControlCurveDesc
{
    static constexpr int32_t NAME_SIZE = 256;

    char curveName[NAME_SIZE] = {};
    char mapName[NAME_SIZE] = {};
    int32_t duration = 0; ///< ms; below 1: the action's own
    int32_t usePositions = 0;
    SPosParameter startPosition;
    SRotParameter startRotation;
    SPosParameter endPosition;
    SRotParameter endRotation;
    int32_t unused = 0;
    int32_t secondTime = 0; ///< ms
    float scale = 0.0f;
    int32_t value = 0;
    char startKeyName[NAME_SIZE] = {};
    char stopKeyName[NAME_SIZE] = {};
};
static_assert(sizeof(SFreeControlCurveDesc) == 1096, "the free-control curve is 1096 bytes");
static_assert(offsetof(SFreeControlCurveDesc, startPosition) == 520, "the curve's start");
static_assert(offsetof(SFreeControlCurveDesc, unused) == 568, "the curve's values");
static_assert(offsetof(SFreeControlCurveDesc, startKeyName) == 584, "the curve's key names");

/// A short camera move (104 bytes). A new one is all zeros but for its limited time of
/// 1000 ms; the scripts set its speed before they hand it on.
struct SShortDistanceMoveDesc
{
    SPosParameter SrcRelativeDistance;
    SPosParameter DstRelativeDistance;
    SRotParameter SrcRelativeRotation;
    SRotParameter DstRelativeRotation;
    uint32_t Speed = 0;
    SPosParameter SrcViewFocusPosition;
    SPosParameter DstViewFocusPosition;
    SPosParameter DstPointPosition;
    SPosParameter SrcPointPosition;
    uint32_t MinLimitedTime = 1000; ///< ms
};
static_assert(sizeof(SShortDistanceMoveDesc) == 104, "the short move is 104 bytes");
static_assert(offsetof(SShortDistanceMoveDesc, SrcRelativeRotation) == 24, "the move's rotations");
static_assert(offsetof(SShortDistanceMoveDesc, Speed) == 48, "the move's speed");
static_assert(offsetof(SShortDistanceMoveDesc, MinLimitedTime) == 100, "the move's least time");

/// A node's move type with its move description (84 bytes; the description is the first 80); a
/// new one is all zeros.
struct SNodeMoveTypeDesc
{
    static constexpr int32_t NAME_SIZE = 64;

    char ActionName[NAME_SIZE] = {};
    SPosParameter Position;
    uint32_t Frame = 0;
    uint32_t MoveType = 0; ///< 0 none, 1 ground move, 2 free move
};
static_assert(sizeof(SNodeMoveTypeDesc) == 84, "the move type descriptor is 84 bytes");
static_assert(offsetof(SNodeMoveTypeDesc, Position) == 64, "the move's position");
static_assert(offsetof(SNodeMoveTypeDesc, MoveType) == 80, "the move type");

/// The action whose looping ends, and its loop trigger; a new one is all zeros.
struct SNodeActionLoop
{
    static constexpr int32_t NAME_SIZE = 64;

    char ActionName[NAME_SIZE] = {};
    uint32_t uLoopTriggerIdx = 0;
};
static_assert(sizeof(SNodeActionLoop) == 68, "the loop descriptor is 68 bytes");
static_assert(offsetof(SNodeActionLoop, uLoopTriggerIdx) == 64, "the loop trigger");

// Copied as bytes into posted records, whatever their defaults.
static_assert(std::is_trivially_copyable<SShakeNodeProperty>::value &&
                  std::is_trivially_copyable<SShakeCameraProperty>::value &&
                  std::is_trivially_copyable<SFreeControlCurveDesc>::value &&
                  std::is_trivially_copyable<SShortDistanceMoveDesc>::value &&
                  std::is_trivially_copyable<SNodeMoveTypeDesc>::value &&
                  std::is_trivially_copyable<SNodeActionLoop>::value,
              "the scene records are plain bytes");

/// The action a node plays (112 bytes).
struct SSceneNodeActionDesc
{
    int32_t nodeId;
    char actionName[64]; ///< empty: nothing is played
    int32_t p2;
    int32_t p1; ///< the action type
    int32_t p3;
    float f2;         ///< the rate times the unit's scale
    int32_t sequence; ///< 0: PlayAction, else PlaySequence
    float f1;
    int32_t p4;
    int32_t p5;
    SRotParameter rotation;
};
static_assert(sizeof(SSceneNodeActionDesc) == 112, "the action descriptor is 112 bytes");

/// Move descriptor type 0: to a node or a position, timed or at a speed (36 bytes); type 1 adds
/// a value (44 bytes).
struct SNodeMoveDesc0
{
    int32_t targetId; ///< -1: to the position
    int32_t targetPointCode;
    SPosParameter target;
    int32_t timed;
    uint32_t time;  ///< ms
    uint32_t speed; ///< logic units per second
    int32_t value;
};
static_assert(sizeof(SNodeMoveDesc0) == 36, "move descriptor type 0 is 36 bytes");

struct SNodeMoveDesc1
{
    SNodeMoveDesc0 base;
    uint32_t extra; ///< stored as a float
    uint32_t unused;
};
static_assert(sizeof(SNodeMoveDesc1) == 44, "move descriptor type 1 is 44 bytes");

/// Move descriptor type 2: three control points (40 bytes).
struct SNodeMoveDesc2
{
    SPosParameter points[3];
    uint32_t unused;
};
static_assert(sizeof(SNodeMoveDesc2) == 40, "move descriptor type 2 is 40 bytes");

/// Move descriptor type 3: a flight towards a screen point (40 bytes).
struct SNodeMoveDesc3
{
    uint32_t screenX;
    uint32_t screenY;
    uint32_t time; ///< ms
    uint32_t screenHeight;
    int32_t value;
    uint32_t unused;
    uint64_t callback;
    uint64_t userData;
};
static_assert(sizeof(SNodeMoveDesc3) == 40, "move descriptor type 3 is 40 bytes");

/// The description of an effect that PlayEffect starts (148 bytes, copied whole into its record).
struct SPlayEffectDesc
{
    /// Position types of a bound effect.
    static constexpr int32_t POS_CENTER = 0;
    static constexpr int32_t POS_TOP = 1;
    static constexpr int32_t POS_BOTTOM = 2;
    static constexpr int32_t POS_OFFSET = 3;
    static constexpr int32_t POS_ATTACHED = 4;

    char name[64];           ///< effect resource name; empty: nothing is played
    int32_t mode;            ///< 0 free, 1 bound to a node
    int32_t flag;            ///< mode 0 marks the node; mode 1 type 4 goes to the instance
    int32_t node;            ///< mode 1 the node bound to; mode 0 kept in the move record
    int32_t positionType;    ///< mode 1: POS_*
    SPosParameter positionA; ///< mode 0 the position; mode 1 the offset of types 1 and 3
    int32_t moving;          ///< mode 0: the effect flies
    int32_t targetId;        ///< the node a moving effect flies to, -1 none
    int32_t unused0;
    SPosParameter positionB; ///< the point a moving effect flies to
    uint32_t size;           ///< 0xFFFFFFFF in mode 1: the bound node's box extent
    float value;             ///< stored on the effect
    int32_t first;           ///< stored minus 1 on the effect
    int32_t second;          ///< stored minus 1 on the effect
    int32_t unused1;
    SRotParameter rotation; ///< mode 0
};
static_assert(sizeof(SPlayEffectDesc) == 148, "the effect descriptor is 148 bytes");

/// What PickSceneNodes answers (24 bytes): the kind, the hit point in logic coordinates and, for
/// a node, its id.
struct SPickResult
{
    static constexpr int32_t KIND_NODE = 0;
    static constexpr int32_t KIND_GROUND = 1;
    static constexpr int32_t KIND_NOTHING = 3;

    int32_t kind = KIND_NOTHING;
    int32_t point[3] = {0, 0, 0};
    uint32_t nodeId = 0;
    uint32_t reserved = 0;
};
static_assert(sizeof(SPickResult) == 24, "a pick result is 24 bytes");
