#pragma once

#include <cstdint>
#include <list>

/// One square cell of a logic map: the pool indices of the NPCs, world
/// objects and missiles that stand in it, its grid position and the cell
/// indices of its eight neighbours. Six cursors walk the lists (four on the
/// NPCs, one on the missiles, one on the objects; NPC cursor 0 is the map's
/// NPC iteration); removing the node a cursor points at moves the cursor on
/// to the next node, so a walk survives removals. Records come from
/// SLMapCellPool. Logic thread only.
class SLMapCell
{
public:
    /// Directions 0 to 7: (0, +1), (-1, +1), (-1, 0), (-1, -1), (0, -1), (+1, -1), (+1, 0),
    /// (+1, +1) in cells.
    static constexpr int32_t DIR_COUNT = 8;
    static constexpr int32_t NPC_CURSOR_COUNT = 4;
    static const int32_t DIR_DX[DIR_COUNT];
    static const int32_t DIR_DY[DIR_COUNT];

    /// A free record: no map, coordinates -1, no neighbours, empty lists.
    SLMapCell();
    SLMapCell(const SLMapCell&) = delete;
    SLMapCell& operator=(const SLMapCell&) = delete;

    /// Sets the owner, the grid position and the index; empties the lists, the cursors and the
    /// neighbours.
    void Init(int32_t mapIndex, int32_t cellX, int32_t cellY, int32_t index);
    /// Nothing for a direction outside 0 to 7.
    void SetNeighbour(int32_t dir, int32_t index);
    /// The neighbour's cell index, -1 at the border or for a direction outside 0 to 7.
    int32_t GetNeighbour(int32_t dir) const;
    /// The grid position one step in `dir` into the outs; false (outs unchanged) for a direction
    /// outside 0 to 7.
    bool NeighbourCoord(int32_t dir, int32_t* cellX, int32_t* cellY) const;

    /// Appends a valid NPC (NPC module); false for an invalid one.
    bool AddNpc(int32_t npcIndex);
    /// Appends a world object; false for a negative index.
    bool AddObj(int32_t objIndex);
    /// Appends a missile whose slot holds one (missile module); false otherwise.
    bool AddMissile(int32_t missileIndex);
    /// Unlink the first node of that index, moving the cursors on it; false when none is listed.
    bool RemoveNpc(int32_t npcIndex);
    bool RemoveObj(int32_t objIndex);
    bool RemoveMissile(int32_t missileIndex);

    /// The pool index of the first listed valid NPC with that serial id, -1 when none.
    int32_t FindNpcBySerial(int32_t serial) const;
    /// The pool index of the first listed valid NPC of that template, -1 when none.
    int32_t FindNpcByTemplateId(int32_t templateId) const;
    /// Puts the iteration cursor on the head of the NPC list.
    void RestartNpcIter();
    /// The next valid NPC from the iteration cursor whose spawn group name is `group` (any NPC
    /// for a null or empty group), the cursor moved past it; -1 at the end of the list.
    int32_t NextNpcByGroup(const char* group);

    /// Empties the cell of its members: the own player's NPC is taken out of the NPC set's
    /// active set, every other valid NPC destroyed, the world objects destroyed (only unlisted
    /// without the object module), the missiles destroyed.
    void Clear();
    /// Empties the lists and cursors and makes the record free again.
    void Reset();

    int32_t GetMapIndex() const { return m_mapIndex; }
    int32_t GetCellX() const { return m_cellX; }
    int32_t GetCellY() const { return m_cellY; }
    int32_t GetIndex() const { return m_index; }
    const std::list<int32_t>& GetNpcs() const { return m_npcs; }
    const std::list<int32_t>& GetObjs() const { return m_objs; }
    const std::list<int32_t>& GetMissiles() const { return m_missiles; }

private:
    using SIndexList = std::list<int32_t>;

    /// Unlinks the first node of `index` from `list`, moving the given cursors off it.
    static bool Unlink(SIndexList& list, int32_t index, SIndexList::iterator* cursors,
                       int32_t cursorCount);
    /// Every cursor back to the end of its (emptied) list.
    void ResetCursors();

    int32_t m_mapIndex = -1;
    int32_t m_cellX = -1;
    int32_t m_cellY = -1;
    int32_t m_index = -1;
    int32_t m_neighbours[DIR_COUNT];
    SIndexList m_npcs;
    SIndexList::iterator m_npcCursors[NPC_CURSOR_COUNT];
    SIndexList::iterator m_missileCursor;
    SIndexList::iterator m_objCursor;
    SIndexList m_objs;
    SIndexList m_missiles;
};
