/*
 * Keeps the skills one NPC holds in a map by id, beside a table of the ids in use, and answers
 * queries about both. Adding takes a record from the skill pool, files it and, for the own
 * player's NPC, raises a script event; removing gives the record back and raises the opposite
 * event. The table stores bare ids, so an id in it need not be held and has to be looked up in the
 * map before use. The owner is kept as a pool index and resolved again at each use. Main-series
 * queries go through the owner's player to the relation sets.
 */
#include "client/logic/combat/SNpcSkillList.h"

#include <lua.hpp>

#include "client/logic/combat/SMainSeriesRelationSet.h"
#include "client/logic/combat/SProfSkillMainSeriesRelationSet.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/combat/SSkillPool.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/login/SClientLoginMgr.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/services/IPlayerServices.h"

namespace
{
// Row 1 of the using table holds the passive skills.
constexpr int32_t PASSIVE_ROW = 1;

// Ids 1 and 4000 pass, 0 and 4001 do not. 0 also marks an empty slot of the using table, so it
// cannot name a skill.
bool IsSkillId(int32_t skillId)
{
    return skillId >= 1 && skillId <= SNpcSkillList::MAX_SKILL_ID;
}

// OnSkillEvent.AddSkill(skill, isNew): isNew is a Lua boolean, true unless the login module's
// entering process runs.
void RaiseAddSkill(SSkill* skill)
{
    const SClientLoginMgr* login = SGetLoginMgr();
    const bool isNew = !(login && login->IsActProcessing());
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env || !env->GetLuaState())
        return;
    SScriptCallHelper call(env, SScriptPath("OnSkillEvent", "AddSkill"), 0);
    if (!call.IsPrepared() || !call.PushArg(SSCRIPTOBJARG(skill, "SSkill")))
        return;
    // Pushed straight onto the Lua state after the skill, which makes it the second argument; it
    // has to stay between PushArg and Call.
    lua_pushboolean(env->GetLuaState(), isNew ? 1 : 0); // function skill isNew
    call.Call();
}

// UserFunc[id](npc, skill); the stack is left as found.
void CallCombatEffect(int32_t id, SNpc* npc, SSkill* skill)
{
    SEfStatScope scope(SEFSTAT_CLIENT_SCRIPT);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env || !env->GetLuaState())
        return;
    // Taken before anything is pushed, so the SetTop at the end restores the stack also when the
    // function is not found or an argument fails.
    const int32_t top = env->GetTop();
    if (SPushUserFunc(env, id)) // function
    {
        // The inner block ends the helper's life before SetTop runs, so its destructor still meets
        // the stack as the call left it.
        SScriptCallHelper call(env, -1, 0);
        if (call.IsPrepared() &&
            call.PushArg(SSCRIPTOBJARG(npc, "SNpc"), SSCRIPTOBJARG(skill, "SSkill")))
            call.Call();
    }
    env->SetTop(top); //
}
} // namespace

SNpcSkillList::SNpcSkillList()
{
    // Set in the body and not in an initialiser: m_iter is declared before m_skills, so the map
    // does not exist yet when m_iter is initialised.
    m_iter = m_skills.end();
}

SNpcSkillList::~SNpcSkillList()
{
    // The list goes with its NPC: a handle a script kept (npc:GetSkillList()) must not reach
    // freed memory.
    SClientForgetHandle(this, "SNpcSkillList");
}

// Has to run before skills are added: a new skill takes its owner from m_owner, and skills already
// held would keep the former one.
void SNpcSkillList::Init(int32_t owner)
{
    m_owner = owner;
    m_serverValue = 0;
    m_normSkillId = 0;
    for (auto& row : m_using)
        for (int32_t& slot : row)
            slot = 0;
}

SNpc* SNpcSkillList::OwnerNpc() const
{
    // Resolved from the index at each call, so the list holds no NPC pointer that could outlive
    // the record.
    return SNpcPool::Get().GetValidNpc(m_owner);
}

// An index is returned only when the player services have a player there, so callers need just the
// test for a negative value before they use it.
int32_t SNpcSkillList::OwnerPlayer() const
{
    const SNpc* npc = OwnerNpc();
    if (!npc || npc->GetKind() != npc_type_player)
        return -1;
    const int32_t player = npc->GetPlayerIndex();
    return SGetPlayerServices().GetPlayer(player) ? player : -1;
}

int32_t SNpcSkillList::IsOwnerClientPlayer() const
{
    const SNpc* npc = OwnerNpc();
    return npc && npc->IsClientPlayer() ? 1 : 0;
}

