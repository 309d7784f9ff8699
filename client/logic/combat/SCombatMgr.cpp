/*
 * Opens a turn-based fight on a combat map from the map pool, switches the client to its scene and
 * later brings the world scene back. A fight from the instance table runs through
 * BeginGenByInstFight, BeginGen and OpenCombatMap, then enemies are placed, Play switches the
 * scene and Stop unloads and restores. The flag m_reGend ties these steps together: BeginGen sets
 * it when it replaces a loaded fight, and the entry effect, waits, sounds and world scene are then
 * skipped. Maps and the focus NPC are kept as indexes and looked up at each use, while units are
 * plain pointers that Unload has to clear.
 */
#include "client/logic/combat/SCombatMgr.h"

#include <string>

#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/movie/IMovieSceneServices.h"
#include "client/logic/movie/IRepresentCameraServices.h"
#include "client/logic/movie/IRepresentScenceServices.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcServices.h"
#include "client/logic/services/IPlayerCtrServices.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SCombatCfgCfg.h"
#include "client/logic/world/SInstFightSet.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapHandle.h"
#include "client/logic/world/SLMapPool.h"
#include "client/logic/world/SMapSet.h"
#include "client/logic/world/SMapSpawnCfg.h"
#include "client/logic/world/SObj.h"
#include "client/logic/world/SObjPool.h"
#include "engine/audio/IAudioSystem.h"
#include "engine/base/math/SLogicMath.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// The user function that names the entry effect of a fight.
constexpr int32_t ENTRY_EFFECT_USERFUNC = 110;
// Keys of the combat configuration.
constexpr int32_t KEY_ELEM_CENTER_DISTANCE = 5;
constexpr int32_t KEY_ENTER_EF_WAITTIME = 15;
constexpr int32_t KEY_PREPARE_WAITTIME = 16;
// Columns of the instance fight table.
constexpr int32_t COL_MAX_TIME = 8;
constexpr int32_t COL_MUSIC = 10;
constexpr int32_t COL_MIN_SHOWTIMETYPE = 11;
// One value with two uses: the template id BeginGen opens the map with, and the key of the spawn
// table that holds the fight's centre.
constexpr int32_t COL_MAP_SPAWN = 13;
// Holds a spawn group's name, not coordinates; FindGroupSpawnId turns it into a row of the spawn
// table.
constexpr int32_t COL_CENTER = 14;
constexpr int32_t COL_ENEMY_TEMPLATE = 15;
constexpr int32_t COL_UI_SHOW = 91;
constexpr int32_t COL_UI_ENDTYPE = 92;
constexpr int32_t COL_SPECIAL_EF = 93;
// The priority column of a spawn table.
constexpr int32_t COL_SPAWN_PRIORITY = 14;
// Ticks are 50 ms; fight times are in seconds.
constexpr int32_t TICKS_PER_SECOND = 20;
// The UI entry effect stands in the middle of the view at full scale.
constexpr int32_t ENTRY_EFFECT_SCALE = 100;
// The visibility vote of every unit (the side's vote is its users' own).
constexpr int32_t VOTE_ALL_UNITS = 5;
// The attack speed: compound attribute 15.
constexpr int32_t CA_ATTACKSPEED = 15;

// `dir` turned by half a turn, kept within 0 .. 65536.
int32_t Flip(int32_t dir)
{
    // Half a turn of a 16-bit direction.
    constexpr int32_t HALF_TURN = 32768;
    // 0 gives 32768 and 40000 gives 7232. Exactly 32768 gives 65536 rather than 0, which is why
    // the upper bound belongs to the range.
    return dir <= HALF_TURN ? dir + HALF_TURN : dir - HALF_TURN;
}

// A rotation brought back into -65536 .. 65536 once.
int32_t NormaliseTurn(int32_t r)
{
    // A single correction, no modulo: -8192 becomes 57344 and 70000 becomes 4464, while 65536
    // stays as it is. An input further out than one extra turn stays out of range.
    constexpr int32_t FULL_TURN = 65536;
    if (r < 0)
        return r + FULL_TURN;
    if (r > FULL_TURN)
        return r - FULL_TURN;
    return r;
}

// Without a configuration the answer is -1, and the callers here hand it on unchecked as a wait
// time or a distance.
int32_t CombatCfg(int32_t key)
{
    const SCombatCfgCfg* cfg = SGetCombatCfgCfg();
    return cfg ? cfg->GetComVar(key) : -1;
}

