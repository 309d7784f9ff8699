// The map module's look-ups in the map template, instance choice and per-map
// tables, and its enter checks.

#include "client/logic/world/SMapSet.h"

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SInstanceChoice.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SMapTrapCfg.h"

namespace
{
using Col = SMapTemplateCol;

// The upper bound is exclusive, so a table of 3 takes 0, 1 and 2 and refuses 3. Callers test an
// index here before they multiply or add it into a column number; a bad index would otherwise land
// on a neighbouring column and read a plausible but wrong cell.
bool InRange(int32_t value, int32_t count)
{
    return value >= 0 && value < count;
}

bool IsLevel(int32_t lv)
{
    // The maximum is itself a level, hence the + 1 for the exclusive bound: 0, 1 and 2 pass.
    return InRange(lv, SMapSet::MAX_INSTANCE_LEVEL + 1);
}

// The int cell of a template row; 0 for a missing row or a column outside the table.
int32_t TemplateInt(int32_t id, int32_t col)
{
    STabConfigRow row;
    // The column is tested first, so a bad one costs no row look-up, and the row is read only once
    // it has been found. The 0 stands for a missing row or column only; an empty cell of a found
    // row comes through as -1, so callers that need a real id test for above 0.
    if (!InRange(col, Col::COUNT) || !SGetMapTemplateRow(&row, id))
        return 0;
    return row.GetInt(col);
}

// The text cell of a template row; "" in the same cases.
const char* TemplateStr(int32_t id, int32_t col)
{
    STabConfigRow row;
    if (!InRange(col, Col::COUNT) || !SGetMapTemplateRow(&row, id))
        return "";
    return row.GetStr(col);
}

// The int cell of the level's column `first + lv`; 0 for a level outside 0 .. 2.
int32_t LevelInt(int32_t id, int32_t lv, int32_t first)
{
    // This relies on the columns of the three levels lying side by side in level order: level 2
    // reads the second column after `first`.
    return IsLevel(lv) ? TemplateInt(id, first + lv) : 0;
}

// Field `field` of the level's block of five columns from MAP_INSTANCE_ENTER_LIMIT_0.
int32_t LevelBlockInt(int32_t id, int32_t lv, int32_t field)
{
    // The levels' blocks follow each other, so a field keeps its place within each block: with
    // blocks of five columns, field 1 of level 2 is 2 * 5 + 1 = 11 columns after the first.
    // `field` is not checked and has to be one of the LEVEL_ constants.
    return IsLevel(lv) ? TemplateInt(id, Col::MAP_INSTANCE_ENTER_LIMIT_0 +
                                             Col::MAP_INSTANCE_LEVEL_STRIDE * lv + field)
                       : 0;
}

// Field `field` of random round `r` of level `lv`; levels 0 and 1 have rounds.
int32_t RandInt(int32_t id, int32_t lv, int32_t r, int32_t field)
{
    // Level 2 passes IsLevel but has no random columns, so the two levels are named here instead
    // of using that test.
    if (!InRange(r, SMapSet::RAND_ROUNDS) || (lv != 0 && lv != 1))
        return 0;
    // Normal and hero rounds are two separate runs of columns, each with its own start; only the
    // round index is scaled by the stride.
    const int32_t first = lv == 0 ? Col::MAP_INSTANCE_RAND_0 : Col::MAP_INSTANCE_HERO_RAND_0;
    return TemplateInt(id, first + Col::RAND_STRIDE * r + field);
}

// Column `offset` of the level's group of combat user functions and chat ids.
int32_t CombatInt(int32_t id, int32_t lv, int32_t offset)
{
    // Only the level is checked. An offset past the group would read into the next level's group,
    // so callers pass a fixed offset or check their index first.
    return IsLevel(lv) ? TemplateInt(id, Col::MAP_INSTANCE_USERFUNC_ENTER +
                                             Col::USERFUNC_GROUP_SIZE * lv + offset)
                       : 0;
}

// Group rows of the instance choice table.
bool GroupRow(int32_t g, STabConfigRow* row)
{
    const SInstanceChoice* choice = SGetInstanceChoice();
    // A table that is not there counts as a missing row, which lets the readers below treat both
    // cases with one test.
    return choice && choice->GetGroupRow(row, g);
}

int32_t GroupInt(int32_t g, int32_t col)
{
    STabConfigRow row;
    return GroupRow(g, &row) ? row.GetInt(col) : 0;
}

const char* GroupStr(int32_t g, int32_t col)
{
    STabConfigRow row;
    return GroupRow(g, &row) ? row.GetStr(col) : "";
}

// Field `field` (plus the mode `h` when given) of entry `j`.
int32_t EntryInt(int32_t g, int32_t j, int32_t field, int32_t h = 0)
{
    // Both indices are checked before the column is worked out, since an entry of 20 or a mode of
    // 2 would address cells that belong to something else. Fields without a mode leave `h` at 0
    // and read their own column; fields with modes need the hero column right after the normal
    // one.
    if (!InRange(j, SInstanceChoice::ENTRY_COUNT) || !InRange(h, 2))
        return 0;
    return GroupInt(g, SInstanceChoice::EntryCol(j, field) + h);
}

const char* EntryStr(int32_t g, int32_t j, int32_t field, int32_t h = 0)
{
    if (!InRange(j, SInstanceChoice::ENTRY_COUNT) || !InRange(h, 2))
        return "";
    return GroupStr(g, SInstanceChoice::EntryCol(j, field) + h);
}

int32_t ReviveInt(int32_t mapId, int32_t reviveId, int32_t col)
{
    // Revive points are kept per map, so the map's table is fetched first, and a map without one
    // gives 0 whatever the id.
    const SMapReviveCfg* revive = SGetMapReviveCfg(mapId);
    return revive ? revive->GetIntAttr(reviveId, col) : 0;
}

int32_t TrapInt(int32_t mapId, int32_t trapId, int32_t col)
{
    const SMapTrapCfg* traps = SGetMapTrapCfg(mapId);
    return traps ? traps->GetTrapInt(trapId, col) : 0;
}
} // namespace

