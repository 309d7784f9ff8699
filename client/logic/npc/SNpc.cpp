/*
 * Runs the life cycle, the regular step and the attribute and life values of one NPC record. Init
 * resets the fields and binds the parts to the pool slot, then ApplyTemplate fills the record from
 * a template row. Both release paths give the parts back before the indexes and the serial id are
 * cleared, because several part services find their data by pool index. Value setters mark dirty
 * bits and raise script events, some of them just for the own player's NPC (player index 0).
 * Scripts may destroy the record, so the step checks slot and serial id again after the head
 * refresh and the AI step.
 */
#include "client/logic/npc/SNpc.h"

#include <algorithm>
#include <cstring>

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SLogicEnv.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/INpcPartFactory.h"
#include "client/logic/npc/SNpcCombatEFServices.h"
#include "client/logic/npc/SNpcMotion.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/INpcAIServices.h"
#include "client/logic/services/INpcSkillListServices.h"
#include "client/logic/services/INpcStatusListServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SLMapHandle.h"
#include "engine/base/math/SLogicDistance.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SToluaSupport.h"

namespace
{
// The synchronised state words a record starts with.
constexpr uint32_t INIT_SYNC_STATES[SNpc::SYNC_STATE_COUNT] = {0, 0x190, 100,        0, 0xFFFFFFFFu,
                                                               0, 0,     0xFFFFFFFFu};
// Base values of the compound table at Init.
constexpr int32_t BASE_LIFEUPLIMIT = 100;
constexpr int32_t BASE_RUNSPEED = 100;
constexpr int32_t BASE_WALKSPEED = 100;
constexpr int32_t BASE_ATTACKSPEED = 0;
// Template skills: the first nine skill columns; ids 1 .. 4000 are skills.
constexpr int32_t TEMPLATE_SKILL_COUNT = 9;
constexpr int32_t MAX_TEMPLATE_SKILL = 4000;
constexpr int32_t TEMPLATE_SKILL_LEVEL = 1;
// Player NPCs show their first four figures.
constexpr uint32_t PLAYER_FIGURE = 1;
// Map types in which players do not fight each other, and the type of open fights.
constexpr int32_t FIGHT_FREE_TYPES[] = {0, 1, 4, 5};
constexpr int32_t MAP_TYPE_2 = 2;
// Periods of the staggered work of the NPC step, in steps.
constexpr uint32_t STATUS_PERIOD = 20;
// The head display refreshes every sixth step, by the serial id's phase.
constexpr uint32_t HEAD_PERIOD = 6;

// The level attributes in loading order: the first template column and the
// compound attribute whose base it gives (-1: the kill experience).
struct LevelAttrSource
{
    // First of the four columns of level group 0. Group g starts 4 * g columns later, so group 2
    // reads firstColumn + 8 to firstColumn + 11.
    int32_t firstColumn;
    int32_t attr;
};
constexpr int32_t LEVEL_KILLEXP = -1;
// Attributes 7, 8, 13 and 14 have no row here, so LoadLevelAttr itself leaves them as Init and
// ApplyTemplate set them.
constexpr LevelAttrSource LEVEL_ATTRS[] = {
    {SNpcTemplateCol::NPCTA_LIFE_0, 0},
    {SNpcTemplateCol::NPCTA_KILLEXP_0, LEVEL_KILLEXP},
    {SNpcTemplateCol::NPCTA_MINISTUN_0, 11},
    {SNpcTemplateCol::NPCTA_MINISTUNRESIST_0, 12},
    {SNpcTemplateCol::NPCTA_EXPLODE_0, 5},
    {SNpcTemplateCol::NPCTA_EXPLODERIST_0, 6},
    {SNpcTemplateCol::NPCTA_BREAK_0, 9},
    {SNpcTemplateCol::NPCTA_BREAKRIST_0, 10},
    {SNpcTemplateCol::NPCTA_DOT0_DAMAGE_LOW_0, 1},
    {SNpcTemplateCol::NPCTA_DOT1_DAMAGE_LOW_0, 2},
    {SNpcTemplateCol::NPCTA_DOT0_DEFENSE_0, 3},
    {SNpcTemplateCol::NPCTA_DOT1_DEFENSE_0, 4},
    {SNpcTemplateCol::NPCTA_SPEED_0, 15},
};
// Each level attribute has three groups of four columns.
constexpr int32_t LEVEL_GROUP_COUNT = 3;
constexpr int32_t LEVEL_GROUP_WIDTH = 4;
} // namespace

