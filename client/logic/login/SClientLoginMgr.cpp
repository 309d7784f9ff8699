/*
 * Publishes the login module to Lua, runs its routine, leaves and enters the game, reconnects, and
 * answers small queries of the scripts. A request's connection arrives from the connect thread
 * through an atomic pointer; the routine installs it and moves the state from connecting to the
 * wait that fits the pending request. The logout choice decides in OnExit how much of the login
 * data and the scene survives, and a reconnect logs in again with the stored data.
 * ClearConnections has to come before a reset of the fields or the end of the object, because it
 * joins the thread that shares them.
 */
#include "client/logic/login/SClientLoginMgr.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "client/logic/common/SNameGenCfg.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientHandles.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SClientLoginMgrShared.h"
#include "client/logic/login/SLoginEvent.h"
#include "engine/base/codec/SGuid.h"
#include "engine/base/codec/SMD5.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/IDownload.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"

namespace
{
constexpr uint32_t ACT_PROCESSING_MS = 5000;
constexpr int32_t LOGIN_PAUSE_CLASS = 1;
// Word `row` (from 0) of name generator `table`; "" when either is absent.
const char* NameGenWord(int32_t table, int32_t row)
{
    const SNameGenCfg* words = SGetNameGenTable(SGetNameGenCfg(), table);
    return words != nullptr && row >= 0 && row < words->GetRowNum() ? words->GetStr(row, 0) : "";
}

int32_t NameGenWordCount(int32_t table)
{
    const SNameGenCfg* words = SGetNameGenTable(SGetNameGenCfg(), table);
    return words != nullptr ? words->GetRowNum() : 0;
}
} // namespace

SClientLoginMgr::SClientLoginMgr()
{
    ResetFields();
}

// The connect thread uses this object, so it is joined before any member is destroyed.
SClientLoginMgr::~SClientLoginMgr()
{
    ClearConnections();
    if (m_download != nullptr)
        EndSvrListRefresh();
}

// Runs only while no connect thread exists: zeroing the stop request under a running thread would
// withdraw the order to leave its loop. The server list, its refresh and the thread's request copy
// are left as they are.
void SClientLoginMgr::ResetFields()
{
    m_state = STATE_IDLE;
    m_curOption = 0;
    m_budget.store(0, std::memory_order_release);
    m_stopRequest.store(0, std::memory_order_release);
    m_timeoutFlag.store(0, std::memory_order_release);
    m_gameReconnecting = 0;
    m_loginType = 0;
    m_svrIndex = 0;
    m_enterExc = 0;
    // Has to precede the clear, while data() and size() still describe the records whose addresses
    // GetRoleListById gave out.
    SClientForgetHandles(m_roles.data(), m_roles.size(), "SClientRoleInfo");
    m_roles.clear();
    m_totalRoles = 0;
    m_renamePending = 0;
    m_serverPage = 0;
    m_pageRequestPending = 0;
    m_logoutChoice = 0;
    m_gameEnterTime = 0;
    m_selectedRole.clear();
    m_pendingRequest = REQUEST_NONE;
    m_loginTag = -1;
    ClearExchange();
    m_exchangeKeep = 1;
    m_exchangeLogin = 0;
    m_keyText[0] = '\0';
    m_digestText[0] = '\0';
    for (int32_t& direction : m_roleDirs)
        direction = 0;
    m_rolePos.clear();
    ResetLoginData();
}

int32_t SClientLoginMgr::Init()
{
    ClearConnections();
    ResetFields();
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr)
        return 0;
    const int32_t top = env->GetTop();
    if (!env->PushObject(SSCRIPTOBJARG(this, "SClientLoginMgr")) ||
        !env->SetGlobalByPath("LoginMgr"))
    {
        env->SetTop(top);
        return 0;
    }
    // The stack goes back to its old height on success and on failure, so Init leaves nothing on
    // it.
    env->SetTop(top);
    if (ILoginServices* services = SGetLoginServices())
        services->SceneInit();
    return SRegTimeTrigger(STTL_10FPS, &SClientLoginMgr::RoutineInvoker, this, LOGIN_PAUSE_CLASS);
}