// Enter checks.

int32_t SMapSet::ChkEnterCond(int32_t mapId, int32_t playerIndex, int32_t level,
                              int32_t flags) const
{
    IPlayerServices& players = SGetPlayerServices();
    STabConfigRow row;
    // The player index has to pass before the calls below use it. The row serves only as proof
    // that the map exists, as the cells are read by the helpers, and the level test ensures that a
    // 0 from them is not just a refused level.
    if (!players.IsValid(playerIndex) || !SGetMapTemplateRow(&row, mapId) || !IsLevel(level))
        return ENTER_UNKNOWN;
    // An empty cell reads -1: like 0 it names no prerequisite, rather than a flag before the
    // first one.
    const int32_t task = LevelBlockInt(mapId, level, Col::LEVEL_PRECOND_TASK);
    // Task ids count from 1 and flags from 0: task 1 reads flag 0 and task 4096 reads flag 4095.
    // Task 4097 is refused by the left side of the || before any flag is read.
    if (task >= 1 &&
        (task > TASK_FLAG_COUNT || players.GetTaskCompletedFlag(playerIndex, task - 1) == 0))
        return ENTER_NO_TASK;
    // This comes after the task test, so a player who lacks both the task and an NPC is told
    // ENTER_NO_TASK.
    if (players.GetNpc(playerIndex) < 0)
        return ENTER_UNKNOWN;
    if (!(flags & ENTER_CHECK_FATIGUE))
        return ENTER_OK;
    // The sum is made in 64 bits because two large 32-bit cells could overflow. With costs of 20
    // and 30 a player needs 50: a total of 49 gives ENTER_NO_FATIGUE, exactly 50 gives ENTER_OK.
    const int64_t cost =
        static_cast<int64_t>(GetFatigueCost(mapId, level)) + GetWinFatigueCost(mapId, level);
    return players.GetTotalFatigue(playerIndex) < cost ? ENTER_NO_FATIGUE : ENTER_OK;
}

int32_t SMapSet::BasicChkCanEnter(int32_t mapId, const SPlayer* player, int32_t level,
                                  int32_t flags) const
{
    if (!player)
        return ENTER_UNKNOWN;
    // The pool index is not tested here, because ChkEnterCond starts with IsValid.
    return ChkEnterCond(mapId, SGetPlayerServices().GetPoolIndex(player), level, flags);
}

// Look-ups in the map template table.

const char* SMapSet::GetMapName(int32_t id) const
{
    return TemplateStr(id, SMapTemplateCol::MAP_NAME);
}

const char* SMapSet::GetMapDesc(int32_t id) const
{
    return TemplateStr(id, SMapTemplateCol::MAP_DESC);
}

int32_t SMapSet::GetMapType(int32_t id) const
{
    return TemplateInt(id, SMapTemplateCol::MAP_TYPE);
}