// The part factory must be installed before a record is constructed. The parts are made once here;
// Init binds these same objects to a slot and ReleaseParts empties them without deleting them.
SNpc::SNpc()
{
    INpcPartFactory* parts = SGetNpcPartFactory();
    m_ai = parts->MakeAI();
    m_action = parts->MakeAction();
    m_skillList = parts->MakeSkillList();
    m_statusList = parts->MakeStatusList();
}

// The members go in reverse order of declaration: the script marks, the position
// markers and the representation first, then the status, skill and action parts,
// the AI part last.
SNpc::~SNpc()
{
    // Records are made in place in the pool's slots, so the slot's next NPC has this address: a
    // handle a script kept past this NPC, or one of its numbers (npc:GetNumeric()), must not
    // reach it. Its parts let go of their own handles.
    SClientForgetHandle(this, "SNpc");
    SClientForgetHandle(&m_numeric, "SNpcNumeric");
}

int32_t SNpc::Init(int32_t poolIndex, uint32_t serial)
{
    StoreInitValues(poolIndex, serial);
    InitParts(poolIndex);
    return 1;
}

// Init may run on a record that was already filled, so a field that must not carry over into the
// next use needs its own line here.
void SNpc::StoreInitValues(int32_t poolIndex, uint32_t serial)
{
    m_pendingDestroy = 0;
    m_kind = npc_type_normal;
    m_poolIndex = poolIndex;
    // Index 0 means the own player, whose value changes raise player events, so a record without a
    // player takes -1.
    m_playerIndex = -1;
    m_serial = serial;
    m_texts.ClearTexts();
    m_killerGuard = -1;
    m_playerSex = 0;
    m_tickCount = 0;
    m_templateId = 0;
    m_attrs.ResetBuffsAndClamp();
    m_mapAreaId = 0;
    m_owner.Reset();
    m_userId = 0;
    m_mapIndex = -1;
    m_cellIndex = -1;
    m_mapBody = SNpcMapBody{};
    m_bodyRegistered = 0;
    m_spawnPos = {-1, -1, -1};
    m_modelUpdate = 1;
    m_pos = {-1, -1, -1};
    m_direction = 0;
    m_wantedDirection = 0;
    m_canTurn = 1;
    m_profession = 0;
    m_level = MIN_LEVEL;
    m_vitals.Reset();
    m_camp = 0;
    // Both arrays hold SYNC_STATE_COUNT words, so the size of the target fits the source too.
    // State 2, the action rate in percent, starts at 100.
    std::memcpy(m_syncStates, INIT_SYNC_STATES, sizeof(m_syncStates));
    m_killExp = 0;
    m_target.Reset();
    m_followers.Clear();
    m_leader.Reset();
    m_castTarget.Reset();
    // -1 means the ground was not asked for yet; 0 would already say that the NPC is in the air.
    m_groundState = -1;
    m_combatUnit = nullptr;
    m_combatDead = 0;
    m_combatDeadType = 0;
    m_combatRpDead = 0;
    m_scaleOverride = 0;
    m_taskState = 0;
    m_playerRoleId = 0;
    m_collisionMask = -1;
    m_syncFlags = 0;
    m_dirtyFlags = 0;
    m_rpFlag = 0;
    m_groundTilt = 0;
    m_hideAction = 0;
    m_resPauseCount = 0;
    m_marks = SNpcScriptMarks();
    m_head.Reset();
}

