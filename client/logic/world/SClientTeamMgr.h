#pragma once

#include <cstdint>
#include <map>

#include "client/logic/core/IClientLogicModule.h"
#include "client/logic/world/ITeamServices.h"
#include "engine/base/math/SLogicVectorBase.h"

/// One member of the own team, the own player included; also the user object
/// the member callbacks of the scripts receive.
struct SClientTeamMemberInfo
{
    static constexpr int32_t NAME_SIZE = 35;

    uint32_t PlayerId = 0;
    int32_t Level = 0;
    int32_t Prof = 0;
    int32_t Sex = 0;
    int32_t EntryExtra = 0;
    char Name[NAME_SIZE] = {};
    int32_t Role = 0;
    int32_t LifePercent = 100;
    int32_t ManaPercent = 100;
    int32_t MapId = 0;
    int32_t MapChnl = 0;
    SLogicVectorBase Pos{-1, -1, -1};
    int32_t StatusByte = 0;
    int32_t StatusVal1 = -1;
    int32_t StatusVal2 = -1;
    int32_t StatusVal3 = 0;
    uint8_t MembFlags = 0;
    int32_t Group = 0;
    int32_t Mark = 0;
    // Room the record keeps but nothing reads.
    int32_t Spare0 = 0;
    int32_t SpareMinus1 = -1;
};

/// An entry of a team search result (78 bytes on the wire).
struct SClientTeamSearchRet
{
    uint32_t Value0 = 0; // entry bytes 73-76
    int32_t Value1 = 0;  // entry byte 0, sign-extended
    uint32_t Value2 = 0; // entry bytes 1-4
    int32_t Value3 = 0;  // entry byte 5
    int32_t Value4 = 0;  // always 0
    char Text[64] = {};  // entry bytes 6-69
    int32_t Value5 = 0;  // entry byte 70
    int32_t Value6 = 0;  // entry byte 71
    int32_t Value7 = 0;  // entry byte 72
    int32_t Value8 = 0;  // entry byte 77
};

/// An entry of a team detail result (37 bytes on the wire).
struct SClientTeamSearchDetailRet
{
    char Name[35] = {};
    int32_t Value0 = 0;    // entry byte 35
    int32_t Value1 = 0;    // high 4 bits of entry byte 36
    int32_t IsCaptain = 0; // low 4 bits of entry byte 36 are 2
};

/// An entry of a player search result (76 bytes on the wire).
struct SClientPlayerSearchRet
{
    char Name[35] = {};
    int32_t Value0 = 0;  // entry byte 35
    int32_t Value1 = 0;  // entry byte 36
    char Text[35] = {};  // entry bytes 37-71
    uint32_t Value2 = 0; // entry bytes 72-75
    uint32_t Value3 = 0;
    uint32_t Value4 = 0;
    uint32_t Value5 = 0;
};

/// An entry of a team members result (5 bytes on the wire).
struct SClientTeamSearchMemInfoRet
{
    uint32_t PlayerId = 0;
    int32_t IsCaptain = 0;
};

/// The logic module of teams (Lua global `TeamMgr`, message 95). It keeps one
/// record per member of the own team in ascending player id, follows the
/// server's team messages, refreshes the visible members from their NPCs three
/// times a second and tells the scripts through the table `OnTeamEvent`. It
/// also hands the server's team and player search results to the scripts.
/// The player, its NPC and their representation are reached through their
/// services. While started it answers the other modules' team questions
/// (ITeamServices). Logic thread only; nothing is locked.
class SClientTeamMgr : public IClientLogicModule, public ITeamServices
{
public:
    /// The role of a team captain.
    static constexpr int32_t ROLE_CAPTAIN = 2;
    /// The most entries of each search result handed to the scripts; the rest is dropped.
    static constexpr int32_t SEARCH_MAX = 32;
    static constexpr int32_t DETAIL_MAX = 30;
    static constexpr int32_t PLAYER_SEARCH_MAX = 10;
    static constexpr int32_t MEMBER_INFO_MAX = 30;