int32_t SMapSet::GetTemplateInt(int32_t id, int32_t col) const
{
    return TemplateInt(id, col);
}

const char* SMapSet::GetTemplateStr(int32_t id, int32_t col) const
{
    return TemplateStr(id, col);
}

int32_t SMapSet::GetInstanceMinLv(int32_t) const
{
    return 0;
}

int32_t SMapSet::GetFatigueCost(int32_t id, int32_t lv) const
{
    return LevelInt(id, lv, SMapTemplateCol::MAP_INSTANCE_FATIGUE_0);
}

int32_t SMapSet::GetWinFatigueCost(int32_t id, int32_t lv) const
{
    return LevelInt(id, lv, SMapTemplateCol::MAP_INSTANCE_WIN_FATIGUE_0);
}

int32_t SMapSet::GetReqPlayerCount(int32_t, int32_t) const
{
    return 0;
}

int32_t SMapSet::GetRecommendLv(int32_t, int32_t) const
{
    return 0;
}

int32_t SMapSet::GetInstParentTemplateId(int32_t id) const
{
    // A missing row reads -1 here, as an unbound row handle does: scripts tell it from a
    // map of its own.
    STabConfigRow row;
    // The result is ignored on purpose. TemplateInt would turn a missing row into 0, and the line
    // below would then hand back `id` as if the map existed.
    SGetMapTemplateRow(&row, id);
    const int32_t parent = row.GetInt(SMapTemplateCol::MAP_PARENT_ID);
    // For id 205, a parent cell of 200 gives 200 and a cell of 0 gives 205, while the -1 of a
    // missing row is not 0 and passes through unchanged.
    return parent != 0 ? parent : id;
}

int32_t SMapSet::GetEnterTimesLimit(int32_t id, int32_t lv) const
{
    return LevelBlockInt(id, lv, SMapTemplateCol::LEVEL_ENTER_LIMIT);
}

int32_t SMapSet::GetMapCondRefreshType(int32_t id, int32_t lv) const
{
    return LevelBlockInt(id, lv, SMapTemplateCol::LEVEL_ENTER_LIMIT_TYPE);
}

int32_t SMapSet::GetMapInstRwdId(int32_t id, int32_t k) const
{
    // `k` takes the place of the level: the normal, hero and arena reward columns lie side by
    // side, so the level helper fits both the range and the offset.
    return LevelInt(id, k, SMapTemplateCol::MAP_NORMAL_INSTANCE_RWD_ID);
}

int32_t SMapSet::GetMapCombatId(int32_t id, int32_t lv, int32_t n) const
{
    // Without the test of `n`, fight 5 of level 0 would read fight 0 of level 1.
    if (!IsLevel(lv) || !InRange(n, Col::FIGHT_COUNT))
        return 0;
    // With five fights a level, fight 2 of level 1 is 5 * 1 + 2 = 7 columns after the first.
    return TemplateInt(id, Col::MAP_INSTANCE_FIGHT_0 + Col::FIGHT_COUNT * lv + n);
}

int32_t SMapSet::GetMapCombatCnt(int32_t id, int32_t lv) const
{
    int32_t count = 0;
    // The count ends at the first id that is not above 0, so ids 11, 12, 0, 14 give 2 and the 14
    // is not counted. A bad level or missing row reads 0 at once and gives 0.
    while (count < SMapTemplateCol::FIGHT_COUNT && GetMapCombatId(id, lv, count) > 0)
        ++count;
    return count;
}

int32_t SMapSet::GetMapInstRandGiftId(int32_t id, int32_t lv, int32_t r) const
{
    return RandInt(id, lv, r, SMapTemplateCol::RAND_GIFT_ID);
}

int32_t SMapSet::GetMapInstRandTimes(int32_t id, int32_t lv, int32_t r) const
{
    return RandInt(id, lv, r, SMapTemplateCol::RAND_ROUND_NUM);
}

int32_t SMapSet::GetMapInstRandDropTimes(int32_t id, int32_t lv, int32_t r) const
{
    return RandInt(id, lv, r, SMapTemplateCol::RAND_DROP_NUM);
}

int32_t SMapSet::GetRandUserFunc(int32_t id, int32_t lv) const
{
    // The level is not checked: level 2, or one outside the range, reads the normal column.
    return TemplateInt(id, lv == 1 ? SMapTemplateCol::MAP_INSTANCE_HERO_RANDOM_USERFUNC
                                   : SMapTemplateCol::MAP_INSTANCE_RANDOM_USERFUNC);
}

