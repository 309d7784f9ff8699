/*
 * Turns login, authentication, account, registration and server exchange requests into a
 * connection with one packet sent over it. The Start, Req and Exchg methods store their arguments
 * in members, then BeginRequest either sends over a connection that already fits or copies the
 * members into m_connectRequest and starts a connect thread. That thread connects, sends the
 * packet and passes the connection back through m_handedOver, or raises m_timeoutFlag. The threads
 * share atomics and the request copy, so ClearConnections has to join the thread before the copy
 * is replaced.
 */
#include "client/logic/login/SClientLoginMgr.h"

#include <cstring>

#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SClientLoginMgrShared.h"
#include "client/logic/login/SLoginEvent.h"
#include "client/logic/login/SLoginPacket.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/base/system/SVERSION.h"

// ---- Starting requests ----

void SClientLoginMgr::StoreLoginData(const char* host, int32_t port, const char* account,
                                     const char* password, int32_t loginTag, int32_t loginMode,
                                     const char* extraText, int32_t lowerCase)
{
    // The login tag, mode, text and credentials stay in the members after the request, which lets
    // a later ExchgLogin log in again with a token and a new address alone.
    m_host = host;
    m_port = port;
    // The account goes through a 256-byte buffer.
    m_account = lowerCase ? SClientLoginMgrShared::Lowered(account, 255)
                          : std::string(account, strnlen(account, 255));
    m_password = password;
    m_extraText = extraText != nullptr ? extraText : "";
    m_loginMode = loginMode;
    m_loginTag = loginTag;
    m_gameEnterTime = 0;
    m_timeoutFlag.store(0, std::memory_order_release);
    m_handedOver.store(nullptr, std::memory_order_release);
    m_enterExc = 0;
    // With the exchange token empty, the connect thread goes to m_host and m_port instead of the
    // exchange address.
    ClearExchange();
    m_exchangeKeep = 1;
    m_exchangeLogin = 0;
}

// A null host, account or password returns before anything is stopped, so a request already
// running goes on. A login does not look for a usable connection: BeginRequest takes that shortcut
// for the auth, account and register kinds alone.
void SClientLoginMgr::StartLogin(const char* host, int32_t port, const char* account,
                                 const char* password, int32_t budget, int32_t loginType,
                                 const char*, const char*, int32_t, const char*, int32_t,
                                 int32_t loginTag, int32_t loginMode, const char* extraText,
                                 int32_t lowerCase)
{
    if (host == nullptr || account == nullptr || password == nullptr)
        return;
    // The connect thread reads what is stored here: a running one is stopped first.
    if (m_connectThread != nullptr)
        ClearConnections();
    // Storing has to follow the stop. A connect thread that is stopped before its handover raises
    // m_timeoutFlag on its way out, and StoreLoginData puts the flag back to 0. In the opposite
    // order the new login would begin with the old one's timeout.
    StoreLoginData(host, port, account, password, loginTag, loginMode, extraText, lowerCase);
    m_loginType = loginType;
    BeginRequest(SStart::Login, budget);
}

// Differs from StartLogin in two ways: m_loginType keeps its earlier value, and a connection
// already open to this host and port carries the packet at once, in which case the budget is not
// used.
void SClientLoginMgr::StartAuth(const char* host, int32_t port, const char* account,
                                const char* password, int32_t budget, int32_t, const char*,
                                const char*, int32_t, const char*, int32_t, int32_t loginTag,
                                int32_t loginMode, const char* extraText, int32_t lowerCase)
{
    if (host == nullptr || account == nullptr || password == nullptr)
        return;
    if (m_connectThread != nullptr)
        ClearConnections();
    StoreLoginData(host, port, account, password, loginTag, loginMode, extraText, lowerCase);
    BeginRequest(SStart::Auth, budget);
}

// The account packet is built from the login tag alone, so no account or password is stored here.
// A null host is kept as an empty string.
void SClientLoginMgr::ReqAccount(const char* host, int32_t port, int32_t loginTag)
{
    if (m_connectThread != nullptr)
        ClearConnections();
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_loginTag = loginTag;
    BeginRequest(SStart::Account, -1);
}

void SClientLoginMgr::ReqRegister(const char* account, const char* password, const char* host,
                                  int32_t port, int32_t loginTag)
{
    if (m_connectThread != nullptr)
        ClearConnections();
    m_account = SClientLoginMgrShared::Lowered(account, 255);
    m_password = password != nullptr ? password : "";
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_loginTag = loginTag;
    BeginRequest(SStart::Register, -1);
}

