#include "client/logic/login/SClientLoginMgr.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "client/logic/common/SNameGenCfg.h"
#include "client/logic/common/SStringRes.h"
#include "client/logic/common/STextFilter.h"
#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SMsgBytes.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "client/logic/login/ILoginServices.h"
#include "client/logic/login/SLoginEvent.h"
#include "client/logic/login/SLoginPacket.h"
#include "engine/base/codec/SCrc32.h"
#include "engine/base/codec/SExtract7z.h"
#include "engine/base/codec/SGuid.h"
#include "engine/base/codec/SMD5.h"
#include "engine/base/codec/SUnpackLimit.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/pak/IDownload.h"
#include "engine/base/pak/SIniFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/base/system/SVERSION.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"
#include "ui/gameui/SXMLElem.h"
#include "ui/gameui/SXMLFile.h"

namespace
{
// The login result codes that refuse a request but keep the connection and the screen.
bool IsRefusal(int32_t code)
{
    switch (code)
    {
    case 7:
    case 8:
    case 9:
    case 10:
    case 12:
    case 16:
    case 17:
    case 19:
        return true;
    default:
        return false;
    }
}

constexpr int32_t KIND_ROLE_LIST = 0;
constexpr int32_t KIND_RESULT = 1;
constexpr int32_t KIND_ACCOUNT = 3;
// A result carries its extra text from this byte on.
constexpr uint32_t RESULT_TEXT = 7;
// A generated account: the account text in bytes 2-34, the password text from byte 35.
constexpr uint32_t ACCOUNT_TEXT = 2;
constexpr uint32_t LOGIN_ACCOUNT_FIELD = 33;
constexpr uint32_t PASSWORD_TEXT = 35;
// A result's code is byte 2.
constexpr uint32_t RESULT_LENGTH = 3;
// The role list's count of records.
constexpr uint32_t ROLE_COUNT_BYTE = 5;
// What an answer too short for its kind stands for: login_op_res_invalid_protocol.
constexpr int32_t RESULT_INVALID_PROTOCOL = 4;
constexpr uint32_t ONE_DAY = 86400;
constexpr uint32_t ONE_HOUR = 3600;
constexpr uint32_t NO_DESTROY = 0xFFFFFFFFu;
constexpr int32_t LOADING_EFFECT_BEGIN = 128;
constexpr int32_t LOADING_EFFECT_END = 385;
constexpr int32_t LOADING_WAIT_MS = 150;
constexpr uint32_t ACT_PROCESSING_MS = 5000;
constexpr int32_t LOGIN_PAUSE_CLASS = 1;
// A role operation's request is unqueued with this time-out and counts as requesting.
constexpr int32_t ROLE_OP_TIMEOUT = 30000;
// The most events of the server-list downloader taken in one routine pass: a running transfer
// keeps producing progress events, and the routine must return to the frame.
constexpr int32_t MAX_DOWNLOAD_EVENTS = 16;

const char* const LAUNCHER_CFG = "./launcher.cfg";
const char* const SERVER_LIST = "./serverlist.cfg";
const char* const UPDATE_DIR = "./update";
const char* const CRC_FILE = "serverlist.crc";
const char* const LIST_ARCHIVE = "serverlist.tmp";
const char* const CRC_PATH = "./update/serverlist.crc";
const char* const ARCHIVE_PATH = "./update/serverlist.tmp";
const char* const EXTRACTED_LIST = "./update/serverlist.cfg";
// The one entry a server-list archive may hold.
const char* const LIST_ENTRY = "serverlist.cfg";

// The text of a login result code ("" without the texts table).
const char* LoginCodeText(int32_t code)
{
    const SStringRes* texts = SGetStringRes();
    return texts != nullptr ? texts->LoginCode2Msg(code) : "";
}

// The name of time unit 0 (day) or 1 (hour).
const char* TimeUnitText(int32_t unit)
{
    const SStringRes* texts = SGetStringRes();
    return texts != nullptr ? texts->TimeUnitName(unit) : "";
}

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

// The NUL-terminated text of at most `width` bytes at `offset`, bounded by the message's end.
std::string TextAt(const uint8_t* message, uint32_t length, uint32_t offset, uint32_t width)
{
    if (offset >= length)
        return std::string();
    uint32_t end = length - offset < width ? length - offset : width;
    const char* text = reinterpret_cast<const char*>(message + offset);
    return std::string(text, strnlen(text, end));
}

// Copies the text into a field of `size` bytes, cut to size - 1 and terminated.
void CopyField(char* field, size_t size, const std::string& text)
{
    snprintf(field, size, "%s", text.c_str());
}

std::string Lowered(const char* text, size_t maxChars)
{
    std::string result = text != nullptr ? std::string(text, strnlen(text, maxChars)) : "";
    for (char& c : result)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return result;
}

// Calls the method <table>:<name> with the arguments.
template <class... Args> void CallMethod(const char* table, const char* name, Args... args)
{
    SClientCallScriptUntimed(table, name, 1, args...);
}
} // namespace

