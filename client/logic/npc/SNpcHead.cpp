// The NPC's head display: when the scripts' name plate, blood bar and marks
// above an NPC are shown, refreshed or hidden, and how the NPC is classed
// for the UI and the mini-map.

#include "client/logic/npc/SNpc.h"

#include "client/logic/core/SClientCallScript.h"
#include "client/logic/creature/SNpcFigureSet.h"
#include "client/logic/creature/SNpcTemplateSet.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/services/IPlayerServices.h"
#include "client/logic/world/SLMap.h"
#include "engine/base/system/STime.h"

namespace
{
using Col = SNpcTemplateCol;
// Function type bits.
constexpr int32_t FUNC_80 = 0x80;
// GetUIShowType tests this bit only after the camp, own, team, dialoger, player and creature
// cases, while IsBloodWanted lets it override the NPC's kind.
constexpr int32_t FUNC_BOSS = 0x100;
constexpr int32_t FUNC_400 = 0x400;
constexpr int32_t FUNC_800 = 0x800;
constexpr int32_t FUNC_1000 = 0x1000;
// The mask spans bits 7 to 12, which takes in the five FUNC_ bits above and 0x200 too; a non-zero
// function type outside it is classed as static.
constexpr int32_t FUNC_UI_BITS = 0x1F80;
// The UI show types.
constexpr int32_t UI_CAMP_FIRST = 15;
constexpr int32_t UI_CAMP_COUNT = 5;
constexpr int32_t UI_OWN = 7;
constexpr int32_t UI_NONE = 0;
constexpr int32_t UI_STATIC = 8;
constexpr int32_t UI_TEAM = 6;
constexpr int32_t UI_DIALOGER_FUNC = 12;
constexpr int32_t UI_DIALOGER = 8;
constexpr int32_t UI_PLAYER_ENEMY = 11;
constexpr int32_t UI_PLAYER = 9;
constexpr int32_t UI_CREATURE = 14;
constexpr int32_t UI_BOSS = 5;
constexpr int32_t UI_1000 = 13;
constexpr int32_t UI_80 = 3;
constexpr int32_t UI_80_DEAD = 2;
constexpr int32_t UI_ENEMY = 4;
constexpr int32_t UI_FRIEND = 10;
constexpr int32_t UI_OTHER = 8;
// Task marks: bits 0 to 2 of the task state.
constexpr uint32_t TASK_BITS = 0x7;
constexpr int32_t STATE_TEAM = 0;
// The template flag bit that keeps an NPC out of the tab view.
constexpr int32_t SPECIAL_NO_TAB = 1 << 23;
constexpr int32_t FIGURE_DEATH_EF = 9;

// The own player's NPC while the own player and its NPC exist, else null.
SNpc* OwnNpc()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    if (player < 0 || !players.IsValid(player))
        return nullptr;
    // The player index is checked before its NPC is asked for; the result can still be null when
    // the pool holds no valid NPC for that player.
    return SNpcPool::Get().GetValidNpc(players.GetNpc(player));
}

bool OwnPlayerExists()
{
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    return player >= 0 && players.IsValid(player);
}

int32_t Relation(int32_t a, int32_t b)
{
    const SNpcSet* set = SGetNpcSet();
    return set ? set->GetRelation(a, b) : 0;
}

const char* TemplateStr(int32_t templateId, int32_t column)
{
    SNpcTemplateRow row;
    row.Fetch(templateId);
    return row.IsValid() ? row.GetStr(column) : "";
}

void SetBit(uint32_t* word, uint32_t bit, bool on)
{
    *word = on ? (*word | bit) : (*word & ~bit);
}
} // namespace

void SNpc::RaiseHeadEvent(const char* function)
{
    SClientCallScript("OnRepresentEvent", function, 0, SSCRIPTOBJARG(this, "SNpc"));
}