// Brings only the token and the new address; account, password and the other login values are
// those stored earlier. The request goes out as REQUEST_LOGIN, and the non-empty token is what
// directs the connect thread to the exchange host. With keep 0 the scene is left alone, and a
// successful result raises no LoginAccountRet event.
void SClientLoginMgr::ExchgLogin(const char* host, int32_t port, int32_t, const char* token,
                                 int32_t keep)
{
    if (m_connectThread != nullptr)
        ClearConnections();
    m_exchangeToken = token != nullptr ? token : "";
    m_exchangeHost = host != nullptr ? host : "";
    m_exchangePort = port;
    m_exchangeKeep = keep;
    m_exchangeLogin = 1;
    if (keep)
        m_curOption = 0;
    BeginRequest(SStart::Exchange, -1);
}

// The host is compared as text with the peer address that the connection reports. A host name
// therefore does not match a peer given as a numeric address, and a new connection is opened.
int32_t SClientLoginMgr::IsConnectedTo(const std::string& host, int32_t port) const
{
    SCommunication* communication = SGetCommunication();
    if (communication == nullptr || !communication->IsConnected())
        return 0;
    const char* peer = nullptr;
    uint16_t peerPort = 0;
    communication->GetConnection()->GetPeerInfo(&peer, &peerPort);
    return peer != nullptr && host == peer && port == peerPort ? 1 : 0;
}

// Runs on the logic thread and has two ways out: the packet is sent over the present connection
// and the state goes straight to waiting for the answer, or a connect thread is started and the
// state is STATE_CONNECTING. Callers have stored the request's members before this point, since
// both ways read them.
void SClientLoginMgr::BeginRequest(SStart kind, int32_t budget)
{
    // A connection to the same server is used at once.
    if (kind == SStart::Auth || kind == SStart::Account || kind == SStart::Register)
    {
        if (IsConnectedTo(m_host, m_port))
        {
            IConnection* connection = SGetCommunication()->GetConnection();
            if (kind == SStart::Auth)
            {
                SendLogin(connection, 1);
                m_state = STATE_WAIT_AUTH;
            }
            else
            {
                if (kind == SStart::Account)
                {
                    std::vector<uint8_t> packet = SBuildAccountRequest(uint32_t(m_loginTag));
                    connection->SendPak(packet.data(), uint32_t(packet.size()));
                }
                else
                {
                    SendRegister(connection);
                }
                m_state = STATE_WAIT_ACCOUNT;
            }
            return;
        }
    }
    // A login asks whether a connection exists, whatever the state; the other kinds go by the
    // state.
    const bool underWay = kind == SStart::Login ? SChkConnection() != 0 : m_state != STATE_IDLE;
    if (underWay)
    {
        m_budget.store(0, std::memory_order_release);
        ClearConnections();
        m_state = STATE_IDLE;
        // NAMES has four entries, indexed by the enum value, so Login, Auth, Account and Register
        // must keep the values 0 to 3 in this order. Exchange has no entry and must stay out of
        // this branch.
        if (kind != SStart::Exchange)
        {
            static const char* const NAMES[] = {"StartLogin", "StartAuth", "ReqAccount",
                                                "ReqRegister"};
            SClientLogLine(NAMES[static_cast<int32_t>(kind)]);
            SSetClientConnection(nullptr);
        }
    }
    // Must come before the lines below: it sets m_pendingRequest to REQUEST_NONE, and it reads the
    // Pending value of the old m_connectRequest to decide about the exchange token.
    ClearConnections();
    m_state = STATE_CONNECTING;
    m_handedOver.store(nullptr, std::memory_order_release);
    switch (kind)
    {
    case SStart::Login:
    case SStart::Exchange:
        m_pendingRequest = REQUEST_LOGIN;
        break;
    case SStart::Auth:
        m_pendingRequest = REQUEST_AUTH;
        break;
    case SStart::Account:
        m_pendingRequest = REQUEST_ACCOUNT;
        break;
    case SStart::Register:
        m_pendingRequest = REQUEST_REGISTER;
        break;
    }
    // Only login and auth bring a time limit from the caller. The other kinds get -1 and go on
    // until they connect or are stopped.
    const bool ownBudget = kind == SStart::Login || kind == SStart::Auth;
    m_budget.store(ownBudget ? budget : -1, std::memory_order_release);
    // The copy has to be complete before the thread starts, as the thread reads it without a lock.
    // It must not be written again until the thread is joined.
    m_connectRequest = MakeRequest(m_pendingRequest);
    m_connectThread = std::make_unique<SThreadHelper<SClientLoginMgr>>(this);
    m_connectThread->BindFirst(&SClientLoginMgr::ConnectThreadProc);
    if (!m_connectThread->Start(0))
    {
        // Without a thread the request ends as a connect that timed out.
        m_connectThread.reset();
        m_timeoutFlag.store(1, std::memory_order_release);
    }
    ILoginServices* services = SGetLoginServices();
    if (kind == SStart::Login)
    {
        if (services != nullptr)
            services->SceneReset();
    }
    else if (kind == SStart::Exchange && m_exchangeKeep)
    {
        ShowStartBackScence();
        if (services != nullptr)
            services->SceneReset();
    }
}

