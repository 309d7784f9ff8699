#pragma once

#include <cstdint>
#include <list>
#include <map>

#include "client/logic/movie/IRepresentUnitServices.h"
#include "client/logic/npc/INpcCombatEF.h"
#include "client/logic/npc/SCombatInfoDesc.h"

class SNpc;
class SSkill;

/// The results of one damage key (group) of a delayed skill: the held copies
/// in arrival order and, per receiver, whether its trigger waits (0) or has
/// released the group (1).
struct SCombatResultRecord
{
    static constexpr uint32_t STATE_WAITING = 0;
    static constexpr uint32_t STATE_RELEASED = 1;

    std::list<SCombatInfoDesc*> results;
    std::map<uint32_t, uint32_t> states;
};

/// One skill of the owner whose results may still be held back.
struct SCombatDlyEF
{
    /// Bit 0 of `flags`: the client made results of its own for the skill.
    static constexpr uint32_t FLAG_CLIENT_AUTO = 0x1;

    std::map<int32_t, SCombatResultRecord> results;
    int32_t CurGroupIdx = 0;
    uint32_t SkillId = 0;
    uint32_t StartTime = 0;
    uint32_t flags = 0;
};

/// The combat-effect part of one NPC (its owner). It turns combat results into
/// what the player sees (floating numbers through the script events, blood
/// bars, hurt actions, hit and beaten effects, the screen effect of the own
/// player's hurt, the attacker's hit pause) and times them: a result of a
/// skill whose animation has not reached its blow yet is held in a record of
/// the NPC set's pool until the owner's animation fires the damage trigger of
/// its group. Every walk over held results first takes the results out of
/// their record, so a script that releases, cancels or replaces delayed
/// skills while a result is shown never pulls a list from under the walk.
/// Logic thread only; the animation trigger arrives on that thread too.
class SNpcCombatEFHelper final : public INpcCombatEF
{
public:
    /// Tickets run from 1 to MAX_TICKET, then start at 1 again.
    static constexpr uint32_t MAX_TICKET = 65534;
    /// A delayed skill untouched for longer than this is dropped with its results.
    static constexpr uint32_t EXPIRY_MS = 10000;
    /// The client action whose animation carries the damage triggers.
    static constexpr int32_t DMG_TRIGGER_ACTION = 140;
    /// The group of a result that is never held back.
    static constexpr int32_t GROUP_NOW = -2;

    SNpcCombatEFHelper() = default;
    /// Keeps held results: they belong to the record pool, which gives them back itself.
    ~SNpcCombatEFHelper() override = default;
    SNpcCombatEFHelper(const SNpcCombatEFHelper&) = delete;
    SNpcCombatEFHelper& operator=(const SNpcCombatEFHelper&) = delete;

    /// Resets the component for the NPC of pool slot `ownerIndex` (what it held goes back unshown).
    void Init(int32_t ownerIndex) override;
    /// The release: kill results shown, every delayed skill dropped, owner index -1.
    void Unit() override;
    /// The once-a-second step: drops delayed skills untouched for more than EXPIRY_MS.
    void Step() override;

    // Script-facing.

    uint32_t GetCurDlySkillTicket() const { return m_curDlySkillTicket; }
    /// `CurGroupIdx` of the current delayed skill, -1 without one.
    int32_t GetCurDlySkillAFGroupIdx() const;
    /// The skill id of the current delayed skill, 0 without one.
    uint32_t GetCurDlySkillAFId() const override;
    /// 1 when no delayed skill holds a result.
    int32_t IsClean() const;
    /// A combat result arrives: shown at once, held for the current delayed skill, or dropped
    /// (elem other than 0, 1 and 3). `ignored` is not stored.
    void OnCombatInfoCome(int32_t group, uint32_t receiverId, int32_t kind, int32_t elem,
                          int32_t severity, uint32_t castId, int32_t dot, int32_t lifePercent = -1,
                          uint32_t hitFlag = 0, int32_t frame = 0, const char* hitEf = nullptr,
                          const char* beatenEf = nullptr, const char* callbackEf = nullptr,
                          int32_t selfUserFunc = 0, int32_t targetUserFunc = 0, int32_t param1 = -1,
                          int32_t param2 = -1, int32_t param3 = -1, int32_t param4 = -1,
                          int32_t ignored = 0, int32_t weakness = 0) override;
    /// The owner starts `skill`, whose results may be held back; its ticket, 0 for null.
    uint32_t OnDlySkillOut(SSkill* skill);
    /// Empties the frame infos; the handles scripts kept of them (GetDlyInfo) die.
    void ClearDlyInfo();
    /// The client's own results of the current delayed skill against `receiver`, one per
    /// damage key of the owner's motion, each held until its key. `n` is not used.
    void ClientAutoSkillResult(int32_t base, int32_t spread = 100, SNpc* receiver = nullptr,
                               int32_t n = 1);
    /// Installs the owner's damage trigger for `receiverId` and `group`.
    void NotifylDmgCallBack(uint32_t receiverId, int32_t group, int32_t weakness, const char* hitEf,
                            const char* beatenEf, const char* callbackEf);
    /// Unless a result is being shown: held kill results shown, the current delayed skill
    /// dropped.
    void OnDlySkillCancel();
    void OnDlySkillDone() {}
    /// Unless a result is being shown: kill results shown, every delayed skill dropped.
    void OnDead() override;
    void OnDmgEndTrigger(int32_t a, int32_t b, int32_t c) { (void)a, (void)b, (void)c; }
    /// Shakes the camera for n action frames.
    void PauseShake(int32_t n);
    /// The screen effect of the own player hurt by `attacker`, on the attacker's side.
    void ShowSelfHurtEf(SNpc* attacker);
    /// The hit and beaten effects of a hurt or kill result.
    void ShowHitEF(const SCombatInfoDesc* desc);
    /// The head display of `npc` refreshed, then OnRepresentEvent.OnCombatInfo.
    void NotifyCombatInfo(SNpc* npc, int32_t kind, int32_t severity, int32_t dot);
    /// The marks of `frame`, null when none were made.
    SDlyInfo* GetDlyInfo(int32_t frame);