IAudioSystem* Audio()
{
    ILogicGraphic* graphic = SGetLogicGraphic();
    return graphic ? graphic->GetAudioSystem() : nullptr;
}

// The LCG of the combat: one step of `seed`, r in 0 .. 32767.
int32_t Step(uint32_t* seed)
{
    // The cast lets the generator write the new state back into the unsigned seed, so each call
    // moves `seed` on.
    return SLogicRandBySeed(32768, reinterpret_cast<int32_t*>(seed));
}
} // namespace

SCombatMgr::SCombatMgr()
{
    for (SLogicVector& pos : m_sidePos)
        pos = SLogicVector(-1, -1, -1);
}

SCombatMgr::~SCombatMgr()
{
    // The manager goes with its map: a handle a script kept, or one of its side positions,
    // must not reach the freed manager or the one the slot's next map makes. Its units and
    // damage sets let go of their own handles as they go.
    IScriptEnv* env = SGetClientScriptEnv();
    // Without a script state there are no handles to drop, so the destructor has nothing further
    // to do.
    lua_State* L = env ? env->GetLuaState() : nullptr;
    if (!L)
        return;
    SToluaForgetObject(L, this, "SCombatMgr");
    // Bound by reference because the address is what identifies the handle; a loop copy would have
    // a different address from the array element.
    for (const SLogicVector& pos : m_sidePos)
        SToluaForgetObject(L, &pos, "SLogicVector");
}

SCombatMgr* SCombatMgr::Of(const SLMap* map)
{
    // Null also when the map's manager is some other implementation of IMapCombatMgr.
    return map ? dynamic_cast<SCombatMgr*>(map->GetCombatMgr()) : nullptr;
}

int32_t SCombatMgr::Reset(int32_t parentMap)
{
    m_syncType = 0;
    m_state = STATE_IDLE;
    m_parentMap = parentMap;
    m_combatMap = -1;
    m_result = -1;
    m_fightId = 0;
    m_centerDir = 0;
    // The clock only gives a starting value; clients that must draw the same numbers need a common
    // seed through SetRandSeed.
    m_randSeed = SUnixTimeStamp();
    m_orgRandSeed = m_randSeed;
    m_unitIdCounter = 0;
    m_procFrame = 0;
    m_pauseFrames = 0;
    m_curActTimes = 0;
    m_waitActUnit = nullptr;
    m_actingUnit = nullptr;
    m_commands.Clear();

    SNpcSet* npcs = SGetNpcSet();
    // A repeated Reset would otherwise leave the previous focus NPC behind when the index is
    // overwritten below.
    if (npcs && SNpcPool::Get().GetValidNpc(m_focusNpc))
        npcs->Destroy(m_focusNpc);
    m_focusNpc = npcs ? npcs->Create(FOCUS_TEMPLATE, 1, -1, 0, 0, 1, 1) : -1;

    m_reGend = 0;
    m_selfSide = 0;
    m_showType = 0;
    m_lastCentreRefresh = SGetMilliSecondes();
    for (int32_t i = 0; i < 2; ++i)
    {
        m_sidePos[i] = SLogicVector(0, 0, 0);
        m_sideRadius[i] = 0;
    }
    m_exCommands.Clear();
    m_isCombatExing = 0;
    m_procExFrame = 0;
    return m_units.Init(UNIT_COUNT);
}

void SCombatMgr::Release()
{
    // Raised first, while the combat map, the units and the focus NPC can still be reached by the
    // script.
    CallMgrEvent("Unit");
    Unload();
    if (SNpcSet* npcs = SGetNpcSet())
    {
        if (SNpcPool::Get().GetValidNpc(m_focusNpc))
            npcs->Destroy(m_focusNpc);
    }
    // Both indexes are cleared here because Unload returns early, leaving m_combatMap untouched,
    // when its slot holds no valid map.
    m_focusNpc = -1;
    m_combatMap = -1;
}

void SCombatMgr::CallMgrEvent(const char* function)
{
    SClientCallScript("G_CombatMgr", function, 1, SSCRIPTOBJARG(this, "SCombatMgr"));
}

