/*
 * Keeps the member lists of one grid cell and the cursors that walk them. Init comes first, then
 * SetNeighbour, since Init wipes the neighbours; after that indices are filed and unfiled. The
 * lists hold bare indices, so the NPC lookups ask the NPC module about each entry before using it.
 * The cursors are iterators into these same lists, so code that empties a list must call
 * ResetCursors afterwards, and single nodes are erased through Unlink. Clear ends the members
 * themselves, while Reset only forgets them.
 */
#include "client/logic/world/SLMapCell.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "client/logic/core/SLogicEnv.h"
#include "client/logic/services/IMissleServices.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/world/SObjSet.h"

// Opposite directions are four apart: direction 1 is (-1, +1) and direction 5 is (+1, -1). One
// index reads both tables, so their order must change together.
const int32_t SLMapCell::DIR_DX[SLMapCell::DIR_COUNT] = {0, -1, -1, -1, 0, 1, 1, 1};
const int32_t SLMapCell::DIR_DY[SLMapCell::DIR_COUNT] = {1, 1, 0, -1, -1, -1, 0, 1};

SLMapCell::SLMapCell()
{
    for (int32_t& neighbour : m_neighbours)
        neighbour = -1;
    ResetCursors();
}

void SLMapCell::Init(int32_t mapIndex, int32_t cellX, int32_t cellY, int32_t index)
{
    // Reset also sets the position and index to -1, so it has to run before the assignments.
    Reset();
    m_mapIndex = mapIndex;
    m_cellX = cellX;
    m_cellY = cellY;
    m_index = index;
}

void SLMapCell::SetNeighbour(int32_t dir, int32_t index)
{
    if (dir >= 0 && dir < DIR_COUNT)
        m_neighbours[dir] = index;
}

int32_t SLMapCell::GetNeighbour(int32_t dir) const
{
    return dir >= 0 && dir < DIR_COUNT ? m_neighbours[dir] : -1;
}

bool SLMapCell::NeighbourCoord(int32_t dir, int32_t* cellX, int32_t* cellY) const
{
    if (dir < 0 || dir >= DIR_COUNT)
        return false;
    // The position is not clipped to the grid: from cell (0, 0), direction 2 gives (-1, 0).
    if (cellX)
        *cellX = m_cellX + DIR_DX[dir];
    if (cellY)
        *cellY = m_cellY + DIR_DY[dir];
    return true;
}

bool SLMapCell::AddNpc(int32_t npcIndex)
{
    if (!SGetNpcServices().IsValid(npcIndex))
        return false;
    // Duplicates are not refused: an index filed twice is listed twice and needs two removals.
    m_npcs.push_back(npcIndex);
    return true;
}

bool SLMapCell::AddObj(int32_t objIndex)
{
    if (objIndex < 0)
        return false;
    m_objs.push_back(objIndex);
    return true;
}

bool SLMapCell::AddMissile(int32_t missileIndex)
{
    if (!SGetMissleServices().IsValid(missileIndex))
        return false;
    m_missiles.push_back(missileIndex);
    return true;
}

bool SLMapCell::Unlink(SIndexList& list, int32_t index, SIndexList::iterator* cursors,
                       int32_t cursorCount)
{
    for (auto it = list.begin(); it != list.end(); ++it)
    {
        if (*it != index)
            continue;
        // Taken before the erase, which invalidates the iterator. With 4, 7, 9 listed and a cursor
        // on 7, removing 7 leaves that cursor on 9; removing the last node leaves it at the end.
        auto next = std::next(it);
        for (int32_t i = 0; i < cursorCount; ++i)
        {
            // Iterators may only be compared within one list, so each caller passes the cursors
            // that belong to the list it hands over.
            if (cursors[i] == it)
                cursors[i] = next;
        }
        list.erase(it);
        return true;
    }
    return false;
}

bool SLMapCell::RemoveNpc(int32_t npcIndex)
{
    return Unlink(m_npcs, npcIndex, m_npcCursors, NPC_CURSOR_COUNT);
}