// Brings the display to the wanted state in a fixed order: the boss is switched on each call, the
// head is raised only when it is not shown, then the name plate and the blood bar are compared
// with the marks in m_head.
void SNpc::ShowHeadInfo()
{
    if (ChkFunctionType(FUNC_BOSS))
    {
        if (SNpcSet* set = SGetNpcSet())
            set->SwitchBoss(this);
    }
    // Taken before the head's script calls and used after them, while bloodWanted is computed
    // after them; a change of m_combatUnit during those calls reaches the name only with the next
    // refresh.
    const int32_t nameWanted = IsNameWanted();
    if (m_head.IsHeadShown() == 0)
    {
        // ShowHead resets the name mark, so the name is sent again right away. If the name is not
        // wanted, the branch below hides it again.
        m_head.ShowHead(this);
        UpdateNameInfo();
        // HideBlood returns early while this mark is 0, so it is set first to let a hide that goes
        // through it reach the scripts for the new head.
        m_head.MarkBloodShown();
        HeadUnSensitive();
    }
    if (nameWanted)
    {
        // A plate already shown is sent again only when DIRTY_HEAD is set. Without an own player
        // UpdateNameInfo changes neither the bit nor the mark, so the next refresh tries again.
        if (m_head.IsNameShown() == 0 || (m_dirtyFlags & DIRTY_HEAD))
            UpdateNameInfo();
    }
    else if (m_head.IsNameShown() == 1)
    {
        HideNameInfo();
    }
    // Runs even when no bar is wanted, so an expired time is ended here in any case. Even a boss,
    // whose bar is always wanted in combat, shows it only while this time runs.
    const int32_t bloodTime = m_head.KeepBloodTime(SGetMilliSecondes());
    const int32_t bloodWanted = IsBloodWanted(m_combatUnit ? 1 : 0);
    if (bloodWanted && bloodTime)
    {
        // Nothing is sent for a bar that is shown with unchanged life; a hidden bar or a set
        // DIRTY_LIFE leads to a new call.
        if (!(m_head.IsBloodShown() == 1 && (m_dirtyFlags & DIRTY_LIFE) == 0))
        {
            ShowBloodInfo(-1);
            m_dirtyFlags &= ~DIRTY_LIFE;
        }
    }
    else
    {
        HeadUnSensitive();
    }
}

void SNpc::RefreshHeadInfo()
{
    // Both conditions must hold: no hide action and the RP_HEAD_INFO bit that EnableHeadInfo
    // switches. Otherwise the head is hidden, which does nothing if it is hidden already.
    if (m_hideAction == 0 && (m_rpFlag & RP_HEAD_INFO))
        ShowHeadInfo();
    else
        HideHeadInfo();
}

void SNpc::HideHeadInfo()
{
    if (m_head.IsHeadShown() != 1)
        return;
    if (ChkFunctionType(FUNC_BOSS))
    {
        // The boss is cleared before the hide event, because the scripts run by that event may
        // remove the NPC.
        if (SNpcSet* set = SGetNpcSet())
            set->ClearBoss(this);
    }
    m_head.HideHead(this, "HideHeadInfo");
}

int32_t SNpc::IsNameWanted() const
{
    // Combat units get no name plate. Outside combat a dialoger gets one only while it is the own
    // player's last dialoger; every other kind gets one.
    if (m_combatUnit)
        return 0;
    if (m_kind != npc_type_dialoger)
        return 1;
    IPlayerServices& players = SGetPlayerServices();
    const int32_t player = players.GetClientPlayer();
    if (player < 0 || !players.IsValid(player))
        return 0;
    return players.GetLastDlger(player) == m_poolIndex ? 1 : 0;
}

int32_t SNpc::IsBloodWanted(int32_t flag) const
{
    if (!m_combatUnit)
        return 0;
    // The order decides: a boss shows its bar even if it is a dialoger, and a creature needs no
    // flag. The caller's flag settles only the kinds left over.
    if (ChkFunctionType(FUNC_BOSS))
        return 1;
    if (m_kind == npc_type_dialoger)
        return 0;
    if (m_kind == npc_type_creature)
        return 1;
    return flag;
}

