#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/math/SMath.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainTile.h"

// The terrain's line check: the segment is taken into the terrain's local space, the cells under
// it are walked row by row (or column by column), each cell's tile neighbourhood is pre-tested
// by box once per query, and both triangles of each cell are intersected.

namespace
{
// How far a hit point may lie outside a triangle's edge, and the growth of the pre-test box.
constexpr float LINE_EDGE_TOLERANCE = 0.1f;
// The hit is reported this far before the surface along the segment.
constexpr float LINE_HIT_BACKOFF = 0.5f;
// Triangles whose planes the segment meets at a smaller angle count as facing away.
constexpr float LINE_FACING_LIMIT = -0.0001f;

// Tile markers of the pre-test.
constexpr uint8_t TILE_UNTESTED = 0;
constexpr uint8_t TILE_MAY_HIT = 1;
constexpr uint8_t TILE_MISSED = 2;

// The tile markers shared by every terrain's line checks (used under the scene lock).
std::vector<uint8_t>& SharedTileMarkers()
{
    static std::vector<uint8_t> markers;
    return markers;
}

SVector3 LineTransform(const SMatrix4& m, const SVector3& p)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// A grid value truncated towards zero and held to 0 ... last; a value that is not a number
// gives 0.
uint32_t GridCell(float value, uint32_t last)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(last))
        return last;
    return static_cast<uint32_t>(value);
}

// The segment against a triangle (see STerrain::LineCheck); moves `best` and returns 1 on a hit
// nearer than it.
int32_t IntersectTriangle(const SVector3& a, const SVector3& b, const SVector3& c,
                          const SVector3& start, const SVector3& end, SVector3* best,
                          int32_t twoSided)
{
    const SVector3 normal = SPlaneNormalFrom3Points(a, b, c);
    const SVector3 delta = end - start;
    const float facing = delta.Dot(normal);
    if ((twoSided == 0 && facing >= LINE_FACING_LIMIT) || facing == 0.0f)
        return 0;
    const float distance = normal.Dot(start - a);
    const SVector3 point = start - delta * (distance / facing);
    if ((point - start).LengthSquared() >= (*best - start).LengthSquared())
        return 0;
    const float lengthSquared = delta.LengthSquared();
    const float t = delta.Dot(point - start) / lengthSquared;
    if (!(t >= 0.0f && t <= 1.0f))
        return 0;
    const SVector3* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i)
    {
        const SVector3& from = *corners[i];
        const SVector3& to = *corners[(i + 1) % 3];
        const SVector3 inward = normal.Cross(to - from).Normalised();
        if (inward.Dot(point - from) < -LINE_EDGE_TOLERANCE)
            return 0;
    }
    const float back = t - LINE_HIT_BACKOFF / std::sqrt(lengthSquared);
    *best = start + delta * std::min(std::max(back, 0.0f), 1.0f);
    return 1;
}

// The slab test of the pre-test: 1 when the segment may reach the box.
int32_t SegmentMayHitBox(const SBox& box, const SVector3& start, const SVector3& delta)
{
    if (box.state == SBox::INFINITE)
        return 1;
    if (box.state != SBox::FINITE)
        return 0;
    const float s[3] = {start.x, start.y, start.z};
    const float d[3] = {delta.x, delta.y, delta.z};
    const float lo[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
    const float hi[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
    float entry = 0.0f;
    int32_t inside = 1;
    for (int i = 0; i < 3; ++i)
    {
        if (s[i] < lo[i])
        {
            if (d[i] <= 0.0f)
                return 0;
            entry = std::max(entry, (lo[i] - s[i]) / d[i]);
            inside = 0;
        }
        else if (s[i] > hi[i])
        {
            if (d[i] >= 0.0f)
                return 0;
            entry = std::max(entry, (hi[i] - s[i]) / d[i]);
            inside = 0;
        }
    }
    if (inside != 0)
        return 1;
    if (!(entry >= 0.0f && entry <= 1.0f))
        return 0;
    for (int i = 0; i < 3; ++i)
    {
        const float p = s[i] + d[i] * entry;
        if (!(p > lo[i] - LINE_EDGE_TOLERANCE && p < hi[i] + LINE_EDGE_TOLERANCE))
            return 0;
    }
    return 1;
}
} // namespace

int32_t STerrain::LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result)
{
    return LineCheck(start, end, 0, result);
}

uint32_t STerrain::TileIndexOfCell(uint32_t cell) const
{
    if (cell == 0 || TileSize < 2)
        return 0;
    return std::min((cell - 1) / (TileSize - 1), TilesPerSide - 1);
}

