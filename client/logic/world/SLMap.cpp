/*
 * Loads one map from its template row, divides it into pooled cells and keeps NPCs, missiles and
 * world objects listed in the cell they stand in. Init builds the grid, the spawn points, the
 * geometry and then the combat manager, and each failure goes through FailInit; Unload ends combat
 * first and gives the cells back last. Positions become cell indices in PosToCellIdx, which the
 * add calls, ObjAround and IsPosInMap share. A member's cell index and the cell's own list change
 * together, so removal can start from the index the member carries.
 */
#include "client/logic/world/SLMap.h"

#include <cstring>

#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/services/IMissleServices.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/IMapCombatFactory.h"
#include "client/logic/world/IMapCombatMgr.h"
#include "client/logic/world/SLMapCell.h"
#include "client/logic/world/SLMapCellPool.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapReviveCfg.h"
#include "client/logic/world/SMapTemplateSet.h"
#include "client/logic/world/SMapTrapCfg.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjPool.h"
#include "engine/base/system/SRandom.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// The template id of the battle map.
constexpr int32_t BATTLE_TEMPLATE = 175;
// The fight columns of each instance level.
constexpr int32_t FIGHT_COLUMNS = 5;
// The map type that always allows a revive on the spot.
constexpr int32_t REVIVE_MAP_TYPE = 3;
// Bit of `map_instance_director_useplace` that asks for a director NPC.
constexpr int32_t DIRECTOR_BIT = 0x2;
// Bit of an NPC template's flags that keeps a given height.
constexpr int32_t KEEP_HEIGHT_FLAG = 0x2;
// The NPC kind that the cut-scene roles never show or hide.
constexpr int32_t UNRELATED_KIND = 4;
// The visibility votes and fade of the map's show and hide calls.
constexpr int32_t VOTE_PLAYER_UNRELATED = 3;
constexpr int32_t VOTE_COMBAT_UNRELATED = 4;
constexpr int32_t FADE_MS = 1250;

// `text` into a buffer of SLMap::TEXT_SIZE bytes: at most TEXT_SIZE - 1
// bytes, the rest zero.
void CopyText(char* buffer, const char* text)
{
    // Clearing first guarantees the end byte, as at most 255 of the 256 bytes are written
    // afterwards. `text` must not point into `buffer`, since it would be erased before the copy.
    std::memset(buffer, 0, SLMap::TEXT_SIZE);
    if (text)
        std::memcpy(buffer, text, strnlen(text, SLMap::TEXT_SIZE - 1));
}

// One negative coordinate, z included, is enough to be off the map. Removed members are put at
// (-1, -1, -1) and so do not pass.
bool IsOnMap(const SLogicVectorBase& pos)
{
    return pos.x >= 0 && pos.y >= 0 && pos.z >= 0;
}

// A new manager from the installed combat factory, none without one.
std::unique_ptr<IMapCombatMgr> MakeCombatMgr()
{
    IMapCombatFactory* factory = SGetMapCombatFactory();
    return factory ? factory->MakeCombatMgr() : nullptr;
}
} // namespace

// The manager is chosen here for the map's whole life: a factory installed later does not reach a
// map that already exists.
SLMap::SLMap() : m_combatMgr(MakeCombatMgr())
{
}

SLMap::~SLMap()
{
    // A map destroyed while loaded still hands its cells back.
    ReturnCells();
    // Maps are made in place in the pool's slots, so the slot's next map has this address: a
    // handle a script kept past its map's unload must not reach it.
    IScriptEnv* env = SGetClientScriptEnv();
    if (lua_State* L = env ? env->GetLuaState() : nullptr)
        SToluaForgetObject(L, this, "SLMap");
}

void SLMap::TickCombat()
{
    if (m_combatMgr)
        m_combatMgr->Tick();
}

// Unlike EndCombat this releases the manager without calling Stop first, because the map and its
// scene stay in use.
void SLMap::UnloadCombat()
{
    if (m_combatMgr)
        m_combatMgr->Release();
}

void SLMap::ResetCombat(int32_t poolIndex)
{
    if (m_combatMgr)
        m_combatMgr->Reset(poolIndex);
}

void SLMap::EndCombat()
{
    if (!m_combatMgr)
        return;
    // Only a loaded combat has a scene to give back; every map releases its
    // manager (the scripts' farewell, the focus NPC).
    if (!m_combatMgr->IsNull())
        m_combatMgr->Stop();
    m_combatMgr->Release();
}

