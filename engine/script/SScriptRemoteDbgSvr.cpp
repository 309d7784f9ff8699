#include "engine/script/SScriptRemoteDbgSvr.h"

#include <cstring>
#include <vector>

#include "engine/base/io/SByteReader.h"
#include "engine/base/io/SByteWriter.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptDbgNetConnection.h"
#include "engine/script/IScriptDbgValidator.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptDbgHooker.h"
#include "engine/script/SScriptDbgNetServer.h"

namespace
{
// The address listened on when none is given: this machine only.
const char* const DEFAULT_ADDRESS = "127.0.0.1";
// The largest frame taken from a front end before it is attached.
constexpr uint32_t LOGIN_FRAME_CAPACITY = 16384;
// An id AddSession never hands out: it is the environment's failure value.
constexpr uint32_t INVALID_SESSION_ID = 0xFFFFFFFFu;
// A front end that has not logged in this long after it connected is let go,
// and no more than this many may wait to log in at once: without a login
// nobody holds the server's descriptors for long.
constexpr uint32_t LOGIN_TIME_OUT_MS = 30000;
constexpr uint32_t MAX_PENDING_LOGINS = 16;

// Message codes of front ends before they are attached.
constexpr uint8_t CODE_DISCONNECT = 0;
constexpr uint8_t CODE_LOGIN = 1;
constexpr uint8_t CODE_LIST = 2;
constexpr uint8_t CODE_ATTACH = 3;

// Sizes of the messages of a fixed size.
constexpr uint32_t LOGIN_SIZE = 129;
constexpr uint32_t LIST_SIZE = 1;
constexpr uint32_t ATTACH_SIZE = 5;
// The login fields: the user name in bytes 1 to 64, the password in bytes 65
// to 128; the last byte of each is forced to 0.
constexpr uint32_t LOGIN_USER_OFFSET = 1;
constexpr uint32_t LOGIN_PASSWORD_OFFSET = 65;
constexpr uint32_t LOGIN_FIELD_SIZE = 64;

// Replies.
constexpr uint8_t RESULT_OK = 0;
constexpr uint8_t RESULT_REFUSED = 2;
constexpr uint8_t RESULT_TAKEN = 3;

// The session list: a record per session, at most 64 of them.
constexpr uint32_t LIST_MAX_RECORDS = 64;
constexpr uint32_t LIST_ENV_NAME_SIZE = 128;
constexpr uint32_t LIST_USER_NAME_SIZE = 64;
constexpr uint32_t LIST_RECORD_SIZE = 4 + LIST_ENV_NAME_SIZE + LIST_USER_NAME_SIZE;

// Copies `text` into a field of `size` bytes, NUL-padded, keeping the last
// byte 0.
void PutField(uint8_t* field, uint32_t size, const std::string& text)
{
    memset(field, 0, size);
    size_t copy = text.size() < size - 1 ? text.size() : size - 1;
    memcpy(field, text.data(), copy);
}

void SendReply(IScriptDbgNetConnection* connection, uint8_t code, uint8_t result)
{
    const uint8_t reply[2] = {code, result};
    // A failed send shows up as a closed connection later.
    connection->Send(reply, sizeof(reply));
}
} // namespace

SScriptRemoteDbgSvr* SScriptRemoteDbgSvr::Create()
{
    return new SScriptRemoteDbgSvr();
}

SScriptRemoteDbgSvr::SScriptRemoteDbgSvr()
    : m_sessionLockReady(0), m_thread(nullptr), m_running(0), m_nextSessionId(0),
      m_listener(nullptr), m_validator(nullptr)
{
    m_sessionLockReady = m_sessionLock.Init() ? 1 : 0;
}

SScriptRemoteDbgSvr::~SScriptRemoteDbgSvr()
{
    if (m_sessionLockReady)
    {
        m_sessionLock.Destroy();
    }
}

void SScriptRemoteDbgSvr::SetValidator(IScriptDbgValidator* validator)
{
    m_validator.store(validator, std::memory_order_release);
}

int32_t SScriptRemoteDbgSvr::Start(const char* address, uint16_t port)
{
    if (m_running.load(std::memory_order_acquire))
    {
        return 1;
    }
    if (address == nullptr || address[0] == '\0')
    {
        address = DEFAULT_ADDRESS;
    }
    SScriptDbgNetServer* listener = SScriptDbgNetServer::Create();
    if (!listener->Listen(address, port))
    {
        listener->Release();
        return 0;
    }
    m_listener = listener;
    m_running.store(1, std::memory_order_release);
    m_thread = new SThreadHelper<SScriptRemoteDbgSvr>(this);
    m_thread->BindFirst(&SScriptRemoteDbgSvr::ThreadMain);
    if (!m_thread->Start(0))
    {
        // Without its thread the server does not run: leave it stopped, so
        // that a later Start tries again.
        m_running.store(0, std::memory_order_release);
        delete m_thread;
        m_thread = nullptr;
        m_listener->Release();
        m_listener = nullptr;
        return 0;
    }
    return 1;
}

