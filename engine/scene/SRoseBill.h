#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/math/SSphere.h"
#include "engine/base/math/SVector3.h"

class SGraphicObject;

/// One plant placed on a static-mesh instance, as the vegetation batches read
/// it: where it stands, its shape values (radians), its size in world units,
/// its packed colour (0xAARRGGBB) and one further value for the shader.
struct SRoseBill
{
    SVector3 position{0.0f, 0.0f, 0.0f};
    float tilt = 0.0f;
    float random = 0.0f;
    float rotation = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    uint32_t color = 0xFFFFFFFFu;
    float extra = 0.0f;
};

/// A bush entry of a static-mesh instance: its plants (borrowed; they live
/// with the instance), the material they draw with (borrowed) and the value
/// handed on to the lighting state of their draw.
struct SRosebush
{
    const std::vector<SRoseBill>* plants = nullptr;
    SGraphicObject* material = nullptr;
    uint32_t value = 0;
};

/// A grass blade of a terrain vegetation layer: a 160-byte record of the
/// terrain's runs, whose bend state the vegetation fill updates each frame.
struct STerrainBlade
{
    uint8_t reserved0[56];
    float extra; ///< 56: the further value for the shader
    uint8_t reserved1[8];
    float tilt;     ///< 68: shape values
    float random;   ///< 72
    float rotation; ///< 76
    uint8_t reserved2[12];
    float lastUpdate; ///< 92: seconds of the facade's total time
    uint8_t reserved3[16];
    float width;       ///< 112
    float height;      ///< 116
    uint32_t color;    ///< 120: 0xAARRGGBB
    float angle;       ///< 124: bend angle in radians
    float velocity;    ///< 128: angular velocity
    SVector3 axis;     ///< 132: bend axis
    float lastPush;    ///< 144: push strength of the last frame
    SVector3 position; ///< 148: world position
};

static_assert(sizeof(STerrainBlade) == 160, "a blade record is 160 bytes");
static_assert(offsetof(STerrainBlade, tilt) == 68, "shape values at 68");
static_assert(offsetof(STerrainBlade, width) == 112, "size at 112");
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