bool SLMap::Init(int32_t poolIndex, int32_t templateId, int32_t level, int32_t mode,
                 const char* resName)
{
    // Cells of an earlier load go back before TakeCells overwrites their pointers, and this load
    // can then draw on them again.
    ReturnCells();
    m_poolIndex = poolIndex;
    // GetTemplateRow searches by this id, so it has to be set before the lookup below; FailInit
    // resets it when the load fails.
    m_templateId = templateId;
    m_seconds = 0;
    m_gameStep = 0;

    STabConfigRow row;
    if (!GetTemplateRow(&row))
    {
        FailInit();
        return false;
    }
    m_resName = resName && resName[0] ? resName : row.GetStr(SMapTemplateCol::MAP_RES_NAME);
    // Stored directly and not through SetSpecialFlags, so loading a map raises no
    // OnSpecialFlagsChg event.
    m_specialFlags = row.GetInt(SMapTemplateCol::MAP_FLAGS);
    m_width = row.GetInt(SMapTemplateCol::MAP_WIDTH);
    m_height = row.GetInt(SMapTemplateCol::MAP_HIGHT);

    // Sizes come from the table: 64-bit sums cannot overflow near 2^31.
    const int64_t perRow = (static_cast<int64_t>(m_width) + CELL_SIZE - 1) / CELL_SIZE;
    // Both divisions round up, so a partly filled edge still gets a cell: a map of 100000 by 50000
    // units has 3 cells per row and 2 rows, 6 in all.
    const int64_t rows = (static_cast<int64_t>(m_height) + CELL_SIZE - 1) / CELL_SIZE;
    if (m_width < 1 || m_height < 1 || perRow * rows > MAX_CELLS)
    {
        FailInit();
        return false;
    }
    // The grid is stored only after the MAX_CELLS check, because TakeCells writes into the fixed
    // m_cells array without a check of its own.
    m_cellsPerRow = static_cast<int32_t>(perRow);
    m_rows = static_cast<int32_t>(rows);
    m_cellCount = static_cast<int32_t>(perRow * rows);
    if (!TakeCells())
    {
        FailInit();
        return false;
    }

    m_instanceLevel = level;
    m_instanceMode = mode;
    m_instanceId = 0;
    // With -1 IterNpc answers null until RestartIterNpc has been called.
    m_iterCell = -1;
    m_giftSeed = SRand();
    m_directorNpc = -1;
    m_bossDead = 0;
    m_gameEnd = 0;
    std::memset(m_userData, 0, sizeof(m_userData));
    std::memset(m_charData, 0, sizeof(m_charData));

    // Spawn points and handle are set before the geometry load, which can still fail; FailInit
    // therefore undoes both.
    m_spawner.Build(poolIndex);
    m_handle.Set(poolIndex);

    if (!m_geometry.Load(templateId, m_resName.c_str()))
    {
        FailInit();
        return false;
    }
    // Comes last so that a load that fails leaves the combat manager untouched.
    ResetCombat(poolIndex);
    return true;
}

void SLMap::Unload()
{
    // Combat ends while the cells, the template and the pool index still stand, since its scripts
    // and focus NPC may still need the map.
    EndCombat();
    for (int32_t i = 0; i < m_cellCount; ++i)
    {
        if (m_cells[i])
            m_cells[i]->Clear();
    }
    // Told to the scripts before the handle, template id and pool index are dropped, so the map
    // they receive still answers questions about itself.
    UnitDirector();
    m_handle.Set(-1);
    m_spawner.Clear();
    m_geometry.Detach();
    m_cellCount = 0;
    m_templateId = 0;
    m_resName.clear();
    m_poolIndex = -1;
    // Works although m_cellCount is already 0, because ReturnCells walks the whole m_cells array
    // and not just the counted part.
    ReturnCells();
}

const char* SLMap::GetName() const
{
    return GetTemplateStr(SMapTemplateCol::MAP_NAME);
}

bool SLMap::GetTemplateRow(STabConfigRow* row) const
{
    return SGetMapTemplateRow(row, m_templateId) != 0;
}

// Needs m_poolIndex, m_rows and m_cellsPerRow to be set. When the pool runs out halfway, the cells
// taken so far are returned, so the map holds either the full grid or nothing.
bool SLMap::TakeCells()
{
    SLMapCellPool* pool = SLMapCellPool::GetInstance();
    for (int32_t cy = 0; cy < m_rows; ++cy)
    {
        for (int32_t cx = 0; cx < m_cellsPerRow; ++cx)
        {
            SLMapCell* cell = pool ? pool->Alloc() : nullptr;
            if (!cell)
            {
                ReturnCells();
                return false;
            }
            // Cells are numbered row by row: with 3 cells per row, column 2 of row 1 is cell 5.
            // PosToCellIdx uses the same formula and must stay in step with it.
            const int32_t index = cx + cy * m_cellsPerRow;
            m_cells[index] = cell;
            cell->Init(m_poolIndex, cx, cy, index);
            for (int32_t dir = 0; dir < SLMapCell::DIR_COUNT; ++dir)
            {
                const int32_t nx = cx + SLMapCell::DIR_DX[dir];
                const int32_t ny = cy + SLMapCell::DIR_DY[dir];
                const bool inside = nx >= 0 && nx < m_cellsPerRow && ny >= 0 && ny < m_rows;
                // The neighbour is kept as an index and not as a pointer, so it can name a cell
                // that this loop has not taken yet. -1 marks the border, and GetCell turns it into
                // null.
                cell->SetNeighbour(dir, inside ? nx + ny * m_cellsPerRow : -1);
            }
        }
    }
    return true;
}

