#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SVector3.h"

/// The rules both loose octrees of a map follow, the scene's (its nodes) and the navigation's
/// (its collision shapes): the root's extent, which child wholly holds a box, when a crowded
/// leaf splits, and the slab test by which a segment visits cells. A cell's geometry is a
/// centre and a half-size that the callers pass down; child `i` lies on the +x side with bit 4
/// of i, +y with bit 2 and +z with bit 1.
struct SOctreePlacement
{
    /// The root cell of every octree.
    static constexpr float ROOT_HALF_SIZE = 262144.0f;
    static constexpr float ROOT_CENTRE_Y = -1000.0f;
    /// A leaf holding this many entries splits when the next one comes...
    static constexpr size_t SPLIT_COUNT = 4;
    /// ...unless half its half-size is this small.
    static constexpr float MIN_SPLIT_HALF_SIZE = 100.0f;

    /// The root's centre.
    static SVector3 RootCentre() { return SVector3{0.0f, ROOT_CENTRE_Y, 0.0f}; }

    /// The centre of child `index` of a cell (its half-size is half the cell's).
    static SVector3 ChildCentre(const SVector3& centre, float halfSize, uint32_t index)
    {
        const float h = halfSize * 0.5f;
        return SVector3{centre.x + ((index & 4) != 0 ? h : -h),
                        centre.y + ((index & 2) != 0 ? h : -h),
                        centre.z + ((index & 1) != 0 ? h : -h)};
    }

    /// The child of a cell centred at `centre` that wholly holds `box`, or -1 when the box
    /// straddles a centre plane (a box whose minimum lies above the centre goes to the + side,
    /// one whose maximum lies at or below it to the − side). An infinite box reaches every
    /// octant: -1.
    static int32_t ChildIndex(const SBox& box, const SVector3& centre)
    {
        if (box.state == SBox::INFINITE)
            return -1;
        const int32_t x = SideOf(box.minimum.x, box.maximum.x, centre.x);
        const int32_t y = SideOf(box.minimum.y, box.maximum.y, centre.y);
        const int32_t z = SideOf(box.minimum.z, box.maximum.z, centre.z);
        if (x < 0 || y < 0 || z < 0)
            return -1;
        return x * 4 + y * 2 + z;
    }

    /// Whether a cell holding `held` entries splits into children before it takes one more.
    static bool ShouldSplit(size_t held, bool hasChildren, float halfSize)
    {
        return held >= SPLIT_COUNT && !hasChildren && halfSize * 0.5f > MIN_SPLIT_HALF_SIZE;
    }

    /// 1 when the segment start + t * delta, t in [0, 1], meets the box (`reciprocal` holds
    /// 1 / delta per axis, 0 where delta is 0; a zero delta on an axis needs the start inside
    /// that slab, faces included).
    static int32_t SegmentMeetsBox(const SVector3& start, const SVector3& delta,
                                   const SVector3& reciprocal, const SVector3& minimum,
                                   const SVector3& maximum)
    {
        float low = 0.0f;
        float high = 1.0f;
        return NarrowSlab(start.x, delta.x, reciprocal.x, minimum.x, maximum.x, &low, &high) != 0 &&
                       NarrowSlab(start.y, delta.y, reciprocal.y, minimum.y, maximum.y, &low,
                                  &high) != 0 &&
                       NarrowSlab(start.z, delta.z, reciprocal.z, minimum.z, maximum.z, &low,
                                  &high) != 0
                   ? 1
                   : 0;
    }

    /// 1 / value per axis, 0 where the value is 0.
    static SVector3 Reciprocal(const SVector3& delta)
    {
        return SVector3{delta.x != 0.0f ? 1.0f / delta.x : 0.0f,
                        delta.y != 0.0f ? 1.0f / delta.y : 0.0f,
                        delta.z != 0.0f ? 1.0f / delta.z : 0.0f};
    }

private:
    // The side of a box along one axis against the cell centre: 1 the + side, 0 the − side,
    // -1 straddling.
    static int32_t SideOf(float minimum, float maximum, float centre)
    {
        if (minimum > centre)
            return 1;
        if (maximum <= centre)
            return 0;
        return -1;
    }

    // Narrows [*low, *high] by one axis of the slab test; 0 when the interval becomes empty.
    static int32_t NarrowSlab(float start, float delta, float reciprocal, float minimum,
                              float maximum, float* low, float* high)
    {
        if (delta == 0.0f)
            return start >= minimum && start <= maximum ? 1 : 0;
        float enter = (minimum - start) * reciprocal;
        float leave = (maximum - start) * reciprocal;
        if (enter > leave)
        {
            const float swap = enter;
            enter = leave;
            leave = swap;
        }
        *low = *low > enter ? *low : enter;
        *high = *high < leave ? *high : leave;
        return *low <= *high ? 1 : 0;
    }
};