SClientLoginMgr::SClientLoginMgr()
{
    ResetFields();
}

SClientLoginMgr::~SClientLoginMgr()
{
    ClearConnections();
    if (m_download != nullptr)
        EndSvrListRefresh();
}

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
    env->SetTop(top);
    if (ILoginServices* services = SGetLoginServices())
        services->SceneInit();
    return SRegTimeTrigger(STTL_10FPS, &SClientLoginMgr::RoutineInvoker, this, LOGIN_PAUSE_CLASS);
}

void SClientLoginMgr::UnInit()
{
    m_budget.store(0, std::memory_order_release);
    ClearConnections();
    m_state = STATE_IDLE;
}

uint32_t SClientLoginMgr::DumpMemory(SOutput* stream)
{
    const uint32_t size = static_cast<uint32_t>(sizeof(*this));
    if (stream != nullptr)
    {
        stream->WriteCString("SClientLoginMgr:");
        stream->Printf("%u", size);
        stream->EndLine(0);
    }
    return size;
}

// ---- Starting requests ----

void SClientLoginMgr::StoreLoginData(const char* host, int32_t port, const char* account,
                                     const char* password, int32_t loginTag, int32_t loginMode,
                                     const char* extraText, int32_t lowerCase)
{
    m_host = host;
    m_port = port;
    // The account goes through a 256-byte buffer.
    m_account = lowerCase ? Lowered(account, 255) : std::string(account, strnlen(account, 255));
    m_password = password;
    m_extraText = extraText != nullptr ? extraText : "";
    m_loginMode = loginMode;
    m_loginTag = loginTag;
    m_gameEnterTime = 0;
    m_timeoutFlag.store(0, std::memory_order_release);
    m_handedOver.store(nullptr, std::memory_order_release);
    m_enterExc = 0;
    ClearExchange();
    m_exchangeKeep = 1;
    m_exchangeLogin = 0;
}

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
    StoreLoginData(host, port, account, password, loginTag, loginMode, extraText, lowerCase);
    m_loginType = loginType;
    BeginRequest(SStart::Login, budget);
}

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
    m_account = Lowered(account, 255);
    m_password = password != nullptr ? password : "";
    m_host = host != nullptr ? host : "";
    m_port = port;
    m_loginTag = loginTag;
    BeginRequest(SStart::Register, -1);
}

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
    const bool underWay = kind == SStart::Login ? SChkConnection() != 0 : m_state != STATE_IDLE;
    if (underWay)
    {
        m_budget.store(0, std::memory_order_release);
        ClearConnections();
        m_state = STATE_IDLE;
        if (kind != SStart::Exchange)
        {
            static const char* const NAMES[] = {"StartLogin", "StartAuth", "ReqAccount",
                                                "ReqRegister"};
            SClientLogLine(NAMES[static_cast<int32_t>(kind)]);
            SSetClientConnection(nullptr);
        }
    }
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
    const bool ownBudget = kind == SStart::Login || kind == SStart::Auth;
    m_budget.store(ownBudget ? budget : -1, std::memory_order_release);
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

void SClientLoginMgr::CancelLogin()
{
    m_budget.store(0, std::memory_order_release);
    ClearConnections();
    m_state = STATE_IDLE;
}

void SClientLoginMgr::ClearConnections()
{
    m_budget.store(0, std::memory_order_release);
    if (m_connectThread != nullptr)
    {
        m_stopRequest.store(1, std::memory_order_release);
        m_connectThread->Join();
        m_connectThread.reset();
        m_stopRequest.store(0, std::memory_order_release);
    }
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
    const SConnectRequest& request = m_connectRequest;
    const bool exchange = !request.Token.empty();
    const std::string& host = exchange ? request.ExchangeHost : request.Host;
    const int32_t port = exchange ? request.ExchangePort : request.Port;
    const uint32_t start = SUnixTimeStamp();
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
                SAddConnectionCounter(1);
                if (connection->IsConnected() && SendPendingRequest(connection))
                {
                    m_handedOver.store(connection, std::memory_order_release);
                    done = true;
                    break;
                }
                SAddConnectionCounter(-1);
                connection->Shutdown();
            }
            last = SGetMilliSecondes();
        }
        SSleepOneMs();
        m_connectPolls.fetch_add(1, std::memory_order_acq_rel);
    }
    if (!done)
        m_timeoutFlag.store(1, std::memory_order_release);
}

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
    if (m_timeoutFlag.exchange(0, std::memory_order_acq_rel))
        RaiseLoginEvent("ConnectTimeout");
    PollSvrListDownload();
    IConnection* connection = m_handedOver.exchange(nullptr, std::memory_order_acq_rel);
    if (connection == nullptr)
        return;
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