// Can be called repeatedly: each pointer is set to null once handled, so no cell is released
// twice. Init, Unload, the failure paths and the destructor rely on that.
void SLMap::ReturnCells()
{
    SLMapCellPool* pool = SLMapCellPool::GetInstance();
    for (SLMapCell*& cell : m_cells)
    {
        if (cell && pool)
            pool->Release(cell);
        cell = nullptr;
    }
}

void SLMap::FailInit()
{
    // A map that failed to load must not look loaded: no cells, no grid, no
    // template (so it is not valid) and no spawn points. Its slot stays the
    // map module's to return.
    ReturnCells();
    m_cellsPerRow = 0;
    m_rows = 0;
    m_cellCount = 0;
    m_width = 0;
    m_height = 0;
    m_templateId = 0;
    m_spawner.Clear();
    m_handle.Set(-1);
}

// Template values.

int32_t SLMap::GetTemplateInt(int32_t col) const
{
    STabConfigRow row;
    return GetTemplateRow(&row) ? row.GetInt(col) : 0;
}

const char* SLMap::GetTemplateStr(int32_t col) const
{
    STabConfigRow row;
    return GetTemplateRow(&row) ? row.GetStr(col) : "";
}

int32_t SLMap::GetType() const
{
    return GetTemplateInt(SMapTemplateCol::MAP_TYPE);
}

bool SLMap::IsInstance() const
{
    return GetTemplateInt(SMapTemplateCol::MAP_ISINSTANCE) == 1;
}

bool SLMap::IsCate(int32_t cate) const
{
    // The row is tested here instead of going through GetTemplateInt, whose 0 for a missing row
    // would pass as category 0.
    STabConfigRow row;
    return GetTemplateRow(&row) && row.GetInt(SMapTemplateCol::MAP_CATE) == cate;
}

bool SLMap::IsGamingInstance() const
{
    STabConfigRow row;
    if (!GetTemplateRow(&row) || row.GetInt(SMapTemplateCol::MAP_ISINSTANCE) != 1)
        return false;
    // Reads the type from the row already found, which saves the second lookup that IsInstance and
    // GetType together would make.
    const int32_t type = row.GetInt(SMapTemplateCol::MAP_TYPE);
    return type >= 1 && type <= 3;
}

bool SLMap::IsBattle() const
{
    return m_templateId == BATTLE_TEMPLATE;
}

bool SLMap::CanReplay() const
{
    return IsGamingInstance() && HaveSpecialFlagBit(FLAG_REPLAY);
}

int32_t SLMap::GetCombatCnt() const
{
    STabConfigRow row;
    if (!GetTemplateRow(&row))
        return 0;
    int32_t first;
    switch (m_instanceLevel)
    {
    case 0:
        first = SMapTemplateCol::MAP_INSTANCE_FIGHT_0;
        break;
    case 1:
        first = SMapTemplateCol::MAP_INSTANCE_HERO_FIGHT_0;
        break;
    case 2:
        first = SMapTemplateCol::MAP_INSTANCE_NIGHTMARE_FIGHT_0;
        break;
    default:
        return 0;
    }
    int32_t count = 0;
    // Counting stops at the first column without a positive id, whatever follows it: ids 12, 15,
    // 0, 9, 0 give 2.
    while (count < FIGHT_COLUMNS && row.GetInt(first + count) > 0)
        ++count;
    return count;
}

int32_t SLMap::GetMapActivityId() const
{
    return GetTemplateInt(SMapTemplateCol::MAP_ACTIVITY_AUTOCHG_ID);
}

int32_t SLMap::GetParentTemplateId() const
{
    STabConfigRow row;
    if (!GetTemplateRow(&row))
        return 0;
    const int32_t parent = row.GetInt(SMapTemplateCol::MAP_PARENT_ID);
    // A map without a parent counts as its own: template 40 with parent 0 answers 40, with parent
    // 12 it answers 12.
    return parent != 0 ? parent : m_templateId;
}

int32_t SLMap::GetSkillLimitCate(int32_t n) const
{
    // Scripts pass 0 to 4; the row answers -1 for a column it does not have.
    return GetTemplateInt(SMapTemplateCol::MAP_SKILL_LIMIT_CATE_0 + n);
}

int32_t SLMap::GetUserReviveDetail() const
{
    return GetTemplateInt(SMapTemplateCol::MAP_USER_REVIVE_DETAIL);
}

