/*
 * Turns the server's role-list messages into the role array m_roles and sends the requests that
 * select, create, delete, rename or page through those roles. OnRoleList is the centre: it fills
 * the array, moves m_state on and has the selection or creation scene prepared. The operations
 * then look roles up in the array, and several of them change m_state once their packet is sent.
 * Creating and deleting need STATE_ROLE_LIST, so a list has to arrive first. The rest passes
 * screen calls on to ILoginScreens and reads profession texts from the login scene table, with a
 * neutral result when either is absent.
 */
#include "client/logic/login/SClientLoginMgr.h"

#include <cstdio>
#include <cstring>

#include "client/logic/common/SStringRes.h"
#include "client/logic/common/STextFilter.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/login/ILoginScreens.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SClientLoginMgrShared.h"
#include "client/logic/login/SLoginEvent.h"
#include "client/logic/login/SLoginPacket.h"
#include "client/logic/login/SLoginScenceCfg.h"

namespace
{
// Text `key` of profession `prof` in the login scene table; "" without the table.
const char* ProfText(int32_t prof, int32_t key)
{
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    return cfg != nullptr ? cfg->GetProfStr(prof, key) : "";
}

constexpr uint32_t ONE_DAY = 86400;
constexpr uint32_t ONE_HOUR = 3600;
// A remaining time with all bits set means no deletion is scheduled; FormatDestroyTime leaves the
// text empty for it.
constexpr uint32_t NO_DESTROY = 0xFFFFFFFFu;
constexpr int32_t LOADING_EFFECT_BEGIN = 128;
constexpr int32_t LOADING_WAIT_MS = 150;
// A role operation's request is unqueued with this time-out and counts as requesting.
constexpr int32_t ROLE_OP_TIMEOUT = 30000;

// The name of time unit 0 (day) or 1 (hour).
const char* TimeUnitText(int32_t unit)
{
    const SStringRes* texts = SGetStringRes();
    return texts != nullptr ? texts->TimeUnitName(unit) : "";
}
} // namespace

// ---- The role list ----

void SClientLoginMgr::ReadRoleRecord(const uint8_t* record, int32_t position, int32_t slot,
                                     SClientRoleInfo& role) const
{
    // Slots are reused from one list to the next, so the whole role is reset before the record's
    // fields go in.
    role = SClientRoleInfo{};
    // The name takes at most 35 bytes and need not be terminated in the record; TextAt stops at
    // the first NUL or at the width, and the 96-byte field holds either with its terminator.
    SClientLoginMgrShared::CopyField(role.RoleName, sizeof(role.RoleName),
                                     SClientLoginMgrShared::TextAt(record, ROLE_RECORD, 0, 35));
    // Four values share this byte: bits 0, 1 and 2 are single flags and the upper five bits are
    // Rename. For example 0x0D gives FobidChat 1, Freeze 0, Sex 1 and Rename 1.
    const uint8_t flags = record[35];
    role.FobidChat = flags & 1;
    role.Freeze = (flags >> 1) & 1;
    role.Sex = (flags >> 2) & 1;
    role.Rename = flags >> 3;
    role.Prof = record[36];
    role.Level = record[37];
    role.Face = record[38];
    // The cast keeps the sign of the 16-bit id: 0xFFFF becomes -1, not 65535. Bytes 39 to 42 of
    // the record are not read.
    role.LastMapTemplateId = static_cast<int16_t>(SMsgBytes::ReadU16(record + 43));
    FormatDestroyTime(SMsgBytes::ReadU32(record + 45), role.DestroyTime);
    for (int32_t i = 0; i < 6; ++i)
        role.Figure[i] = record[49 + i];
    // Four 16-bit values at offsets 55, 57, 59 and 61, which is why the title starts at 63.
    for (int32_t i = 0; i < 4; ++i)
        role.BodyEffect[i] = static_cast<int32_t>(SMsgBytes::ReadU16(record + 55 + 2 * i));
    role.CurActTitle = SMsgBytes::ReadU16(record + 63);
    role.TitleOvertime = SMsgBytes::ReadU32(record + 65);
    role.UserHairColor = SMsgBytes::ReadU32(record + 69);
    // The byte 255 stands for no stone and becomes -1; other values are kept as they are.
    role.StoneIdx = record[73] == 255 ? -1 : record[73];
    role.LastPlayingDate = SMsgBytes::ReadU32(record + 74);
    role.IPForbid = record[78];
    // The two indices differ once OnRoleList has rotated the records: position is the place in the
    // message, slot the place in m_roles.
    role.SvrIdx = position;
    role.nIdx = slot;
    role.bLoad = 1;
}

