#include "client/logic/action/SNpcCombatEFHelper.h"

#include <vector>

#include "client/logic/action/SNpcAction.h"
#include "client/logic/combat/SCombatMgr.h"
#include "client/logic/combat/SNpcSkillList.h"
#include "client/logic/combat/SSkill.h"
#include "client/logic/combat/SSkillCtrlSet.h"
#include "client/logic/combat/SSkillDDData.h"
#include "client/logic/combat/SSkillMgr.h"
#include "client/logic/combat/SSkillTemplateSet.h"
#include "client/logic/config/STabConfigRow.h"
#include "client/logic/core/ILogicGraphic.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SLogicRand.h"
#include "client/logic/core/SUserFuncMgr.h"
#include "client/logic/creature/SNpcMotionSet.h"
#include "client/logic/creature/SNpcResSet.h"
#include "client/logic/npc/SNpc.h"
#include "client/logic/npc/SNpcCombatEFServices.h"
#include "client/logic/npc/SNpcPool.h"
#include "client/logic/npc/SNpcSet.h"
#include "client/logic/represent/SNpcRepresent.h"
#include "client/logic/services/INpcHeadServices.h"
#include "client/logic/world/SLMap.h"
#include "client/logic/world/SMapSet.h"
#include "engine/base/system/STime.h"

