/*
 * Loads the table of instance groups and answers which group lists a map, which maps a group lists
 * and which group comes before or after another. A successful load is followed by one pass over
 * the rows that fills a per-map array, a set of map ids and a list of groups sorted by order; most
 * queries read these instead of scanning cells. Group ids are row numbers plus one, which leaves 0
 * free to mean no group. The walk with BeginIter and NextIter keeps its cursor in the map set, not
 * in the table.
 */
#include "client/logic/world/SInstanceChoice.h"

#include <algorithm>
#include <cstdio>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/world/SMapSet.h"

namespace
{
constexpr int32_t CHOICE_NAME_WIDTH = 64;
constexpr int32_t CHOICE_TEXT_WIDTH = 512;

// The name of an entry column: `format` with the entry number (and level 0
// where the format has a second number).
void DeclareEntry(STabConfigCreator& creator, const char* format, int32_t j, int32_t width)
{
    char name[64];
    // The trailing 0 is used only by the format with two numbers: entry 3 gives
    // "instance_choice_map_id3_lv0". For the other formats it is a surplus argument, which
    // snprintf ignores.
    std::snprintf(name, sizeof(name), format, j, 0);
    if (width > 0)
        creator.DecColStr(name, width);
    else
        creator.DecColInt(name);
}

void DeclareChoiceColumns(STabConfigCreator& creator)
{
    // The calls down to the entry loop must follow COL_GROUP_ID to COL_MAPCOUNT, positions 0 to
    // 11. A column added or moved here shifts every later one, so the constants have to change
    // with it.
    creator.DecColInt("instance_choice_group_id");
    creator.DecColInt("instance_choice_group_order");
    creator.DecColStr("instance_choice_group_name", CHOICE_NAME_WIDTH);
    creator.DecColStr("instance_choice_group_desc", CHOICE_TEXT_WIDTH);
    creator.DecColStr("instance_choice_group_image", CHOICE_NAME_WIDTH);
    creator.DecColStr("instance_choice_group_effect", CHOICE_NAME_WIDTH);
    creator.DecColStr("instance_choice_group_hero_effect", CHOICE_NAME_WIDTH);
    for (const char* name : {"instance_choice_group_lvlimit", "instance_choice_group_hero_lvlimit",
                             "instance_choice_group_funcid", "instance_choice_group_mapid",
                             "instance_choice_group_mapcount"})
        creator.DecColInt(name);
    // Each entry in the order of the entry fields; width 0 declares an int.
    const struct
    {
        const char* format;
        int32_t width;
    } fields[] = {{"instance_choice_map_id%d_lv%d", 0},
                  {"instance_choice_map_subimage%d", CHOICE_NAME_WIDTH},
                  {"instance_choice_map_lvmask%d", 0},
                  {"instance_choice_map_rwd_id%d", 0},
                  {"instance_choice_map_hero_rwd_id%d", 0},
                  {"instance_choice_map_desc%d", CHOICE_TEXT_WIDTH},
                  {"instance_choice_map_hero_desc%d", CHOICE_TEXT_WIDTH},
                  {"instance_choice_map_cond_lvlimit%d", 0},
                  {"instance_choice_map_enterpos%d", 0},
                  {"instance_choice_map_type%d", 0},
                  {"instance_choice_map_hero_type%d", 0}};
    // Entries are laid out one after another, not field by field, as EntryCol expects: entry 1
    // starts at 12 + 11 = 23 and its sub-image is column 24. Twenty entries of 11 fields after the
    // 12 group columns make 232.
    for (int32_t j = 0; j < SInstanceChoice::ENTRY_COUNT; ++j)
    {
        for (const auto& field : fields)
            DeclareEntry(creator, field.format, j, field.width);
    }
}
} // namespace

SInstanceChoice::SInstanceChoice(const char* path, const STabConfigDec* dec)
    : STabIdTable(path, dec)
{
}

SInstanceChoice::~SInstanceChoice() = default;

int32_t SInstanceChoice::Load(ILogicCfg* previous)
{
    // The indexes are derived from the cells, so they are built only once the table itself has
    // loaded; on failure they are left as they were.
    if (!STabIdTable::Load(previous))
        return 0;
    BuildIndexes();
    return 1;
}

void SInstanceChoice::BuildIndexes()
{
    // Everything is emptied first, because the loop below only adds or overwrites and would
    // otherwise keep maps and groups of an earlier build.
    m_mapIndex.fill(SMapEntry{});
    m_mapIds.clear();
    m_groups.clear();
    m_groupPos.clear();
    const int32_t rows = GetRowNum();
    for (int32_t row = 0; row < rows; ++row)
    {
        const int32_t order = GetInt(row, COL_ORDER);
        // A group without a positive order is left out entirely: neither its own map nor its
        // sub-maps reach any index, though its row can still be read by id.
        if (order <= 0)
            continue;
        const int32_t group = row + 1;
        const int32_t own = GetInt(row, COL_MAPID);
        // The group's own map goes into the per-map index only; the id set is filled from sub-maps
        // alone.
        if (own >= 0 && own < MAP_INDEX_SIZE)
            m_mapIndex[static_cast<size_t>(own)].group = group;
        // The list of sub-maps ends at the first id that names no map; 1024 is
        // an instance map without a place in the per-map index.
        for (int32_t j = 0; j < ENTRY_COUNT; ++j)
        {
            const int32_t map = GetInt(row, EntryCol(j, ENTRY_MAP_ID));
            if (map < 1 || map > MAP_INDEX_SIZE)
                break;
            // When several listed rows name the same map, the last row processed wins, since the
            // entry is simply overwritten.
            if (map < MAP_INDEX_SIZE)
                m_mapIndex[static_cast<size_t>(map)] = SMapEntry{group, j};
            m_mapIds.insert(static_cast<uint32_t>(map));
        }
        m_groups.push_back(SGroupInfo{static_cast<uint32_t>(group), order});
    }
    // Stability keeps groups of equal order in row order. Orders 5, 0, 2, 5 in rows 0 to 3 list
    // groups 1, 3 and 4, which sort to 3, 1, 4.
    std::stable_sort(m_groups.begin(), m_groups.end(),
                     [](const SGroupInfo& a, const SGroupInfo& b) { return a.order < b.order; });
    // Positions can be recorded only after the sort; FindPosition relies on them matching the
    // final list.
    for (size_t i = 0; i < m_groups.size(); ++i)
        m_groupPos[m_groups[i].row] = static_cast<int32_t>(i);
}

