#pragma once

#include <cstdint>
#include <cstring>

/// The result kinds of a combat result (script constants `npc_sync_combat_life` ..).
enum SNpcSyncCombatType : int32_t
{
    npc_sync_combat_life = 0,
    npc_sync_combat_mana = 1,
    npc_sync_combat_dodge = 2,
    npc_sync_combat_hurt = 3,
    npc_sync_combat_kill = 4,
    /// The kind the combat units' callback effects use.
    npc_sync_combat_callback = 5,
    npc_sync_combat_num = 6,
};

/// How a combat result is timed: 0 may be held back until the attacker's blow
/// and gets hit effects; 1 and 3 are shown at once without them; other values
/// are dropped. A record holds any 32-bit value here, as the server sent it.
enum SNpcSyncCombatElemType : int32_t
{
    npc_sync_combat_elem_hold = 0,
    npc_sync_combat_elem_now = 1,
    npc_sync_combat_elem_plain = 3,
};

/// The hurt action's parameters, the user functions and the effect names of a
/// combat result (script class `SCombatInfoNormalParam`).
struct SCombatInfoNormalParam
{
    static constexpr int32_t NAME_SIZE = 64;

    int32_t Param1 = -1;
    int32_t Param2 = -1;
    int32_t Param3 = -1;
    int32_t Param4 = -1;
    int32_t SelfUserFunc = 0;
    int32_t TargetUserFunc = 0;
    char HitEf[NAME_SIZE] = {};
    char BeatenEf[NAME_SIZE] = {};
    char CallbackEf[NAME_SIZE] = {};
};

/// The parameter block of a combat result (script class `SCombatInfoParam`).
struct SCombatInfoParam
{
    SCombatInfoNormalParam Normal;
};

/// One combat result as the combat display shows it (script class
/// `SCombatInfoDesc`, 260 bytes). Held copies live in the NPC set's record
/// pool (SNpcSet::AllocCombatEFRecord).
struct SCombatInfoDesc
{
    uint32_t ReciveNpcID = 0;
    int32_t ComabatType = 0;
    SNpcSyncCombatElemType ElemType = npc_sync_combat_elem_hold;
    int32_t Severity = 0;
    int32_t Weakness = 0;
    uint32_t CastID = 0;
    int32_t Dot = 0;
    int32_t LifePercent = -1;
    int32_t Frame = 0;
    /// Bit 0: pause the attacker once per frame (life results); bit 1: no hurt action (hurt
    /// results).
    uint32_t HitFlag = 0;
    SCombatInfoParam Param;
    int32_t GroupIdx = 0;

    static constexpr uint32_t HIT_PAUSE = 0x1;
    static constexpr uint32_t HIT_NO_HURT = 0x2;

    /// Copies the three effect names (null keeps a name empty), each cut to 63 bytes.
    void SetNames(const char* hitEf, const char* beatenEf, const char* callbackEf)
    {
        CopyName(Param.Normal.HitEf, hitEf);
        CopyName(Param.Normal.BeatenEf, beatenEf);
        CopyName(Param.Normal.CallbackEf, callbackEf);
    }

private:
    static void CopyName(char (&to)[SCombatInfoNormalParam::NAME_SIZE], const char* from)
    {
        const size_t length = from ? strnlen(from, sizeof(to) - 1) : 0;
        if (length)
            std::memcpy(to, from, length);
        to[length] = '\0';
    }
};

static_assert(sizeof(SCombatInfoDesc) == 260, "SCombatInfoDesc is a 260-byte record");

/// The once-per-frame marks of one damage frame (script class `SDlyInfo`).
struct SDlyInfo
{
    /// The attacker's hit pause was done for the frame.
    static constexpr uint32_t DONE_PAUSE = 0x1;
    /// The hit effect was played for the frame.
    static constexpr uint32_t DONE_HIT_EF = 0x2;
    /// The self user function was called for the frame.
    static constexpr uint32_t DONE_SELF_FUNC = 0x4;

    uint32_t OneTimesFlag = 0;
};