void SCombatMgr::Unload()
{
    // With no valid combat map nothing is changed and LeaveCombat is not raised, so a second call
    // does nothing.
    SLMap* map = GetMap();
    if (!map)
        return;
    // Every unit of the pool goes, slotted or not: units that scripts made
    // and never placed, or dropped from a side, would otherwise hold their
    // blocks for good.
    for (std::vector<SCombatUnit*>& side : m_sides)
        side.clear();
    // The loop ends only because ReleaseUnit takes the unit off the live list. The sides were
    // emptied first, so no slot points at a unit already given back.
    while (m_units.GetLiveCount() > 0)
        ReleaseUnit(m_units.GetLive().back());

    // The map is unloaded before its slot returns to the pool, and m_combatMap must keep its value
    // until then.
    map->Unload();
    if (SLMapPool* pool = SLMapPool::GetInstance())
        pool->Release(m_combatMap);

    m_commands.Clear();
    m_combatMap = -1;
    m_state = STATE_IDLE;
    m_fightId = 0;
    m_procFrame = 0;
    m_pauseFrames = 0;
    m_curActTimes = 0;
    m_result = -1;
    // Both pointers are borrowed from the pool emptied above and would otherwise dangle.
    m_waitActUnit = nullptr;
    m_actingUnit = nullptr;
    // Raised last, so the script already sees IsNull as 1, an idle state and no fight id or
    // result.
    CallMgrEvent("LeaveCombat");
}

SLMap* SCombatMgr::GetParentMap() const
{
    // Looked up from the index on each call, so a map that has gone yields null; don't hold the
    // pointer across an unload.
    return SLMapHandle(m_parentMap).GetMap();
}

SLMap* SCombatMgr::GetMap() const
{
    return SLMapHandle(m_combatMap).GetMap();
}

const char* SCombatMgr::GetTeamName(int32_t side) const
{
    // Sides count from 1 and the array from 0. The pointer is into the stored string and lasts
    // only until that name is set again.
    return side == 1 || side == 2 ? m_teamNames[side - 1].c_str() : "";
}

void SCombatMgr::SetTeamName(int32_t side, const char* name)
{
    if ((side == 1 || side == 2) && name)
        m_teamNames[side - 1] = name;
}

int32_t SCombatMgr::ChkUIProperty(int32_t mask) const
{
    const SInstFightSet* fights = SGetInstFightSet();
    if (!fights || !fights->IsValidTemplateID(m_fightId))
        return 0;
    // Fight ids start at 1 and table rows at 0. One shared bit is enough: a cell of 6 gives 1 for
    // mask 2 and 0 for mask 8.
    return (fights->GetInt(m_fightId - 1, COL_UI_SHOW) & mask) != 0 ? 1 : 0;
}

int32_t SCombatMgr::GetUIEndStyle() const
{
    const SInstFightSet* fights = SGetInstFightSet();
    if (!fights || !fights->IsValidTemplateID(m_fightId))
        return -1;
    return fights->GetInt(m_fightId - 1, COL_UI_ENDTYPE);
}

void SCombatMgr::EnableMusic(int32_t on)
{
    SGetPlayerCtrServices().SwitchMapMusic(on != 0 ? m_musicName.c_str() : "", 1, 1);
}

SNpc* SCombatMgr::GetCombatFocuse() const
{
    return SNpcPool::Get().GetValidNpc(m_focusNpc);
}

void SCombatMgr::SetAllUnitsVisible(int32_t show)
{
    // The fade of visibility changes, in ms.
    constexpr int32_t FADE_MS = 1250;
    for (const std::vector<SCombatUnit*>& side : m_sides)
    {
        for (SCombatUnit* unit : side)
        {
            // Empty slots and units without a current NPC are passed over. Units of the pool that
            // sit in no slot are not reached.
            if (SNpc* npc = unit ? unit->GetCurNpc() : nullptr)
                npc->GetRepresent().SetVisible(VOTE_ALL_UNITS, show, 0, FADE_MS);
        }
    }
    const SObjPool* objects = SObjPool::GetInstance();
    if (!objects)
        return;
    IRepresentUnitServices& units = SGetRepresentUnitServices();
    // Walks the whole object pool without testing which map an object stands on.
    for (int32_t i = 0; i < SObjPool::OBJ_COUNT; ++i)
    {
        if (const SObj* obj = objects->GetElement(i))
            units.ShowHide(obj->GetModelUnit(), show, 0, FADE_MS);
    }
}