void SClientLoginMgr::UnInit()
{
    // The budget drops first so that the connect thread ends its loop and the join in
    // ClearConnections is short.
    m_budget.store(0, std::memory_order_release);
    ClearConnections();
    m_state = STATE_IDLE;
}

uint32_t SClientLoginMgr::DumpMemory(SOutput* stream)
{
    // Counts the object itself; the heap memory behind its strings and vectors is not included.
    const uint32_t size = static_cast<uint32_t>(sizeof(*this));
    if (stream != nullptr)
    {
        stream->WriteCString("SClientLoginMgr:");
        stream->Printf("%u", size);
        stream->EndLine(0);
    }
    return size;
}

// ---- The routine ----

void SClientLoginMgr::RoutineInvoker(void* object)
{
    static_cast<SClientLoginMgr*>(object)->Routine();
}

void SClientLoginMgr::Routine()
{
    if (m_state == STATE_ROLE_LIST || m_state == STATE_WAIT_ROLE_LIST)
    {
        if (SCommunication* communication = SGetCommunication())
            communication->TouchReceive();
    }
    // Exchange reads and clears the flag in one step, so one time-out raises one event.
    if (m_timeoutFlag.exchange(0, std::memory_order_acq_rel))
        RaiseLoginEvent("ConnectTimeout");
    PollSvrListDownload();
    // Takes the connection out of the slot, so a later pass cannot install it twice. The acquire
    // pairs with the thread's release and makes what it wrote before visible here.
    IConnection* connection = m_handedOver.exchange(nullptr, std::memory_order_acq_rel);
    if (connection == nullptr)
        return;
    // A connection already in place wins: the new one is taken off the connection counter and shut
    // down.
    if (SChkConnection())
    {
        SAddConnectionCounter(-1);
        connection->Shutdown();
    }
    else
    {
        SSetClientConnection(connection);
    }
    // A login packet that went out carried the exchange token, which is used up.
    const int32_t sent = m_connectRequest.Pending;
    if (sent == REQUEST_LOGIN || sent == REQUEST_AUTH)
        ClearExchange();
    // Moves on only from the connecting state, so a state set in the meantime is not overwritten.
    // For example, a pending REQUEST_AUTH turns state 1 into state 3.
    if (m_state == STATE_CONNECTING)
    {
        switch (m_pendingRequest)
        {
        case REQUEST_ACCOUNT:
        case REQUEST_REGISTER:
            m_state = STATE_WAIT_ACCOUNT;
            break;
        case REQUEST_AUTH:
            m_state = STATE_WAIT_AUTH;
            break;
        case REQUEST_LOGIN:
            m_state = STATE_WAIT_LOGIN;
            m_logoutChoice = 0;
            break;
        default:
            break;
        }
    }
    m_pendingRequest = REQUEST_NONE;
}

// ---- Exits, reconnects, entering the game ----

void SClientLoginMgr::ForceLogout()
{
    // The exit runs before the disconnect, and the logout choice is cleared after both, so they
    // still see the old choice.
    if (ILoginServices* services = SGetLoginServices())
        services->Exit(1);
    SDisconnected();
    m_logoutChoice = 0;
}

void SClientLoginMgr::OnExit()
{
    m_budget.store(0, std::memory_order_release);
    ClearConnections();
    m_state = STATE_IDLE;
    // Blanks the records in place: the array keeps its size, and pointers from GetRoleListById
    // still point at records.
    for (SClientRoleInfo& role : m_roles)
        role = SClientRoleInfo{};
    m_selectedRole.clear();
    ILoginServices* services = SGetLoginServices();
    const bool showStart = services == nullptr || !services->HasEditor();
    // A server switch stops here: the scene stays untouched and the login data is kept.
    if (m_logoutChoice == 2)
    {
        m_logoutChoice = 0;
        return;
    }
    if (services != nullptr)
        services->SceneClearRoles();
    if (showStart)
        ShowStartBackScence();
    // Back to the role list: host, account and password are kept, and the choice stays 1, which
    // keeps ShowLoginAccount silent until the routine sees a login sent or ClearLogoutState runs.
    if (m_logoutChoice == 1)
    {
        m_state = STATE_WAIT_ROLE_LIST;
        m_curOption = 0;
        if (services != nullptr)
        {
            services->SceneReset();
            services->SceneCleanCreateModel();
        }
    }
    else if (m_logoutChoice == 0)
    {
        ResetLoginData();
        m_state = STATE_IDLE;
        if (services != nullptr)
            services->SceneReset();
    }
    else
    {
        m_logoutChoice = 0;
    }
}