// Copies everything a packet needs by value, so that later changes to the members cannot reach a
// connect thread that is already running. Without login services the client values keep what
// SConnectRequest gives them.
SClientLoginMgr::SConnectRequest SClientLoginMgr::MakeRequest(int32_t pending) const
{
    SConnectRequest request;
    request.Pending = pending;
    request.Host = m_host;
    request.Port = m_port;
    request.Account = m_account;
    request.Password = m_password;
    request.ExtraText = m_extraText;
    request.Token = m_exchangeToken;
    request.ExchangeHost = m_exchangeHost;
    request.ExchangePort = m_exchangePort;
    request.LoginTag = m_loginTag;
    request.LoginType = m_loginType;
    request.LoginMode = m_loginMode;
    // The core's values and the player module's belong to the logic thread: the connect thread
    // sends those of now.
    const SVERSION& version = *SGetCurVersionInfo();
    request.Version[0] = static_cast<int32_t>(version.Major);
    request.Version[1] = static_cast<int32_t>(version.Minor);
    request.Version[2] = static_cast<int32_t>(version.Revision);
    request.Version[3] = static_cast<int32_t>(version.Build);
    request.DeviceId = SGetDeviceIdText();
    request.Jailbroken = SGetJailbreakFlag();
    request.SvrAd = SGetSvrAdText();
    if (ILoginServices* services = SGetLoginServices())
    {
        for (int32_t i = 0; i < 8; ++i)
            request.ClientValues[i] = services->GetClientValue(i);
    }
    return request;
}

void SClientLoginMgr::ClearExchange()
{
    m_exchangeToken.clear();
    m_exchangeHost.clear();
    m_exchangePort = 0;
}

// The state is set to idle last, after the thread has ended and any connection it handed over is
// shut down.
void SClientLoginMgr::CancelLogin()
{
    m_budget.store(0, std::memory_order_release);
    ClearConnections();
    m_state = STATE_IDLE;
}

// Afterwards no connect thread runs and m_handedOver is empty; calling it again then changes
// nothing more. It blocks until the thread has left its loop. A connection that was already taken
// out of m_handedOver is not touched here.
void SClientLoginMgr::ClearConnections()
{
    // A budget of 0 ends the thread's loop, because no unsigned elapsed time is below 0.
    m_budget.store(0, std::memory_order_release);
    if (m_connectThread != nullptr)
    {
        // The stop flag also breaks the inner wait for a connection, which does not look at the
        // budget. It goes back to 0 only after the join, or the old thread could miss it; left at
        // 1, it would end the next thread at once.
        m_stopRequest.store(1, std::memory_order_release);
        m_connectThread->Join();
        m_connectThread.reset();
        m_stopRequest.store(0, std::memory_order_release);
    }
    // Done after the join because the thread may still hand over a connection while it is being
    // stopped. The atomic exchange takes the pointer out, so it is shut down and uncounted once.
    if (IConnection* connection = m_handedOver.exchange(nullptr, std::memory_order_acq_rel))
    {
        // The connect thread counted it.
        SAddConnectionCounter(-1);
        connection->Shutdown();
        // Its login packet went out with the exchange token, which is used up.
        if (m_connectRequest.Pending == REQUEST_LOGIN || m_connectRequest.Pending == REQUEST_AUTH)
            ClearExchange();
    }
    m_pendingRequest = REQUEST_NONE;
}

// ---- The connect thread ----

