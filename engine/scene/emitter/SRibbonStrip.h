#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/particle/SParticleVertex.h"

class SParticleEmitter;
class SParticleIndexStream;

/// What the strip kinds (ribbons, trace ribbons, beams) share in building their strips: a list
/// of points kept newest first and cut by age and count, the box padded by the particle size,
/// the strip indices, and the u of two edges of vertices, which runs from the head (0) to the
/// tail (the u scale) evenly by point or by arc length along each edge.
class SRibbonStrip
{
public:
    /// Drops the points older than `maximumAge` and those beyond the first `maxPoints` (none
    /// kept below 0). Each point has an `age`.
    template <class Point>
    static void CutPoints(std::vector<Point>& points, float maximumAge, int32_t maxPoints)
    {
        const auto old =
            std::find_if(points.begin(), points.end(),
                         [maximumAge](const Point& point) { return point.age > maximumAge; });
        points.erase(old, points.end());
        const size_t most = static_cast<size_t>(std::max(maxPoints, 0));
        if (points.size() > most)
            points.resize(most);
    }

    /// Grows `box` on every side by the emitter's size scale times its largest size (x, and y
    /// when the size is not uniform).
    static void PadBox(const SParticleEmitter& emitter, SBox& box);

    /// Fills `strips` strips of `points` points each from the index stream's base vertex into
    /// `destination` (at most `capacity` bytes and the stream's index count); the bytes
    /// written. The base vertex is taken also when nothing is written.
    static uint32_t FillIndices(SParticleIndexStream& indices, void* destination, uint32_t capacity,
                                uint32_t strips, uint32_t points);

    /// The u of point `j` of `points` before arc lengths: 0 at the head and the u scale at the
    /// tail; between them j / (points - 1) of it, or 0 while `lengthU` waits for SetArcLengthU.
    static float PointU(uint32_t j, uint32_t points, uint32_t lengthU, float uScale);

    /// With `lengthU` set and 3 points or more, the inner points' u of each edge (vertex
    /// 2 j + edge of `out`) by the arc length along that edge's positions, `position(j, edge)`.
    template <class EdgePosition>
    static void SetArcLengthU(SParticleVertex* out, uint32_t points, uint32_t lengthU, float uScale,
                              EdgePosition position)
    {
        if (lengthU == 0 || points < 3)
            return;
        for (uint32_t edge = 0; edge < 2; ++edge)
        {
            float whole = 0.0f;
            for (uint32_t j = 1; j < points; ++j)
                whole += (position(j, edge) - position(j - 1, edge)).Length();
            float run = 0.0f;
            for (uint32_t j = 1; j + 1 < points; ++j)
            {
                run += (position(j, edge) - position(j - 1, edge)).Length();
                out[2 * j + edge].u = whole > 0.0f ? run / whole * uScale : 0.0f;
            }
        }
    }
};