// ---- Message 3 ----

void SClientLoginMgr::OnMsg(const uint8_t* message, uint32_t length)
{
    if (message == nullptr)
        return;
    const int32_t kind = length >= 2 ? message[1] : -1;
    if (!AwaitsKind(kind))
        return;
    if (IsShortAnswer(message, length))
    {
        OnShortAnswer(message, length);
        return;
    }
    switch (m_state)
    {
    case STATE_WAIT_ACCOUNT:
        OnPreLoginResult(message, length);
        break;
    case STATE_WAIT_AUTH:
        OnAuthResult(message, length);
        break;
    case STATE_WAIT_LOGIN:
        OnLoginAccountResult(message, length);
        break;
    case STATE_ROLE_LIST:
    case STATE_ENTERING:
        OnRoleListMsg(message, length);
        break;
    case STATE_WAIT_CREATE:
    case STATE_WAIT_DELETE:
        OnRoleOpResult(message, length);
        break;
    case STATE_WAIT_ROLE_LIST:
        OnRoleList(message, length);
        break;
    default:
        break;
    }
}

bool SClientLoginMgr::AwaitsKind(int32_t kind) const
{
    switch (m_state)
    {
    case STATE_WAIT_ACCOUNT:
        return kind == -1 || kind == KIND_RESULT || kind == KIND_ACCOUNT;
    case STATE_WAIT_AUTH:
    case STATE_WAIT_CREATE:
    case STATE_WAIT_DELETE:
        return kind == -1 || kind == KIND_RESULT;
    case STATE_WAIT_LOGIN:
    case STATE_ROLE_LIST:
    case STATE_ENTERING:
        return kind == -1 || kind == KIND_RESULT || kind == KIND_ROLE_LIST;
    case STATE_WAIT_ROLE_LIST:
        return kind == -1 || kind == KIND_ROLE_LIST;
    default:
        return false;
    }
}

bool SClientLoginMgr::IsShortAnswer(const uint8_t* message, uint32_t length)
{
    if (length < 2)
        return true;
    switch (message[1])
    {
    case KIND_RESULT:
        return length < RESULT_LENGTH;
    case KIND_ACCOUNT:
        // The password text needs its first byte.
        return length < PASSWORD_TEXT + 1;
    case KIND_ROLE_LIST:
        return length < ROLE_LIST_HEAD ||
               length < ROLE_LIST_HEAD + ROLE_RECORD * uint32_t(message[ROLE_COUNT_BYTE]);
    default:
        return false;
    }
}

void SClientLoginMgr::OnShortAnswer(const uint8_t* message, uint32_t length)
{
    std::string line = "Login answer too short: " + std::to_string(length) + " bytes";
    if (length >= 2)
        line += ", kind " + std::to_string(message[1]);
    SClientLogLine(line);
    switch (m_state)
    {
    case STATE_WAIT_ACCOUNT:
        OnPreLoginCode(RESULT_INVALID_PROTOCOL);
        break;
    case STATE_WAIT_AUTH:
        OnAuthCode(RESULT_INVALID_PROTOCOL);
        break;
    case STATE_WAIT_LOGIN:
        OnLoginAccountCode(RESULT_INVALID_PROTOCOL);
        break;
    case STATE_ROLE_LIST:
    case STATE_ENTERING:
        OnRoleScreenCode(RESULT_INVALID_PROTOCOL);
        break;
    case STATE_WAIT_CREATE:
    case STATE_WAIT_DELETE:
        RaiseRoleOpResult(m_state == STATE_WAIT_CREATE ? 1 : 0, RESULT_INVALID_PROTOCOL);
        break;
    case STATE_WAIT_ROLE_LIST:
        // Nothing but a role list is awaited: the session cannot go on.
        OnSvrWannaKick(RESULT_INVALID_PROTOCOL);
        break;
    default:
        break;
    }
}

void SClientLoginMgr::RaiseExtraLoginInfo(const uint8_t* message, uint32_t length)
{
    const std::string text = TextAt(message, length, RESULT_TEXT, length);
    if (!text.empty())
        RaiseLoginEvent("ExtraLoginInfo", text.c_str());
}

void SClientLoginMgr::OnPreLoginResult(const uint8_t* message, uint32_t length)
{
    if (message[1] == KIND_ACCOUNT)
    {
        const std::string account = TextAt(message, length, ACCOUNT_TEXT, LOGIN_ACCOUNT_FIELD);
        const std::string password = TextAt(message, length, PASSWORD_TEXT, length);
        RaiseLoginEvent("GenAccSuc", account.c_str(), password.c_str());
        return;
    }
    RaiseExtraLoginInfo(message, length);
    OnPreLoginCode(message[2]);
}

