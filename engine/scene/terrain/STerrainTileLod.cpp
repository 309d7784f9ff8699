#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainTile.h"

// The tile's triangle list at its level: the interior at the tile's step, a strip along each
// side whose neighbour is finer (stitched to the neighbour's vertices so that no crack opens)
// and two fans in each corner where both sides are finer. Every triangle keeps the terrain's
// winding: seen from above its corners turn as the terrain's own triangles do.

namespace
{
// A tile-local vertex.
struct SLodPoint
{
    int32_t u;
    int32_t v;
};

// The steps of the tile and of its four neighbours (the tile's own step for one that is not
// finer), from the LOD key.
struct SLodSteps
{
    int32_t own;
    int32_t previousColumn;
    int32_t nextColumn;
    int32_t previousRow;
    int32_t nextRow;
};

int32_t NeighbourStep(uint32_t key, uint32_t flagBit, uint32_t shift, uint32_t level)
{
    if ((key & (1u << flagBit)) == 0)
        return 1 << level;
    const uint32_t difference = (key >> shift) & 0x3Fu;
    return difference <= level ? 1 << (level - difference) : 1;
}

SLodSteps StepsOf(uint32_t key)
{
    const uint32_t level = std::min<uint32_t>(key >> 28, 15);
    SLodSteps steps;
    steps.own = 1 << level;
    steps.nextColumn = NeighbourStep(key, 27, 21, level);
    steps.previousColumn = NeighbourStep(key, 20, 14, level);
    steps.nextRow = NeighbourStep(key, 13, 7, level);
    steps.previousRow = NeighbourStep(key, 6, 0, level);
    return steps;
}

class SLodBuilder
{
public:
    SLodBuilder(STerrainTile& tile, std::vector<uint16_t>& out) : m_tile(tile), m_out(out)
    {
        m_n = tile.Size > 0 ? static_cast<int32_t>(tile.Size) - 1 : 0;
    }

    int32_t Side() const { return m_n; }

    // Appends the triangle with its corners turned to the terrain's winding; a degenerate one
    // or one reaching outside the tile is left out.
    void Triangle(SLodPoint a, SLodPoint b, SLodPoint c)
    {
        for (const SLodPoint& p : {a, b, c})
            if (p.u < 0 || p.v < 0 || p.u > m_n || p.v > m_n)
                return;
        const int64_t turn = static_cast<int64_t>(b.u - a.u) * (c.v - a.v) -
                             static_cast<int64_t>(b.v - a.v) * (c.u - a.u);
        if (turn == 0)
            return;
        if (turn < 0)
            std::swap(b, c);
        for (const SLodPoint& p : {a, b, c})
            m_out.push_back(static_cast<uint16_t>(
                m_tile.GetStreamVertex(static_cast<uint32_t>(p.u), static_cast<uint32_t>(p.v))));
    }

    // The quad with top-left corner (u, v) and side s; at level 0 the terrain's quad flags
    // choose the split and leave holes out.
    void Quad(int32_t u, int32_t v, int32_t s, int32_t levelZero)
    {
        if (u + s > m_n || v + s > m_n)
            return;
        const SLodPoint tl{u, v}, tr{u + s, v}, bl{u, v + s}, br{u + s, v + s};
        if (levelZero != 0 && m_tile.Owner != nullptr)
        {
            const uint32_t c = m_tile.FirstColumn + static_cast<uint32_t>(u);
            const uint32_t r = m_tile.FirstRow + static_cast<uint32_t>(v);
            if (m_tile.Owner->IsQuadVisible(c, r) == 0)
                return;
            if (m_tile.Owner->IsQuadFlipped(c, r) != 0)
            {
                Triangle(tl, tr, br);
                Triangle(tl, br, bl);
                return;
            }
        }
        Triangle(tl, tr, bl);
        Triangle(tr, br, bl);
    }

    // One coarse segment of a side strip: fine vertices `fine(k)` along the side, inner
    // vertices i0 and i1 one coarse step in.
    template <class Fine> void Segment(int32_t s, int32_t t, Fine fine, SLodPoint i0, SLodPoint i1)
    {
        for (int32_t k = 0; k < s; k += t)
        {
            if (k == s / 2)
                Triangle(fine(s / 2), i0, i1);
            Triangle(fine(k), fine(k + t), k < s / 2 ? i0 : i1);
        }
    }

