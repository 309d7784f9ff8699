#pragma once

#include <cstdint>

#include "client/logic/config/STabConfigCreator.h"
#include "client/logic/config/STabConfigHelper.h"

class STabConfigRow;

/// The map template ids that may have per-map tables (revive points, position paths, spawns,
/// traps) and a cached navigation: 1 to SMAP_CFG_COUNT.
constexpr int32_t SMAP_CFG_COUNT = 1024;

/// Positions of the map template columns that the logic reads by meaning.
struct SMapTemplateCol
{
    static constexpr int32_t MAP_ID = 0;
    static constexpr int32_t MAP_NAME = 1;
    static constexpr int32_t MAP_RES_NAME = 2;
    static constexpr int32_t MAP_DESC = 4;
    static constexpr int32_t MAP_WIDTH = 5;
    static constexpr int32_t MAP_HIGHT = 6;
    static constexpr int32_t MAP_CATE = 7;
    static constexpr int32_t MAP_TYPE = 8;
    static constexpr int32_t MAP_ISINSTANCE = 9;
    static constexpr int32_t MAP_NORMAL_INSTANCE_RWD_ID = 10;
    /// Fatigue costs, one column per instance level.
    static constexpr int32_t MAP_INSTANCE_FATIGUE_0 = 15;
    static constexpr int32_t MAP_INSTANCE_WIN_FATIGUE_0 = 18;
    static constexpr int32_t MAP_INSTANCE_DIRECTOR_NPC_ID = 24;
    static constexpr int32_t MAP_INSTANCE_DIRECTOR_USEPLACE = 25;
    static constexpr int32_t MAP_FLAGS = 32;
    static constexpr int32_t MAP_ACTIVITY_AUTOCHG_ID = 33;
    static constexpr int32_t MAP_SKILL_LIMIT_CATE_0 = 34;
    static constexpr int32_t MAP_SWAP_MUSIC = 39;
    static constexpr int32_t MAP_PARENT_ID = 40;
    static constexpr int32_t MAP_LEAVE_RP_FUNC = 46;
    /// Five columns per instance level from here: the enter-times limit, its refresh type, the
    /// player limit, the expected players and the prerequisite task.
    static constexpr int32_t MAP_INSTANCE_ENTER_LIMIT_0 = 51;
    static constexpr int32_t MAP_INSTANCE_LEVEL_STRIDE = 5;
    static constexpr int32_t LEVEL_ENTER_LIMIT = 0;
    static constexpr int32_t LEVEL_ENTER_LIMIT_TYPE = 1;
    static constexpr int32_t LEVEL_PRECOND_TASK = 4;
    static constexpr int32_t MAP_USER_REVIVE_DETAIL = 68;
    static constexpr int32_t MAP_DEFENTER_MAP_ID = 69;
    static constexpr int32_t MAP_DEFENTER_MAP_POS = 70;
    static constexpr int32_t MAP_INSTANCE_FIGHT_0 = 71;
    static constexpr int32_t MAP_INSTANCE_HERO_FIGHT_0 = 76;
    static constexpr int32_t MAP_INSTANCE_NIGHTMARE_FIGHT_0 = 81;
    /// Three columns per random round from here (gift id, rounds per cycle, drops per cycle),
    /// then the level's random user function.
    static constexpr int32_t MAP_INSTANCE_RAND_0 = 86;
    static constexpr int32_t MAP_INSTANCE_RANDOM_USERFUNC = 95;
    static constexpr int32_t MAP_INSTANCE_HERO_RAND_0 = 96;
    static constexpr int32_t MAP_INSTANCE_HERO_RANDOM_USERFUNC = 105;
    static constexpr int32_t RAND_STRIDE = 3;
    static constexpr int32_t RAND_GIFT_ID = 0;
    static constexpr int32_t RAND_ROUND_NUM = 1;
    static constexpr int32_t RAND_DROP_NUM = 2;
    /// Six drop gifts per instance level from here.
    static constexpr int32_t MAP_INSTANCE_DROP_GIFT_0 = 106;
    static constexpr int32_t DROP_GIFT_COUNT = 6;
    /// The first of the three groups (one per instance level) of instance user functions and
    /// chat ids, in this order within a group.
    static constexpr int32_t MAP_INSTANCE_USERFUNC_ENTER = 124;
    static constexpr int32_t USERFUNC_GROUP_SIZE = 12;
    static constexpr int32_t USERFUNC_ENTER = 0;
    static constexpr int32_t USERFUNC_FIGHT = 1;
    static constexpr int32_t USERFUNC_RESULT_BEFORE = 2;
    static constexpr int32_t USERFUNC_RESULT_LATER = 3;
    static constexpr int32_t CHAT_ENTER = 4;
    static constexpr int32_t CHAT_FIGHT_0 = 5;
    static constexpr int32_t CHAT_RESBEFORE = 10;
    static constexpr int32_t CHAT_RESLATER = 11;
    /// Fight ids (and fight chat ids) per instance level.
    static constexpr int32_t FIGHT_COUNT = 5;
    /// The number of columns.
    static constexpr int32_t COUNT = 160;
};

/// The map flag bit that makes the map geometry ask its navigation with the full check.
constexpr int32_t SMAP_FLAG_FULL_CHECK = 0x2000;

/// The map template table ("MapTemplate"): one row per map, template id t
/// in row t - 1 (the `map_id` column is not consulted). Read without locks
/// once loaded.
class SMapTemplateSet : public STabConfigHelper
{
public:
    /// An empty table (count 1) of the file at `path` with the creator's declaration.
    SMapTemplateSet(const char* path, const STabConfigDec* dec);

protected:
    ~SMapTemplateSet() override;
};

/// The creator of "MapTemplate": "./settings/map/maptemplate.txt" with its 160 columns.
class SMapTemplateSetCreator : public STabConfigCreator
{
public:
    SMapTemplateSetCreator();
    /// A new, empty SMapTemplateSet (caller releases).
    ILogicCfg* Create() override;
    /// The process's creator of "MapTemplate".
    static SMapTemplateSetCreator* GetInstance();
};

/// Empties the handle, then binds row templateId - 1 of the map template table
/// (SGetMapTemplateSet); 1 when bound, 0 for a missing table or row.
int32_t SGetMapTemplateRow(STabConfigRow* handle, int32_t templateId);

/// The map template table held by the core's reader (borrowed), null while the reader is
/// missing or holds no table.
SMapTemplateSet* SGetMapTemplateSet();