void SNpc::InitParts(int32_t poolIndex)
{
    // Comes before the four base values below, which are written on top of the reset table.
    m_attrs.ResetValues(SNpcSet::GetNpcCompoundValNum());
    m_attrs.Compound(CA_LIFEUPLIMIT).Set(SCompoundVar::compound_base_idx, BASE_LIFEUPLIMIT);
    m_attrs.Compound(CA_RUNSPEED).Set(SCompoundVar::compound_base_idx, BASE_RUNSPEED);
    m_attrs.Compound(CA_WALKSPEED).Set(SCompoundVar::compound_base_idx, BASE_WALKSPEED);
    m_attrs.Compound(CA_ATTACKSPEED).Set(SCompoundVar::compound_base_idx, BASE_ATTACKSPEED);
    std::memset(m_figures, 0, sizeof(m_figures));
    m_texts.ClearTitles();
    m_action->Init(poolIndex);
    m_numeric.Init(poolIndex);
    m_skillList->Init(poolIndex);
    // A record set up while the status module is not there (before the modules start, in
    // module tests) holds no status: its list is bound when the module's list is next set up.
    if (INpcStatusListServices* statuses = SLogicEnv::Get().npcStatusListServices)
        statuses->Init(poolIndex);
    SGetNpcAIServices().Init(poolIndex);
    m_owner.Reset();
    SNpcCombatEFServices::Get().Init(poolIndex);
    // A record filled again without a release keeps no second block.
    if (m_attrValues)
        SNpcSet::FreeAttrValues(m_attrValues);
    // Without a block SetAttrVal stores nothing and GetAttrVal answers 0.
    m_attrValues = SNpcSet::AllocAttrValues();
}

// After a 0 the record is still initialised: it holds a serial id, bound parts and perhaps an
// attribute value block, so the caller has to release it. ReleaseUnshown does that without the
// removal events.
int32_t SNpc::InitWithParams(int32_t poolIndex, uint32_t serial, int32_t templateId, uint32_t level,
                             int32_t levelGroup, int32_t resFlag, int32_t withRP)
{
    Init(poolIndex, serial);
    return ApplyTemplate(templateId, level, levelGroup, resFlag, withRP);
}

int32_t SNpc::ApplyTemplate(int32_t templateId, uint32_t level, int32_t levelGroup, int32_t resFlag,
                            int32_t withRP)
{
    constexpr int32_t STATE_RES_ID = 3;
    constexpr int32_t STATE_FLAGS = 1;
    using Col = SNpcTemplateCol;
    // Both refusals come before the first write, so a 0 leaves the record as it was. The level is
    // unsigned: a -1 passed in arrives as 4294967295 and is refused as well.
    if (level > MAX_LEVEL)
        return 0;
    SNpcTemplateRow row;
    row.Fetch(templateId);
    if (!row.IsValid())
        return 0;
    // Level and template id are stored before LoadLevelAttr runs, since the level values are
    // computed from these two members.
    m_level = level;
    m_templateId = templateId;
    m_texts.SetName(row.GetStr(Col::NPCTA_NAME));
    m_kind = row.GetInt(Col::NPCTA_TYPE);
    // The bits are added to the word Init left: 0x190 becomes 0x198 for a blocking NPC. Nothing
    // here clears them, so without a new Init the bits of an earlier template stay.
    if (row.GetInt(Col::NPCTA_BARRIER) != 0 || m_kind == npc_type_player)
        m_syncStates[STATE_FLAGS] |= STATE1_BLOCKING;
    if (row.GetInt(Col::NPCTA_SPECIAL_FLAG) & SPECIAL_UNATTACKABLE)
        m_syncStates[STATE_FLAGS] |= STATE1_UNATTACKABLE;
    // The run speed is an addition on top of the base of 100, whereas the attack speed below
    // replaces its base.
    m_attrs.Compound(CA_RUNSPEED)
        .Set(SCompoundVar::compound_append_idx, row.GetInt(Col::NPCTA_RUNSPEED));
    m_attrs.Compound(CA_ATTACKSPEED)
        .Set(SCompoundVar::compound_base_idx, row.GetInt(Col::NPCTA_ATTACKSPEED));
    if (m_kind != npc_type_player)
    {
        if (level != 0)
        {
            LoadLevelAttr(levelGroup);
            ApplyTemplateSkills(row);
        }
        // The life starts at the base of its maximum, without the change marks and events of
        // SetLife. At level 0 no level attribute was loaded, so after Init this is 100.
        m_vitals.StoreLife(m_attrs.Compound(CA_LIFEUPLIMIT).Get(SCompoundVar::compound_base_idx));
        const int32_t aiType = row.GetInt(Col::NPCTA_AITYPE);
        SGetNpcAIServices().LoadTemplate(m_poolIndex, aiType < 0 ? 0 : aiType);
    }
    else
    {
        // Player templates come in pairs, one for each sex: ids 1 and 2 give profession 0 with sex
        // 0 and 1, ids 5 and 6 give profession 2.
        m_profession = (templateId - 1) >> 1;
        m_playerSex = static_cast<uint32_t>(templateId - 1) & 1u;
    }
    // Written straight into the word, without SetSyncState and its reaction; the OnResChged call
    // below builds the model from it.
    m_syncStates[STATE_RES_ID] = withRP ? static_cast<uint32_t>(row.GetInt(Col::NPCTA_RES)) : 0;
    // Must stand before OnResChged, which dresses the model in these figures. Slots 4 and 5 keep
    // the 0 from Init.
    if (m_kind == npc_type_player)
    {
        for (int32_t i = 0; i < FIGURE_COMMON_COUNT; ++i)
            m_figures[i] = PLAYER_FIGURE;
    }
    if (withRP)
    {
        OnResChged(0, resFlag);
        OnMinistunLStateChged();
        SClientCallScript("OnRepresentEvent", "OnNpcRPCreate", 0, SSCRIPTOBJARG(this, "SNpc"));
        // Hidden now, the head's first display decision shows it.
        HideHeadInfo();
    }
    m_head.ClearBloodTime();
    // Runs last, so the function gets a filled record. A value below 1 means no function.
    const int32_t reviveFunc = row.GetInt(Col::NPCTA_BUFFID_ONREVIVE);
    if (reviveFunc >= 1)
    {
        if (SUserFuncMgr* userFuncs = SGetUserFuncMgr())
            userFuncs->CallUserFunc(reviveFunc, this);
    }
    return 1;
}