void SClientLoginMgr::OrderReconnect()
{
    if (SGAppType() == TVK_APP_WEB)
        return;
    // Has to be read before the state is set to idle, since it records that the loss happened in
    // the game.
    if (m_state == STATE_IN_GAME)
        m_gameReconnecting = 1;
    m_state = STATE_IDLE;
    int32_t handled = 0;
    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        SScriptCallHelper call(env, SScriptPath("OnLoginEvent", "ReqReconnect"), 0);
        // A call that fails, returns nothing or returns no integer counts as not handled, so the
        // login below goes ahead.
        if (call.IsPrepared() && call.Call() && call.GetResultCount() > 0 &&
            !call.GetResult(handled))
            handled = 0;
    }
    if (handled != 0)
        return;
    // The copies keep the texts alive while StartLogin stores them again.
    const std::string host = m_host;
    const std::string account = m_account;
    const std::string password = m_password;
    const std::string extraText = m_extraText;
    StartLogin(host.c_str(), m_port, account.c_str(), password.c_str(), -1, m_loginType, "", "", 0,
               "", 0, m_loginTag, m_loginMode, extraText.c_str(), 1);
}

void SClientLoginMgr::ClearLogoutState()
{
    m_logoutChoice = 0;
    m_gameReconnecting = 0;
}

// The time taken here is the base of GetOnlineTime and IsActProcessing. While a movie is loaded
// MainUI is not shown; without services it is.
void SClientLoginMgr::ShowMainUI()
{
    m_state = STATE_IN_GAME;
    m_gameEnterTime = SGetMilliSecondes();
    ILoginServices* services = SGetLoginServices();
    if (services != nullptr)
        services->SceneLeave();
    if (services == nullptr || !services->IsMovieLoaded())
        SClientLoginMgrShared::CallMethod("MainUI", "Show");
}

void SClientLoginMgr::EnterMainUI()
{
    ShowMainUI();
    if (ILoginServices* services = SGetLoginServices())
    {
        services->PlayerOnSetVisible();
        services->ResetViewDistance();
    }
}

void SClientLoginMgr::ResetLoginData()
{
    m_host.clear();
    m_account.clear();
    m_password.clear();
    m_extraText.clear();
    m_port = 0;
    m_loginMode = 0;
    m_roleCreateAllowed = 1;
    m_renamePending = 0;
    m_curOption = 0;
    // Only the flag drops; the positions already read stay in their list until ClearRolePositions
    // or ResetFields.
    m_rolePosLoaded = 0;
}

// ---- Small script operations ----

const char* SClientLoginMgr::TransPwd(const char* account, const char* password)
{
    char joined[256];
    const std::string lowered = SClientLoginMgrShared::Lowered(account, 255);
    // Account "Bob" with password "x1" is digested as "bob x1"; a null password counts as empty
    // text.
    snprintf(joined, sizeof(joined), "%s %s", lowered.c_str(), password != nullptr ? password : "");
    char digest[33];
    SMD5String(joined, uint32_t(strlen(joined)), digest, sizeof(digest));
    for (char* c = digest; *c != '\0'; ++c)
        *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    SClientLoginMgrShared::CopyField(m_digestText, sizeof(m_digestText), digest);
    return m_digestText;
}

// Zeroes the whole buffer, so a pointer TransPwd returned earlier stays valid and reads as empty
// text.
void SClientLoginMgr::ClearDigest()
{
    memset(m_digestText, 0, sizeof(m_digestText));
}