void SClientLoginMgr::OnPreLoginCode(int32_t code)
{
    if (code == 1)
    {
        SClientLogLine("WaitPreLogin sucess disconnect");
        SDisconnected();
        m_state = STATE_IDLE;
    }
    RaiseLoginEvent("RegisterResult", code);
}

void SClientLoginMgr::OnAuthResult(const uint8_t* message, uint32_t length)
{
    RaiseExtraLoginInfo(message, length);
    OnAuthCode(message[2]);
}

void SClientLoginMgr::OnAuthCode(int32_t code)
{
    SClientLogLine("WaitLoginAuthResult disconnect");
    SDisconnected();
    m_state = STATE_IDLE;
    RaiseLoginEvent("AuthResult", code);
}

void SClientLoginMgr::OnLoginAccountResult(const uint8_t* message, uint32_t length)
{
    if (message[1] == KIND_ROLE_LIST)
    {
        OnRoleList(message, length);
        return;
    }
    RaiseExtraLoginInfo(message, length);
    OnLoginAccountCode(message[2]);
}

void SClientLoginMgr::OnLoginAccountCode(int32_t code)
{
    if (IsRefusal(code))
    {
        RaiseLoginAccountRet(code);
    }
    else if (code == 1 || code == 18)
    {
        m_state = STATE_WAIT_ROLE_LIST;
        // A server switch that keeps nothing on screen enters quietly.
        if (!(m_exchangeLogin && m_exchangeKeep == 0))
            RaiseLoginAccountRet(code);
    }
    else
    {
        SClientLogLine("WaitLoginAcountResultProcessMsg failed disconnect");
        SDisconnected();
        ResetLoginData();
        m_state = STATE_IDLE;
        RaiseLoginAccountRet(code);
    }
}

void SClientLoginMgr::OnRoleListMsg(const uint8_t* message, uint32_t length)
{
    if (message[1] == KIND_ROLE_LIST)
    {
        OnRoleList(message, length);
        return;
    }
    RaiseExtraLoginInfo(message, length);
    OnRoleScreenCode(message[2]);
}

void SClientLoginMgr::OnRoleScreenCode(int32_t code)
{
    if (IsRefusal(code))
    {
        m_state = STATE_ROLE_LIST;
        ShowLoginError(code);
    }
    else if (code != 1)
    {
        OnSvrWannaKick(code);
    }
}

void SClientLoginMgr::OnRoleOpResult(const uint8_t* message, uint32_t length)
{
    RaiseExtraLoginInfo(message, length);
    RaiseRoleOpResult(m_state == STATE_WAIT_CREATE ? 1 : 0, message[2]);
}

void SClientLoginMgr::RaiseLoginAccountRet(int32_t code)
{
    if (code != 1)
    {
        if (ILoginServices* services = SGetLoginServices())
            services->PlayerEndEF(LOADING_EFFECT_END);
    }
    RaiseLoginEvent("LoginAccountRet", code);
}

void SClientLoginMgr::RaiseRoleOpResult(int32_t creation, int32_t code)
{
    RaiseLoginEvent(creation ? "CreateRoleRet" : "DelRoleRet", code);
    if (IsRefusal(code))
    {
        m_state = STATE_ROLE_LIST;
    }
    else if (code == 1)
    {
        m_state = STATE_WAIT_ROLE_LIST;
        if (!creation)
        {
            if (ILoginServices* services = SGetLoginServices())
                services->SceneEnterSelectMode();
            for (SClientRoleInfo& role : m_roles)
                role = SClientRoleInfo{};
        }
    }
    else
    {
        OnSvrWannaKick(code);
    }
}

void SClientLoginMgr::ShowLoginError(int32_t code)
{
    if (code == 19)
        return;
    CallMethod("G_ChatMgr", "ShowErrorMsg", LoginCodeText(code));
}

void SClientLoginMgr::OnSvrWannaKick(int32_t code)
{
    SClientLogLine("OnSvrWannaKick err:" + std::to_string(code));
    SDisconnected();
    OnExit();
    SClientCallScriptUntimed("OnCoreEvent", "Disconnect", 0, code);
}

// ---- The role list ----