void SCombatMgr::OnUnitDeath(SCombatUnit* unit, uint32_t isPre)
{
    if (!unit)
        return;
    // Any non-zero isPre reaches the script as 1.
    SClientCallScript("G_CombatMgr", "OnUnitDeath", 1, SSCRIPTOBJARG(unit, "SCombatUnit"),
                      static_cast<unsigned int>(isPre != 0 ? 1 : 0));
}

void SCombatMgr::OnCombatHit(SCombatUnit* a, SCombatUnit* b, int32_t value)
{
    SClientCallScript("G_CombatMgr", "OnCombatHit", 1, SSCRIPTOBJARG(a, "SCombatUnit"),
                      SSCRIPTOBJARG(b, "SCombatUnit"), value);
}

// Random numbers.

void SCombatMgr::SetRandSeed(uint32_t seed)
{
    // The original seed keeps the start value while m_randSeed moves with each draw, so the
    // sequence can be repeated from it.
    m_randSeed = seed;
    m_orgRandSeed = seed;
}

int32_t SCombatMgr::CombatRand(int32_t n)
{
    // Whether a call steps the seed matters as much as its result: clients stay alike only if they
    // make the same stepping calls in the same order. With n = 10, r = 16384 gives 5 and the
    // largest r, 32767, gives 9.
    if (n == 0)
        return 0;
    return SLogicRandBySeed(n, reinterpret_cast<int32_t*>(&m_randSeed));
}

int32_t SCombatMgr::CombatRandP(int32_t percent)
{
    // The step is taken whatever `percent` is, so even a certain outcome moves the seed.
    const int32_t r = Step(&m_randSeed);
    // r = 16384 scales to 50, which fails for 50 percent and passes for 51. The scaled value runs
    // from 0 to 99, so 100 passes each time and 0 fails each time.
    return ((r * 100) >> 15) < percent ? 1 : 0;
}

// Opening a fight.

int32_t SCombatMgr::BeginGen(int32_t mapTemplateId)
{
    m_reGend = 0;
    m_musicName.clear();
    if (GetMap())
    {
        // Must be set before RestoreScene, which reads it to leave sounds, music and the world
        // scene alone.
        m_reGend = 1;
        Unload();
        RestoreScene();
    }
    m_unitIdCounter = 0;
    // Set after the unload above, which puts the state back to idle.
    m_state = STATE_GENERATED;
    SGetPlayerCtrServices().OnUnctrl();
    // Only a first opening silences the world; when one fight replaces another, sound and music
    // stay as they are until Play.
    if (!m_reGend)
    {
        if (IAudioSystem* audio = Audio())
            audio->StopAllSound();
        IRepresentScenceServices& scene = SGetRepresentScenceServices();
        scene.SwitchMapMusic("", 1, 1);
        scene.EnableMapMusic(0);
    }
    SGetRepresentCameraServices().StopEffect();
    if (!OpenCombatMap(mapTemplateId))
        return 0;
    // The combat map is already open here, so a script handling the event can find it through
    // GetMap.
    SClientCallScript("OnCombatEvent", "PrepareCombat", 0);
    if (!m_reGend)
        PlayEntryEffect();
    // Cleared after the script event, so a result or action count set during PrepareCombat does
    // not last.
    m_result = -1;
    m_curActTimes = 0;
    return 1;
}

int32_t SCombatMgr::OpenCombatMap(int32_t mapTemplateId)
{
    SLMapPool* pool = SLMapPool::GetInstance();
    // -1 stands both for a missing pool and for a pool with no free slot.
    const int32_t index = pool ? pool->Require() : -1;
    if (index < 0)
        return 0;
    const SLMap* parent = GetParentMap();
    const int32_t parentTemplate = parent ? parent->GetTemplateID() : 0;
    SLMap* map = pool->GetElement(index);
    // Stored before Init so that code running inside Init already finds this map; the failure
    // branch takes it back.
    m_combatMap = index;
    if (!map->Init(index, mapTemplateId, parentTemplate, 0, ""))
    {
        // The slot has to be returned, or each failed load would use up one map instance.
        pool->Release(index);
        m_combatMap = -1;
        return 0;
    }
    // The combat map embeds a manager of its own. It is pointed at the world map, and only after
    // Init, because Reset stores the owning map's index in the same field.
    if (SCombatMgr* combat = Of(map))
        combat->ResetParentMap(m_parentMap);
    map->OnMapOpen();
    return 1;
}