// Needs the record's pool index, so Init must have run. A column with 0 or an id above 4000 is
// skipped and the loop goes on, so gaps between the skill columns do no harm.
void SNpc::ApplyTemplateSkills(const SNpcTemplateRow& row)
{
    for (int32_t i = 0; i < TEMPLATE_SKILL_COUNT; ++i)
    {
        const int32_t skillId = row.GetInt(SNpcTemplateCol::NPCTA_SKILL_0 + i);
        if (skillId >= 1 && skillId <= MAX_TEMPLATE_SKILL)
            SGetNpcSkillListServices().AddSkill(m_poolIndex, skillId, TEMPLATE_SKILL_LEVEL);
    }
}

// Must run before Invalidate: the status, AI and combat-effect services release by m_poolIndex,
// which Invalidate sets to -1. The block pointer is nulled so that a second release cannot free
// the block twice.
void SNpc::ReleaseParts()
{
    if (m_attrValues)
    {
        SNpcSet::FreeAttrValues(m_attrValues);
        m_attrValues = nullptr;
    }
    m_skillList->Unit();
    // A record released while the status module is not there (the NPC pool is emptied after
    // the modules ended; module tests) gives no status back here: the status pool, released
    // after the NPC pool, takes back what is left.
    if (INpcStatusListServices* statuses = SLogicEnv::Get().npcStatusListServices)
        statuses->Release(m_poolIndex);
    m_numeric.Unit();
    m_action->Reset(0);
    SGetNpcAIServices().Release(m_poolIndex);
    SNpcCombatEFServices::Get().Release(m_poolIndex);
}

void SNpc::Invalidate()
{
    m_serial = 0;
    m_poolIndex = -1;
    m_playerIndex = -1;
    m_mapIndex = -1;
    m_cellIndex = -1;
}

void SNpc::ReleaseUnshown()
{
    ReleaseParts();
    Invalidate();
}

void SNpc::Release()
{
    // The handlers below get an NPC whose parts are already emptied but whose serial id and pool
    // index still stand; these go last, in Invalidate.
    ReleaseParts();
    SClientCallScript("OnRepresentEvent", "RmvHeadInfo", 0, SSCRIPTOBJARG(this, "SNpc"));
    SClientCallScript("OnMapEvent", "NpcInfoDel", 0, SSCRIPTOBJARG(this, "SNpc"));
    // The own player's NPC also takes UI model 0 with it. The test for 0 or more keeps an index of
    // -1 from matching a client index of -1.
    if (m_poolIndex >= 0 && m_poolIndex == SNpcPool::Get().GetClientNpcIndex())
    {
        if (SNpcSet* set = SGetNpcSet())
        {
            SClientCallScript("OnRepresentEvent", "DestroyModel", 0,
                              SSCRIPTOBJARG(set->GetModelNpc(0), "SNpc"));
            set->UnitModel(0);
        }
    }
    SClientCallScript("OnRepresentEvent", "OnNpcRPDestroy", 0, SSCRIPTOBJARG(this, "SNpc"));
    // Follows OnNpcRPDestroy, so that the event is raised while the representation is still there.
    m_represent.Unit();
    Invalidate();
}