void SScriptRemoteDbgSvr::Stop()
{
    if (!m_running.load(std::memory_order_acquire))
    {
        return;
    }
    m_running.store(0, std::memory_order_release);
    m_thread->Join();
    delete m_thread;
    m_thread = nullptr;
    m_listener->Close();
    m_listener->Release();
    m_listener = nullptr;
}

int32_t SScriptRemoteDbgSvr::IsRunning()
{
    return m_running.load(std::memory_order_acquire);
}

void SScriptRemoteDbgSvr::Release()
{
    Stop();
    // Environments still attached would keep a pointer to the freed server:
    // detach them the way they detach themselves.
    for (;;)
    {
        uint32_t id = 0;
        IScriptEnv* env = nullptr;
        {
            SScopedLock lock(m_sessionLock);
            if (m_sessions.empty())
            {
                break;
            }
            id = m_sessions.begin()->first;
            env = m_sessions.begin()->second.env;
        }
        env->AttachDebugger(nullptr);
        // The environment removes its session; make sure of it all the same,
        // or this loop would not end.
        RemoveSession(id);
    }
    delete this;
}

uint32_t SScriptRemoteDbgSvr::AddSession(IScriptEnv* env)
{
    if (env == nullptr || env->GetLuaState() == nullptr || !m_sessionLockReady)
    {
        return INVALID_SESSION_ID;
    }
    uint32_t id = m_nextSessionId.fetch_add(1);
    if (id == INVALID_SESSION_ID)
    {
        id = m_nextSessionId.fetch_add(1);
    }
    SScriptDbgHooker* hooker = new SScriptDbgHooker(env, id, this);
    SScopedLock lock(m_sessionLock);
    m_sessions[id] = DbgSession{hooker, std::string(), env->GetEnvName(), env};
    return id;
}

void SScriptRemoteDbgSvr::RemoveSession(uint32_t id)
{
    SScriptDbgHooker* hooker = nullptr;
    {
        SScopedLock lock(m_sessionLock);
        auto found = m_sessions.find(id);
        if (found == m_sessions.end())
        {
            return;
        }
        hooker = found->second.hooker;
        m_sessions.erase(found);
    }
    delete hooker;
}

void SScriptRemoteDbgSvr::FreeSession(uint32_t id)
{
    SScopedLock lock(m_sessionLock);
    auto found = m_sessions.find(id);
    if (found != m_sessions.end())
    {
        found->second.userName.clear();
    }
}

void SScriptRemoteDbgSvr::AcceptPending()
{
    uint32_t waiting = 0;
    for (const DbgLogginSession& session : m_loggingSessions)
    {
        waiting += session.state == 1 ? 1 : 0;
    }
    for (;;)
    {
        IScriptDbgNetConnection* connection = m_listener->Accept();
        if (connection == nullptr)
        {
            return;
        }
        if (waiting >= MAX_PENDING_LOGINS)
        {
            // Taken only to be closed at once: left in the backlog it would
            // wait there with nobody telling it to go.
            connection->Release();
            continue;
        }
        uint32_t now = SGetMilliSecondes();
        m_loggingSessions.push_back(DbgLogginSession{connection, 1, now, now, std::string()});
        ++waiting;
    }
}

void SScriptRemoteDbgSvr::ThreadMain()
{
    std::vector<uint8_t> frame(LOGIN_FRAME_CAPACITY);
    while (m_running.load(std::memory_order_acquire))
    {
        AcceptPending();
        for (auto it = m_loggingSessions.begin(); it != m_loggingSessions.end();)
        {
            // The login time-out counts from the connection, not from the
            // last message: messages that are ignored before a login must
            // not keep it waiting for ever.
            if (!it->connection->IsConnected() ||
                (it->state == 1 && SGetMilliSecondes() - it->accepted >= LOGIN_TIME_OUT_MS))
            {
                it->connection->Release();
                it = m_loggingSessions.erase(it);
                continue;
            }
            int32_t length = it->connection->Recv(frame.data(), LOGIN_FRAME_CAPACITY);
            if (length > 0)
            {
                it->lastActive = SGetMilliSecondes();
                if (Dispatch(*it, frame.data(), static_cast<uint32_t>(length)))
                {
                    it = m_loggingSessions.erase(it);
                    continue;
                }
            }
            ++it;
        }
        SSleepOneMs();
    }
    for (DbgLogginSession& session : m_loggingSessions)
    {
        session.connection->Release();
    }
    m_loggingSessions.clear();
}