    // A fan from `inner` over the fine segments from `from` to `to` (both on one side).
    void Fan(SLodPoint inner, SLodPoint from, SLodPoint to, int32_t t)
    {
        const int32_t du = to.u > from.u ? t : (to.u < from.u ? -t : 0);
        const int32_t dv = to.v > from.v ? t : (to.v < from.v ? -t : 0);
        for (SLodPoint p = from; p.u != to.u || p.v != to.v; p = SLodPoint{p.u + du, p.v + dv})
            Triangle(p, SLodPoint{p.u + du, p.v + dv}, inner);
    }

private:
    STerrainTile& m_tile;
    std::vector<uint16_t>& m_out;
    int32_t m_n = 0;
};
} // namespace

void STerrainTile::BuildLodIndices(uint32_t key)
{
    m_lodIndices.clear();
    SLodBuilder build(*this, m_lodIndices);
    const int32_t n = build.Side();
    const SLodSteps t = StepsOf(key);
    const int32_t s = t.own;
    if (n <= 0 || s > n)
        return;
    const int32_t c0 = t.previousColumn < s ? s : 0;
    const int32_t c1 = t.nextColumn < s ? n - s : n;
    const int32_t r0 = t.previousRow < s ? s : 0;
    const int32_t r1 = t.nextRow < s ? n - s : n;
    const int32_t levelZero = s == 1 ? 1 : 0;
    // The interior at the tile's own step.
    for (int32_t v = r0; v < r1; v += s)
        for (int32_t u = c0; u < c1; u += s)
            build.Quad(u, v, s, levelZero);
    // Side strips next to a finer neighbour, so that no crack opens between the two.
    if (t.previousColumn < s)
        for (int32_t v = r0; v < r1; v += s)
            build.Segment(
                s, t.previousColumn,
                [v](int32_t k) {
                    return SLodPoint{0, v + k};
                },
                SLodPoint{s, v}, SLodPoint{s, v + s});
    if (t.nextColumn < s)
        for (int32_t v = r0; v < r1; v += s)
            build.Segment(
                s, t.nextColumn,
                [n, v](int32_t k) {
                    return SLodPoint{n, v + k};
                },
                SLodPoint{n - s, v}, SLodPoint{n - s, v + s});
    if (t.previousRow < s)
        for (int32_t u = c0; u < c1; u += s)
            build.Segment(
                s, t.previousRow,
                [u](int32_t k) {
                    return SLodPoint{u + k, 0};
                },
                SLodPoint{u, s}, SLodPoint{u + s, s});
    if (t.nextRow < s)
        for (int32_t u = c0; u < c1; u += s)
            build.Segment(
                s, t.nextRow,
                [n, u](int32_t k) {
                    return SLodPoint{u + k, n};
                },
                SLodPoint{u, n - s}, SLodPoint{u + s, n - s});
    // Corners where both sides are finer, for the same reason.
    if (t.previousRow < s && t.previousColumn < s)
    {
        build.Fan(SLodPoint{s, s}, SLodPoint{0, 0}, SLodPoint{s, 0}, t.previousRow);
        build.Fan(SLodPoint{s, s}, SLodPoint{0, 0}, SLodPoint{0, s}, t.previousColumn);
    }
    if (t.previousRow < s && t.nextColumn < s)
    {
        build.Fan(SLodPoint{n - s, s}, SLodPoint{n - s, 0}, SLodPoint{n, 0}, t.previousRow);
        build.Fan(SLodPoint{n - s, s}, SLodPoint{n, 0}, SLodPoint{n, s}, t.nextColumn);
    }
    if (t.nextRow < s && t.nextColumn < s)
    {
        build.Fan(SLodPoint{n - s, n - s}, SLodPoint{n - s, n}, SLodPoint{n, n}, t.nextRow);
        build.Fan(SLodPoint{n - s, n - s}, SLodPoint{n, n - s}, SLodPoint{n, n}, t.nextColumn);
    }
    if (t.nextRow < s && t.previousColumn < s)
    {
        build.Fan(SLodPoint{s, n - s}, SLodPoint{0, n}, SLodPoint{s, n}, t.nextRow);
        build.Fan(SLodPoint{s, n - s}, SLodPoint{0, n - s}, SLodPoint{0, n}, t.previousColumn);
    }
}