void SNpc::TimeTrigger20FPS()
{
    ++m_tickCount;
    // Both are kept because a script may free the slot and a new NPC may then be built at this
    // same address, where only the serial id differs. In the checks below the pool lookup comes
    // first, so m_serial is read only while the slot holds a valid record here.
    const int32_t poolIndex = m_poolIndex;
    const uint32_t serial = m_serial;
    if (m_head.IsRefreshRequested())
        RefreshHeadInfo();
    // The head display's scripts may have destroyed this NPC, or its slot may hold another one.
    if (SNpcPool::Get().GetValidNpc(poolIndex) != this || m_serial != serial)
        return;
    SGetNpcAIServices().Step(poolIndex);
    // The AI's scripts may have destroyed this NPC, or its slot may hold another one by now.
    const SNpc* self = SNpcPool::Get().GetValidNpc(poolIndex);
    if (self != this || self->GetSerial() != serial)
        return;
    // The serial id spreads the work over the steps. Serial 27 has 27 % 6 = 3 and refreshes its
    // head at ticks 3, 9 and 15; with 27 % 20 = 7 its statuses step at ticks 7, 27 and 47, once a
    // second at 20 steps a second.
    if (m_tickCount % HEAD_PERIOD == m_serial % HEAD_PERIOD)
    {
        RefreshHeadInfo();
        if (SNpcPool::Get().GetValidNpc(poolIndex) != this || m_serial != serial)
            return;
    }
    ApplyPendingTurn();
    if (m_tickCount % STATUS_PERIOD == m_serial % STATUS_PERIOD)
    {
        SGetNpcStatusListServices().Step(m_poolIndex);
        SNpcCombatEFServices::Get().Step(m_poolIndex);
    }
    m_action->Tick(static_cast<int32_t>(SNpcMotion::FRAME_MS));
}

SLMap* SNpc::GetMap() const
{
    return SLMapHandle(m_mapIndex).GetMap();
}

uint32_t SNpc::GetSyncState(int32_t index) const
{
    return index >= 0 && index < SYNC_STATE_COUNT ? m_syncStates[index] : 0;
}

int32_t SNpc::GetFunctionType() const
{
    return SNpcTemplateRow::ReadInt(m_templateId, SNpcTemplateCol::NPCTA_FUNCTION);
}

int32_t SNpc::ChkFunctionType(int32_t mask) const
{
    return (GetFunctionType() & mask) != 0 ? 1 : 0;
}

int32_t SNpc::GetTemplateFlags() const
{
    return SNpcTemplateRow::ReadInt(m_templateId, SNpcTemplateCol::NPCTA_SPECIAL_FLAG);
}

int64_t SNpc::GetDistSqToNpc(int32_t npcIndex) const
{
    const SNpc* other = SNpcPool::Get().GetValidNpc(npcIndex);
    // An invalid slot gives the same 0 as an NPC on the same spot, so a caller that must tell them
    // apart checks the slot itself.
    if (!other)
        return 0;
    const SLMap* mine = GetMap();
    const SLMap* theirs = other->GetMap();
    // Two NPCs that are both in no map pass this test, as both pointers are null, and their stored
    // positions are measured.
    if (mine != theirs)
        return INT64_MAX;
    const uint64_t square = SLogicPlaneSquaredDistance(other->m_pos, m_pos);
    return square < static_cast<uint64_t>(INT64_MAX) ? static_cast<int64_t>(square) : INT64_MAX;
}

int32_t SNpc::IsRelationFreeMap() const
{
    const SLMap* map = GetMap();
    // No map counts as free of fights here, while IsInMapType2 answers 0 without one.
    if (!map)
        return 1;
    const int32_t type = map->GetType();
    for (int32_t freeType : FIGHT_FREE_TYPES)
    {
        if (type == freeType)
            return 1;
    }
    return 0;
}

int32_t SNpc::IsInMapType2() const
{
    const SLMap* map = GetMap();
    return map && map->GetType() == MAP_TYPE_2 ? 1 : 0;
}

SNpc* SNpc::GetOwner() const
{
    // An owner in another map reads as null, but the reference stays stored, so the owner can be
    // found again once both share a map.
    if (!m_owner.IsInMap(m_mapIndex))
        return nullptr;
    return SNpcPool::Get().GetValidNpc(m_owner.GetPoolIndex());
}