int32_t SScriptRemoteDbgSvr::Dispatch(DbgLogginSession& session, uint8_t* payload, uint32_t length)
{
    switch (payload[0])
    {
    case CODE_LOGIN:
        return OnLogin(session, payload, length);
    case CODE_LIST:
        return OnList(session, length);
    case CODE_ATTACH:
        return OnAttach(session, payload, length);
    case CODE_DISCONNECT:
    default:
        // A disconnect, or a code no front end may send.
        session.connection->Release();
        session.connection = nullptr;
        return 1;
    }
}

int32_t SScriptRemoteDbgSvr::OnLogin(DbgLogginSession& session, uint8_t* payload, uint32_t length)
{
    if (length != LOGIN_SIZE)
    {
        session.connection->Release();
        session.connection = nullptr;
        return 1;
    }
    if (session.state != 1 || !session.userName.empty())
    {
        return 0;
    }
    payload[LOGIN_USER_OFFSET + LOGIN_FIELD_SIZE - 1] = 0;
    payload[LOGIN_PASSWORD_OFFSET + LOGIN_FIELD_SIZE - 1] = 0;
    const char* user = reinterpret_cast<const char*>(payload + LOGIN_USER_OFFSET);
    const char* password = reinterpret_cast<const char*>(payload + LOGIN_PASSWORD_OFFSET);
    // Without a validator nobody is let in: an attached front end runs any
    // code in the scripts' process.
    IScriptDbgValidator* validator = m_validator.load(std::memory_order_acquire);
    if (user[0] == '\0' || validator == nullptr || validator->Validate(user, password) == 0)
    {
        SendReply(session.connection, CODE_LOGIN, RESULT_REFUSED);
        return 0;
    }
    session.userName = user;
    session.state = 2;
    SendReply(session.connection, CODE_LOGIN, RESULT_OK);
    return 0;
}

int32_t SScriptRemoteDbgSvr::OnList(DbgLogginSession& session, uint32_t length)
{
    if (length != LIST_SIZE)
    {
        session.connection->Release();
        session.connection = nullptr;
        return 1;
    }
    if (session.state != 2)
    {
        return 0;
    }
    std::vector<uint8_t> reply(2 + LIST_MAX_RECORDS * LIST_RECORD_SIZE);
    uint32_t count = 0;
    {
        SScopedLock lock(m_sessionLock);
        for (const auto& [id, debugSession] : m_sessions)
        {
            if (count == LIST_MAX_RECORDS)
            {
                break;
            }
            uint8_t* record = reply.data() + 2 + count * LIST_RECORD_SIZE;
            SByteWriter(record, LIST_RECORD_SIZE).WriteAt(0, static_cast<uint32_t>(id));
            PutField(record + 4, LIST_ENV_NAME_SIZE, debugSession.envName);
            PutField(record + 4 + LIST_ENV_NAME_SIZE, LIST_USER_NAME_SIZE, debugSession.userName);
            ++count;
        }
    }
    reply[0] = CODE_LIST;
    reply[1] = static_cast<uint8_t>(count);
    session.connection->Send(reply.data(), 2 + count * LIST_RECORD_SIZE);
    return 0;
}

int32_t SScriptRemoteDbgSvr::OnAttach(DbgLogginSession& session, const uint8_t* payload,
                                      uint32_t length)
{
    if (length != ATTACH_SIZE)
    {
        session.connection->Release();
        session.connection = nullptr;
        return 1;
    }
    if (session.state != 2)
    {
        return 0;
    }
    uint32_t id = 0;
    SByteReader(payload, length).ReadAt(1, &id);
    SScopedLock lock(m_sessionLock);
    auto found = m_sessions.find(id);
    if (found == m_sessions.end())
    {
        SendReply(session.connection, CODE_ATTACH, RESULT_REFUSED);
        return 0;
    }
    if (!found->second.userName.empty())
    {
        SendReply(session.connection, CODE_ATTACH, RESULT_TAKEN);
        return 0;
    }
    // The reply leaves before the hand-over: from then on only the hooker's
    // thread touches the connection.
    SendReply(session.connection, CODE_ATTACH, RESULT_OK);
    found->second.userName = session.userName;
    session.state = 3;
    found->second.hooker->SetConnection(session.connection);
    session.connection = nullptr;
    return 1;
}