int32_t SLMap::AllowUserRevive() const
{
    STabConfigRow row;
    // Without a row the answer is 0 even if the revive flag is set. With one, the map type is
    // asked before the flag, so a map of type 3 needs no flag.
    if (!GetTemplateRow(&row))
        return 0;
    if (row.GetInt(SMapTemplateCol::MAP_TYPE) == REVIVE_MAP_TYPE)
        return 1;
    return HaveSpecialFlagBit(FLAG_USER_REVIVE);
}

// Flags and script state.

void SLMap::SetSpecialFlags(int32_t flags)
{
    // Equal flags end here, so a script that sets the same flags again from inside the event does
    // not raise it a second time.
    if (flags == m_specialFlags)
        return;
    m_specialFlags = flags;
    RaiseMapEvent("OnSpecialFlagsChg");
}

int32_t SLMap::GetUserData(int32_t i) const
{
    return i >= 0 && i < USER_DATA_COUNT ? m_userData[i] : 0;
}

void SLMap::SetUserData(int32_t i, int32_t value)
{
    if (i >= 0 && i < USER_DATA_COUNT)
        m_userData[i] = value;
}

void SLMap::ModUserData(int32_t i, int32_t delta)
{
    if (i >= 0 && i < USER_DATA_COUNT)
    {
        // Adding as unsigned makes overflow wrap, where a signed sum would be undefined:
        // 2147483647 plus 1 becomes -2147483648.
        m_userData[i] = static_cast<int32_t>(static_cast<uint32_t>(m_userData[i]) +
                                             static_cast<uint32_t>(delta));
    }
}

const char* SLMap::GetCharData(int32_t i) const
{
    return i >= 0 && i < CHAR_DATA_COUNT ? m_charData[i] : "";
}

void SLMap::SetCharData(int32_t i, const char* text)
{
    if (text && i >= 0 && i < CHAR_DATA_COUNT)
        CopyText(m_charData[i], text);
}

void SLMap::SetOwnerName(const char* text)
{
    CopyText(m_ownerName, text);
}

void SLMap::OnBossDead(SNpc* npc)
{
    if (!npc)
        return;
    // Set before the event is raised, so a script that asks IsBossDead from its handler already
    // gets 1.
    m_bossDead = 1;
    RaiseMapEvent("OnBossDead");
}

// Passes no arguments, so the handler is not told which map raised the event; CallMapSet is the
// call that hands the map over.
void SLMap::RaiseMapEvent(const char* function) const
{
    SClientCallScript("OnMapEvent", function, 0);
}

// The type name given with the map has to match the one the destructor uses to make scripts forget
// it.
void SLMap::CallMapSet(const char* function)
{
    SClientCallScript("G_MapSet", function, 1, SSCRIPTOBJARG(this, "SLMap"));
}

// Media and scene.

void SLMap::PlaySceneMovie(int32_t movieId)
{
    IMovieSceneServices& movies = SGetMovieSceneServices();
    movies.Load(movieId, 0, SLogicVectorBase{0, 0, 0});
    movies.Play(0);
}

void SLMap::StopSceneMovie()
{
    SGetMovieSceneServices().Stop();
}

void SLMap::PlayAudio(int32_t id, int32_t channel)
{
    SGetPlayerCtrServices().PlayAudio(id, channel, 0, 0, 0, nullptr);
}

void SLMap::StopAudio(int32_t id)
{
    SGetPlayerCtrServices().StopAudio(id);
}

void SLMap::ShowHideCombatUnrlNpc(int32_t show)
{
    INpcServices& npcs = SGetNpcServices();
    // Every index below m_cellCount has a cell while the map is loaded, because TakeCells fills
    // the grid completely or Init fails; hence no null check.
    for (int32_t i = 0; i < m_cellCount; ++i)
    {
        for (int32_t npc : m_cells[i]->GetNpcs())
        {
            if (npcs.IsValid(npc) && !npcs.HasCombatUnit(npc))
            {
                // The fourth argument is the opposite of `show` here, while ShowHidePlayerUnRlNpc
                // passes 1 both ways.
                npcs.RepresentSetVisible(npc, VOTE_COMBAT_UNRELATED, show, !show, FADE_MS);
            }
        }
    }
}

void SLMap::ShowHidePlayerUnRlNpc(int32_t show)
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    if (player < 0)
        return;
    // The dialogue partner matters only for hiding. Showing votes for all the NPCs concerned, so
    // it does not matter whether the partner has changed since they were hidden.
    const int32_t spared = show ? -1 : players.GetLastDlger(player);
    INpcServices& npcs = SGetNpcServices();
    for (int32_t i = 0; i < m_cellCount; ++i)
    {
        for (int32_t npc : m_cells[i]->GetNpcs())
        {
            if (!npcs.IsValid(npc) || npcs.IsClientPlayer(npc) ||
                npcs.GetKind(npc) == UNRELATED_KIND)
                continue;
            if (show)
                npcs.RepresentSetVisible(npc, VOTE_PLAYER_UNRELATED, 1, 1, FADE_MS);
            else if (npc != spared)
                npcs.RepresentSetVisible(npc, VOTE_PLAYER_UNRELATED, 0, 1, FADE_MS);
        }
    }
}