void SClientLoginMgr::ConnectThreadProc()
{
    // Reading through a reference is enough, as m_connectRequest stays unchanged while this thread
    // runs. The loop tries to connect until a packet is sent, the budget runs out or a stop is
    // asked for.
    const SConnectRequest& request = m_connectRequest;
    const bool exchange = !request.Token.empty();
    const std::string& host = exchange ? request.ExchangeHost : request.Host;
    const int32_t port = exchange ? request.ExchangePort : request.Port;
    const uint32_t start = SUnixTimeStamp();
    // Starting from the present time makes the first attempt wait for RETRY_GAP_MS too, like the
    // later ones.
    uint32_t last = SGetMilliSecondes();
    IClient* client = SGetTcpClient();
    bool done = false;
    // The budget is compared unsigned: -1 never ends the loop.
    while (!m_stopRequest.load(std::memory_order_acquire) &&
           SUnixTimeStamp() - start <
               static_cast<uint32_t>(m_budget.load(std::memory_order_acquire)))
    {
        if (SGetMilliSecondes() - last > RETRY_GAP_MS)
        {
            IConnection* connection =
                client != nullptr ? client->AllocateClient(host.c_str(), port, 1) : nullptr;
            if (connection != nullptr)
            {
                const uint32_t begin = SGetMilliSecondes();
                while (!connection->IsConnected() &&
                       SGetMilliSecondes() - begin < CONNECT_WAIT_MS &&
                       !m_stopRequest.load(std::memory_order_acquire))
                {
                    SSleepOneMs();
                    m_connectPolls.fetch_add(1, std::memory_order_acq_rel);
                }
                // The connection is counted whether or not it came up. A failed attempt takes the
                // count back below; after a handover, ClearConnections does so if it still finds
                // the connection there.
                SAddConnectionCounter(1);
                if (connection->IsConnected() && SendPendingRequest(connection))
                {
                    // The packet is sent before the handover, and this thread does not touch the
                    // connection afterwards. The release store makes the work done on it visible
                    // to whoever takes the pointer with acquire.
                    m_handedOver.store(connection, std::memory_order_release);
                    done = true;
                    break;
                }
                SAddConnectionCounter(-1);
                connection->Shutdown();
            }
            // The gap is measured from the end of an attempt, so a long connection wait does not
            // shorten the pause before the next one.
            last = SGetMilliSecondes();
        }
        SSleepOneMs();
        m_connectPolls.fetch_add(1, std::memory_order_acq_rel);
    }
    if (!done)
        m_timeoutFlag.store(1, std::memory_order_release);
}

// Runs on the connect thread and therefore reads m_connectRequest, not the members. A result of 0
// makes ConnectThreadProc drop the connection and try again.
int32_t SClientLoginMgr::SendPendingRequest(IConnection* connection)
{
    const SConnectRequest& request = m_connectRequest;
    switch (request.Pending)
    {
    case REQUEST_LOGIN:
        return SendLoginOf(request, connection, 1);
    case REQUEST_AUTH:
        return SendLoginOf(request, connection, 0);
    case REQUEST_ACCOUNT:
    {
        std::vector<uint8_t> packet = SBuildAccountRequest(uint32_t(request.LoginTag));
        return connection->SendPak(packet.data(), uint32_t(packet.size())) ? 1 : 0;
    }
    case REQUEST_REGISTER:
    {
        std::vector<uint8_t> packet = SBuildRegisterPacket(
            request.Account.c_str(), request.Password.c_str(), uint32_t(request.LoginTag));
        return connection->SendPak(packet.data(), uint32_t(packet.size())) ? 1 : 0;
    }
    default:
        return 0;
    }
}

// Uses nothing but its arguments, which is why both threads can call it: the connect thread with
// m_connectRequest, SendLogin with a fresh copy. It returns 0 without a connection, when the
// packet cannot be built or when SendPak refuses it.
int32_t SClientLoginMgr::SendLoginOf(const SConnectRequest& request, IConnection* connection,
                                     int32_t isLogin)
{
    if (connection == nullptr)
        return 0;
    SLoginPacketInfo info;
    info.Account = request.Account;
    info.Password = request.Password;
    info.ExtraText = request.ExtraText;
    info.Token = request.Token;
    info.LoginTag = uint32_t(request.LoginTag);
    info.LoginType = request.LoginType;
    info.LoginMode = request.LoginMode;
    info.IsLogin = isLogin;
    for (int32_t i = 0; i < 8; ++i)
        info.ClientValues[i] = request.ClientValues[i];
    for (int32_t i = 0; i < 4; ++i)
        info.Version[i] = request.Version[i];
    info.DeviceId = request.DeviceId;
    info.Jailbroken = request.Jailbroken;
    info.SvrAd = request.SvrAd;
    std::vector<uint8_t> packet;
    if (!SBuildLoginPacket(info, packet))
        return 0;
    return connection->SendPak(packet.data(), uint32_t(packet.size())) ? 1 : 0;
}

// The logic thread's way to send over an open connection. Note the opposite flags: auth 1 becomes
// isLogin 0. The exchange token is cleared only after a successful send, so a failed one leaves it
// for another try.
int32_t SClientLoginMgr::SendLogin(IConnection* connection, int32_t auth)
{
    if (!SendLoginOf(MakeRequest(auth ? REQUEST_AUTH : REQUEST_LOGIN), connection, auth ? 0 : 1))
        return 0;
    ClearExchange();
    return 1;
}

int32_t SClientLoginMgr::SendRegister(IConnection* connection)
{
    if (connection == nullptr)
        return 0;
    std::vector<uint8_t> packet =
        SBuildRegisterPacket(m_account.c_str(), m_password.c_str(), uint32_t(m_loginTag));
    return connection->SendPak(packet.data(), uint32_t(packet.size())) ? 1 : 0;
}
