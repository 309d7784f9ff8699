#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SSphere.h"
#include "engine/base/math/SVector3.h"
#include "engine/sceneapi/SRoseBill.h"

/// The scene's grid of pushers (characters near the camera, as spheres) that bend the grass:
/// 8 x 8 x 8 cells of 800 units over its box, each holding at most 32 spheres. The cell of
/// integer coordinates (x, y, z) is index x * 64 + y * 8 + z. Rebuilt every frame around the
/// camera without allocating. Render thread only.
class SScenePusherGrid : public SRosePusherGrid
{
public:
    static constexpr uint32_t CELLS_PER_AXIS = 8;
    static constexpr uint32_t CELL_COUNT = 512;
    static constexpr uint32_t CELL_CAPACITY = 32;
    static constexpr float CELL_SIZE = 800.0f;
    /// The grid reaches this far from the camera on every axis.
    static constexpr float HALF_EXTENT = 3200.0f;

    struct Cell
    {
        SSphere entries[CELL_CAPACITY];
        uint32_t count;
    };

    SScenePusherGrid();
    virtual ~SScenePusherGrid() = default;

    /// Centres the grid's box on `centre` (finite) and clears every cell.
    void Reset(const SVector3& centre);
    /// Enters a pusher in every cell its sphere reaches; nothing when the box does not hold
    /// `position`. Ranges are limited to the grid on each axis; a full cell drops it.
    void Insert(const SVector3& position, const float& radius);
    /// The spheres of the cell holding `point` and their count, or null (count 0) outside the
    /// grid, for an unused cell or an empty one.
    const SSphere* Find(const SVector3& point, uint32_t* count) override;
    /// Marks every cell unused (the box stays).
    void ClearCells();

    const SBox& GetBox() const { return m_box; }
    uint8_t IsCellUsed(uint32_t index) const { return m_cellUsed[index % CELL_COUNT]; }
    const Cell& GetCell(uint32_t index) const { return m_cells[index % CELL_COUNT]; }

    friend void SInitRoseBatchRecord(SScenePusherGrid* grid);

private:
    SBox m_box;
    uint8_t m_cellUsed[CELL_COUNT];
    Cell m_cells[CELL_COUNT];
};

/// Initialises a grid copy: box (-0.5 ... 0.5) with state 0 and every cell unused.
void SInitRoseBatchRecord(SScenePusherGrid* grid);
/// The grid unchanged (the accessor the vegetation streams read it through).
inline SScenePusherGrid* SRoseBatchSelf(SScenePusherGrid* grid)
{
    return grid;
}