void SCombatMgr::PlayEntryEffect()
{
    // Without graphics both stay 0. The effect is placed at half of each size: 1280 by 720 gives
    // 640, 360.
    int32_t width = 0;
    int32_t height = 0;
    ILogicGraphic* graphic = SGetLogicGraphic();
    if (graphic)
        graphic->GetViewportSize(&width, &height);

    std::string name;
    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        IPlayerServices& players = SGetPlayerServices();
        SPlayer* player = players.GetPlayer(players.GetClientPlayer());
        // Remembered so that the stack can be cut back to this height whichever of the steps below
        // fails.
        const int32_t top = env->GetTop();
        if (SPushUserFunc(env, ENTRY_EFFECT_USERFUNC)) // function
        {
            SScriptCallHelper call(env, -1, 0);
            if (call.IsPrepared() && call.PushArg(SSCRIPTOBJARG(player, "SPlayer"),
                                                  SSCRIPTOBJARG(GetParentMap(), "SLMap")))
            {
                // If the call fails, the name stays empty and no effect is played.
                if (call.Call())
                    call.GetResult(name);
            }
        }
        env->SetTop(top); //
    }
    // The NPC resource configuration names no default entry effect: without
    // the script's name no effect plays.
    if (graphic && !name.empty())
        graphic->PlayUiEffect(name.c_str(), width * 500 / 1000, height * 500 / 1000,
                              ENTRY_EFFECT_SCALE);
    // The wait happens whether or not an effect was played.
    SGetPlayerCtrServices().Wait(CombatCfg(KEY_ENTER_EF_WAITTIME));
}

int32_t SCombatMgr::BeginGenByInstFight(int32_t fightId)
{
    const SInstFightSet* fights = SGetInstFightSet();
    if (!fights || !fights->IsValidTemplateID(fightId))
        return 0;
    // GetInt and GetStr take this zero-based row, while the id itself starts at 1.
    const int32_t row = fightId - 1;
    const int32_t spawnMap = fights->GetInt(row, COL_MAP_SPAWN);
    if (!BeginGen(spawnMap))
        return 0;
    // Stored only after BeginGen, whose unload of an earlier fight sets the id to 0.
    m_fightId = fightId;
    const int32_t maxTime = fights->GetInt(row, COL_MAX_TIME);
    // A limit of 90 seconds becomes 1800 ticks; zero or a negative value becomes 0.
    m_maxFrame = maxTime > 0 ? maxTime * TICKS_PER_SECOND : 0;

    const SMapSpawnCfg* spawns = SGetMapSpawnCfg(spawnMap);
    // 0 means no such group and also stands in for a missing table, so `spawns` is known to be
    // non-null once the test below has passed.
    const int32_t centre = spawns ? spawns->FindGroupSpawnId(fights->GetStr(row, COL_CENTER)) : 0;
    if (centre == 0)
        return 0;
    m_centerDir = spawns->GetIntAttr(centre, SMapSpawnCfg::COL_DIR);
    m_centerPos = SLogicVector(spawns->GetIntAttr(centre, SMapSpawnCfg::COL_X),
                               spawns->GetIntAttr(centre, SMapSpawnCfg::COL_Y),
                               spawns->GetIntAttr(centre, SMapSpawnCfg::COL_Z));
    const SLMap* parent = GetParentMap();
    GenInstFightEnemies(row, parent ? parent->GetTemplateID() : 0);
    // Set after BeginGen, which clears the name; Play is what switches to the music.
    m_musicName = fights->GetStr(row, COL_MUSIC);
    m_showType = fights->GetInt(row, COL_MIN_SHOWTIMETYPE);
    return 1;
}