int32_t SMapSet::GetInstRewardGiftId(int32_t id, int32_t lv, int32_t n) const
{
    if (!IsLevel(lv) || !InRange(n, Col::DROP_GIFT_COUNT))
        return 0;
    // Six gifts a level, so gift 3 of level 2 is 6 * 2 + 3 = 15 columns after the first.
    return TemplateInt(id, Col::MAP_INSTANCE_DROP_GIFT_0 + Col::DROP_GIFT_COUNT * lv + n);
}

int32_t SMapSet::GetCombatEnterFuncId(int32_t id, int32_t lv) const
{
    return CombatInt(id, lv, SMapTemplateCol::USERFUNC_ENTER);
}

int32_t SMapSet::GetCombatFightFuncId(int32_t id, int32_t lv) const
{
    return CombatInt(id, lv, SMapTemplateCol::USERFUNC_FIGHT);
}

int32_t SMapSet::GetCombatResBeforeFuncId(int32_t id, int32_t lv) const
{
    return CombatInt(id, lv, SMapTemplateCol::USERFUNC_RESULT_BEFORE);
}

int32_t SMapSet::GetCombatResLaterFuncId(int32_t id, int32_t lv) const
{
    return CombatInt(id, lv, SMapTemplateCol::USERFUNC_RESULT_LATER);
}

int32_t SMapSet::GetCombatEnterChatId(int32_t id, int32_t lv) const
{
    return CombatInt(id, lv, SMapTemplateCol::CHAT_ENTER);
}

int32_t SMapSet::GetCombatResBeforeChatId(int32_t id, int32_t lv) const
{
    return CombatInt(id, lv, SMapTemplateCol::CHAT_RESBEFORE);
}

int32_t SMapSet::GetCombatResLaterChatId(int32_t id, int32_t lv) const
{
    return CombatInt(id, lv, SMapTemplateCol::CHAT_RESLATER);
}

int32_t SMapSet::GetCombatFightChatId(int32_t id, int32_t lv, int32_t n) const
{
    // CombatInt checks the level but not the offset, so the fight index has to be checked here.
    if (!InRange(n, Col::FIGHT_COUNT))
        return 0;
    return CombatInt(id, lv, Col::CHAT_FIGHT_0 + n);
}

// Look-ups in the instance choice table.

const char* SMapSet::GetInstanceGroupName(int32_t g) const
{
    return GroupStr(g, SInstanceChoice::COL_NAME);
}

const char* SMapSet::GetInstanceGroupDesc(int32_t g) const
{
    return GroupStr(g, SInstanceChoice::COL_DESC);
}

const char* SMapSet::GetInstanceGroupImage(int32_t g) const
{
    return GroupStr(g, SInstanceChoice::COL_IMAGE);
}

const char* SMapSet::GetInstanceGroupEffect(int32_t g, int32_t h) const
{
    STabConfigRow row;
    // GroupStr is not used because it gives "" for a missing row, which callers could not tell
    // from a group without an effect. The row is tested before the mode, so a missing row gives
    // null even with a bad `h`.
    if (!GroupRow(g, &row))
        return nullptr;
    return InRange(h, 2) ? row.GetStr(SInstanceChoice::COL_EFFECT + h) : "";
}

int32_t SMapSet::GetInstanceGroupLvLimit(int32_t g, int32_t h) const
{
    // GroupInt knows nothing of modes, so a bad one must be stopped here before it shifts the
    // column.
    if (!InRange(h, 2))
        return 0;
    return GroupInt(g, SInstanceChoice::COL_LVLIMIT + h);
}

int32_t SMapSet::GetInstanceGroupFuncId(int32_t g) const
{
    return GroupInt(g, SInstanceChoice::COL_FUNCID);
}

int32_t SMapSet::GetInstacneGroupMapID(int32_t g) const
{
    return GroupInt(g, SInstanceChoice::COL_MAPID);
}

int32_t SMapSet::GetInstanceGroupMapSubId(int32_t g, int32_t j) const
{
    return EntryInt(g, j, SInstanceChoice::ENTRY_MAP_ID);
}

int32_t SMapSet::ChkIsHeroInst(int32_t g, int32_t j) const
{
    constexpr int32_t HERO_BIT = 4;
    // The mask is tested bit by bit, not compared: 6 (binary 110) has the bit and gives 1, 3
    // (binary 011) gives 0. A bad entry or missing row reads as mask 0 and so gives 0.
    return (EntryInt(g, j, SInstanceChoice::ENTRY_LVMASK) & HERO_BIT) ? 1 : 0;
}

