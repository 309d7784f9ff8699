#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabIdTable.h"

class STabConfigRow;

/// A listed instance group: its row (the group id) and its display order.
struct SGroupInfo
{
    uint32_t row = 0;
    int32_t order = 0;
};

/// The instance choice table ("InstanceChoice"): one row per group of
/// instance maps offered to the player, group id g in row g - 1, each with up
/// to ENTRY_COUNT sub-maps. Besides its cells it keeps indexes rebuilt at
/// every load: which group and entry list a map id, the set of instance map
/// ids, and the groups with an order above 0 sorted by order. Built on the
/// loading thread, read without locks once loaded.
class SInstanceChoice : public STabIdTable
{
public:
    /// Column positions of the group.
    static constexpr int32_t COL_GROUP_ID = 0;
    static constexpr int32_t COL_ORDER = 1;
    static constexpr int32_t COL_NAME = 2;
    static constexpr int32_t COL_DESC = 3;
    static constexpr int32_t COL_IMAGE = 4;
    static constexpr int32_t COL_EFFECT = 5;
    static constexpr int32_t COL_HERO_EFFECT = 6;
    static constexpr int32_t COL_LVLIMIT = 7;
    static constexpr int32_t COL_HERO_LVLIMIT = 8;
    static constexpr int32_t COL_FUNCID = 9;
    static constexpr int32_t COL_MAPID = 10;
    static constexpr int32_t COL_MAPCOUNT = 11;
    /// The columns of entry j start at COL_ENTRY + ENTRY_STRIDE * j, in this order.
    static constexpr int32_t COL_ENTRY = 12;
    static constexpr int32_t ENTRY_STRIDE = 11;
    static constexpr int32_t ENTRY_MAP_ID = 0;
    static constexpr int32_t ENTRY_SUBIMAGE = 1;
    static constexpr int32_t ENTRY_LVMASK = 2;
    static constexpr int32_t ENTRY_RWD_ID = 3;
    static constexpr int32_t ENTRY_HERO_RWD_ID = 4;
    static constexpr int32_t ENTRY_DESC = 5;
    static constexpr int32_t ENTRY_HERO_DESC = 6;
    static constexpr int32_t ENTRY_COND_LVLIMIT = 7;
    static constexpr int32_t ENTRY_ENTERPOS = 8;
    static constexpr int32_t ENTRY_TYPE = 9;
    static constexpr int32_t ENTRY_HERO_TYPE = 10;
    /// Entries per group.
    static constexpr int32_t ENTRY_COUNT = 20;
    /// The number of declared columns.
    static constexpr int32_t COL_COUNT = COL_ENTRY + ENTRY_STRIDE * ENTRY_COUNT;
    /// Map ids 0 .. MAP_INDEX_SIZE - 1 have an entry in the per-map index.
    static constexpr int32_t MAP_INDEX_SIZE = 1024;

    /// The column of field `field` of entry `j`.
    static constexpr int32_t EntryCol(int32_t j, int32_t field)
    {
        return COL_ENTRY + ENTRY_STRIDE * j + field;
    }

    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SInstanceChoice(const char* path, const STabConfigDec* dec);

    /// The plain table load, then the indexes built from scratch; 0 when the table load fails.
    int32_t Load(ILogicCfg* previous) override;

    /// Puts the map module's group cursor on the first listed group; nothing without a map
    /// module.
    void BeginIter() const;
    /// The group under the map module's cursor, which then moves on; 0 at the end, before
    /// BeginIter or without a map module.
    int32_t NextIter() const;
    /// The number of listed groups.
    int32_t GetGroupNum() const { return static_cast<int32_t>(m_groups.size()); }
    /// The group at position `i` of the sorted list; 0 outside 0 .. count - 1.
    int32_t GetGroupIdByIdx(int32_t i) const;
    /// The group id of the per-map index entry of `mapId` (0 .. 1023), else 0.
    int32_t GetGroupId(int32_t mapId) const;
    /// The sub-map index of the entry of `mapId` (0 .. 1023), else 0.
    int32_t GetGroupSubIdx(int32_t mapId) const;
    /// The group before `groupId` in the sorted list; the first gives itself; 0 when not listed.
    int32_t FindPreGroupID(int32_t groupId) const;
    /// The group after `groupId` in the sorted list; the last gives itself; 0 when not listed.
    int32_t FindNextGroupID(int32_t groupId) const;
    /// The map id of sub-map `j` (0 .. 19) of the group; 0 for a group id outside the rows or
    /// `j` outside 0 .. 19.
    int32_t GetSubMapId(int32_t groupId, int32_t j) const;
    /// For `mapId` 1 .. 1023: the entry's group id and sub-map index into the outs (when given)
    /// and whether the group id is non-zero; else 0 with nothing written.
    int32_t GetGroupOfMap(int32_t mapId, int32_t* groupOut, int32_t* subOut) const;
    /// The instance map ids.
    const std::set<uint32_t>& GetMapIdSet() const { return m_mapIds; }
    /// Binds `handle` to the row of `groupId`; 1, or 0 (emptied) when the group has no row.
    int32_t GetGroupRow(STabConfigRow* handle, int32_t groupId) const;

protected:
    ~SInstanceChoice() override;

private:
    struct SMapEntry
    {
        int32_t group = 0;
        int32_t sub = 0;
    };

    /// Rebuilds the per-map index, the map id set and the sorted group list from the rows.
    void BuildIndexes();
    /// The list position of a listed group, -1 when not listed.
    int32_t FindPosition(int32_t groupId) const;

    std::array<SMapEntry, MAP_INDEX_SIZE> m_mapIndex{};
    std::set<uint32_t> m_mapIds;
    std::vector<SGroupInfo> m_groups;
    std::map<uint32_t, int32_t> m_groupPos; // group id -> position in m_groups
};

/// The creator of "InstanceChoice": "./settings/map/instancechoice.txt" with its 232 columns.
class SInstanceChoiceCreator : public STabConfigCreator
{
public:
    SInstanceChoiceCreator();
    /// A new, empty SInstanceChoice (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "InstanceChoice".
    static SInstanceChoiceCreator* GetInstance();
};

/// The instance choice table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SInstanceChoice* SGetInstanceChoice();