void SInstanceChoice::BeginIter() const
{
    // There is one cursor for all callers, so starting a second walk before the first has ended
    // restarts both.
    if (SMapSet* mapSet = SGetMapSet())
        mapSet->SetGroupCursor(0);
}

int32_t SInstanceChoice::NextIter() const
{
    SMapSet* mapSet = SGetMapSet();
    if (!mapSet)
        return 0;
    const int32_t cursor = mapSet->GetGroupCursor();
    // The cursor is held outside this table and may not fit its current list, so it is checked on
    // each call. At the end it stays put, and further calls keep returning 0.
    if (cursor < 0 || cursor >= GetGroupNum())
        return 0;
    mapSet->SetGroupCursor(cursor + 1);
    return static_cast<int32_t>(m_groups[static_cast<size_t>(cursor)].row);
}

int32_t SInstanceChoice::GetGroupIdByIdx(int32_t i) const
{
    if (i < 0 || i >= GetGroupNum())
        return 0;
    return static_cast<int32_t>(m_groups[static_cast<size_t>(i)].row);
}

int32_t SInstanceChoice::GetGroupId(int32_t mapId) const
{
    if (mapId < 0 || mapId >= MAP_INDEX_SIZE)
        return 0;
    return m_mapIndex[static_cast<size_t>(mapId)].group;
}

int32_t SInstanceChoice::GetGroupSubIdx(int32_t mapId) const
{
    if (mapId < 0 || mapId >= MAP_INDEX_SIZE)
        return 0;
    // A 0 is ambiguous: it is the first sub-map's index as well as the answer for an unlisted map.
    // The group id tells the two apart.
    return m_mapIndex[static_cast<size_t>(mapId)].sub;
}

int32_t SInstanceChoice::FindPosition(int32_t groupId) const
{
    // Rejected before the cast, which would turn a negative id into a large unsigned key. Failure
    // is -1 because position 0 is a valid result.
    if (groupId <= 0)
        return -1;
    auto found = m_groupPos.find(static_cast<uint32_t>(groupId));
    return found == m_groupPos.end() ? -1 : found->second;
}

int32_t SInstanceChoice::FindPreGroupID(int32_t groupId) const
{
    const int32_t pos = FindPosition(groupId);
    if (pos < 0)
        return 0;
    // With the list 3, 1, 4 the group before 1 is 3, and 3 gives itself, so the walk stops at the
    // end instead of wrapping round.
    return GetGroupIdByIdx(pos == 0 ? 0 : pos - 1);
}

int32_t SInstanceChoice::FindNextGroupID(int32_t groupId) const
{
    const int32_t pos = FindPosition(groupId);
    if (pos < 0)
        return 0;
    return GetGroupIdByIdx(pos < GetGroupNum() - 1 ? pos + 1 : pos);
}

int32_t SInstanceChoice::GetSubMapId(int32_t groupId, int32_t j) const
{
    // Another j would read a column of a neighbouring field.
    if (j < 0 || j >= ENTRY_COUNT)
        return 0;
    return GetIdInt(groupId, EntryCol(j, ENTRY_MAP_ID));
}

int32_t SInstanceChoice::GetGroupOfMap(int32_t mapId, int32_t* groupOut, int32_t* subOut) const
{
    if (mapId < 1 || mapId >= MAP_INDEX_SIZE)
        return 0;
    // From here the outs are written even if the map is unlisted: they receive 0 and 0, and only
    // the return value reports the miss.
    const SMapEntry& entry = m_mapIndex[static_cast<size_t>(mapId)];
    if (groupOut)
        *groupOut = entry.group;
    if (subOut)
        *subOut = entry.sub;
    return entry.group != 0 ? 1 : 0;
}

int32_t SInstanceChoice::GetGroupRow(STabConfigRow* handle, int32_t groupId) const
{
    if (!handle)
        return 0;
    if (!HasId(groupId))
    {
        // Emptied so that a handle reused by the caller does not keep pointing at the row of an
        // earlier group.
        handle->Clear();
        return 0;
    }
    return GetRow(handle, groupId - 1);
}

SInstanceChoiceCreator::SInstanceChoiceCreator()
    : STabConfigCreator("./settings/map/instancechoice.txt")
{
    DeclareChoiceColumns(*this);
}

ILogicCfg* SInstanceChoiceCreator::Create()
{
    return new SInstanceChoice(m_path.c_str(), &m_dec);
}

SInstanceChoiceCreator* SInstanceChoiceCreator::GetInstance()
{
    static SInstanceChoiceCreator creator;
    return &creator;
}