// Writes a rounded-down count of days or hours into text, which must have the size of
// SClientRoleInfo::DestroyTime, since the final copy is bounded by that size and not by a
// parameter.
void SClientLoginMgr::FormatDestroyTime(uint32_t seconds, char* text) const
{
    text[0] = '\0';
    if (seconds == NO_DESTROY)
        return;
    uint32_t count = 0;
    int32_t unit = 0;
    // The comparison is strict, so exactly 86400 seconds reads as 24 hours, while 86401 reads as 1
    // day and 172799 is still 1 day.
    if (seconds > ONE_DAY)
    {
        count = seconds / ONE_DAY;
        unit = 0;
    }
    else
    {
        count = seconds / ONE_HOUR;
        // Less than a full hour, zero seconds included, is shown as 1 hour.
        if (count < 1)
            count = 1;
        unit = 1;
    }
    char amount[64];
    snprintf(amount, sizeof(amount), "%d%s", static_cast<int32_t>(count), TimeUnitText(unit));
    // The table's text is never a format: its first "%s" takes the amount, the rest is copied.
    std::string result = SClientLoginMgrShared::LoginCodeText(20);
    const size_t at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, amount);
    SClientLoginMgrShared::CopyField(text, sizeof(SClientRoleInfo::DestroyTime), result);
}