uint32_t SNpc::GetFigure(int32_t index) const
{
    return index >= 0 && index < FIGURE_COUNT ? m_figures[index] : 0;
}

void SNpc::SetCompoundAttr(int32_t attr, int32_t member, int32_t value)
{
    if (m_attrs.SetCompoundAttr(attr, member, value))
        OnCompoundChged(attr);
}

void SNpc::ModCompoundAttr(int32_t attr, int32_t member, int32_t delta)
{
    if (m_attrs.ModCompoundAttr(attr, member, delta))
        OnCompoundChged(attr);
}

// Raises LifeChged at once but merely marks the attributes; SelfAttrChged follows when
// NotifySelfAttrChged next runs.
void SNpc::OnCompoundChged(int32_t attr)
{
    if (m_playerIndex != 0)
        return;
    if (attr == CA_LIFEUPLIMIT)
        SClientCallScript("OnPlayerEvent", "LifeChged", 0);
    m_dirtyFlags |= DIRTY_ATTRS;
}

int32_t SNpc::GetUICompoundAttr(int32_t n) const
{
    // A negative n would name no attribute: it shows 0.
    if (n < 0)
        return 0;
    // Two UI numbers share one attribute: 0 and 1 show attribute 0, 30 and 31 attribute 15.
    // Division rounds toward zero, so without the test above -1 would show attribute 0, the life
    // maximum.
    return GetCompoundAttr(n / 2);
}

int32_t SNpc::GetDotDamage(int32_t damage, int32_t member) const
{
    if (damage < 0 || damage > 1)
        return 0;
    return GetCompoundAttr(1 + damage, member);
}

int32_t SNpc::GetDotDefense(int32_t defence, int32_t member) const
{
    if (defence < 0 || defence > 12)
        return 0;
    // 12 is the highest number because 3 + 12 = 15 is the last attribute. Numbers from 2 up read
    // what follows the two defences: 2 gives attribute 5.
    return GetCompoundAttr(3 + defence, member);
}

// The guarded modifiers ask this before they look at their arguments, so a refused call is traced
// even if it would have changed nothing. ModCompoundAttr, SetLife and CombatModLifeUpLimit do not
// ask it.
int32_t SNpc::IsAttrChangeRefused(const char* refusal) const
{
    if (SGetNpcSkillListServices().GetAttrChangeGuard() <= 0)
        return 0;
    SNpcTrace(refusal);
    return 1;
}

void SNpc::ModDotDamage(int32_t damage, int32_t member, int32_t delta)
{
    if (IsAttrChangeRefused("Invalid ModDotDamage"))
        return;
    // Only the two damage kinds: another kind would reach the life maximum or the defences,
    // which the damage getters never show.
    if (damage < 0 || damage > 1)
        return;
    ModCompoundAttr(damage + 1, member, delta);
}

void SNpc::ModDotDefense(int32_t defence, int32_t member, int32_t delta)
{
    if (IsAttrChangeRefused("Invalid ModDotDefense"))
        return;
    if (defence < 0 || defence > 1)
        return;
    ModCompoundAttr(3 + defence, member, delta);
}

void SNpc::ModExplode(int32_t member, int32_t delta)
{
    if (IsAttrChangeRefused("Invalid ModExplode"))
        return;
    ModCompoundAttr(5, member, delta);
}

void SNpc::ModLifeUpLimit(int32_t member, int32_t delta)
{
    if (IsAttrChangeRefused("Invalid ModLifeUpLimit"))
        return;
    ModCompoundAttr(CA_LIFEUPLIMIT, member, delta);
}

void SNpc::CombatModLifeUpLimit(int32_t member, int32_t delta)
{
    const int64_t oldMax = GetLifeUpLimit();
    ModCompoundAttr(CA_LIFEUPLIMIT, member, delta);
    const int64_t newMax = GetLifeUpLimit();
    // 64-bit sums: the same results as 32 bits wherever those did not overflow.
    const int64_t kept = std::min<int64_t>(m_vitals.GetLifeValue(), newMax) + newMax - oldMax;
    const int64_t life = std::min<int64_t>(newMax, kept);
    SetLife(static_cast<int32_t>(std::max<int64_t>(0, life)));
}

