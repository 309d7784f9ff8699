#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/math/SSphere.h"
#include "engine/base/math/SVector3.h"

class SGraphicObject;

struct SRoseSet;

/// One plant (vegetation sprite) of a rose set of a static-mesh instance: 200 bytes. The file
/// holds its offset, scale, colours and stored values (104 bytes, see the stream operators of
/// the static mesh); the set's preparation fills the world position, the sway values, the sprite
/// size and the packed colour, which the vegetation batches read.
struct SRoseBill
{
    SVector3 offset{0.0f, 0.0f, 0.0f}; ///< from the owning instance's position
    SVector3 worldPosition{0.0f, 0.0f, 0.0f};
    SVector3 scale{1.0f, 1.0f, 1.0f};
    float params[3] = {1.0f, 1.0f, 1.0f};            ///< stored and written back
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};       ///< r, g, b, a
    float secondColor[4] = {1.0f, 1.0f, 1.0f, 1.0f}; ///< r, g, b, a; stored only
    float param1 = 0.0f;
    float param2 = 0.0f;
    float batchParameter = 0.0f; ///< handed unchanged into every vertex of the sprite
    uint32_t prepareFlag = 0;    ///< 1: new sway values at the next preparation
    float param3 = 0.0f;
    float swayAmplitude = 0.0f; ///< radians
    float swayRate = 0.0f;
    float swayPhase = 0.0f; ///< radians in [-pi, pi)
    float param4 = 0.0f;
    float param5 = 150.0f;
    float param6 = 1.0f;
    uint32_t param7 = 0;
    float orientation[4] = {0.0f, 0.0f, 0.0f, 1.0f}; ///< x, y, z, w
    uint8_t unused[8] = {};
    SRoseSet* owner = nullptr;
    float spriteSize[2] = {0.0f, 0.0f}; ///< width, height in world units
    uint32_t packedColor = 0xFFFFFFFFu; ///< 0xAARRGGBB
    uint32_t param8 = 0;
    uint32_t param9 = 0;
    SVector3 axis{1.0f, 0.0f, 0.0f};
    uint32_t param10 = 0;
};

static_assert(sizeof(SRoseBill) == 200, "a plant record is 200 bytes");
static_assert(offsetof(SRoseBill, worldPosition) == 12, "world position at 12");
static_assert(offsetof(SRoseBill, batchParameter) == 88, "further value at 88");
static_assert(offsetof(SRoseBill, swayAmplitude) == 100, "shape values at 100");
static_assert(offsetof(SRoseBill, spriteSize) == 160, "size at 160");
static_assert(offsetof(SRoseBill, packedColor) == 168, "packed colour at 168");

/// A bush entry of a static-mesh instance: its plants (borrowed; they live
/// with the instance), the material they draw with (borrowed) and the value
/// handed on to the lighting state of their draw.
struct SRosebush
{
    const std::vector<SRoseBill>* plants = nullptr;
    SGraphicObject* material = nullptr;
    uint32_t value = 0;
};

class SRosebushLayer;

/// A grass blade (bush) of a terrain vegetation layer: a 160-byte record of the terrain's runs,
/// whose bend state the vegetation fill updates each frame. The file holds the values up to the
/// sway amplitude (72 bytes, see STileRosebush); the layer's preparation fills the owner, the
/// sprite size, the packed colour, the sway values and the world position.
struct STerrainBlade
{
    SVector3 localPosition; ///< 0: in the terrain's local space
    float scale[3];         ///< 12: the largest scales the texture size into the sprite size
    float params[3];        ///< 24: stored and written back
    uint32_t fileColor;     ///< 36: 0xAARRGGBB as stored
    uint32_t valueA;        ///< 40: stored and written back
    uint32_t valueB;        ///< 44
    float valueC;           ///< 48
    float valueD;           ///< 52
    float extra;            ///< 56: the further value for the shader (bend parameter)
    uint32_t prepareFlag;   ///< 60: 1: new sway values at the next preparation
    float valueE;           ///< 64: stored and written back
    float tilt;             ///< 68: shape values: sway amplitude in radians
    float random;           ///< 72: sway rate
    float rotation;         ///< 76: sway phase in radians, [-pi, pi)
    uint32_t unused[3];     ///< 80
    float lastUpdate;       ///< 92: seconds of the facade's total time
    uint32_t valueF;        ///< 96: not stored
    uint32_t alignment;     ///< 100: keeps the owner link on its 8-byte boundary
    SRosebushLayer* owner;  ///< 104: the layer that prepared the blade (borrowed)
    float width;            ///< 112: sprite size
    float height;           ///< 116
    uint32_t color;         ///< 120: 0xAARRGGBB
    float angle;            ///< 124: bend angle in radians
    float velocity;         ///< 128: angular velocity
    SVector3 axis;          ///< 132: bend axis
    float lastPush;         ///< 144: push strength of the last frame
    SVector3 position;      ///< 148: world position

    /// Every member to its default: zero, then the prepare flag 1, the sprite size 1 x 1, the
    /// packed colour 0x00FFFFFF and the bend axis (-1, 0, 0).
    void Init();
};

static_assert(sizeof(STerrainBlade) == 160, "a blade record is 160 bytes");
static_assert(offsetof(STerrainBlade, extra) == 56, "further value at 56");
static_assert(offsetof(STerrainBlade, tilt) == 68, "shape values at 68");
static_assert(offsetof(STerrainBlade, lastUpdate) == 92, "update time at 92");
static_assert(offsetof(STerrainBlade, width) == 112, "size at 112");
static_assert(offsetof(STerrainBlade, color) == 120, "colour at 120");
static_assert(offsetof(STerrainBlade, angle) == 124, "bend state at 124");
static_assert(offsetof(STerrainBlade, axis) == 132, "bend axis at 132");
static_assert(offsetof(STerrainBlade, position) == 148, "position at 148");

/// The scene's grid of the spheres that push grass aside (moving objects).
/// Render thread only.
class SRosePusherGrid
{
public:
    /// The spheres of the grid cell holding `point` (borrowed until the scene changes) and
    /// their count in `count`; null with 0 when the cell has none.
    virtual const SSphere* Find(const SVector3& point, uint32_t* count) = 0;

protected:
    ~SRosePusherGrid() = default;
};