// Handles one page of roles. The head carries the creation flag in byte 2, the total in byte 3,
// the page in byte 4, the record count in byte 5, the server index from byte 6 and the rush time
// from byte 10; the records follow it.
void SClientLoginMgr::OnRoleList(const uint8_t* message, uint32_t length)
{
    if (message == nullptr || length < ROLE_LIST_HEAD)
        return;
    const uint32_t count = message[5];
    // The count comes from the message, so the length must cover all records before any is read. A
    // short message is dropped with no member changed.
    if (length < ROLE_LIST_HEAD + ROLE_RECORD * count)
        return;
    ILoginServices* services = SGetLoginServices();
    m_svrIndex = static_cast<int32_t>(SMsgBytes::ReadU32(message + 6));
    // With m_enterExc set the list is treated as a fresh login: the state goes back to waiting, so
    // the scene is prepared again further down, and the reselection of a played role is skipped.
    if (m_enterExc)
    {
        m_state = STATE_WAIT_ROLE_LIST;
        const int32_t movie = services != nullptr ? services->GetCurMovieId() : 0;
        const int32_t startMovie = services != nullptr ? services->GetLoginStartMovieId() : 0;
        if (movie != startMovie)
            ShowStartBackScence();
    }
    else if (!m_selectedRole.empty())
    {
        // A reconnect in game goes straight back to the role it played.
        m_state = STATE_ROLE_LIST;
        // SelectRole assigns m_selectedRole from its argument, so it gets a copy instead of a
        // pointer into the string being written.
        const std::string name = m_selectedRole;
        SelectRole(name.c_str());
        // Replaces the STATE_ENTERING that SelectRole sets when its packet goes out. The return
        // that follows leaves the role array and page data as they were.
        m_state = STATE_IN_GAME;
        return;
    }
    m_roleCreateAllowed = message[2];
    // Set by Rename; the list that follows serves as its completion, and clearing the flag keeps
    // later lists from raising the event again.
    if (m_renamePending)
    {
        RaiseLoginEvent("OnRenameDone");
        m_renamePending = 0;
    }
    m_serverPage = message[4];
    // The most recently played record; ties go to the later one.
    uint32_t recent = 0;
    // Starting from 0 with >= lets a record dated 0 qualify too. Dates 5, 9, 9 leave recent at 2.
    uint32_t newest = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const uint32_t date = SMsgBytes::ReadU32(message + ROLE_LIST_HEAD + ROLE_RECORD * i + 74);
        if (date >= newest)
        {
            newest = date;
            recent = i;
        }
    }
    m_totalRoles = message[3];
    // A role handed out is good until the next role list.
    SClientForgetHandles(m_roles.data(), m_roles.size(), "SClientRoleInfo");
    // An array too small for the new total is emptied, so that the branch below allocates it anew.
    // One that is large enough keeps its size, even when the total has fallen.
    if (!m_roles.empty() && m_roles.size() < static_cast<size_t>(m_totalRoles))
        m_roles.clear();
    if (!m_roles.empty())
    {
        // This clears the slots of every page, so afterwards only the page in this message holds
        // loaded roles.
        for (SClientRoleInfo& role : m_roles)
            role = SClientRoleInfo{};
    }
    else if (m_totalRoles > 0)
    {
        // Rounds the total up to whole pages: with 6 to a page, 7 roles give (6 / 6 + 1) * 6 = 12
        // slots.
        m_roles.assign(static_cast<size_t>((m_totalRoles - 1) / ROLES_PER_PAGE + 1) *
                           ROLES_PER_PAGE,
                       SClientRoleInfo{});
    }
    // The page's slots take the records from the most recent one on, wrapping round.
    for (uint32_t i = 0; i < count; ++i)
    {
        // Page and count are the message's own values and may point past the array; slots only
        // rise, so the first one outside ends the loop.
        const size_t slot = static_cast<size_t>(m_serverPage) * ROLES_PER_PAGE + i;
        if (slot >= m_roles.size())
            break;
        // With 3 records and recent 2, slots 0, 1, 2 of the page take records 2, 0, 1. The modulo
        // never sees a zero count, because the loop does not run then.
        const uint32_t record = (recent + i) % count;
        ReadRoleRecord(message + ROLE_LIST_HEAD + ROLE_RECORD * record, int32_t(record),
                       int32_t(slot), m_roles[slot]);
    }
    // Only an awaited list prepares a scene. One that arrives in another state, such as after a
    // page switch, just refreshes the array.
    if (m_state == STATE_WAIT_ROLE_LIST)
    {
        m_state = STATE_ROLE_LIST;
        if (services != nullptr)
        {
            // Option 1 leads to the selection scene even when the account has no roles.
            if (m_totalRoles > 0 || m_curOption == 1)
                services->ScenePrepareSelRole();
            else
                services->ScenePrepareCreateRole();
        }
    }
    const uint32_t rushTime = SMsgBytes::ReadU32(message + 10);
    // A non-zero time marks the next list for the m_enterExc branch above; zero leaves the flag as
    // it is.
    if (rushTime != 0)
    {
        m_enterExc = 1;
        RaiseLoginEvent("EnterExc");
        RaiseLoginEvent("OnRushRegistrationTime", static_cast<unsigned int>(rushTime));
    }
}

// ---- Role operations ----