int32_t STerrain::TestTileBox(uint32_t c, uint32_t r, const SVector3& start, const SVector3& delta)
{
    // Without tiles nothing is pre-tested.
    if (TilesPerSide == 0 || m_tiles.size() != static_cast<size_t>(TilesPerSide) * TilesPerSide)
        return 1;
    const uint32_t tx = TileIndexOfCell(c);
    const uint32_t ty = TileIndexOfCell(r);
    std::vector<uint8_t>& markers = SharedTileMarkers();
    uint8_t& marker = markers[tx + TilesPerSide * ty];
    if (marker == TILE_UNTESTED)
    {
        SBox box{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
        const int32_t neighbours[7][2] = {{0, 0}, {-1, 0},  {1, 0}, {0, -1},
                                          {0, 1}, {-1, -1}, {1, 1}};
        for (const auto& offset : neighbours)
        {
            const int64_t x = static_cast<int64_t>(tx) + offset[0];
            const int64_t y = static_cast<int64_t>(ty) + offset[1];
            if (x < 0 || y < 0 || x >= TilesPerSide || y >= TilesPerSide)
                continue;
            if (const STerrainTile* tile = m_tiles[static_cast<size_t>(x + TilesPerSide * y)])
                box.Merge(tile->GetBox());
        }
        marker = SegmentMayHitBox(box, start, delta) != 0 ? TILE_MAY_HIT : TILE_MISSED;
    }
    return marker == TILE_MISSED ? 0 : 1;
}

int32_t STerrain::TestCell(uint32_t c, uint32_t r, const SVector3& start, const SVector3& end,
                           SVector3* best, int32_t twoSided)
{
    ++m_cellTests;
    if (TestTileBox(c, r, start, end - start) == 0)
        return 0;
    const uint32_t n = GridSize;
    const uint32_t qc = std::min(c, n - 2);
    const uint32_t qr = std::min(r, n - 2);
    const SVector3& tl = Positions[qc + n * qr];
    const SVector3& tr = Positions[qc + 1 + n * qr];
    const SVector3& bl = Positions[qc + n * (qr + 1)];
    const SVector3& br = Positions[qc + 1 + n * (qr + 1)];
    // The hole bit is not consulted: the ground under a hole still stops a line.
    int32_t hit = 0;
    if (IsQuadFlipped(qc, qr) != 0)
    {
        hit |= IntersectTriangle(tl, tr, br, start, end, best, twoSided);
        hit |= IntersectTriangle(tl, br, bl, start, end, best, twoSided);
    }
    else
    {
        hit |= IntersectTriangle(tl, tr, bl, start, end, best, twoSided);
        hit |= IntersectTriangle(tr, br, bl, start, end, best, twoSided);
    }
    return hit;
}

template <class Span>
int32_t STerrain::WalkLines(uint32_t from, uint32_t to, Span span, int32_t byRows,
                            const SVector3& start, const SVector3& end, SVector3* best,
                            int32_t twoSided)
{
    const int64_t step = to >= from ? 1 : -1;
    int32_t hit = 0;
    int64_t firstHit = -1;
    for (int64_t line = from;; line += step)
    {
        const float value = static_cast<float>(line);
        uint32_t a = span(value);
        uint32_t b = span(value + 1.0f);
        if (a > b)
            std::swap(a, b);
        const uint32_t fixed = static_cast<uint32_t>(line);
        int32_t lineHit = 0;
        for (uint32_t other = a; other <= b; ++other)
            lineHit |= byRows != 0 ? TestCell(other, fixed, start, end, best, twoSided)
                                   : TestCell(fixed, other, start, end, best, twoSided);
        // The line after the first one with a hit may still hold a nearer hit; then the walk
        // ends.
        if (firstHit >= 0 || line == static_cast<int64_t>(to))
            return hit | lineHit;
        hit |= lineHit;
        if (lineHit != 0)
            firstHit = line;
    }
}

int32_t STerrain::LineCheck(const SVector3& start, const SVector3& end, uint32_t flags,
                            SCheckResult* result)
{
    m_cellTests = 0;
    const uint32_t n = GridSize;
    if (n < 2 || Positions.size() != static_cast<size_t>(n) * n || CellSizeX == 0.0f ||
        CellSizeZ == 0.0f)
        return 0;
    const SVector3 s = LineTransform(GetWorldToLocal(), start);
    const SVector3 e = LineTransform(GetWorldToLocal(), end);
    const float vS = (s.x - OriginX) / CellSizeX;
    const float vE = (e.x - OriginX) / CellSizeX;
    const float wS = (OriginZ - s.z) / CellSizeZ;
    const float wE = (OriginZ - e.z) / CellSizeZ;
    const float last = static_cast<float>(n - 1);
    if ((vS < 0.0f && vE < 0.0f) || (wS < 0.0f && wE < 0.0f) || (vS > last && vE > last) ||
        (wS > last && wE > last))
        return 0;
    std::vector<uint8_t>& markers = SharedTileMarkers();
    const size_t tiles = static_cast<size_t>(TilesPerSide) * TilesPerSide;
    if (markers.size() < tiles)
        markers.resize(tiles);
    std::fill(markers.begin(), markers.end(), TILE_UNTESTED);
    const int32_t twoSided = (flags & TWO_SIDED_FLAG) != 0 ? 1 : 0;
    SVector3 best = e;
    int32_t hit = 0;
    const uint32_t c0 = GridCell(vS, n - 1);
    const uint32_t c1 = GridCell(vE, n - 1);
    if (c0 == c1)
    {
        const uint32_t r0 = GridCell(wS, n - 1);
        const uint32_t r1 = GridCell(wE, n - 1);
        if (r0 == r1)
            hit = TestCell(c0, r0, s, e, &best, twoSided);
        // Column of the line at a row value (the segment's own column when it runs along z).
        const float m = (vE - vS) / (wE - wS);
        auto column = [&](float row)
        { return std::isfinite(m) ? GridCell(vE - wE * m + m * row, n - 1) : c0; };
        if (hit == 0)
            hit = WalkLines(r0, r1, column, 1, s, e, &best, twoSided);
    }
    else
    {
        const float m = (wE - wS) / (vE - vS);
        auto row = [&](float value) { return GridCell(wE - vE * m + m * value, n - 1); };
        hit = WalkLines(c0, c1, row, 0, s, e, &best, twoSided);
    }
    if (hit == 0)
        return 0;
    if (result != nullptr)
    {
        const SVector3 point = LineTransform(GetLocalToWorld(), best);
        result->node = this;
        result->point = point;
        result->distance = (point - start).Length();
    }
    return 1;
}