// Packed positions.

void SLMap::UnpackPos(const uint8_t* bytes, int32_t* x, int32_t* y, int32_t* z)
{
    if (!bytes)
        return;
    // x and y are laid out the same in both forms, so the short form reads them; the null keeps it
    // from writing its shorter z.
    UnpackPosShort(bytes, x, y, nullptr);
    // Six bits from byte 4 and eight from byte 5 give z a range of 0 to 16383. The bytes 10 20 03
    // 00 05 01 (hex) unpack to x 73744, y 32769 and z 1 + 64 = 65.
    if (z)
        *z = bytes[4] >> 2 | bytes[5] << 6;
}

void SLMap::UnpackPosShort(const uint8_t* bytes, int32_t* x, int32_t* y, int32_t* z)
{
    if (!bytes)
        return;
    // Byte 2 is shared: its lowest bit is the top bit of x, the other seven start y. x and y thus
    // have 17 bits each, 0 to 131071, and are never negative.
    if (x)
        *x = bytes[0] | bytes[1] << 8 | (bytes[2] & 1) << 16;
    if (y)
        *y = bytes[2] >> 1 | bytes[3] << 7 | (bytes[4] & 3) << 15;
    // Only the six upper bits of byte 4 are left for z, so this form carries heights from 0 to 63.
    if (z)
        *z = bytes[4] >> 2;
}

// Traps, floors and revive points.

void SLMap::OnNpcEnterTrap(int32_t npcIndex, int32_t trapId)
{
    INpcServices& npcs = SGetNpcServices();
    if (!npcs.IsValid(npcIndex))
        return;
    SLMapPool* pool = SLMapPool::GetInstance();
    const SLMap* npcMap = pool ? pool->GetElement(npcs.GetMapIndex(npcIndex)) : nullptr;
    if (!npcMap || !npcMap->IsValid())
        return;
    const SMapTrapCfg* traps = SGetMapTrapCfg(m_templateId);
    // Trap ids count from 1, so 0 is refused. The table belongs to this map, but the
    // gaming-instance test looks at the map the NPC is in.
    if (!traps || trapId < 1 || trapId > traps->GetRowNum() || npcMap->IsGamingInstance())
        return;
    const int32_t userFunc = traps->GetTrapInt(trapId, SMapTrapCfg::COL_ENTER_STATUS_ID);
    if (userFunc != 0)
    {
        SUserFuncMgr* userFuncs = SGetUserFuncMgr();
        if (userFuncs)
            userFuncs->CallUserFunc(userFunc, npcs.GetNpc(npcIndex));
        // A trap with a user function ends here even when there is no function manager, so it
        // never also requests an instance step.
        return;
    }
    const int32_t player = npcs.GetPlayer(npcIndex);
    if (player >= 0)
        SGetPlayerServices().ReqInstStep(player, 0, 0);
}

void SLMap::OnNpcLeaveTrap(int32_t, int32_t)
{
}

bool SLMap::GetRevivePos(int32_t reviveId, SLogicVectorBase* out) const
{
    const SMapReviveCfg* revives = SGetMapReviveCfg(m_templateId);
    SLogicVectorBase pos;
    if (!revives || !revives->GetPos(reviveId, &pos))
        return false;
    // Written before the coordinates are judged: a row with a negative coordinate still fills
    // `out`, though the answer is false.
    if (out)
        *out = pos;
    return IsOnMap(pos);
}

int32_t SLMap::GetFloorHeight(const SLogicVectorBase& pos, SLogicVectorBase* out, SNavContext* ctx,
                              int32_t value, void** hitObj, int32_t navValue)
{
    // The height goes into this copy, so x and y pass through unchanged and `out` may be the same
    // object as `pos`. `out` is filled even when no floor was found.
    SLogicVectorBase floor = pos;
    const int32_t result = m_geometry.GetFloorHeight(pos, &floor.z, ctx, value, hitObj, navValue);
    if (out)
        *out = floor;
    return result;
}

bool SLMap::SnapNpcToFloor(int32_t npcIndex, const SLogicVectorBase& pos, SLogicVectorBase* out)
{
    if (out)
        *out = pos;
    INpcServices& npcs = SGetNpcServices();
    if (!npcs.IsValid(npcIndex) || PosToCellIdx(pos) < 0)
        return false;
    // Stands after the cell test, so an NPC that keeps its height is still refused outside the
    // grid. `out` already holds the position with its given z.
    if (npcs.GetTemplateFlags(npcIndex) & KEEP_HEIGHT_FLAG)
        return true;
    int32_t z = pos.z;
    const int32_t missed =
        m_geometry.GetFloorHeight(pos, &z, npcs.GetNavContext(npcIndex), 0, nullptr, 0);
    if (out)
        out->z = z;
    return missed == 0;
}