void SClientLoginMgr::ReadRoleRecord(const uint8_t* record, int32_t position, int32_t slot,
                                     SClientRoleInfo& role) const
{
    role = SClientRoleInfo{};
    CopyField(role.RoleName, sizeof(role.RoleName), TextAt(record, ROLE_RECORD, 0, 35));
    const uint8_t flags = record[35];
    role.FobidChat = flags & 1;
    role.Freeze = (flags >> 1) & 1;
    role.Sex = (flags >> 2) & 1;
    role.Rename = flags >> 3;
    role.Prof = record[36];
    role.Level = record[37];
    role.Face = record[38];
    role.LastMapTemplateId = static_cast<int16_t>(SMsgBytes::ReadU16(record + 43));
    FormatDestroyTime(SMsgBytes::ReadU32(record + 45), role.DestroyTime);
    for (int32_t i = 0; i < 6; ++i)
        role.Figure[i] = record[49 + i];
    for (int32_t i = 0; i < 4; ++i)
        role.BodyEffect[i] = static_cast<int32_t>(SMsgBytes::ReadU16(record + 55 + 2 * i));
    role.CurActTitle = SMsgBytes::ReadU16(record + 63);
    role.TitleOvertime = SMsgBytes::ReadU32(record + 65);
    role.UserHairColor = SMsgBytes::ReadU32(record + 69);
    role.StoneIdx = record[73] == 255 ? -1 : record[73];
    role.LastPlayingDate = SMsgBytes::ReadU32(record + 74);
    role.IPForbid = record[78];
    role.SvrIdx = position;
    role.nIdx = slot;
    role.bLoad = 1;
}

void SClientLoginMgr::FormatDestroyTime(uint32_t seconds, char* text) const
{
    text[0] = '\0';
    if (seconds == NO_DESTROY)
        return;
    uint32_t count = 0;
    int32_t unit = 0;
    if (seconds > ONE_DAY)
    {
        count = seconds / ONE_DAY;
        unit = 0;
    }
    else
    {
        count = seconds / ONE_HOUR;
        if (count < 1)
            count = 1;
        unit = 1;
    }
    char amount[64];
    snprintf(amount, sizeof(amount), "%d%s", static_cast<int32_t>(count), TimeUnitText(unit));
    // The table's text is never a format: its first "%s" takes the amount, the rest is copied.
    std::string result = LoginCodeText(20);
    const size_t at = result.find("%s");
    if (at != std::string::npos)
        result.replace(at, 2, amount);
    CopyField(text, sizeof(SClientRoleInfo::DestroyTime), result);
}

void SClientLoginMgr::OnRoleList(const uint8_t* message, uint32_t length)
{
    if (message == nullptr || length < ROLE_LIST_HEAD)
        return;
    const uint32_t count = message[5];
    if (length < ROLE_LIST_HEAD + ROLE_RECORD * count)
        return;
    ILoginServices* services = SGetLoginServices();
    m_svrIndex = static_cast<int32_t>(SMsgBytes::ReadU32(message + 6));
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
        const std::string name = m_selectedRole;
        SelectRole(name.c_str());
        m_state = STATE_IN_GAME;
        return;
    }
    m_roleCreateAllowed = message[2];
    if (m_renamePending)
    {
        RaiseLoginEvent("OnRenameDone");
        m_renamePending = 0;
    }
    m_serverPage = message[4];
    // The most recently played record; ties go to the later one.
    uint32_t recent = 0;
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
    if (!m_roles.empty() && m_roles.size() < static_cast<size_t>(m_totalRoles))
        m_roles.clear();
    if (!m_roles.empty())
    {
        for (SClientRoleInfo& role : m_roles)
            role = SClientRoleInfo{};
    }
    else if (m_totalRoles > 0)
    {
        m_roles.assign(static_cast<size_t>((m_totalRoles - 1) / ROLES_PER_PAGE + 1) *
                           ROLES_PER_PAGE,
                       SClientRoleInfo{});
    }
    // The page's slots take the records from the most recent one on, wrapping round.
    for (uint32_t i = 0; i < count; ++i)
    {
        const size_t slot = static_cast<size_t>(m_serverPage) * ROLES_PER_PAGE + i;
        if (slot >= m_roles.size())
            break;
        const uint32_t record = (recent + i) % count;
        ReadRoleRecord(message + ROLE_LIST_HEAD + ROLE_RECORD * record, int32_t(record),
                       int32_t(slot), m_roles[slot]);
    }
    if (m_state == STATE_WAIT_ROLE_LIST)
    {
        m_state = STATE_ROLE_LIST;
        if (services != nullptr)
        {
            if (m_totalRoles > 0 || m_curOption == 1)
                services->ScenePrepareSelRole();
            else
                services->ScenePrepareCreateRole();
        }
    }
    const uint32_t rushTime = SMsgBytes::ReadU32(message + 10);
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
    m_selectedRole = name;
    std::vector<uint8_t> packet = SBuildSelectRolePacket(name);
    if (!SSendMsgToServer(packet.data(), uint32_t(packet.size()), 0, ROLE_OP_TIMEOUT, 1))
        return 0;
    m_state = STATE_ENTERING;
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
    if (m_state != STATE_ROLE_LIST || profession < 0 || profession > 3)
        return 0;
    if (!m_roleCreateAllowed)
    {
        RaiseLoginEvent("CreateRoleRet", 9);
        return 0;
    }
    if (name == nullptr || !SIsRoleNamePass(name) || strlen(name) > 34)
    {
        RaiseLoginEvent("CreateRoleRet", 8);
        return 0;
    }
    std::vector<uint8_t> packet = SBuildCreateRolePacket(profession, name);
    if (!SSendMsgToServer(packet.data(), uint32_t(packet.size()), 0, ROLE_OP_TIMEOUT, 1))
        return 0;
    m_selectedRole = name;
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
    if (m_roles[index].DestroyTime[0] != '\0')
    {
        RaiseLoginEvent("DelRoleRet", 9);
        return 0;
    }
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
    if (index < 0 || index >= m_totalRoles || static_cast<size_t>(index) >= m_roles.size())
        return 0;
    m_renamePending = 1;
    std::vector<uint8_t> packet =
        SBuildRenamePacket(m_roles[index].RoleName, newName != nullptr ? newName : "");
    return SSendMsgToServer(packet.data(), uint32_t(packet.size()), 0, ROLE_OP_TIMEOUT, 1);
}

