// The point-in-shape test of the logic math: trigger areas of traps and skills.

#include "engine/base/math/SLogicMath.h"

#include "engine/base/math/SLogicDistance.h"
#include "engine/base/math/SNavBaseShape.h"

namespace
{
// The smallest radius, half size or cylinder radius a marked size counts as.
constexpr int32_t MIN_SIZE = 20;

int32_t AtLeastMinSize(int32_t size)
{
    return size < MIN_SIZE ? MIN_SIZE : size;
}

// The coordinates of the point relative to the shape's centre.
struct Offset
{
    int32_t dx;
    int32_t dy;
    int32_t dz;
};
} // namespace

int32_t SLogicMath::PointIntersetShape(const SLogicVectorBase& point,
                                       const SNavBaseShape& shape) const
{
    // Squares are taken in 64 bits: 32-bit squares overflow beyond 46,340 units.
    const Offset d{SLogicDelta(point.x, shape.x), SLogicDelta(point.y, shape.y),
                   SLogicDelta(point.z, shape.z)};
    const uint64_t flat = SLogicSquare(d.dx) + SLogicSquare(d.dy);

    switch (shape.type)
    {
    case SNavBaseShape::TYPE_SPHERE:
    {
        const uint32_t radius = static_cast<uint32_t>(AtLeastMinSize(shape.param0));
        // The radius is squared as an unsigned 32-bit product, as every client does.
        const uint32_t limit = radius * radius;
        return flat + SLogicSquare(d.dz) <= limit ? 1 : 0;
    }
    case SNavBaseShape::TYPE_BOX:
    {
        if (!m_sinTable || !m_cosTable)
            return 0;
        // The box frame: turned by minus the yaw, then minus the pitch, then
        // minus the roll; the tables are read at (-angle) reduced into one
        // turn, not by the signed-angle rule of Sin and Cos.
        const int64_t steps = m_angleSteps;
        auto index = [steps](int32_t angle)
        { return ((-static_cast<int64_t>(angle)) % steps + steps) % steps; };
        const int64_t unit = m_scale;
        int64_t x = d.dx;
        int64_t y = d.dy;
        int64_t z = d.dz;
        if (shape.yaw != 0)
        {
            const int64_t c = m_cosTable[index(shape.yaw)];
            const int64_t s = m_sinTable[index(shape.yaw)];
            const int64_t turnedX = (c * x - s * y) / unit;
            y = (s * x + c * y) / unit;
            x = turnedX;
        }
        if (shape.pitch != 0)
        {
            const int64_t c = m_cosTable[index(shape.pitch)];
            const int64_t s = m_sinTable[index(shape.pitch)];
            const int64_t turnedX = (c * x + s * z) / unit;
            z = (c * z - s * x) / unit;
            x = turnedX;
        }
        if (shape.roll != 0)
        {
            const int64_t c = m_cosTable[index(shape.roll)];
            const int64_t s = m_sinTable[index(shape.roll)];
            const int64_t turnedY = (c * y - s * z) / unit;
            z = (c * z + s * y) / unit;
            y = turnedY;
        }
        const int64_t h0 = AtLeastMinSize(shape.param0);
        const int64_t h1 = AtLeastMinSize(shape.param1);
        const int64_t h2 = AtLeastMinSize(shape.param2);
        // A forward-only box starts at the centre and reaches twice the half length.
        const bool alongX = shape.param3 != 0 ? (x >= 0 && x <= 2 * h0) : (x >= -h0 && x <= h0);
        return alongX && y >= -h1 && y <= h1 && z >= -h2 && z <= h2 ? 1 : 0;
    }
    case SNavBaseShape::TYPE_CYLINDER:
    case SNavBaseShape::TYPE_CAPSULE:
    {
        const int64_t height = shape.param0;
        const uint64_t limit = SLogicSquare(AtLeastMinSize(shape.param1));
        const int64_t top = static_cast<int64_t>(shape.z) + height;
        if (point.z >= shape.z && point.z <= top && flat <= limit)
            return 1;
        if (shape.type == SNavBaseShape::TYPE_CYLINDER)
            return 0;
        // The round ends: spheres of the same radius around the top and the bottom centre.
        if (flat + SLogicSquaredDelta(point.z, top) <= limit)
            return 1;
        return flat + SLogicSquare(d.dz) <= limit ? 1 : 0;
    }
    case SNavBaseShape::TYPE_SECTOR:
    {
        const int64_t inner = shape.param0;
        const int64_t outer = shape.param1;
        if (d.dz < 0 || d.dz > shape.param2)
            return 0;
        if (flat < static_cast<uint64_t>(inner * inner) ||
            flat > static_cast<uint64_t>(outer * outer))
            return 0;
        // The direction only matters inside the ring, so far points never reach it.
        const int64_t angle = RotByZAxis(d.dx, d.dy);
        const int64_t middle = shape.yaw % m_angleSteps;
        int64_t difference = angle - middle - (shape.yaw < 0 ? m_angleSteps : 0);
        if (difference < 0)
            difference = -difference;
        if (difference > m_halfSteps)
            difference = m_angleSteps - difference;
        return difference <= shape.param3 / 2 ? 1 : 0;
    }
    default:
        return 0;
    }
}