// Director and seconds.

void SLMap::InitDirector()
{
    INpcServices& npcs = SGetNpcServices();
    // Makes a repeated call harmless: a director that still exists is kept and the scripts are not
    // told again.
    if (npcs.IsValid(m_directorNpc))
        return;
    STabConfigRow row;
    if (!GetTemplateRow(&row) ||
        !(row.GetInt(SMapTemplateCol::MAP_INSTANCE_DIRECTOR_USEPLACE) & DIRECTOR_BIT))
        return;
    const int32_t directorTemplate = row.GetInt(SMapTemplateCol::MAP_INSTANCE_DIRECTOR_NPC_ID);
    if (directorTemplate == 0)
        return;
    // Level 1, no flags, no turn, nothing extra: the director is never seen.
    m_directorNpc =
        npcs.CreateNpcInMap(directorTemplate, 1, m_poolIndex, SLogicVectorBase{1, 1, 1}, 0, -1, 0);
    // Creation can fail; then nothing is hidden and OnInitDirector is not called.
    if (npcs.IsValid(m_directorNpc))
    {
        npcs.SetVisible(m_directorNpc, 0, 0);
        CallMapSet("OnInitDirector");
    }
}

// Calls the scripts whether or not a director was ever created, so OnUnitDirector can arrive
// without an earlier OnInitDirector.
void SLMap::UnitDirector()
{
    CallMapSet("OnUnitDirector");
    m_directorNpc = -1;
}

void SLMap::OnSecond()
{
    ++m_seconds;
    m_spawner.SpawnAll();
}

void SLMap::RefreshSpawns()
{
    m_spawner.SpawnAll();
}

void SLMap::EnableSpawn(const char* group, int32_t enable, int32_t extra, int32_t level)
{
    m_spawner.EnableSpawn(group, enable, extra, level);
}

// Cells and positions.

void SLMap::PosToCell(const SLogicVectorBase& pos, int32_t* cellX, int32_t* cellY) const
{
    int32_t cx = -1;
    int32_t cy = -1;
    if (m_templateId != 0 && IsOnMap(pos))
    {
        // IsOnMap has ruled out negatives, so the division rounds down: x 40959 is column 0 and
        // 40960 is column 1. The far border is not checked here but in PosToCellIdx.
        cx = pos.x / CELL_SIZE;
        cy = pos.y / CELL_SIZE;
    }
    if (cellX)
        *cellX = cx;
    if (cellY)
        *cellY = cy;
}

int32_t SLMap::PosToCellIdx(const SLogicVectorBase& pos) const
{
    int32_t cx;
    int32_t cy;
    PosToCell(pos, &cx, &cy);
    // Each axis needs its own limit, as the index alone would hide an overrun: with 3 cells per
    // row, column 3 of row 0 would come out as 3, the first cell of row 1.
    if (cx < 0 || cy < 0 || cx >= m_cellsPerRow || cy >= m_rows)
        return -1;
    const int32_t index = cx + cy * m_cellsPerRow;
    return index < m_cellCount ? index : -1;
}

// Stricter than having a cell, because the last cells can reach past the map's edge: at width
// 50000 there are 2 columns, so x 60000 has a cell but is not in the map.
bool SLMap::IsPosInMap(const SLogicVectorBase& pos) const
{
    return IsOnMap(pos) && pos.x < m_width && pos.y < m_height && PosToCellIdx(pos) != -1;
}

SLMapCell* SLMap::GetCell(int32_t i) const
{
    return i >= 0 && i < m_cellCount ? m_cells[i] : nullptr;
}

SLMapCell* SLMap::GetNeighbourCell(int32_t i, int32_t dir) const
{
    const SLMapCell* cell = GetCell(i);
    return cell ? GetCell(cell->GetNeighbour(dir)) : nullptr;
}