void SCombatMgr::GenInstFightEnemies(int32_t row, int32_t parentTemplateId)
{
    // Not tested for null: BeginGenByInstFight has already checked the table and the row.
    const SInstFightSet* fights = SGetInstFightSet();
    const SMapSpawnCfg* formation = SGetMapSpawnCfg(fights->GetInt(row, COL_ENEMY_TEMPLATE));
    const SLogicMath* math = SGetMathUtil();
    if (!formation || !math)
        return;
    SLogicVector anchor = m_centerPos;
    // The enemies' origin lies in front of the centre, the configured distance along its
    // direction, and they are turned half round to face back.
    anchor.ExtendByAngle(m_centerDir, CombatCfg(KEY_ELEM_CENTER_DISTANCE));
    const int32_t flip = Flip(m_centerDir);
    // Row 1 of the formation template is its origin.
    const int32_t x0 = formation->GetIntAttr(1, SMapSpawnCfg::COL_X);
    const int32_t y0 = formation->GetIntAttr(1, SMapSpawnCfg::COL_Y);
    const int32_t d0 = formation->GetIntAttr(1, SMapSpawnCfg::COL_DIR);
    // The turn that carries the template origin's direction onto the flipped one. With m_centerDir
    // 40960, flip is 8192; a d0 of 16384 then gives -8192, normalised to 57344.
    const int32_t rotation = NormaliseTurn(flip - d0);
    for (int32_t k = 0; k < SInstFightSet::SPAWN_COUNT; ++k)
    {
        // The spawn getters take the fight id, hence row + 1, unlike GetInt and GetStr. The first
        // template id below 1 ends the list, so later entries are not read.
        const int32_t templateId = fights->GetSpawnNpcId(row + 1, k);
        if (templateId < 1)
            break;
        const int32_t group = formation->FindGroupSpawnId(
            fights->GetStr(row, SInstFightSet::COL_SPAWN + SInstFightSet::SPAWN_STRIDE * k));
        // An unknown group name drops just this entry, and the following ones are still placed.
        if (group == 0)
            continue;
        int32_t dx = 0;
        int32_t dy = 0;
        // The member's offset from the template's origin, rotated into the world, so the formation
        // keeps its shape whichever way the fight faces.
        math->TransDeltaLocalToWorld(formation->GetIntAttr(group, SMapSpawnCfg::COL_X) - x0,
                                     formation->GetIntAttr(group, SMapSpawnCfg::COL_Y) - y0,
                                     rotation, &dx, &dy);
        // Height comes from the fight's centre; the formation's own z is not used.
        const SLogicVector pos(anchor.x + dx, anchor.y + dy, m_centerPos.z);
        // A member facing like the origin ends up facing `flip`. For directions within 0 .. 65536
        // the sum lies between -65536 and 131072, so one correction is enough.
        const int32_t dir =
            NormaliseTurn(formation->GetIntAttr(group, SMapSpawnCfg::COL_DIR) + flip - d0);
        const int32_t priority = formation->GetIntAttr(group, COL_SPAWN_PRIORITY);
        const int32_t level = fights->GetSpawnNpcLv(row + 1, k);
        const int32_t count = fights->GetSpawnNpcCnt(row + 1, k);
        // The copies of one entry share position and direction and differ only in their slot.
        for (int32_t n = 0; n < count; ++n)
        {
            SCombatUnit* unit = GenCombatUnit(templateId, level, 2, parentTemplateId);
            // A failed unit is left out altogether, without an empty slot in its place.
            if (!unit)
                continue;
            unit->SetPos(pos.x, pos.y, pos.z);
            unit->SetDir(dir);
            // The same place is also stored as the unit's original one, apart from the position
            // set above.
            unit->SetOrgPos(pos.x, pos.y, pos.z);
            unit->SetOrgDir(dir);
            const SNpc* pre = unit->GetPreNpc();
            unit->SetActSpeed(pre ? pre->GetCompoundAttr(CA_ATTACKSPEED) : 0, 0);
            unit->SetPriority(priority);
            // Index 1 is side 2. GenCombatUnit puts its unit in no slot, so it joins the side only
            // here.
            m_sides[1].push_back(unit);
        }
    }
}

void SCombatMgr::Play()
{
    IPlayerCtrServices& control = SGetPlayerCtrServices();
    // Entered even without a combat map; RestoreScene, reached through Stop, makes the matching
    // leave call.
    control.OnNoInterruptEnter();
    if (SLMap* map = GetMap())
    {
        SMapSet* maps = SGetMapSet();
        if (SLMap* client = maps ? maps->GetClientMap() : nullptr)
            client->ShowHideCombatUnrlNpc(0);
        const std::string scene = map->GetCurResName();
        control.BeginSwitchScene(scene.c_str(), nullptr, 0, 0);
        control.WaitLoadDone(1, 0);
        if (!m_reGend)
            control.Wait(CombatCfg(KEY_PREPARE_WAITTIME));
        IMovieSceneServices& movies = SGetMovieSceneServices();
        if (movies.IsLoaded())
            movies.Unload();
        // Read before the switch is requested, because the music call below compares the old scene
        // with the new one.
        const std::string noted = SGetRepresentScenceServices().GetCurSceneName();
        const SInstFightSet* fights = SGetInstFightSet();
        // An empty name is passed when the fight was opened without a row in the table.
        const char* effect = fights && fights->IsValidTemplateID(m_fightId)
                                 ? fights->GetStr(m_fightId - 1, COL_SPECIAL_EF)
                                 : "";
        control.ReqSwitchScene(scene.c_str(), 0, 1, 0, effect);
        control.SwitchMapMusic(m_musicName.c_str(), 1, scene != noted ? 1 : 0);
        control.LoadCameraCurves();
        RefreshCamera(1);
        if (SGetNpcServices().IsValid(m_focusNpc))
            SGetNpcServices().Turn(m_focusNpc, m_centerDir, 1, 1, 1, 0);
    }
    // The timeline does not run yet; that takes TriggerPlay, which sets STATE_PLAYING.
    m_state = STATE_PLAY_ASKED;
}