void SNpc::SetPairAttr(int32_t rangeAttr, int32_t group, int32_t member, int32_t value)
{
    // The order of the tests matters: SetPairAttr stores the value for each NPC, and the player
    // test after it decides just about the dirty bit.
    if (rangeAttr == 0 && m_attrs.SetPairAttr(group, member, value) && m_playerIndex == 0)
        m_dirtyFlags |= DIRTY_ATTRS;
}

// The serial id is compared too, since a pool index alone could name a later NPC in the slot. The
// test for 0 keeps a released record from matching an empty reference, and the own NPC does not
// count as its own target.
int32_t SNpc::IsClientTarget() const
{
    const SNpc* own = SNpcPool::Get().GetNpc(SNpcPool::Get().GetClientNpcIndex());
    return own && own != this && own->m_target.GetPoolIndex() == m_poolIndex &&
                   own->m_target.GetSerial() == m_serial && m_serial != 0
               ? 1
               : 0;
}

// Does not limit the value to the maximum; callers do that where they need it. For the own
// player's NPC, SelfAttrChged comes before LifeChged.
void SNpc::SetLife(int32_t value)
{
    if (!m_vitals.SetLife(value))
        return;
    m_dirtyFlags |= DIRTY_ATTRS | DIRTY_LIFE;
    m_head.MarkBloodTime(SGetMilliSecondes());
    if (m_playerIndex == 0)
    {
        NotifySelfAttrChged();
        SClientCallScript("OnPlayerEvent", "LifeChged", 0);
    }
    if (IsClientTarget())
        SClientCallScript("OnTargetNpcEvent", "LifeChged", 0, SSCRIPTOBJARG(this, "SNpc"));
}

void SNpc::ModLife(int32_t delta)
{
    const int32_t maximum = GetLifeUpLimit();
    if (m_combatDead || delta == 0 || maximum <= 0)
        return;
    // Starts from the stored life, which may stand above the maximum: 120 of 100 with a delta of
    // 10 ends at 100. The 64-bit sum cannot overflow. A combat-dead NPC was turned away above, so
    // healing does not raise its life.
    const int64_t life = static_cast<int64_t>(m_vitals.GetLifeValue()) + delta;
    SetLife(static_cast<int32_t>(std::min<int64_t>(maximum, std::max<int64_t>(0, life))));
}

void SNpc::ModLifeP(int32_t percent)
{
    if (IsAttrChangeRefused("Invalid ModLifeP"))
        return;
    const int32_t maximum = GetLifeUpLimit();
    if (percent == 0 || maximum <= 0)
        return;
    const int64_t d = static_cast<int64_t>(maximum) * percent;
    int32_t delta;
    // 214748364800 / 100 is 2147483648, the first quotient too large for 32 bits, so larger
    // changes are capped. Otherwise the division drops the fraction: 10 percent of 250 is 25,
    // while 1 percent of 50 is 0 and changes nothing.
    if (d >= 214748364800LL)
        delta = 2147483647;
    else if (d < -214748364799LL)
        delta = -2147483647;
    else
        delta = static_cast<int32_t>(d / 100);
    ModLife(delta);
}

void SNpc::SetLifePercent(int32_t percent)
{
    const int32_t maximum = GetLifeUpLimit();
    if (percent < 0 || maximum < 0)
        return;
    if (percent == 0)
    {
        SetLife(0);
        return;
    }
    // More than 100 percent is stored as it comes: 150 percent of 200 sets 300, of which GetLife
    // shows 200.
    const int64_t d = static_cast<int64_t>(maximum) * percent;
    SetLife(d >= 214748364800LL ? 2147483647 : static_cast<int32_t>(d / 100));
}

// Leaves the stored life alone and, unlike SetLife, raises no LifeChged.
void SNpc::OnLifeChged()
{
    m_dirtyFlags |= DIRTY_ATTRS | DIRTY_LIFE;
    m_head.MarkBloodTime(SGetMilliSecondes());
    if (m_playerIndex == 0)
        NotifySelfAttrChged();
}

void SNpc::SetMana(int32_t value)
{
    if (m_vitals.SetMana(value))
        OnManaChged();
}