// Adding and removing ---------------------------------------------------------------

SSkill* SNpcSkillList::AddSkillInternal(int32_t skillId)
{
    const uint32_t key = static_cast<uint32_t>(skillId);
    // Tested before a record is created: emplace does not replace an existing entry, so a second
    // record would be filed nowhere and not return to the pool.
    if (m_skills.count(key))
        return nullptr;
    SSkill* skill = SSkillPool::Get().CreateSkill(skillId);
    if (!skill)
        return nullptr;
    skill->SetOwner(m_owner);
    m_skills.emplace(key, skill);
    // The skill of this use type added last becomes the normal skill.
    if (skill->GetDefFunc() == NORMAL_USE_TYPE)
        m_normSkillId = skillId;
    return skill;
}

void SNpcSkillList::NotifyAddSkill(SSkill* skill) const
{
    if (skill && IsOwnerClientPlayer())
        RaiseAddSkill(skill);
}

void SNpcSkillList::ClearAll()
{
    // The map holds plain pointers, so the records must go back to the pool before the nodes are
    // cleared.
    for (auto& entry : m_skills)
        SSkillPool::Get().DestroySkill(entry.second);
    m_skills.clear();
    // clear() invalidates the old position. Standing at the end, NextInterator answers null until
    // BeginInterator is called again.
    m_iter = m_skills.end();
    m_iterMoved = false;
}

int32_t SNpcSkillList::AddSkill(int32_t skillId, int32_t level)
{
    // With 256 skills held the add is refused before the pool is asked; AddSkillInternal itself
    // has no such limit.
    if (GetSkillCount() >= MAX_SKILLS)
        return 0;
    SSkill* skill = AddSkillInternal(skillId);
    if (!skill)
        return 0;
    // Set before the event, so that the script already sees the level.
    skill->SetLevel(level);
    NotifyAddSkill(skill);
    return 1;
}

void SNpcSkillList::CopySkillsOf(const SNpcSkillList& source)
{
    // ClearAll would empty the source too, so a copy onto itself has to stop here.
    if (&source == this)
        return;
    ClearAll();
    // Id and level are all that is handed over; the copies are new records of this list's owner.
    // AddSkill raises its event for them when that owner is the own player's NPC.
    for (const auto& entry : source.m_skills)
        AddSkill(entry.second->GetSkillId(), entry.second->GetLevel());
}

void SNpcSkillList::RemoveSkill(int32_t skillId)
{
    auto found = m_skills.find(static_cast<uint32_t>(skillId));
    if (found == m_skills.end())
        return;
    SSkill* skill = found->second;
    if (skill->GetDefFunc() == NORMAL_USE_TYPE)
        m_normSkillId = 0;
    // Only the record goes back here. The map node, and with it `found`, stays valid until the
    // erase below.
    SSkillPool::Get().DestroySkill(skill);
    // The script iterator never keeps a position that is gone: it moves on to the next skill,
    // which its next step hands out.
    if (found == m_iter)
    {
        m_iter = m_skills.erase(found);
        m_iterMoved = true;
    }
    else
    {
        m_skills.erase(found);
    }
    // Raised last, when the skill has left the map; the script gets the id because the record is
    // already back in the pool.
    if (IsOwnerClientPlayer())
        SClientCallScript("OnSkillEvent", "RmvSkill", 0, skillId);
}

// Finds --------------------------------------------------------------------------------

SSkill* SNpcSkillList::FindSkill(int32_t skillId) const
{
    return IsSkillId(skillId) ? FindSameSubSkill(skillId) : nullptr;
}

// Without the range test of FindSkill: id 4001 is found here when it is held, while FindSkill
// answers null for it.
SSkill* SNpcSkillList::FindSameSubSkill(int32_t skillId) const
{
    auto found = m_skills.find(static_cast<uint32_t>(skillId));
    return found == m_skills.end() ? nullptr : found->second;
}

SSkill* SNpcSkillList::FindFuncSkill(int32_t useType) const
{
    for (const auto& entry : m_skills)
    {
        if (entry.second->GetDefFunc() == useType)
            return entry.second;
    }
    return nullptr;
}

void SNpcSkillList::ModTriggerFlag(int32_t skillId, int32_t bit, int32_t on)
{
    if (SSkill* skill = FindSameSubSkill(skillId))
        skill->ModTriggerFlag(bit, on);
}