int32_t SLMap::ObjAround(const SLogicVectorBase& pos, SLMapCell** out, int32_t capacity,
                         int32_t radius) const
{
    if (!out || capacity < 1)
        return 0;
    // A position without a cell gives index -1, which GetCell answers with null, so one test
    // covers both.
    SLMapCell* own = GetCell(PosToCellIdx(pos));
    if (!own)
        return 0;
    out[0] = own;
    if (capacity < 2)
        return 1;

    // The position has a cell, so it is on the map: no negative remainders.
    const int32_t fx = pos.x % CELL_SIZE;
    const int32_t fy = pos.y % CELL_SIZE;
    // A side is reached when it is nearer than `radius`; up means larger y. With remainders 1000
    // in x and 40000 in y and radius 2000, up (960) and left (1000) are reached, down (40000) and
    // right (39960) are not, so the directions tried are 0, 2 and 1.
    const bool up = CELL_SIZE - fy < radius;
    const bool down = fy < radius;
    const bool left = fx < radius;
    const bool right = CELL_SIZE - fx < radius;
    const struct
    {
        int32_t dir;
        bool reached;
    } order[] = {{0, up},         {4, down},        {2, left},         {6, right},
                 {1, up && left}, {7, up && right}, {3, down && left}, {5, down && right}};

    // The own cell already fills slot 0. Sides come before diagonals, so a small `capacity` drops
    // the diagonals first, and even a radius above CELL_SIZE goes no further than the eight
    // neighbours.
    int32_t count = 1;
    for (const auto& step : order)
    {
        if (!step.reached)
            continue;
        SLMapCell* neighbour = GetCell(own->GetNeighbour(step.dir));
        if (!neighbour)
            continue;
        out[count++] = neighbour;
        if (count >= capacity)
            break;
    }
    return count;
}

// Members.

bool SLMap::AddNpc(int32_t npcIndex, const SLogicVectorBase& pos)
{
    INpcServices& npcs = SGetNpcServices();
    const int32_t cell = PosToCellIdx(pos);
    if (cell < 0 || !npcs.IsValid(npcIndex))
        return false;
    // Entering the cell comes first because it can be refused; the NPC's map index and place are
    // then still unchanged.
    if (!AddNpcToCell(npcIndex, cell))
        return false;
    npcs.SetMapIndex(npcIndex, m_poolIndex);
    npcs.PlaceAtOnEnter(npcIndex, pos);
    return true;
}

void SLMap::RmvNpc(int32_t npcIndex)
{
    INpcServices& npcs = SGetNpcServices();
    if (!npcs.IsValid(npcIndex))
        return;
    // Called while the NPC still has its map and cell index, which DetachNpc needs to find it and
    // then clears.
    npcs.LeaveMap(npcIndex);
    DetachNpc(npcIndex);
}

void SLMap::DetachNpc(int32_t npcIndex)
{
    // The synchronised state that holds an NPC's spawn point.
    constexpr int32_t SPAWN_STATE = 4;
    INpcServices& npcs = SGetNpcServices();
    // An NPC that names another map is left alone, so this map cannot disturb a cell or spawn
    // point it does not own.
    if (m_poolIndex < 0 || !npcs.IsValid(npcIndex) || npcs.GetMapIndex(npcIndex) != m_poolIndex)
        return;
    const int32_t spawnPoint = npcs.GetSyncState(npcIndex, SPAWN_STATE);
    // Done before the cell is looked up, so the spawn point is told even when the NPC has no cell
    // in this map.
    if (spawnPoint != -1)
        m_spawner.OnNpcGone(spawnPoint);
    // Has to precede the move to (-1, -1, -1) below, while the NPC still stands where it died.
    if (npcs.IsDead(npcIndex))
        npcs.PlayDeathEF(npcIndex);
    const int32_t cell = npcs.GetCellIndex(npcIndex);
    if (GetCell(cell))
    {
        RemoveNpcFromCell(npcIndex, cell);
        npcs.RefreshOnLeave(npcIndex);
        npcs.SetMapIndex(npcIndex, -1);
        npcs.PlaceAt(npcIndex, SLogicVectorBase{-1, -1, -1}, 0, 0, 1);
    }
}

bool SLMap::AddNpcToCell(int32_t npcIndex, int32_t cell)
{
    SLMapCell* target = GetCell(cell);
    if (!target || !target->AddNpc(npcIndex))
        return false;
    SGetNpcServices().SetCellIndex(npcIndex, cell);
    return true;
}

bool SLMap::RemoveNpcFromCell(int32_t npcIndex, int32_t cell)
{
    INpcServices& npcs = SGetNpcServices();
    SLMapCell* source = GetCell(cell);
    if (!source || !npcs.IsValid(npcIndex))
        return false;
    source->RemoveNpc(npcIndex);
    npcs.SetCellIndex(npcIndex, -1);
    return true;
}

bool SLMap::MoveNpcCell(int32_t npcIndex, int32_t from, int32_t to)
{
    // Both cells are checked before the NPC is taken out, so a bad index changes nothing. If the
    // target cell refuses it afterwards, the result is false and the NPC is in no cell, with cell
    // index -1.
    if (!GetCell(from) || !GetCell(to))
        return false;
    return RemoveNpcFromCell(npcIndex, from) && AddNpcToCell(npcIndex, to);
}