void SCombatMgr::Stop()
{
    if (GetMap())
        Unload();
    // Runs even when no map was loaded. It follows the current m_reGend: with 1, the world scene,
    // its music and its sounds are not brought back.
    RestoreScene();
}

void SCombatMgr::RestoreScene()
{
    IRepresentScenceServices& scene = SGetRepresentScenceServices();
    IPlayerCtrServices& control = SGetPlayerCtrServices();
    ILogicGraphic* graphic = SGetLogicGraphic();
    SGetRepresentCameraServices().StopEffect();
    IAudioSystem* audio = Audio();
    if (!m_reGend && audio)
    {
        audio->StopAllSound();
        audio->PauseAllSound(0);
    }
    if (graphic)
        graphic->ClearAttackBillboard();
    IMovieSceneServices& movies = SGetMovieSceneServices();
    // Done in both forms, as are stopping the camera effect, clearing the billboards and resetting
    // the time scale.
    if (movies.IsLoaded())
        movies.Unload();
    if (!m_reGend)
    {
        if (graphic)
        {
            graphic->GoOnScene();
            graphic->GoOnMoveCamera();
        }
        scene.SwitchMapMusic("", 1, 1);
        scene.EnableMapMusic(1);
        SMapSet* maps = SGetMapSet();
        // Without a client map the scene switch is skipped, but music, fog and blur are still set
        // back.
        if (const SLMap* client = maps ? maps->GetClientMap() : nullptr)
        {
            const std::string name = client->GetCurResName();
            control.BeginSwitchScene(name.c_str(), nullptr, 0, 0);
            control.WaitLoadDone(1, 0);
            control.ReqDlySwitchScene(name.c_str(), 1, 1, 1, "", 0, 0, "", 0);
        }
        scene.EnableFog(1);
        scene.EnableBlur(0);
    }
    SChgTimeScale(-1.0f, 0);
    // Pairs with OnNoInterruptEnter in Play. BeginGen also comes through here when it replaces a
    // fight, and the next Play enters again.
    control.OnNoInterruptLeave();
}

// Effects.

void SCombatMgr::CreateSceneEf(const char* name, int32_t a, int32_t b, int32_t c)
{
    // The effect is created into a unit the manager holds as a member, so DestorySceneEf and
    // SetSceneEfScale act on that same unit without a handle from the caller.
    SGetRepresentUnitServices().EffectCreate(m_sceneEf.holder.Get(), name, a, b, c, nullptr, 0,
                                             nullptr, -1);
}

void SCombatMgr::DestorySceneEf()
{
    SGetRepresentUnitServices().Destory(m_sceneEf.holder.Get());
}

void SCombatMgr::SetSceneEfScale(float scale)
{
    SGetRepresentUnitServices().ChgScale(m_sceneEf.holder.Get(), 0, scale);
}

void SCombatMgr::CreateEfUnit(const char* name, int32_t a, int32_t b, int32_t c, int32_t d,
                              int32_t index)
{
    // Checked before the array access, as the index comes straight from the caller; the valid
    // range is 0 to 11.
    if (index < 0 || index >= EF_UNIT_COUNT)
        return;
    SGetRepresentUnitServices().EffectCreate(m_efUnits[index].holder.Get(), name, a, b, c, nullptr,
                                             0, nullptr, d);
}

void SCombatMgr::DestoryEfUnit(int32_t index)
{
    if (index >= 0 && index < EF_UNIT_COUNT)
        SGetRepresentUnitServices().Destory(m_efUnits[index].holder.Get());
}
