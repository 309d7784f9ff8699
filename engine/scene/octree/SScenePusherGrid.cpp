/*
 * Sorts spheres into a cube of cells laid around a centre point, so that a lookup by position
 * reads one short array instead of testing every sphere. Reset places the box and has to come
 * before Insert and Find, which do nothing useful while the box is in its initial empty state.
 * Insert copies a sphere into each cell its bounding cube touches, and Find returns the array of
 * the single cell under a point. Both share the per-cell used flags, which decide whether a cell's
 * stored count means anything.
 */
#include "engine/scene/octree/SScenePusherGrid.h"

#include <cmath>
#include <cstring>

namespace
{
// The cell coordinate of `offset` units past the grid's minimum, limited to the grid (negative
// values, and values that are not numbers, give 0).
uint32_t CellCoordinate(float offset)
{
    // An offset of 3200 falls in cell 4, and one of 6400, the box's far face, gives 8 and is
    // limited to 7.
    const float cell = std::floor(offset / SScenePusherGrid::CELL_SIZE);
    if (!(cell > 0.0f))
        return 0;
    // The limit is applied while the value is still a float, because converting one too large for
    // uint32_t is undefined.
    const float last = static_cast<float>(SScenePusherGrid::CELLS_PER_AXIS - 1);
    return static_cast<uint32_t>(cell < last ? cell : last);
}

int32_t BoxHolds(const SBox& box, const SVector3& p)
{
    if (box.state == SBox::INFINITE)
        return 1;
    return box.state == SBox::FINITE && p.x >= box.minimum.x && p.x <= box.maximum.x &&
                   p.y >= box.minimum.y && p.y <= box.maximum.y && p.z >= box.minimum.z &&
                   p.z <= box.maximum.z
               ? 1
               : 0;
}
} // namespace

SScenePusherGrid::SScenePusherGrid()
{
    // This clears only the used flags, so the loop below gives the counts a defined value for
    // GetCell.
    SInitRoseBatchRecord(this);
    for (Cell& cell : m_cells)
        cell.count = 0;
}

void SInitRoseBatchRecord(SScenePusherGrid* grid)
{
    if (grid == nullptr)
        return;
    grid->m_box = SBox{SVector3{-0.5f, -0.5f, -0.5f}, SVector3{0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    grid->ClearCells();
}

void SScenePusherGrid::Reset(const SVector3& centre)
{
    const SVector3 extent{HALF_EXTENT, HALF_EXTENT, HALF_EXTENT};
    m_box = SBox{centre - extent, centre + extent, SBox::FINITE};
    ClearCells();
}

void SScenePusherGrid::ClearCells()
{
    // Counts and entries keep their old contents; a reader of GetCell must check IsCellUsed first.
    std::memset(m_cellUsed, 0, sizeof(m_cellUsed));
}

void SScenePusherGrid::Insert(const SVector3& position, const float& radius)
{
    if (BoxHolds(m_box, position) == 0 || std::isnan(radius))
        return;
    const SVector3& minimum = m_box.minimum;
    // Each axis's range is limited to the grid before the index is formed, so a sphere that
    // reaches past the grid never writes a cell of another row.
    const uint32_t x0 = CellCoordinate(position.x - radius - minimum.x);
    const uint32_t x1 = CellCoordinate(position.x + radius - minimum.x);
    const uint32_t y0 = CellCoordinate(position.y - radius - minimum.y);
    const uint32_t y1 = CellCoordinate(position.y + radius - minimum.y);
    const uint32_t z0 = CellCoordinate(position.z - radius - minimum.z);
    const uint32_t z1 = CellCoordinate(position.z + radius - minimum.z);
    for (uint32_t x = x0; x <= x1; ++x)
        for (uint32_t y = y0; y <= y1; ++y)
            for (uint32_t z = z0; z <= z1; ++z)
            {
                const uint32_t index = x * 64 + y * 8 + z;
                Cell& cell = m_cells[index];
                if (m_cellUsed[index] == 0)
                {
                    // The first sphere since the last clear resets the stale count here.
                    m_cellUsed[index] = 1;
                    cell.count = 0;
                }
                if (cell.count >= CELL_CAPACITY)
                    continue;
                cell.entries[cell.count].centre = position;
                cell.entries[cell.count].radius = radius;
                ++cell.count;
            }
}

const SSphere* SScenePusherGrid::Find(const SVector3& point, uint32_t* count)
{
    if (count != nullptr)
        *count = 0;
    if (m_box.state != SBox::FINITE)
        return nullptr;
    const SVector3 offset = point - m_box.minimum;
    const float cells = static_cast<float>(CELLS_PER_AXIS);
    const float x = std::floor(offset.x / CELL_SIZE);
    const float y = std::floor(offset.y / CELL_SIZE);
    const float z = std::floor(offset.z / CELL_SIZE);
    // Written as a negated test so that a NaN coordinate is refused too. Unlike Insert, a point
    // outside is not moved to an edge cell.
    if (!(x >= 0.0f && x < cells && y >= 0.0f && y < cells && z >= 0.0f && z < cells))
        return nullptr;
    const uint32_t index =
        static_cast<uint32_t>(x) * 64 + static_cast<uint32_t>(y) * 8 + static_cast<uint32_t>(z);
    if (m_cellUsed[index] == 0 || m_cells[index].count == 0)
        return nullptr;
    if (count != nullptr)
        *count = m_cells[index].count;
    // The pointer leads into the grid's own storage, so a later Insert or clear can change what it
    // shows.
    return m_cells[index].entries;
}