bool SLMap::AddMissile(int32_t index, const SLogicVectorBase& pos)
{
    SLMapCell* cell = GetCell(PosToCellIdx(pos));
    // The missile's own record is changed only after the cell has accepted it, so a refusal leaves
    // no index pointing at a cell that does not list it.
    if (!cell || !cell->AddMissile(index))
        return false;
    IMissleServices& missiles = SGetMissleServices();
    missiles.SetCellIndex(index, cell->GetIndex());
    missiles.SetMapIndex(index, m_poolIndex);
    missiles.SetPos(index, pos.x, pos.y, pos.z);
    return true;
}

void SLMap::RmvMissile(int32_t index)
{
    IMissleServices& missiles = SGetMissleServices();
    if (!missiles.IsValid(index))
        return;
    // The cell comes from the missile's own record, so it must be read before the index is reset;
    // a missile without a cell here is left as it is.
    SLMapCell* cell = GetCell(missiles.GetCellIndex(index));
    if (!cell)
        return;
    cell->RemoveMissile(index);
    missiles.SetCellIndex(index, -1);
    missiles.SetMapIndex(index, -1);
    missiles.SetPos(index, -1, -1, -1);
}

bool SLMap::MoveMissileCell(int32_t index, int32_t from, int32_t to)
{
    IMissleServices& missiles = SGetMissleServices();
    SLMapCell* source = GetCell(from);
    SLMapCell* target = GetCell(to);
    if (!source || !target || !missiles.IsValid(index))
        return false;
    source->RemoveMissile(index);
    // Cleared before the target is tried: if that cell refuses, the missile is listed nowhere and
    // its index says so.
    missiles.SetCellIndex(index, -1);
    if (!target->AddMissile(index))
        return false;
    missiles.SetCellIndex(index, to);
    return true;
}

bool SLMap::AddObj(int32_t index, const SLogicVectorBase& pos)
{
    SObj* obj = ObjAt(index);
    const int32_t cellIndex = PosToCellIdx(pos);
    SLMapCell* cell = GetCell(cellIndex);
    // AddObj of the cell runs last in this condition, so nothing is listed unless both the object
    // and the cell exist.
    if (!obj || !cell || !cell->AddObj(index))
        return false;
    obj->SetCellIndex(cellIndex);
    obj->SetMapIndex(m_poolIndex);
    obj->ExportSetPos(pos.x, pos.y, pos.z, 1);
    return true;
}

void SLMap::RmvObj(int32_t index)
{
    SObj* obj = ObjAt(index);
    // With no object the cell is null as well, so the single test below also protects the uses of
    // `obj`.
    SLMapCell* cell = obj ? GetCell(obj->GetCellIndex()) : nullptr;
    if (!cell)
        return;
    cell->RemoveObj(index);
    obj->SetCellIndex(-1);
    obj->SetMapIndex(-1);
    obj->ExportSetPos(-1, -1, -1, 1);
}

SObj* SLMap::ObjAt(int32_t index)
{
    SObjPool* pool = SObjPool::GetInstance();
    return index >= 0 && index < OBJ_COUNT && pool ? pool->GetElement(index) : nullptr;
}

int32_t SLMap::FindNpcIndexById(int32_t serial) const
{
    for (int32_t i = 0; i < m_cellCount; ++i)
    {
        const int32_t npc = m_cells[i]->FindNpcBySerial(serial);
        if (npc >= 0)
            return npc;
    }
    return -1;
}

SNpc* SLMap::FindNpcById(int32_t serial) const
{
    const int32_t npc = FindNpcIndexById(serial);
    return npc >= 0 ? SGetNpcServices().GetNpc(npc) : nullptr;
}

SNpc* SLMap::FindNpcByTemplateId(int32_t templateId, const char*) const
{
    for (int32_t i = 0; i < m_cellCount; ++i)
    {
        const int32_t npc = m_cells[i]->FindNpcByTemplateId(templateId);
        if (npc >= 0)
            return SGetNpcServices().GetNpc(npc);
    }
    return nullptr;
}

// Cell index and cell cursor are reset together. There is one iteration per map, so starting
// another inside a running IterNpc loop moves that loop back too.
void SLMap::RestartIterNpc()
{
    m_iterCell = 0;
    if (m_cellCount > 0)
        m_cells[0]->RestartNpcIter();
}

SNpc* SLMap::IterNpc(const char* group)
{
    while (m_iterCell >= 0 && m_iterCell < m_cellCount)
    {
        const int32_t npc = m_cells[m_iterCell]->NextNpcByGroup(group);
        if (npc >= 0)
            return SGetNpcServices().GetNpc(npc);
        ++m_iterCell;
        // A cell keeps its own cursor, so it is rewound on entry; otherwise NPCs passed in an
        // earlier iteration would be left out. After the last cell m_iterCell stays at
        // m_cellCount, and further calls keep answering null.
        if (m_iterCell < m_cellCount)
            m_cells[m_iterCell]->RestartNpcIter();
    }
    return nullptr;
}