namespace
{
// The attacker's hit pause, in action frames.
constexpr int32_t HIT_PAUSE_FRAMES = 2;
// The camera shake of PauseShake: action frames of 50 ms and the shake's strengths.
constexpr int32_t SHAKE_FRAME_MS = 50;
constexpr int32_t SHAKE_A = 100;
constexpr int32_t SHAKE_B = 100;
constexpr int32_t SHAKE_C = 1000;
// The own player's hurt effect: scale in percent; the view angles that put the attacker on
// the left.
constexpr int32_t SELF_HURT_SCALE = 100;
constexpr int32_t LEFT_ANGLE_MIN = 90;
constexpr int32_t LEFT_ANGLE_MAX = -90;
constexpr int32_t RIGHT_TURN = 180;
// The skill's hurt effect plays on the receiver's model, with no value.
constexpr int32_t HURT_EF_ON_MODEL = 1;
constexpr int32_t HURT_EF_NO_VALUE = -1;

SNpc* ValidNpc(int32_t index)
{
    return SNpcPool::Get().GetValidNpc(index);
}

// The NPC of `index` while it still has `serial`: a script may have destroyed it meanwhile.
SNpc* StillThere(int32_t index, uint32_t serial)
{
    SNpc* npc = ValidNpc(index);
    return npc && npc->GetSerial() == serial ? npc : nullptr;
}

int32_t FetchSkillRow(STabConfigRow* row, uint32_t skillId)
{
    const SSkillTemplateSet* set = SGetSkillTemplateSet();
    return set ? set->FetchRow(row, static_cast<int32_t>(skillId)) : 0;
}

SSCRIPTOBJARG NpcArg(SNpc* npc)
{
    return SSCRIPTOBJARG(npc, "SNpc");
}

int32_t SaturatedNegation(int64_t value)
{
    const int64_t negated = -value;
    if (negated > INT32_MAX)
        return INT32_MAX;
    if (negated < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(negated);
}

// The global pRole names an NPC for one call and is put back afterwards.
class SRoleScope
{
public:
    explicit SRoleScope(SNpc* role) : m_env(SGetClientScriptEnv())
    {
        if (!m_env || !m_env->CheckStack(3))
        {
            m_env = nullptr;
            return;
        }
        m_top = m_env->GetTop();
        m_env->GetFunction("pRole", 0, nullptr); // old
        if (m_env->GetTop() == m_top)
            m_env->PushNil(); // old (nil)
        m_env->SetTop(m_top + 1);
        Store(role ? m_env->PushObject(NpcArg(role)) : m_env->PushNil()); // old
    }
    ~SRoleScope()
    {
        if (!m_env)
            return;
        Store(m_env->PushValue(m_top + 1)); // old
        m_env->SetTop(m_top);               //
    }
    SRoleScope(const SRoleScope&) = delete;
    SRoleScope& operator=(const SRoleScope&) = delete;

private:
    // Stores the value on top as pRole (popped) when it was pushed.
    void Store(int32_t pushed)
    {
        if (!pushed)
            return;
        m_env->SetGlobalModiMode(1);
        m_env->SetGlobalByPath("pRole");
        m_env->SetGlobalModiMode(0);
    }

    IScriptEnv* m_env;
    int32_t m_top = 0;
};
} // namespace

void SNpcCombatEFHelper::Init(int32_t ownerIndex)
{
    EraseAllDlySkills();
    ClearDlyInfo();
    m_curDlySkillTicket = 0;
    m_busy = 0;
    m_reserved = 0;
    m_ticketCounter = 0;
    m_ownerIndex = ownerIndex;
}

void SNpcCombatEFHelper::Unit()
{
    ReleaseAllKills();
    m_curDlySkillTicket = 0;
    m_ownerIndex = -1;
    EraseAllDlySkills();
}

void SNpcCombatEFHelper::Step()
{
    const uint32_t now = SGetMilliSecondes();
    std::vector<uint32_t> expired;
    for (const auto& entry : m_dlySkills)
    {
        // Unsigned: the clock's wrap keeps the age right.
        if (now - entry.second.StartTime > EXPIRY_MS)
            expired.push_back(entry.first);
    }
    for (uint32_t ticket : expired)
        EraseDlySkill(ticket);
}

// Script-facing.

int32_t SNpcCombatEFHelper::GetCurDlySkillAFGroupIdx() const
{
    const SCombatDlyEF* skill = GetDlySkill(m_curDlySkillTicket);
    return skill ? skill->CurGroupIdx : -1;
}

uint32_t SNpcCombatEFHelper::GetCurDlySkillAFId() const
{
    const SCombatDlyEF* skill = GetDlySkill(m_curDlySkillTicket);
    return skill ? skill->SkillId : 0;
}

int32_t SNpcCombatEFHelper::IsClean() const
{
    for (const auto& skill : m_dlySkills)
        for (const auto& record : skill.second.results)
            if (!record.second.results.empty())
                return 0;
    return 1;
}

void SNpcCombatEFHelper::OnCombatInfoCome(int32_t group, uint32_t receiverId, int32_t kind,
                                          int32_t elem, int32_t severity, uint32_t castId,
                                          int32_t dot, int32_t lifePercent, uint32_t hitFlag,
                                          int32_t frame, const char* hitEf, const char* beatenEf,
                                          const char* callbackEf, int32_t selfUserFunc,
                                          int32_t targetUserFunc, int32_t param1, int32_t param2,
                                          int32_t param3, int32_t param4, int32_t ignored,
                                          int32_t weakness)
{
    (void)ignored;
    SCombatInfoDesc desc;
    desc.ReciveNpcID = receiverId;
    desc.ComabatType = kind;
    desc.ElemType = static_cast<SNpcSyncCombatElemType>(elem);
    desc.Severity = severity;
    desc.Weakness = weakness;
    desc.CastID = castId;
    desc.Dot = dot;
    desc.LifePercent = lifePercent;
    desc.Frame = frame;
    desc.HitFlag = hitFlag;
    desc.Param.Normal.Param1 = param1;
    desc.Param.Normal.Param2 = param2;
    desc.Param.Normal.Param3 = param3;
    desc.Param.Normal.Param4 = param4;
    desc.Param.Normal.SelfUserFunc = selfUserFunc;
    desc.Param.Normal.TargetUserFunc = targetUserFunc;
    desc.SetNames(hitEf, beatenEf, callbackEf);
    desc.GroupIdx = group;
    switch (elem)
    {
    case npc_sync_combat_elem_plain:
        Display(&desc);
        break;
    case npc_sync_combat_elem_now:
        DisplayWithHitEF(&desc);
        break;
    case npc_sync_combat_elem_hold:
        if (group == GROUP_NOW)
            DisplayWithHitEF(&desc);
        else
            HoldBack(desc);
        break;
    default:
        break;
    }
}

uint32_t SNpcCombatEFHelper::OnDlySkillOut(SSkill* skill)
{
    if (!skill)
        return 0;
    const uint32_t ticket = m_ticketCounter >= MAX_TICKET ? 1 : m_ticketCounter + 1;
    m_ticketCounter = ticket;
    if (SCombatDlyEF* current = CurDlySkill())
        ReleaseKills(current);
    // A skill of the same ticket from a full round ago is dropped with what it held.
    EraseDlySkill(ticket);
    SCombatDlyEF& fresh = m_dlySkills[ticket];
    fresh.SkillId = static_cast<uint32_t>(skill->GetSkillId());
    fresh.StartTime = SGetMilliSecondes();
    m_curDlySkillTicket = ticket;
    return ticket;
}

void SNpcCombatEFHelper::ClientAutoSkillResult(int32_t base, int32_t spread, SNpc* receiver,
                                               int32_t n)
{
    (void)n;
    SCombatDlyEF* current = CurDlySkill();
    SNpc* owner = Owner();
    if (!current || current->SkillId == 0 || !receiver || !owner)
        return;
    const uint32_t skillId = current->SkillId;
    SSkillMgr* skills = SGetSkillMgr();
    SSkill* desc = skills ? skills->GetDescSkill(static_cast<int32_t>(skillId)) : nullptr;
    STabConfigRow row;
    if (!desc || !FetchSkillRow(&row, skillId))
        return;
    current->flags |= SCombatDlyEF::FLAG_CLIENT_AUTO;
    const SNpcMotionSet* motions = SGetNpcMotionSet();
    const SMotionRecord* motion =
        motions ? motions->GetMotion(owner->GetResId(), SNpc::SkillMotionIndex(desc->GetActionId()))
                : nullptr;
    if (!motion)
        return;
    bool damaging = row.GetInt(SSkillTemplateCol::NPCDAMAGE_PERCENT) != 0;
    for (int32_t i = 0; i < 2 && !damaging; ++i)
        damaging = desc->CalcCurDamageVal(owner, i) != 0 || desc->CalcCurNpcDmgP(i) != 0;
    if (!damaging)
        return;
    const int32_t keys = static_cast<int32_t>(motion->skillDmgKeys.size());
    const uint32_t receiverId = receiver->GetSerial();
    for (int32_t j = 0; j < keys; ++j)
    {
        const int64_t amount = static_cast<int64_t>(base) + SLogicRand(spread / 2);
        OnCombatInfoCome(j, receiverId, npc_sync_combat_life, npc_sync_combat_elem_hold, 0, skillId,
                         SaturatedNegation(amount));
    }
}

void SNpcCombatEFHelper::NotifylDmgCallBack(uint32_t receiverId, int32_t group, int32_t weakness,
                                            const char* hitEf, const char* beatenEf,
                                            const char* callbackEf)
{
    SNpc* owner = Owner();
    SNpc* receiver = FindReceiver(receiverId);
    const SCombatDlyEF* current = CurDlySkill();
    if (!owner || !receiver || !current)
        return;
    const SSkill* skill = owner->GetSkillList().FindSkill(static_cast<int32_t>(current->SkillId));
    if (!skill || skill->GetActionId() == -1)
        return;
    const uint32_t cookieA =
        (m_curDlySkillTicket & 0xFFFFu) | (static_cast<uint32_t>(m_ownerIndex) << 16);
    owner->GetRepresent().ResetDmgTriggerBase(
        DMG_TRIGGER_ACTION, &SNpcCombatEFHelper::OnDmgTrigger, cookieA, receiverId,
        receiver->GetRepresent().GetRPID(), group, weakness, hitEf, beatenEf, callbackEf);
}

void SNpcCombatEFHelper::OnDlySkillCancel()
{
    const uint32_t ticket = m_curDlySkillTicket;
    SCombatDlyEF* current = CurDlySkill();
    if (m_busy || !current)
        return;
    ReleaseKills(current);
    EraseDlySkill(ticket);
    // A script shown above may have started another skill; that one stays current.
    if (m_curDlySkillTicket == ticket)
        m_curDlySkillTicket = 0;
}

void SNpcCombatEFHelper::OnDead()
{
    if (m_busy)
        return;
    ReleaseAllKills();
    EraseAllDlySkills();
    m_curDlySkillTicket = 0;
}

void SNpcCombatEFHelper::PauseShake(int32_t n)
{
    if (ILogicGraphic* graphic = SGetLogicGraphic())
        graphic->ShakeCamera(n * SHAKE_FRAME_MS, SHAKE_A, SHAKE_B, SHAKE_C);
}

void SNpcCombatEFHelper::ShowSelfHurtEf(SNpc* attacker)
{
    SNpc* owner = Owner();
    ILogicGraphic* graphic = SGetLogicGraphic();
    const SNpcResSet* res = SGetNpcResSet();
    if (!attacker || !owner || !graphic || !res)
        return;
    int32_t angle = graphic->GetViewAngleToTarget(attacker->GetPosition(), owner->GetPosition());
    const char* name = res->GetCommon().hurtEFLName;
    if (angle < LEFT_ANGLE_MIN && angle >= LEFT_ANGLE_MAX)
    {
        name = res->GetCommon().hurtEFRName;
        angle -= RIGHT_TURN;
    }
    int32_t width = 0;
    int32_t height = 0;
    graphic->GetViewportSize(&width, &height);
    graphic->PlayUiEffectRotated(name, width / 2, height / 2, angle, SELF_HURT_SCALE);
}

void SNpcCombatEFHelper::ShowHitEF(const SCombatInfoDesc* desc)
{
    const auto HasText = [](const char* text) -> bool { return text && text[0] != '\0'; };
    if (!desc ||
        (desc->ComabatType != npc_sync_combat_hurt && desc->ComabatType != npc_sync_combat_kill) ||
        desc->ElemType == npc_sync_combat_elem_now)
        return;
    SNpc* owner = Owner();
    SNpc* receiver = FindReceiver(desc->ReciveNpcID);
    if (!owner || !receiver)
        return;
    const SLogicVectorBase& pos = owner->GetPosition();
    const int32_t value =
        desc->ElemType == npc_sync_combat_elem_hold ? owner->GetRepresent().GetRPID() : -1;
    // The owner's place, height and radius, the aim and the weakness.
    const int32_t height = owner->GetH();
    const int32_t radius = owner->GetR();
    const int32_t values[7] = {pos.x, pos.y, pos.z, height, radius, value, desc->Weakness};
    if (HasText(desc->Param.Normal.HitEf) && MarkFrameOnce(desc->Frame, SDlyInfo::DONE_HIT_EF))
        owner->GetRepresent().CastHitEF(desc->Param.Normal.HitEf, values);
    if (HasText(desc->Param.Normal.BeatenEf))
        receiver->GetRepresent().CastHitEF(desc->Param.Normal.BeatenEf, values);
}

void SNpcCombatEFHelper::NotifyCombatInfo(SNpc* npc, int32_t kind, int32_t severity, int32_t dot)
{
    if (!npc)
        return;
    SGetNpcHeadServices().RefreshAfterCombatInfo(npc->GetPoolIndex());
    SEfStatScope scope(SEFSTAT_CLIENT_COMBAT);
    SClientCallScript("OnRepresentEvent", "OnCombatInfo", 0, NpcArg(npc), kind, severity, dot);
}

void SNpcCombatEFHelper::ClearDlyInfo()
{
    for (const auto& info : m_dlyInfos)
        SClientForgetHandle(&info.second, "SDlyInfo");
    m_dlyInfos.clear();
}

SDlyInfo* SNpcCombatEFHelper::GetDlyInfo(int32_t frame)
{
    auto found = m_dlyInfos.find(frame);
    return found != m_dlyInfos.end() ? &found->second : nullptr;
}

// Engine-facing.

uint32_t SNpcCombatEFHelper::OnDmgTrigger(int32_t type, uint32_t cookie,
                                          const SRepresentTriggerRecord* fired)
{
    (void)type;
    const int32_t ownerIndex = static_cast<int32_t>(cookie >> 16);
    if (!fired || !ValidNpc(ownerIndex))
        return 0;
    INpcCombatEF* helper = SNpcCombatEFServices::Get().GetHelper(ownerIndex);
    if (!helper)
        return 0;
    helper->Full().OnTriggerFired(cookie & 0xFFFFu, fired->groupIdx, fired->cookieB);
    return 1;
}

void SNpcCombatEFHelper::OnTriggerFired(uint32_t ticket, int32_t group, uint32_t receiverId)
{
    auto skill = m_dlySkills.find(ticket);
    if (skill == m_dlySkills.end())
        return;
    skill->second.StartTime = SGetMilliSecondes();
    std::vector<int32_t> groups;
    for (const auto& record : skill->second.results)
    {
        if (record.first > group)
            break;
        groups.push_back(record.first);
    }
    // Each show may run scripts that change the delayed skills: look both up again each time.
    for (int32_t key : groups)
    {
        skill = m_dlySkills.find(ticket);
        if (skill == m_dlySkills.end())
            return;
        auto record = skill->second.results.find(key);
        if (record == skill->second.results.end())
            continue;
        record->second.states[receiverId] = SCombatResultRecord::STATE_RELEASED;
        Flush(&record->second, receiverId);
    }
    skill = m_dlySkills.find(ticket);
    if (skill != m_dlySkills.end())
        skill->second.CurGroupIdx = group;
}

const SCombatDlyEF* SNpcCombatEFHelper::GetDlySkill(uint32_t ticket) const
{
    auto found = m_dlySkills.find(ticket);
    return found != m_dlySkills.end() ? &found->second : nullptr;
}

// Private.

SNpc* SNpcCombatEFHelper::Owner() const
{
    return ValidNpc(m_ownerIndex);
}

SNpc* SNpcCombatEFHelper::FindReceiver(uint32_t receiverId) const
{
    SNpc* owner = Owner();
    const SNpcSet* set = SGetNpcSet();
    return owner && set ? set->FindNpcInScope(owner, receiverId) : nullptr;
}

SCombatDlyEF* SNpcCombatEFHelper::CurDlySkill()
{
    if (m_curDlySkillTicket == 0)
        return nullptr;
    auto found = m_dlySkills.find(m_curDlySkillTicket);
    return found != m_dlySkills.end() ? &found->second : nullptr;
}

void SNpcCombatEFHelper::Display(SCombatInfoDesc* desc)
{
    // A show started by a script during a show keeps the outer one busy when it ends.
    const uint32_t wasBusy = m_busy;
    m_busy = 1;
    SNpc* owner = Owner();
    SNpc* receiver = FindReceiver(desc->ReciveNpcID);
    if (!owner || !receiver)
    {
        m_busy = wasBusy;
        return;
    }
    const int32_t ownerIndex = owner->GetPoolIndex();
    const uint32_t ownerSerial = owner->GetSerial();
    const int32_t receiverIndex = receiver->GetPoolIndex();
    const uint32_t receiverSerial = receiver->GetSerial();
    int32_t shown = 0;
    // The record is the caller's for this show only (a copy, or a held result given back after
    // it): a script that keeps it finds it dead afterwards, with its parameter block.
    const SClientLentHandle lent(desc, "SCombatInfoDesc");
    SClientCallScriptInt(&shown, "G_CombatMgr", "ShowCombatInfo", 1, NpcArg(owner),
                         NpcArg(receiver), SSCRIPTOBJARG(desc, "SCombatInfoDesc"));
    owner = StillThere(ownerIndex, ownerSerial);
    receiver = StillThere(receiverIndex, receiverSerial);
    if (shown == 0 && owner && receiver)
    {
        switch (desc->ComabatType)
        {
        case npc_sync_combat_life:
            DisplayLife(owner, receiver, desc);
            break;
        case npc_sync_combat_mana:
            NotifyCombatInfo(receiver, npc_sync_combat_mana, desc->Severity, desc->Dot);
            break;
        case npc_sync_combat_dodge:
            NotifyCombatInfo(receiver, npc_sync_combat_dodge, desc->Severity, 0);
            break;
        case npc_sync_combat_hurt:
            DisplayHurt(owner, receiver, desc);
            break;
        case npc_sync_combat_kill:
            receiver->OnDisplayDead(owner);
            break;
        default:
            break;
        }
        receiver = StillThere(receiverIndex, receiverSerial);
        if (receiver)
            receiver->RefreshStandAction(0);
    }
    m_busy = wasBusy;
}

void SNpcCombatEFHelper::DisplayLife(SNpc* owner, SNpc* receiver, SCombatInfoDesc* desc)
{
    const int32_t ownerIndex = owner->GetPoolIndex();
    const uint32_t ownerSerial = owner->GetSerial();
    const int32_t receiverIndex = receiver->GetPoolIndex();
    const uint32_t receiverSerial = receiver->GetSerial();
    if (desc->Param.Normal.Param1 != 0)
    {
        NotifyCombatInfo(receiver, npc_sync_combat_life, desc->Severity, desc->Dot);
        owner = StillThere(ownerIndex, ownerSerial);
        receiver = StillThere(receiverIndex, receiverSerial);
        if (!owner || !receiver)
            return;
    }
    SGetNpcHeadServices().ShowBloodInfo(receiverIndex, desc->LifePercent);
    receiver->OnLifeChged();
    if ((desc->HitFlag & SCombatInfoDesc::HIT_PAUSE) &&
        MarkFrameOnce(desc->Frame, SDlyInfo::DONE_PAUSE))
        owner->GetAction().PauseAction(HIT_PAUSE_FRAMES);
    if (receiver->IsClientPlayer() && desc->Dot < 0)
    {
        if (INpcCombatEF* own = SNpcCombatEFServices::Get().GetHelper(receiverIndex))
            own->Full().ShowSelfHurtEf(owner);
    }
    STabConfigRow row;
    if (desc->ElemType == npc_sync_combat_elem_hold && FetchSkillRow(&row, desc->CastID))
        receiver->GetRepresent().CastEF(row.GetStr(SSkillTemplateCol::HURT_EF_NAME),
                                        HURT_EF_ON_MODEL, nullptr, HURT_EF_NO_VALUE);
    if (receiver->GetCombatUnit())
    {
        const SMapSet* maps = SGetMapSet();
        SLMap* map = maps ? maps->GetClientMap() : nullptr;
        if (SCombatMgr* combat = SCombatMgr::Of(map))
            combat->OnCombatHit(receiver->GetCombatUnit(), owner->GetCombatUnit(), desc->Dot);
        owner = StillThere(ownerIndex, ownerSerial);
        receiver = StillThere(receiverIndex, receiverSerial);
        if (owner && receiver)
            FinalCheck(owner, receiver, desc, 0);
    }
}

void SNpcCombatEFHelper::DisplayHurt(SNpc* owner, SNpc* receiver, SCombatInfoDesc* desc)
{
    const int32_t ownerIndex = owner->GetPoolIndex();
    const uint32_t ownerSerial = owner->GetSerial();
    const int32_t receiverIndex = receiver->GetPoolIndex();
    const uint32_t receiverSerial = receiver->GetSerial();
    // The mark is set before the call, so that a result shown from the function itself does
    // not call it again.
    if (desc->Param.Normal.SelfUserFunc > 0 && MarkFrameOnce(desc->Frame, SDlyInfo::DONE_SELF_FUNC))
        CallUserFuncAs(desc->Param.Normal.SelfUserFunc, owner);
    receiver = StillThere(receiverIndex, receiverSerial);
    if (desc->Param.Normal.TargetUserFunc > 0 && receiver)
        CallUserFuncAs(desc->Param.Normal.TargetUserFunc, receiver);
    owner = StillThere(ownerIndex, ownerSerial);
    receiver = StillThere(receiverIndex, receiverSerial);
    if (!owner || !receiver)
        return;
    if (!(desc->HitFlag & SCombatInfoDesc::HIT_NO_HURT))
    {
        receiver->Hurt(desc->Param.Normal.Param1, desc->Param.Normal.Param2,
                       desc->Param.Normal.Param3, desc->Param.Normal.Param4);
        owner = StillThere(ownerIndex, ownerSerial);
        receiver = StillThere(receiverIndex, receiverSerial);
        if (!owner || !receiver)
            return;
    }
    if (receiver->GetCombatUnit())
        FinalCheck(owner, receiver, desc, 1);
}

void SNpcCombatEFHelper::FinalCheck(SNpc* owner, SNpc* receiver, const SCombatInfoDesc* desc,
                                    uint32_t final)
{
    STabConfigRow row;
    SSkillCtrlSet* ctrls = SGetSkillCtrlSet();
    if (!ctrls || !FetchSkillRow(&row, desc->CastID))
        return;
    const SSkillDDData* data = ctrls->GetSkillDDData(row.GetInt(SSkillTemplateCol::CAST_CTRL_ID));
    if (!data)
        return;
    if (desc->ElemType != npc_sync_combat_elem_hold ||
        static_cast<int64_t>(desc->Frame) >= static_cast<int64_t>(data->EndDmgKeyFrame))
        SClientCallScript("G_CombatMgr", "OnFinalDmgCallback", 1, final, NpcArg(receiver),
                          NpcArg(owner), desc->CastID, static_cast<int32_t>(desc->ElemType),
                          desc->Dot);
}

void SNpcCombatEFHelper::DisplayWithHitEF(SCombatInfoDesc* desc)
{
    Display(desc);
    ShowHitEF(desc);
}

void SNpcCombatEFHelper::HoldBack(const SCombatInfoDesc& desc)
{
    SCombatDlyEF* current = CurDlySkill();
    STabConfigRow row;
    if (!current || current->SkillId != desc.CastID || !FetchSkillRow(&row, desc.CastID))
    {
        SCombatInfoDesc shown = desc;
        DisplayWithHitEF(&shown);
        return;
    }
    SCombatInfoDesc* held = SNpcSet::AllocCombatEFRecord();
    if (!held)
        return;
    *held = desc;
    SCombatResultRecord& record = current->results[desc.GroupIdx];
    record.results.push_back(held);
    Arm(&record, desc);
}

void SNpcCombatEFHelper::Arm(SCombatResultRecord* record, const SCombatInfoDesc& desc)
{
    auto state = record->states.find(desc.ReciveNpcID);
    if (state == record->states.end())
    {
        record->states[desc.ReciveNpcID] = SCombatResultRecord::STATE_WAITING;
        NotifylDmgCallBack(desc.ReciveNpcID, desc.GroupIdx, desc.Weakness, desc.Param.Normal.HitEf,
                           desc.Param.Normal.BeatenEf, desc.Param.Normal.CallbackEf);
    }
    else if (state->second == SCombatResultRecord::STATE_RELEASED)
        Flush(record, desc.ReciveNpcID);
}

void SNpcCombatEFHelper::Flush(SCombatResultRecord* record, uint32_t receiverId)
{
    if (m_busy)
        return;
    std::vector<SCombatInfoDesc*> taken;
    for (auto it = record->results.begin(); it != record->results.end();)
    {
        if (receiverId == 0 || (*it)->ReciveNpcID == receiverId)
        {
            taken.push_back(*it);
            it = record->results.erase(it);
        }
        else
            ++it;
    }
    for (SCombatInfoDesc* desc : taken)
    {
        Display(desc);
        SNpcSet::FreeCombatEFRecord(desc);
    }
}

void SNpcCombatEFHelper::ReleaseKills(SCombatDlyEF* skill)
{
    std::vector<SCombatInfoDesc*> kills;
    for (auto& record : skill->results)
    {
        auto& results = record.second.results;
        for (auto it = results.begin(); it != results.end();)
        {
            if ((*it)->ComabatType == npc_sync_combat_kill)
            {
                kills.push_back(*it);
                it = results.erase(it);
            }
            else
                ++it;
        }
    }
    for (SCombatInfoDesc* desc : kills)
    {
        Display(desc);
        SNpcSet::FreeCombatEFRecord(desc);
    }
}

void SNpcCombatEFHelper::ReleaseAllKills()
{
    std::vector<uint32_t> tickets;
    for (const auto& entry : m_dlySkills)
        tickets.push_back(entry.first);
    for (uint32_t ticket : tickets)
    {
        auto skill = m_dlySkills.find(ticket);
        if (skill != m_dlySkills.end())
            ReleaseKills(&skill->second);
    }
}

void SNpcCombatEFHelper::EraseDlySkill(uint32_t ticket)
{
    auto skill = m_dlySkills.find(ticket);
    if (skill == m_dlySkills.end())
        return;
    // Out of the map first: the records go back without a show, so nothing runs meanwhile.
    SCombatDlyEF dropped = std::move(skill->second);
    m_dlySkills.erase(skill);
    for (auto& record : dropped.results)
        for (SCombatInfoDesc* desc : record.second.results)
            SNpcSet::FreeCombatEFRecord(desc);
}

void SNpcCombatEFHelper::EraseAllDlySkills()
{
    while (!m_dlySkills.empty())
        EraseDlySkill(m_dlySkills.begin()->first);
}

int32_t SNpcCombatEFHelper::MarkFrameOnce(int32_t frame, uint32_t bit)
{
    SDlyInfo& info = m_dlyInfos[frame];
    if (info.OneTimesFlag & bit)
        return 0;
    info.OneTimesFlag |= bit;
    return 1;
}

void SNpcCombatEFHelper::CallUserFuncAs(int32_t id, SNpc* role)
{
    SRoleScope scope(role);
    IScriptEnv* env = SGetClientScriptEnv();
    if (!env)
        return;
    SEfStatScope stat(SEFSTAT_CLIENT_SCRIPT);
    const int32_t top = env->GetTop();
    if (SPushUserFunc(env, id)) // UserFunc[id]
    {
        SScriptCallHelper call(env, -1, 0);
        if (call.IsPrepared())
            call.Call();
    }
    env->SetTop(top); //
}