    // Engine-facing.

    /// The damage trigger's callback: the owner of cookie A's high word handles the ticket of
    /// its low word with the fired record; 0 when that NPC is gone, else 1.
    static uint32_t OnDmgTrigger(int32_t type, uint32_t cookie,
                                 const SRepresentTriggerRecord* fired);
    /// Releases the groups up to `group` of the delayed skill `ticket` for `receiverId`.
    void OnTriggerFired(uint32_t ticket, int32_t group, uint32_t receiverId);

    int32_t GetOwnerIndex() const { return m_ownerIndex; }
    uint32_t IsBusy() const { return m_busy; }
    /// The delayed skill of `ticket`, null when none.
    const SCombatDlyEF* GetDlySkill(uint32_t ticket) const;
    int32_t GetDlySkillCount() const { return static_cast<int32_t>(m_dlySkills.size()); }

    SNpcCombatEFHelper& Full() override { return *this; }

private:
    /// The owner while it is a valid NPC, else null.
    SNpc* Owner() const;
    /// The receiver `receiverId` as the owner sees it, null when none.
    SNpc* FindReceiver(uint32_t receiverId) const;
    /// The current delayed skill, null when none.
    SCombatDlyEF* CurDlySkill();
    /// Shows one result (the display step).
    void Display(SCombatInfoDesc* desc);
    void DisplayLife(SNpc* owner, SNpc* receiver, SCombatInfoDesc* desc);
    void DisplayHurt(SNpc* owner, SNpc* receiver, SCombatInfoDesc* desc);
    /// G_CombatMgr.OnFinalDmgCallback when the result ends the skill's damage.
    void FinalCheck(SNpc* owner, SNpc* receiver, const SCombatInfoDesc* desc, uint32_t final);
    /// Display, then the hit effects.
    void DisplayWithHitEF(SCombatInfoDesc* desc);
    /// Holds a result for the current delayed skill, or shows it at once.
    void HoldBack(const SCombatInfoDesc& desc);
    /// The receiver's state in `record`: install the trigger, flush, or wait.
    void Arm(SCombatResultRecord* record, const SCombatInfoDesc& desc);
    /// Shows and gives back the results of `record` for `receiverId` (0: all); nothing while busy.
    void Flush(SCombatResultRecord* record, uint32_t receiverId);
    /// Shows and gives back the kill results of `skill`; the others stay.
    void ReleaseKills(SCombatDlyEF* skill);
    /// Kill release of every delayed skill (by ticket, so that shows may change the map).
    void ReleaseAllKills();
    /// Erases the delayed skill of `ticket`, its held results given back unshown.
    void EraseDlySkill(uint32_t ticket);
    void EraseAllDlySkills();
    /// Marks `bit` of the frame info of `frame`; 1 when it was clear.
    int32_t MarkFrameOnce(int32_t frame, uint32_t bit);
    /// UserFunc[id]() with the global pRole naming `role` for the call.
    static void CallUserFuncAs(int32_t id, SNpc* role);

    uint32_t m_curDlySkillTicket = 0;
    uint32_t m_busy = 0;
    uint32_t m_reserved = 0;
    uint32_t m_ticketCounter = 0;
    int32_t m_ownerIndex = -1;
    std::map<uint32_t, SCombatDlyEF> m_dlySkills;
    std::map<int32_t, SDlyInfo> m_dlyInfos;
};