void SNpc::OnManaChged()
{
    m_dirtyFlags |= DIRTY_ATTRS | DIRTY_MANA;
    m_head.MarkBloodTime(SGetMilliSecondes());
    if (m_playerIndex == 0)
    {
        NotifySelfAttrChged();
        SClientCallScript("OnPlayerEvent", "ManaChged", 0);
    }
    if (IsClientTarget())
        SClientCallScript("OnTargetNpcEvent", "ManaChged", 0, SSCRIPTOBJARG(this, "SNpc"));
}

// Several marks end in one event: three attributes changed between two calls raise SelfAttrChged
// once. Other NPCs keep their bit, as they return before it is cleared.
void SNpc::NotifySelfAttrChged()
{
    if (m_playerIndex != 0 || !(m_dirtyFlags & DIRTY_ATTRS))
        return;
    SClientCallScript("OnPlayerEvent", "SelfAttrChged", 0);
    m_dirtyFlags &= ~DIRTY_ATTRS;
}

void SNpc::SetAttrVal(int32_t n, int32_t value)
{
    if (m_attrValues && n >= 0 && n < SNpcSet::GetAttrCount())
        m_attrValues[n] = value;
}

int32_t SNpc::GetAttrVal(int32_t n) const
{
    return m_attrValues && n >= 0 && n < SNpcSet::GetAttrCount() ? m_attrValues[n] : 0;
}

void SNpc::ModAttrVal(int32_t n, int32_t delta)
{
    // Wraps at 32 bits instead of overflowing. For an n out of range the read gives 0 and the
    // write is dropped.
    SetAttrVal(n, static_cast<int32_t>(static_cast<uint32_t>(GetAttrVal(n)) +
                                       static_cast<uint32_t>(delta)));
}

// Replaces base members directly, so additions already on an attribute stay and no dirty bit is
// set. The script call comes after the loop and therefore sees the finished values.
void SNpc::LoadLevelAttr(int32_t levelGroup)
{
    for (const LevelAttrSource& source : LEVEL_ATTRS)
    {
        const bool isAttr = source.attr != LEVEL_KILLEXP;
        const int32_t value = LoadLevelAttrCircle(levelGroup, source.firstColumn, isAttr);
        if (isAttr)
            m_attrs.Compound(source.attr).Set(SCompoundVar::compound_base_idx, value);
        else
            m_killExp = static_cast<uint32_t>(value);
    }
    SClientCallScript("G_NpcSet", "LoadLevelAttr", 1, SSCRIPTOBJARG(this, "SNpc"), levelGroup);
}

int32_t SNpc::LoadLevelAttrCircle(int32_t levelGroup, int32_t firstColumn, bool isAttr)
{
    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
        SScriptCallHelper call(env, SScriptPath("G_NpcSet", "LoadLevelAttrCircle"), 1);
        int32_t handled = 0;
        int32_t value = 0;
        // The script's value counts when each step succeeds and its first result is non-zero;
        // otherwise the template columns below decide.
        if (call.IsPrepared() &&
            call.PushArg(SSCRIPTOBJARG(this, "SNpc"), static_cast<int32_t>(m_level), levelGroup,
                         firstColumn, isAttr) &&
            call.Call() && call.GetResult(handled, value) && handled != 0)
            return value;
    }
    if (levelGroup >= LEVEL_GROUP_COUNT)
        return 0;
    // A negative group reads as group 0. With a first column of 40, group 1 reads columns 44 to
    // 47.
    const int32_t column = firstColumn + (levelGroup < 0 ? 0 : levelGroup * LEVEL_GROUP_WIDTH);
    SNpcTemplateRow row;
    row.Fetch(m_templateId);
    if (!row.IsValid())
        return 0;
    const int32_t k = row.GetInt(column);
    if (k < 1)
        return 0;
    return SNpcNumeric::CalcByLevel(static_cast<int32_t>(m_level), k, row.GetInt(column + 1),
                                    row.GetInt(column + 2), row.GetInt(column + 3));
}

// The unit is stored before the state reaction runs, so the reaction already finds it. An NPC that
// is fighting already gets the new unit without a second reaction, since the word does not change.
void SNpc::SetCombatUnit(SCombatUnit* unit)
{
    // Bit 2 of state 1: the NPC fights.
    constexpr uint32_t fighting = 0x4;
    m_combatUnit = unit;
    const uint32_t old = m_syncStates[1];
    m_syncStates[1] |= fighting;
    if (m_syncStates[1] != old)
        OnSyncStateChg(1, old);
    m_represent.EnableFade(0);
}