    SClientTeamMgr();
    ~SClientTeamMgr() override;
    SClientTeamMgr(const SClientTeamMgr&) = delete;
    SClientTeamMgr& operator=(const SClientTeamMgr&) = delete;

    /// Resets the own state, publishes the module as `TeamMgr` and registers the 3-per-second
    /// step; 1, or 0 without a script environment or when a step fails.
    int32_t Init() override;
    void UnInit() override;
    /// Writes "SClientTeamMgr:" and the module's size as a line; returns the size.
    uint32_t DumpMemory(SOutput* stream) override;
    /// Message 95 by its sub-code; short messages and unknown sub-codes are ignored.
    void OnMsg(const uint8_t* message, uint32_t length) override;
    /// Forgets the members, own role 0, the own player's team id 0.
    void OnExit() override;

    /// Refreshes the visible members from their NPCs.
    void TimeTrigger3FPS();
    static void TimeTrigger3FPSInvoker(void* object);

    /// The member record of `playerId`, null when it is no member.
    SClientTeamMemberInfo* FindMember(uint32_t playerId);
    /// The n-th member (0-based, ascending player id): its visible NPC's template id and pool
    /// index, or model Prof * 2 + Sex + 1 and index -1 without one; 0 when n is no member.
    int32_t GetMemberByIdx(int32_t n, int32_t* modelId, int32_t* npcIndex);
    /// Shows the team mark of a member's player NPC on its model.
    void ApplyMemberMark(int32_t npcIndex) override;
    /// Tells the scripts that the player of the NPC left the team's view.
    void NtyMembLeave(int32_t npcIndex) override;
    /// The own role (2: captain).
    int32_t GetOwnRole() override { return m_ownRole; }
    int32_t GetBigTeamFlag() const { return m_bigTeam; }
    int32_t GetTeamSetting(int32_t i) const { return m_settings[i & 1]; }
    int32_t GetMemberCount() const { return static_cast<int32_t>(m_members.size()); }
    /// The body effect of team mark 1..5; 0 for any other mark.
    static int32_t MarkBodyEffect(int32_t mark);

private:
    using SHandler = void (SClientTeamMgr::*)(const uint8_t*, uint32_t);

    void OnMemberAdded(const uint8_t* message, uint32_t length);
    void OnOwnTeam(const uint8_t* message, uint32_t length);
    void OnMemberStatus(const uint8_t* message, uint32_t length);
    void OnIgnored(const uint8_t* message, uint32_t length);
    void OnChangeGroup(const uint8_t* message, uint32_t length);
    void OnInfoEdited(const uint8_t* message, uint32_t length);
    void OnSearchResult(const uint8_t* message, uint32_t length);
    void OnDetailResult(const uint8_t* message, uint32_t length);
    void OnPlayerSearchResult(const uint8_t* message, uint32_t length);
    void OnMemberInfoResult(const uint8_t* message, uint32_t length);
    void OnSpecialSearchResult(const uint8_t* message, uint32_t length);

    SClientTeamMemberInfo& StoreEntry(const uint8_t* entry);
    void MemberAdded(SClientTeamMemberInfo& member);
    void MemberUpdated(SClientTeamMemberInfo& member);
    void FollowCaptainChannel();
    void AddMarkEffect(const SClientTeamMemberInfo& member, int32_t npcIndex);
    void RefreshFromNpc(SClientTeamMemberInfo& member, int32_t npcIndex);
    int32_t GetOwnGroup();
    uint32_t GetOwnPlayerId();

    std::map<uint32_t, SClientTeamMemberInfo> m_members;
    int32_t m_ownRole = 0;
    int32_t m_bigTeam = 0;
    int32_t m_settings[2] = {0, 2};
};

/// The team module of the core's container, or null while no container is set.
SClientTeamMgr* SGetTeamMgr();