bool SLMapCell::RemoveObj(int32_t objIndex)
{
    return Unlink(m_objs, objIndex, &m_objCursor, 1);
}

bool SLMapCell::RemoveMissile(int32_t missileIndex)
{
    return Unlink(m_missiles, missileIndex, &m_missileCursor, 1);
}

int32_t SLMapCell::FindNpcBySerial(int32_t serial) const
{
    INpcServices& npcs = SGetNpcServices();
    for (int32_t npc : m_npcs)
    {
        if (npcs.IsValid(npc) && npcs.GetSerialId(npc) == serial)
            return npc;
    }
    return -1;
}

int32_t SLMapCell::FindNpcByTemplateId(int32_t templateId) const
{
    INpcServices& npcs = SGetNpcServices();
    for (int32_t npc : m_npcs)
    {
        if (npcs.IsValid(npc) && npcs.GetTemplateId(npc) == templateId)
            return npc;
    }
    return -1;
}

void SLMapCell::RestartNpcIter()
{
    // Until this is called after a reset, the cursor stands at the end and NextNpcByGroup gives
    // -1.
    m_npcCursors[0] = m_npcs.begin();
}

int32_t SLMapCell::NextNpcByGroup(const char* group)
{
    INpcServices& npcs = SGetNpcServices();
    const bool anyGroup = group == nullptr || group[0] == '\0';
    while (m_npcCursors[0] != m_npcs.end())
    {
        const int32_t npc = *m_npcCursors[0];
        // Moved on before the NPC is judged or returned, so the caller may remove the returned NPC
        // without disturbing the walk.
        ++m_npcCursors[0];
        if (!npcs.IsValid(npc))
            continue;
        if (anyGroup)
            return npc;
        const char* name = npcs.GetSpawnGroupName(npc);
        if (name && std::strcmp(name, group) == 0)
            return npc;
    }
    return -1;
}

void SLMapCell::Clear()
{
    // Destroying an NPC takes it out of its map, which unlinks it from this
    // cell while the walk runs: walk copies of the lists, which are emptied
    // first.
    std::vector<int32_t> npcList(m_npcs.begin(), m_npcs.end());
    std::vector<int32_t> objList(m_objs.begin(), m_objs.end());
    std::vector<int32_t> missileList(m_missiles.begin(), m_missiles.end());
    m_npcs.clear();
    m_objs.clear();
    m_missiles.clear();
    // Emptying the lists invalidated the cursors, and a removal during the destruction below would
    // hand them to Unlink.
    ResetCursors();

    INpcServices& npcs = SGetNpcServices();
    for (int32_t npc : npcList)
    {
        // Asked at each step and not when copying, so an NPC gone since then is skipped.
        if (!npcs.IsValid(npc))
            continue;
        if (npcs.IsClientPlayer(npc))
            npcs.RemoveScriptNpc(npc);
        else
            npcs.Destroy(npc);
    }
    // Without the object module the objects are only unlisted.
    if (SObjSet* objects = SGetObjSet())
    {
        for (int32_t obj : objList)
            objects->DestroyByIndex(obj);
    }
    // A map unloaded after the missile module went (or without one) only unlists its missiles.
    if (IMissleServices* missiles = SLogicEnv::Get().missleServices)
    {
        for (int32_t missile : missileList)
            missiles->DestroyMissle(missile);
    }

    // Whatever the destruction filed here again goes too.
    m_npcs.clear();
    m_objs.clear();
    m_missiles.clear();
    ResetCursors();
}

void SLMapCell::Reset()
{
    m_npcs.clear();
    m_objs.clear();
    m_missiles.clear();
    ResetCursors();
    for (int32_t& neighbour : m_neighbours)
        neighbour = -1;
    m_mapIndex = -1;
    m_cellX = -1;
    m_cellY = -1;
    m_index = -1;
}

void SLMapCell::ResetCursors()
{
    for (SIndexList::iterator& cursor : m_npcCursors)
        cursor = m_npcs.end();
    m_missileCursor = m_missiles.end();
    m_objCursor = m_objs.end();
}