int32_t SClientLoginMgr::FindRole(const char* name) const
{
    // Compares exact bytes over all slots. Unfilled slots have an empty name and would match an
    // empty one, so SelectRole and DelRole refuse that before they call.
    for (size_t i = 0; i < m_roles.size(); ++i)
    {
        if (strcmp(m_roles[i].RoleName, name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t SClientLoginMgr::SelectRole(const char* name, int32_t)
{
    if (name == nullptr || name[0] == '\0')
        return 0;
    // Remembered so that OnRoleList can select the same role again after a reconnect.
    m_selectedRole = name;
    std::vector<uint8_t> packet = SBuildSelectRolePacket(name);
    if (!SSendMsgToServer(packet.data(), uint32_t(packet.size()), 0, ROLE_OP_TIMEOUT, 1))
        return 0;
    m_state = STATE_ENTERING;
    // A role outside the loaded page gives -1. The request has already gone out by then; only the
    // loading effect is left out.
    const int32_t index = FindRole(name);
    ILoginServices* services = SGetLoginServices();
    if (index >= 0 && services != nullptr && !m_enterExc && !m_roles[index].Freeze &&
        !m_roles[index].IPForbid && !m_gameReconnecting && !services->HasClientNpc())
    {
        services->PlayerBeginEF(LOADING_EFFECT_BEGIN);
        services->PlayerWait(LOADING_WAIT_MS);
    }
    return 1;
}

int32_t SClientLoginMgr::CreateRole(const char* name)
{
    ILoginServices* services = SGetLoginServices();
    const int32_t profession = services != nullptr ? services->SceneGetSelectedProfession() : -1;
    // Without services the profession is -1 and fails this test. These refusals are silent, while
    // the ones below report a code through CreateRoleRet.
    if (m_state != STATE_ROLE_LIST || profession < 0 || profession > 3)
        return 0;
    if (!m_roleCreateAllowed)
    {
        RaiseLoginEvent("CreateRoleRet", 9);
        return 0;
    }
    // The limit counts bytes: 34 and a terminator fill the 35-byte name of a role record. The null
    // test has to stay first, as both other checks read the name.
    if (name == nullptr || !SIsRoleNamePass(name) || strlen(name) > 34)
    {
        RaiseLoginEvent("CreateRoleRet", 8);
        return 0;
    }
    std::vector<uint8_t> packet = SBuildCreateRolePacket(profession, name);
    if (!SSendMsgToServer(packet.data(), uint32_t(packet.size()), 0, ROLE_OP_TIMEOUT, 1))
        return 0;
    m_selectedRole = name;
    // Leaving STATE_ROLE_LIST blocks a second create or delete until the state returns there.
    m_state = STATE_WAIT_CREATE;
    return 1;
}

int32_t SClientLoginMgr::DelRole(const char* name, const char* password)
{
    if (m_state != STATE_ROLE_LIST || name == nullptr || name[0] == '\0')
        return 0;
    const int32_t index = FindRole(name);
    if (index < 0)
        return 0;
    if (password == nullptr || password[0] == '\0')
    {
        RaiseLoginEvent("DelRoleRet", 6);
        return 0;
    }
    // A countdown text means the role's deletion is already scheduled, so no second request is
    // sent.
    if (m_roles[index].DestroyTime[0] != '\0')
    {
        RaiseLoginEvent("DelRoleRet", 9);
        return 0;
    }
    // At most 127 bytes are accepted; a longer password gets the same code 6 as a missing one.
    if (strlen(password) >= 128)
    {
        RaiseLoginEvent("DelRoleRet", 6);
        return 0;
    }
    std::vector<uint8_t> packet = SBuildDelRolePacket(name, password);
    if (!SSendMsgToServer(packet.data(), uint32_t(packet.size()), 0, ROLE_OP_TIMEOUT, 1))
        return 0;
    m_state = STATE_WAIT_DELETE;
    return 1;
}

int32_t SClientLoginMgr::Rename(int32_t index, const char* newName)
{
    // Both bounds matter because the array is padded to whole pages: with 7 roles in 12 slots,
    // index 7 is a valid slot but no role.
    if (index < 0 || index >= m_totalRoles || static_cast<size_t>(index) >= m_roles.size())
        return 0;
    m_renamePending = 1;
    // The old name is taken from the slot, and a null new name is sent as an empty text.
    std::vector<uint8_t> packet =
        SBuildRenamePacket(m_roles[index].RoleName, newName != nullptr ? newName : "");
    return SSendMsgToServer(packet.data(), uint32_t(packet.size()), 0, ROLE_OP_TIMEOUT, 1);
}

int32_t SClientLoginMgr::SwitchRoleList(int32_t page)
{
    // Pages count from 0, and the current one is not requested again. m_serverPage stays unchanged
    // here; OnRoleList sets it from the message that arrives.
    if (page < 0 || page > m_totalRoles / ROLES_PER_PAGE || page == m_serverPage)
        return 0;
    std::vector<uint8_t> packet = SBuildRolePagePacket(page);
    return SSendMsgToServer(packet.data(), uint32_t(packet.size()), 0, ROLE_OP_TIMEOUT, 1);
}

int32_t SClientLoginMgr::ReqRolelist()
{
    SC2SRPCCaller<SRPC_NATIVE_SIZE> caller("FetchRolels");
    return caller.DoCall(0, ROLE_OP_TIMEOUT, 1);
}

// ---- The login scene's screens ----

int32_t SClientLoginMgr::GetCurSelIdx() const
{
    ILoginServices* services = SGetLoginServices();
    return services != nullptr ? services->SceneGetSelectedProfession() : -1;
}

// Like the forwarders below, does nothing without screens. Those that pass *this give the screen
// access to this manager.
void SClientLoginMgr::CreateRoleNode(int32_t roleIdx, int32_t slot, int32_t posIndex)
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->CreateRoleNode(*this, roleIdx, slot, posIndex);
}

void SClientLoginMgr::PrepareSelRole()
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->PrepareSelRole(*this);
}

void SClientLoginMgr::OnPrepareSelRole()
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->OnPrepareSelRole(*this);
}

void SClientLoginMgr::FadeOutSelRole()
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->FadeOutSelRole();
}