// Works on the ids in the table, so one that stands in two slots runs its function twice and one
// that is not held is skipped. Skill and owner are looked up anew for each call, because a user
// function may have changed either.
void SNpcSkillList::OnCombatPrepare()
{
    for (const auto& row : m_using)
    {
        for (int32_t skillId : row)
        {
            if (skillId == 0)
                continue;
            SSkill* skill = FindSkill(skillId);
            if (!skill)
                continue;
            const int32_t effect = skill->GetCombatEFId();
            if (effect >= 1)
                CallCombatEffect(effect, OwnerNpc(), skill);
        }
    }
}

// The using table ------------------------------------------------------------------------

int32_t SNpcSkillList::IsSkillPassiveUsing(int32_t skillId) const
{
    for (int32_t id : m_using[PASSIVE_ROW])
    {
        if (id == skillId)
            return 1;
    }
    return 0;
}

// Rows are searched in order, and GetUsingIdx searches the same way, so the two results belong to
// one slot. An id in row 2 slot 5 and in row 3 slot 0 gives row 2 and slot 5. Asked for id 0, both
// report the first empty slot.
int32_t SNpcSkillList::GetUsingType(int32_t skillId) const
{
    for (int32_t row = 0; row < USING_ROWS; ++row)
        for (int32_t slot = 0; slot < USING_SLOTS; ++slot)
            if (m_using[row][slot] == skillId)
                return row;
    return -1;
}

int32_t SNpcSkillList::GetUsingIdx(int32_t skillId) const
{
    for (int32_t row = 0; row < USING_ROWS; ++row)
        for (int32_t slot = 0; slot < USING_SLOTS; ++slot)
            if (m_using[row][slot] == skillId)
                return slot;
    return -1;
}

int32_t SNpcSkillList::GetUsingSkillId(int32_t row, int32_t slot) const
{
    if (row < 0 || row >= USING_ROWS || slot < 0 || slot >= USING_SLOTS)
        return 0;
    return m_using[row][slot];
}

void SNpcSkillList::SetUsingSkillId(int32_t row, int32_t slot, int32_t skillId)
{
    if (row < 0 || row >= USING_ROWS || slot < 0 || slot >= USING_SLOTS)
        return;
    // The id is stored without asking whether the skill is held; OnCombatPrepare makes that test
    // when it uses the table.
    m_using[row][slot] = skillId;
}

// The table is not changed here; the script method decides what happens. Without a live owner
// nothing is called.
void SNpcSkillList::DoChgUsingSkill(int32_t row, int32_t slot, int32_t skillId, int32_t flag) const
{
    SNpc* npc = OwnerNpc();
    if (!npc)
        return;
    SClientCallScript("G_SkillMgr", "DoChgUsingSkill", 1, SSCRIPTOBJARG(npc, "SNpc"), row, slot,
                      static_cast<uint32_t>(skillId), flag);
}

void SNpcSkillList::ReqChgUsingSkill(int32_t row, int32_t slot, int32_t skillId, int32_t flag) const
{
    const int32_t playerIndex = OwnerPlayer();
    if (playerIndex < 0)
        return;
    // Not null: OwnerPlayer gave the index only after the same lookup had succeeded.
    SPlayer* player = SGetPlayerServices().GetPlayer(playerIndex);
    SClientCallScript("G_SkillMgr", "ReqChgUsingSkill", 1, SSCRIPTOBJARG(player, "SPlayer"), row,
                      slot, static_cast<uint32_t>(skillId), flag);
}

// Casting ---------------------------------------------------------------------------------

int32_t SNpcSkillList::CanCast(int32_t skillId, int32_t mode, int32_t a, int32_t b, int32_t checks,
                               SSkillApproach* approach, SSkill** found) const
{
    SSkill* skill = FindSkill(skillId);
    // Written before the test below, so the caller's pointer becomes null when the skill is not
    // held.
    if (found)
        *found = skill;
    if (!skill)
        return 1;
    return skill->ChkCastCondition(m_owner, mode, a, b, checks, approach);
}

int32_t SNpcSkillList::CanCast(int32_t skillId, int32_t mode, int32_t a, int32_t b) const
{
    return CanCast(skillId, mode, a, b, SSkill::CHECK_ALL, nullptr, nullptr);
}

// The script iterator ------------------------------------------------------------------------

SSkill* SNpcSkillList::BeginInterator()
{
    m_iter = m_skills.begin();
    m_iterMoved = false;
    return m_iter == m_skills.end() ? nullptr : m_iter->second;
}