int32_t SClientLoginMgr::SwitchRoleList(int32_t page)
{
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

// ---- Exits, reconnects, entering the game ----

void SClientLoginMgr::ForceLogout()
{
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
    for (SClientRoleInfo& role : m_roles)
        role = SClientRoleInfo{};
    m_selectedRole.clear();
    ILoginServices* services = SGetLoginServices();
    const bool showStart = services == nullptr || !services->HasEditor();
    if (m_logoutChoice == 2)
    {
        m_logoutChoice = 0;
        return;
    }
    if (services != nullptr)
        services->SceneClearRoles();
    if (showStart)
        ShowStartBackScence();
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
    if (m_state == STATE_IN_GAME)
        m_gameReconnecting = 1;
    m_state = STATE_IDLE;
    int32_t handled = 0;
    if (IScriptEnv* env = SGetClientScriptEnv())
    {
        SScriptCallHelper call(env, SScriptPath("OnLoginEvent", "ReqReconnect"), 0);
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

void SClientLoginMgr::ShowMainUI()
{
    m_state = STATE_IN_GAME;
    m_gameEnterTime = SGetMilliSecondes();
    ILoginServices* services = SGetLoginServices();
    if (services != nullptr)
        services->SceneLeave();
    if (services == nullptr || !services->IsMovieLoaded())
        CallMethod("MainUI", "Show");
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
    m_rolePosLoaded = 0;
}

// ---- Small script operations ----

const char* SClientLoginMgr::TransPwd(const char* account, const char* password)
{
    char joined[256];
    const std::string lowered = Lowered(account, 255);
    snprintf(joined, sizeof(joined), "%s %s", lowered.c_str(), password != nullptr ? password : "");
    char digest[33];
    SMD5String(joined, uint32_t(strlen(joined)), digest, sizeof(digest));
    for (char* c = digest; *c != '\0'; ++c)
        *c = static_cast<char>(tolower(static_cast<unsigned char>(*c)));
    CopyField(m_digestText, sizeof(m_digestText), digest);
    return m_digestText;
}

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
    if (m_svrIndex < 0 || m_svrIndex >= GetSvrCnt())
        return "";
    return m_servers[static_cast<size_t>(m_svrIndex)].ServerName;
}

SClientSvrInfo* SClientLoginMgr::GetSvrInfo(int32_t index)
{
    if (index < 0 || index >= GetSvrCnt())
        return nullptr;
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
    for (int32_t i = 0; ok && i < count; i += 2)
        ok = env->SetTabelField(-1, i + 1, NameGenWord(table, i)); // t
    ok = ok && env->SetGlobalByPath(name);
    env->SetTop(top);
    return ok;
}

// ---- The server list ----

int32_t SClientLoginMgr::GetCurSelIdx() const
{
    ILoginServices* services = SGetLoginServices();
    return services != nullptr ? services->SceneGetSelectedProfession() : -1;
}

void SClientLoginMgr::ShowStartBackScence()
{
    LoadSvrList();
    if (ILoginServices* services = SGetLoginServices())
        services->SceneShowStartMovie();
}

void SClientLoginMgr::ReqDownloadSvrList()
{
    if (m_download != nullptr)
        return;
    SIniFile launcher;
    if (!launcher.Load(LAUNCHER_CFG))
        return;
    char listUrl[256];
    char crcUrl[256];
    if (!launcher.FindValue("Cfg", "SvrLsUrl", listUrl, sizeof(listUrl)) ||
        !launcher.FindValue("Cfg", "SvrLsCRCUrl", crcUrl, sizeof(crcUrl)))
        return;
    m_listUrl = listUrl;
    m_listCrcUrl = crcUrl;
    SClientLogLine("Downloading SvrList");
    if (m_listUrl.empty())
        return;
    m_download = SCreateEngineDownload();
    if (m_download == nullptr || !m_download->Init(SGetClientLog()))
    {
        if (m_download != nullptr)
            m_download->Release();
        m_download = nullptr;
        // Nothing to go on with: the refresh ends here.
        SClientLogLine("svrlist Downloader init failed");
        return;
    }
    SDirCreate(UPDATE_DIR, 0);
    m_downloadStep = 1;
    m_listCrc = 0;
    if (m_listCrcUrl.empty())
    {
        UpdateSvrListFile(1);
        return;
    }
    if (!StartSvrListTransfer(m_listCrcUrl, CRC_FILE))
    {
        SClientLogLine(m_listCrcUrl + " update crc download failed..");
        EndSvrListRefresh();
    }
}

int32_t SClientLoginMgr::StartSvrListTransfer(const std::string& url, const char* fileName)
{
    SDTaskInfo task = {};
    CopyField(task.url, sizeof(task.url), url);
    snprintf(task.path, sizeof(task.path), "%s/%s/%s", ".", "update", fileName);
    m_transferPath = task.path;
    return m_download->UnblockDownload(&task, 1, 0, 1) ? 1 : 0;
}

void SClientLoginMgr::EndSvrListRefresh()
{
    if (m_download != nullptr)
    {
        m_download->Clear();
        m_download->Release();
        m_download = nullptr;
    }
    m_transferPath.clear();
    m_downloadStep = 0;
}

void SClientLoginMgr::PollSvrListDownload()
{
    SDTaskEvent event;
    for (int32_t i = 0; i < MAX_DOWNLOAD_EVENTS && m_download != nullptr && m_downloadStep != 0 &&
                        m_download->PopTaskEvent(&event);
         ++i)
    {
        if (event.type == SDTE_FILE_DONE)
        {
            // A finished file of another transfer is not this step's.
            if (m_transferPath == event.name)
                UpdateSvrListFile(1);
        }
        else if (event.type == SDTE_FAILED || event.type == SDTE_RESUME_ERROR)
        {
            UpdateSvrListFile(0);
        }
    }
}

void SClientLoginMgr::StartSvrListDownload()
{
    m_downloadStep = 2;
    if (!StartSvrListTransfer(m_listUrl, LIST_ARCHIVE))
    {
        SClientLogLine(m_listUrl + " Cfg update download cfg failed");
        EndSvrListRefresh();
    }
}

void SClientLoginMgr::UpdateSvrListFile(int32_t success)
{
    if (m_downloadStep == 1)
    {
        if (m_listCrcUrl.empty())
        {
            StartSvrListDownload();
            return;
        }
        if (!success)
        {
            EndSvrListRefresh();
            return;
        }
        const int32_t file = SFile::Open(CRC_PATH, 0);
        if (file == -1)
        {
            SClientLogLine(m_listCrcUrl + " update crc open file failed..");
            EndSvrListRefresh();
            return;
        }
        char text[256] = {};
        uint32_t count = 0;
        const int32_t read = SFile::Read(file, text, 255, count);
        SFile::Close(file);
        if (!read)
        {
            SClientLogLine(std::string(CRC_PATH) + " update crc read file failed..");
            EndSvrListRefresh();
            return;
        }
        text[count < 255 ? count : 255] = '\0';
        uint32_t expected = 0;
        const char* digits = text;
        while (*digits == ' ' || *digits == '\t' || *digits == '\r' || *digits == '\n')
            ++digits;
        if (isdigit(static_cast<unsigned char>(*digits)))
        {
            errno = 0;
            const unsigned long long value = strtoull(digits, nullptr, 10);
            // A number beyond 32 bits is no checksum.
            if (errno == 0 && value <= 0xFFFFFFFFull)
                expected = static_cast<uint32_t>(value);
        }
        if (expected == 0)
        {
            SClientLogLine(std::string(CRC_PATH) + " update format failed..");
            EndSvrListRefresh();
            return;
        }
        SDirDelete(CRC_PATH);
        m_listCrc = expected;
        uint32_t current = 0;
        if (!SGetFileCrc(SERVER_LIST, &current) || current == 0 || current != expected)
        {
            StartSvrListDownload();
            return;
        }
        SClientLogLine("Svr list no need upate..");
        EndSvrListRefresh();
        return;
    }
    if (m_downloadStep != 2)
        return;
    if (!success)
    {
        EndSvrListRefresh();
        return;
    }
    // The archive comes from the network: only the list itself is taken from it, whole and
    // checked against the checksum file, into a new file of the update folder; nothing else of
    // it reaches the disk, and the old list stays until the new one is renamed over it.
    // Unpacked no larger than the archive's packed size and the room on the disk allow.
    const int32_t extracted = SExtract7zSingle(ARCHIVE_PATH, LIST_ENTRY, EXTRACTED_LIST, m_listCrc,
                                               SUnpackLimit(ARCHIVE_PATH, ARCHIVE_PATH));
    SDirDelete(ARCHIVE_PATH);
    if (extracted == SEXTRACT7Z_SINGLE_WRONG_ENTRIES)
        SClientLogLine(std::string("Svr list update refused: ") + ARCHIVE_PATH + " must hold " +
                       LIST_ENTRY + " alone");
    else if (extracted == SEXTRACT7Z_SINGLE_TOO_LARGE)
        SClientLogLine(std::string("Svr list update refused: ") + ARCHIVE_PATH +
                       " would unpack past what its size allows");
    else if (extracted == SEXTRACT7Z_SINGLE_CRC_MISMATCH)
        SClientLogLine(std::string("Svr list update refused: ") + EXTRACTED_LIST +
                       " fails its checksum");
    if (extracted != 1)
    {
        EndSvrListRefresh();
        return;
    }
    // A list the reader refuses (no root element, elements nested past its
    // limit) is a broken download: it would leave no server to choose at
    // every start, so the old list stays.
    SXMLElem check;
    if (!SXMLFile().Load(EXTRACTED_LIST, &check, nullptr))
    {
        SDirDelete(EXTRACTED_LIST);
        SClientLogLine(std::string("Svr list update refused: ") + EXTRACTED_LIST +
                       " holds no server list");
        EndSvrListRefresh();
        return;
    }
    if (rename(EXTRACTED_LIST, SERVER_LIST) != 0)
    {
        SDirDelete(EXTRACTED_LIST);
        SClientLogLine("Base Cfg update move cfg failed");
        EndSvrListRefresh();
        return;
    }
    EndSvrListRefresh();
    SClientLogLine("Done.");
    LoadSvrList();
}

void SClientLoginMgr::LoadSvrList()
{
    m_servers.clear();
    SXMLElem root;
    SXMLFile file;
    if (!file.Load(SERVER_LIST, &root, nullptr))
        return;
    std::vector<std::string> tips;
    for (uint32_t g = 0; g < root.GetChildCount(); ++g)
    {
        const SXMLElem* group = root.GetChild(g);
        uint32_t groupBegin = 0;
        uint32_t groupEnd = 0;
        const std::string window = group->GetAttr("M", "");
        if (!window.empty())
            sscanf(window.c_str(), "%u,%u", &groupBegin, &groupEnd);
        tips.clear();
        for (int32_t n = 0;; ++n)
        {
            const std::string tip = group->GetAttr("T" + std::to_string(n), "");
            if (tip.empty())
                break;
            tips.push_back(tip);
        }
        const int32_t groupTipIndex = group->GetAttrInt("T", -1);
        const std::string groupTip =
            groupTipIndex >= 0 && static_cast<size_t>(groupTipIndex) < tips.size()
                ? tips[static_cast<size_t>(groupTipIndex)]
                : std::string();
        for (uint32_t s = 0; s < group->GetChildCount(); ++s)
        {
            const SXMLElem* server = group->GetChild(s);
            SClientSvrInfo info = {};
            CopyField(info.ServerName, sizeof(info.ServerName), server->GetAttr("N", ""));
            CopyField(info.ServerIP, sizeof(info.ServerIP), server->GetAttr("A", ""));
            info.ServerPort = static_cast<int32_t>(server->GetAttrUInt("P", 0));
            info.ServerState = static_cast<int32_t>(server->GetAttrUInt("S", 0));
            info.ServerFlag = static_cast<int32_t>(server->GetAttrUInt("F", 0));
            info.StopingTimeBegin = groupBegin;
            info.StopingTimeEnd = groupEnd;
            const std::string own = server->GetAttr("M", "");
            if (!own.empty())
                sscanf(own.c_str(), "%u,%u", &info.StopingTimeBegin, &info.StopingTimeEnd);
            const int32_t tipIndex = server->GetAttrInt("T", -1);
            CopyField(info.StopingTip, sizeof(info.StopingTip),
                      tipIndex >= 0 && static_cast<size_t>(tipIndex) < tips.size()
                          ? tips[static_cast<size_t>(tipIndex)]
                          : groupTip);
            m_servers.push_back(info);
        }
    }
    RaiseLoginEvent("SvrListRefresh");
}