int32_t SNpc::IsHideCandidate() const
{
    const SNpc* own = OwnNpc();
    if (own == this || (m_kind != npc_type_player && m_kind != npc_type_creature))
        return 0;
    // Without an own NPC there is no team or owner to compare with, so every player and creature
    // is a candidate.
    if (own)
    {
        // Team 0 means no team, so two NPCs that both hold 0 are not taken for team mates.
        const uint32_t team = m_syncStates[STATE_TEAM];
        if (team != 0 && team == own->GetSyncState(STATE_TEAM))
            return 0;
        if (GetOwner() == own)
            return 0;
    }
    return 1;
}

void SNpc::UpdateNameInfo()
{
    if (!OwnPlayerExists())
        return;
    m_head.ShowName(this);
    m_dirtyFlags &= ~DIRTY_HEAD;
}

// The first matching test wins, so the order is the precedence: a camp hides every other class,
// and team membership goes before kind and relation.
int32_t SNpc::GetUIShowType() const
{
    // Camps share five types in turn: camp 1 gives 15, camp 5 gives 19 and camp 6 gives 15 again.
    // The subtraction is made in 64 bits so that it cannot overflow.
    if (m_camp != 0)
        return UI_CAMP_FIRST +
               static_cast<int32_t>((static_cast<int64_t>(m_camp) - 1) % UI_CAMP_COUNT);
    if (IsClientPlayer())
        return UI_OWN;
    const SNpc* own = OwnNpc();
    if (!own || m_kind == npc_type_sceneobj)
        return UI_NONE;
    const int32_t func = GetFunctionType();
    // A function type of 0x1 ends here as static, while 0 and 0x400 go on to the later tests.
    if (func != 0 && (func & FUNC_UI_BITS) == 0)
        return UI_STATIC;
    const uint32_t team = m_syncStates[STATE_TEAM];
    if (team != 0 && team == own->GetSyncState(STATE_TEAM))
        return UI_TEAM;
    if (m_kind == npc_type_dialoger)
        return (func & (FUNC_400 | FUNC_800)) ? UI_DIALOGER_FUNC : UI_DIALOGER;
    const int32_t relation = Relation(own->GetPoolIndex(), m_poolIndex);
    if (m_kind == npc_type_player)
        return relation == SNpcSet::RELATION_ENEMY ? UI_PLAYER_ENEMY : UI_PLAYER;
    if (m_kind == npc_type_creature)
        return UI_CREATURE;
    if (func & FUNC_BOSS)
        return UI_BOSS;
    if (func & FUNC_1000)
        return UI_1000;
    if (func & FUNC_80)
        return m_combatDead ? UI_80_DEAD : UI_80;
    if (relation == SNpcSet::RELATION_ENEMY)
        return UI_ENEMY;
    if (relation == SNpcSet::RELATION_FRIEND)
        return UI_FRIEND;
    return UI_OTHER;
}

void SNpc::NpcInfoUpdate()
{
    // The name is not redrawn here: DIRTY_HEAD makes the next ShowHeadInfo send it. An unchanged
    // type leaves both the name and the mini-map alone.
    if (!m_head.ReportUIShowType(this, GetUIShowType()))
        return;
    m_dirtyFlags |= DIRTY_HEAD;
    if (SNpcSet* set = SGetNpcSet())
        set->SetNeedMiniRefresh();
}

void SNpc::OnNpcCommonUpdate()
{
    // The new type is reported before the general event, which is raised even when the type did
    // not change.
    NpcInfoUpdate();
    RaiseHeadEvent("NpcCommonUpdate");
}