const char* SMapSet::GetInstanceGroupMapSubDesc(int32_t g, int32_t j, int32_t h) const
{
    return EntryStr(g, j, SInstanceChoice::ENTRY_DESC, h);
}

int32_t SMapSet::GetMapLvLimit(int32_t g, int32_t j) const
{
    return EntryInt(g, j, SInstanceChoice::ENTRY_COND_LVLIMIT);
}

const char* SMapSet::GetMapSubImage(int32_t g, int32_t j) const
{
    return EntryStr(g, j, SInstanceChoice::ENTRY_SUBIMAGE);
}

int32_t SMapSet::GetInstanceGroupRwdId(int32_t g, int32_t j, int32_t h) const
{
    return EntryInt(g, j, SInstanceChoice::ENTRY_RWD_ID, h);
}

int32_t SMapSet::GetMapInstType(int32_t g, int32_t j, int32_t h) const
{
    return EntryInt(g, j, SInstanceChoice::ENTRY_TYPE, h);
}

int32_t SMapSet::IsInstanceGroupMapSubLvEnabled(int32_t g, int32_t, int32_t lv) const
{
    const SInstanceChoice* choice = SGetInstanceChoice();
    // The conditional binds last, so the whole && chain decides between 1 and 0. There is no upper
    // limit on `lv`: 7 passes just as 0 does.
    return lv >= 0 && choice && choice->HasId(g) ? 1 : 0;
}

int32_t SMapSet::GetInstGroupId(int32_t mapId) const
{
    const SInstanceChoice* choice = SGetInstanceChoice();
    int32_t group = 0;
    int32_t entry = 0;
    // `group` is read only when the look-up succeeded, so nothing depends on what a failed one
    // leaves in it.
    return choice && choice->GetGroupOfMap(mapId, &group, &entry) ? group : 0;
}

int32_t SMapSet::GetInstSelId(int32_t mapId) const
{
    const SInstanceChoice* choice = SGetInstanceChoice();
    int32_t group = 0;
    int32_t entry = 0;
    // A 0 from here does not by itself show that the map is listed, since a map that is not found
    // gives 0 too.
    return choice && choice->GetGroupOfMap(mapId, &group, &entry) ? entry : 0;
}

// Look-ups in the per-map tables.

int32_t SMapSet::GetRevPosX(int32_t mapId, int32_t reviveId) const
{
    return ReviveInt(mapId, reviveId, SMapReviveCfg::COL_POS_X);
}

int32_t SMapSet::GetRevPosY(int32_t mapId, int32_t reviveId) const
{
    // Only X has a named column; Y and Z are reached as the next two, so the three must stay
    // adjacent and in this order in the table.
    return ReviveInt(mapId, reviveId, SMapReviveCfg::COL_POS_X + 1);
}

int32_t SMapSet::GetRevPosZ(int32_t mapId, int32_t reviveId) const
{
    return ReviveInt(mapId, reviveId, SMapReviveCfg::COL_POS_X + 2);
}

int32_t SMapSet::FindRevivePos(int32_t mapId, const char* name) const
{
    const SMapReviveCfg* revive = SGetMapReviveCfg(mapId);
    return revive ? revive->FindRevivePos(name) : 0;
}

int32_t SMapSet::GetTrapPosX(int32_t mapId, int32_t trapId) const
{
    return TrapInt(mapId, trapId, SMapTrapCfg::COL_X);
}

int32_t SMapSet::GetTrapPosY(int32_t mapId, int32_t trapId) const
{
    // Trap positions follow the same layout rule as revive points: Y and Z are the two columns
    // after COL_X.
    return TrapInt(mapId, trapId, SMapTrapCfg::COL_X + 1);
}

int32_t SMapSet::GetTrapPosZ(int32_t mapId, int32_t trapId) const
{
    return TrapInt(mapId, trapId, SMapTrapCfg::COL_X + 2);
}

int32_t SMapSet::GetTrapInstanceGroupId(int32_t mapId, int32_t trapId) const
{
    return TrapInt(mapId, trapId, SMapTrapCfg::COL_INSCHOICE_ID);
}

int32_t SMapSet::GetTrapStyle(int32_t mapId, int32_t trapId) const
{
    return TrapInt(mapId, trapId, SMapTrapCfg::COL_STYLE);
}