const char* SClientLoginMgr::GenKey()
{
    SNewGuidString(m_keyText);
    return m_keyText;
}

const char* SClientLoginMgr::GetSvrName() const
{
    // The range test also covers an empty list, where even the start index 0 is outside.
    if (m_svrIndex < 0 || m_svrIndex >= GetSvrCnt())
        return "";
    return m_servers[static_cast<size_t>(m_svrIndex)].ServerName;
}

SClientSvrInfo* SClientLoginMgr::GetSvrInfo(int32_t index)
{
    if (index < 0 || index >= GetSvrCnt())
        return nullptr;
    // Points into the server array, so the pointer holds only until the list is changed.
    return &m_servers[static_cast<size_t>(index)];
}

SClientRoleInfo* SClientLoginMgr::GetRoleListById(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_roles.size())
        return nullptr;
    return &m_roles[static_cast<size_t>(index)];
}

int32_t SClientLoginMgr::IsShowDelInfo(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_roles.size())
        return 0;
    return m_roles[static_cast<size_t>(index)].Level > 29 ? 1 : 0;
}

uint32_t SClientLoginMgr::GetOnlineTime() const
{
    // Unsigned subtraction stays right when the counter wraps: entered at 4294967000 and now 704
    // gives 1000 ms.
    return m_gameEnterTime != 0 ? SGetMilliSecondes() - m_gameEnterTime : 0;
}

int32_t SClientLoginMgr::IsActProcessing() const
{
    return m_state == STATE_IN_GAME && SGetMilliSecondes() - m_gameEnterTime > ACT_PROCESSING_MS
               ? 1
               : 0;
}

int32_t SClientLoginMgr::ConnectedToSvr() const
{
    return m_state == STATE_WAIT_ROLE_LIST || m_state == STATE_IN_GAME ? 1 : 0;
}

int32_t SClientLoginMgr::IsNoOping() const
{
    return m_state == STATE_IDLE || m_state == STATE_WAIT_ACCOUNT ? 1 : 0;
}

int32_t SClientLoginMgr::ContiConnecting() const
{
    switch (m_state)
    {
    case STATE_WAIT_ROLE_LIST:
    case STATE_IN_GAME:
    case STATE_WAIT_AUTH:
    case STATE_WAIT_LOGIN:
        return 1;
    case STATE_CONNECTING:
        // An exchange token splits the connecting state: without one this answers 1, with one
        // IsExchgingConnecting does, never both.
        return m_exchangeToken.empty() ? 1 : 0;
    default:
        return 0;
    }
}

int32_t SClientLoginMgr::IsExchgingConnecting() const
{
    return m_state == STATE_CONNECTING && !m_exchangeToken.empty() ? 1 : 0;
}

void SClientLoginMgr::ShowLoginAccount()
{
    if (m_logoutChoice != 1)
        RaiseLoginEvent("OnShowAccount");
}

const char* SClientLoginMgr::GetNewroleName(int32_t table, int32_t n)
{
    // Scripts count from 1 and rows from 0: n = 1 reads row 0, while n = 0 becomes row -1 and
    // gives "".
    return NameGenWord(table, n - 1);
}

int32_t SClientLoginMgr::GetNewroleTbWordCnt(int32_t table)
{
    return NameGenWordCount(table);
}

int32_t SClientLoginMgr::GainAllNewroleWord(int32_t table, const char* name)
{
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr || name == nullptr || name[0] == '\0')
        return 0;
    const int32_t top = env->GetTop();
    int32_t ok = env->NewTable(); // t
    const int32_t count = NameGenWordCount(table);
    // Keys keep the row numbering and so have gaps: five words fill t[1], t[3] and t[5]. An absent
    // generator has count 0 and still publishes an empty table.
    for (int32_t i = 0; ok && i < count; i += 2)
        ok = env->SetTabelField(-1, i + 1, NameGenWord(table, i)); // t
    ok = ok && env->SetGlobalByPath(name);
    // Drops whatever is left on the stack, whichever step failed.
    env->SetTop(top);
    return ok;
}