// With skills 10, 20 and 30 and the iterator on 20, RemoveSkill(20) puts it on 30 and sets
// m_iterMoved. This call then returns 30 without stepping; a plain increment would have skipped
// it.
SSkill* SNpcSkillList::NextInterator()
{
    if (m_iter == m_skills.end())
    {
        m_iterMoved = false;
        return nullptr;
    }
    if (m_iterMoved)
        m_iterMoved = false;
    else
        ++m_iter;
    return m_iter == m_skills.end() ? nullptr : m_iter->second;
}

// Main series -----------------------------------------------------------------------------------

int32_t SNpcSkillList::GetMainSeriesNum() const
{
    const int32_t player = OwnerPlayer();
    const SProfSkillMainSeriesRelationSet* set = SGetProfSeriesSkillSet();
    if (player < 0 || !set)
        return 0;
    IPlayerServices& players = SGetPlayerServices();
    return set->GetProfSeriesCnt(players.GetProf(player), players.GetSeries(player));
}

int32_t SNpcSkillList::GetMainSeriesId(int32_t index) const
{
    const int32_t player = OwnerPlayer();
    const SProfSkillMainSeriesRelationSet* set = SGetProfSeriesSkillSet();
    if (player < 0 || !set)
        return 0;
    IPlayerServices& players = SGetPlayerServices();
    return set->GetProfSeries(players.GetProf(player), players.GetSeries(player), index);
}

// Needs no player, unlike the neighbouring main-series queries: the count depends on the series
// alone.
int32_t SNpcSkillList::GetMainSeriesSkillCnt(int32_t series) const
{
    const SMainSeriesRelationSet* set = SGetMainSkillSet();
    return set ? set->GetSubSkillCnt(series) : 0;
}

int32_t SNpcSkillList::GetMainSeriesSkill(int32_t series, int32_t index) const
{
    const SMainSeriesRelationSet* set = SGetMainSkillSet();
    if (OwnerPlayer() < 0 || !set)
        return 0;
    return set->GetSubSkill(series, index);
}

const char* SNpcSkillList::GetMainSeriesIcon(int32_t series) const
{
    const SMainSeriesRelationSet* set = SGetMainSkillSet();
    if (OwnerPlayer() < 0 || !set)
        return "";
    return set->GetSeriesIcon(series);
}

const char* SNpcSkillList::GetMainSeriesName(int32_t series) const
{
    const SMainSeriesRelationSet* set = SGetMainSkillSet();
    if (OwnerPlayer() < 0 || !set)
        return "";
    return set->GetSeriesName(series);
}

int32_t SNpcSkillList::IsScreenFetchSkill(const SSkill* skill) const
{
    // Bit 2 of `skill_special_flag`: the cast aims at a point the player picks on the screen.
    constexpr int32_t SPECIAL_SCREEN_FETCH = 0x4;
    STabConfigRow row;
    const SSkillTemplateSet* skills = SGetSkillTemplateSet();
    // The order of the tests matters: each guards the next, and the row is read only after
    // FetchRow has filled it. A flag value of 6 has bit 2 set and gives 1; a value of 3 gives 0.
    return skill && skills && skills->FetchRow(&row, skill->GetSkillId()) &&
                   (row.GetInt(SSkillTemplateCol::SPECIAL_FLAG) & SPECIAL_SCREEN_FETCH)
               ? 1
               : 0;
}

int32_t SNpcSkillList::IsDeathEFAllowed(int32_t skillId, int32_t frame) const
{
    // Bit 0 of a control data's flags: the skill shows no death effect.
    constexpr uint32_t CTRL_NO_DEATH_EF = 0x1;
    const SSkillTemplateSet* skills = SGetSkillTemplateSet();
    SSkillCtrlSet* ctrls = SGetSkillCtrlSet();
    STabConfigRow row;
    if (!skills || !ctrls || !skills->FetchRow(&row, skillId))
        return 0;
    const SSkillDDData* data = ctrls->GetSkillDDData(row.GetInt(SSkillTemplateCol::CAST_CTRL_ID));
    if (!data || (data->Flags & CTRL_NO_DEATH_EF))
        return 0;
    // Compared in 64 bits, so a negative frame is not turned into a large unsigned number. With a
    // last damage key frame of 12, frame 11 gives 0 and frame 12 gives 1.
    return static_cast<int64_t>(data->EndDmgKeyFrame) <= frame ? 1 : 0;
}