void SClientLoginMgr::PreCreateRole()
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->PreCreateRole();
}

void SClientLoginMgr::PrepareCreateRole()
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->PrepareCreateRole(*this);
}

void SClientLoginMgr::CreateRoleShow()
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->CreateRoleShow();
}

void SClientLoginMgr::ReturnNewRole()
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->ReturnNewRole();
}

void SClientLoginMgr::ShowRole(int32_t slot, int32_t flag)
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->ShowRole(slot, flag);
}

void SClientLoginMgr::ShowNewRole(int32_t prof, int32_t)
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->ShowNewRole(prof);
}

int32_t SClientLoginMgr::TouchClick(int32_t x, int32_t y)
{
    ILoginScreens* screens = SGetLoginScreens();
    return screens != nullptr ? screens->TouchClick(x, y) : -1;
}

void SClientLoginMgr::TouchMove(int32_t move, int32_t)
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->TouchMove(move);
}

void SClientLoginMgr::ChangeRoleList(int32_t direction)
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->ChangeRoleList(direction);
}

int32_t SClientLoginMgr::GetCurPage() const
{
    ILoginScreens* screens = SGetLoginScreens();
    // Shown pages count from 1, so 0 is left to mean no roles or no screens.
    return m_totalRoles <= 0 || screens == nullptr ? 0 : screens->GetCurPage() + 1;
}

int32_t SClientLoginMgr::IsFirstSelNewRole() const
{
    ILoginScreens* screens = SGetLoginScreens();
    return screens != nullptr ? screens->IsFirstSelNewRole() : 0;
}

void SClientLoginMgr::SetFirstSelNewRole(int32_t first)
{
    if (ILoginScreens* screens = SGetLoginScreens())
        screens->SetFirstSelNewRole(first);
}

int32_t SClientLoginMgr::GetTotalPage() const
{
    // Counts screens, not server pages, and rounds up: with 3 roles to a screen, 7 roles make 6 /
    // 3 + 1 = 3.
    return m_totalRoles <= 0 ? 0 : (m_totalRoles - 1) / ROLES_PER_SCREEN + 1;
}

// The six text getters differ only in the key they pass; prof goes to the table unchecked.
const char* SClientLoginMgr::GetProfGameTrick(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_GAMEMETHORD);
}

const char* SClientLoginMgr::GetProfHistroy(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_HISTROY);
}

const char* SClientLoginMgr::GetProfNickName(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_PROFNAME);
}

const char* SClientLoginMgr::GetProfIntro(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_BASICINTRO);
}

const char* SClientLoginMgr::GetProfSkillDesc(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_SKILLDESC);
}

const char* SClientLoginMgr::GetProfDef(int32_t prof) const
{
    return ProfText(prof, SLoginScenceCfg::PROF_POS);
}

int32_t SClientLoginMgr::GetProfDiff(int32_t prof) const
{
    const SLoginScenceCfg* cfg = SGetLoginScenceCfg();
    // Without the table the result is -1, where the text getters return an empty string.
    return cfg != nullptr ? cfg->GetProfInt(prof, SLoginScenceCfg::PROF_DIFFICULT) : -1;
}

int32_t SClientLoginMgr::GetRoleDir(int32_t index) const
{
    // An index off the screen gives 0, which a caller cannot tell from a stored direction of 0.
    return index >= 0 && index < ROLES_PER_SCREEN ? m_roleDirs[index] : 0;
}

void SClientLoginMgr::AddRolePosition(int32_t index, int32_t direction, const SLogicVector& pos)
{
    if (index < 0 || index >= ROLES_PER_SCREEN)
        return;
    // The direction is stored by index but the position is appended, so entries of the two match
    // only if calls come once per index, in rising order from 0, starting with an empty m_rolePos.
    m_roleDirs[index] = direction;
    m_rolePos.push_back(pos);
}