void SNpc::SetTaskState(uint32_t bits)
{
    if (bits == m_taskState)
        return;
    const int32_t func = GetFunctionType();
    const int32_t effect =
        (func & FUNC_400) ? SNpcTemplateRow::ReadInt(m_templateId, Col::NPCTA_TASKSTEP_EF) : 0;
    // The old effect is removed while m_taskState still holds the old bits; after the assignment
    // it would no longer be known whether one was attached.
    if (m_taskState & TASK_BITS)
        m_represent.RmvBodyEF(effect);
    m_taskState = bits;
    // The highest bit wins: 0x5 gives mark 3, 0x3 gives 2, and 0x8 gives 0 because it lies outside
    // TASK_BITS.
    int32_t mark = 0;
    if (bits & 0x4)
        mark = 3;
    else if (bits & 0x2)
        mark = 2;
    else if (bits & 0x1)
        mark = 1;
    if (mark != 0)
        m_represent.AddBodyEF(effect, func == 0 ? 1 : 0, 1);
    // Called for mark 0 as well, so the scripts also learn that a mark has gone.
    SClientCallScript("OnTaskEvent", "UpdateNpcTaskState", 0, SSCRIPTOBJARG(this, "SNpc"), mark);
    if (SNpcSet* set = SGetNpcSet())
        set->SetNeedMiniRefresh();
}

void SNpc::ClientCombatBlood(int32_t value)
{
    SClientCallScript("OnRepresentEvent", "OnCombatInfo", 0, SSCRIPTOBJARG(this, "SNpc"), 0, 0,
                      value);
}

void SNpc::RefreshAfterCombatInfo()
{
    // The request is set before the refresh so that a ShowBlood or HideBlood during it can clear
    // it; a refresh that changes no bar leaves it set.
    m_head.RequestRefresh();
    RefreshHeadInfo();
}

int32_t SNpc::IsUIStaticNpc() const
{
    const int32_t func = GetFunctionType();
    return func != 0 && (func & FUNC_UI_BITS) == 0 ? 1 : 0;
}

int32_t SNpc::NeedTabView() const
{
    return (GetTemplateFlags() & SPECIAL_NO_TAB) == 0 ? 1 : 0;
}

const char* SNpc::GetIntro() const
{
    return TemplateStr(m_templateId, SNpcTemplateCol::NPCTA_INTRODUCE);
}

const char* SNpc::GetHeadImage() const
{
    return TemplateStr(m_templateId, SNpcTemplateCol::NPCTA_HEADIMAGE);
}

int32_t SNpc::GetHealthBarSize() const
{
    const SLMap* map = GetMap();
    if (!map)
        return 0;
    // Relies on consecutive size columns: outside an instance column SIZE_0 is read, at instance
    // level 0 the next one, at level 2 the third after it.
    const int32_t column = map->IsInstance()
                               ? Col::NPCTA_HEALTHBAR_SIZE_0 + 1 + map->GetInstanceLv()
                               : Col::NPCTA_HEALTHBAR_SIZE_0;
    return SNpcTemplateRow::ReadInt(m_templateId, column);
}

const char* SNpc::GetDeathEF() const
{
    constexpr int32_t STATE_RES = 3;
    SNpcFigureRow row;
    row.Fetch(static_cast<int32_t>(m_syncStates[STATE_RES]));
    return row.IsValid() ? row.GetStr(FIGURE_DEATH_EF) : "";
}

int32_t SNpc::IsHeadUIAf() const
{
    return m_kind == npc_type_player && m_texts.GetAppendName()[0] != '\0' ? 1 : 0;
}

const char* SNpc::GetSaleStr() const
{
    return m_kind == npc_type_player ? m_texts.GetAppendName() : "";
}

// Only the bit changes; the display follows at the next RefreshHeadInfo.
void SNpc::EnableHeadInfo(int32_t on)
{
    SetBit(&m_rpFlag, RP_HEAD_INFO, on != 0);
}

void SNpc::EnableChgResFaidin(int32_t on)
{
    // The stored bit forbids the fade, so the argument is inverted: enabling clears it.
    SetBit(&m_rpFlag, RP_NO_FADE_IN, on == 0);
}

void SNpc::EnableChgResFaidout(int32_t on)
{
    SetBit(&m_rpFlag, RP_NO_FADE_OUT, on == 0);
}
