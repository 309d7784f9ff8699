#include "client/logic/core/SCommunication.h"

#include <cstring>
#include <new>

#include <lua.hpp>

#include "client/logic/core/IConnection.h"
#include "client/logic/core/SC2SRPCCaller.h"
#include "client/logic/core/SClientCallScript.h"
#include "client/logic/core/SClientCoreValues.h"
#include "client/logic/core/SClientLogLine.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/SEfStatScope.h"
#include "client/logic/core/SLogicModuleList.h"
#include "client/logic/core/SMsgBytes.h"
#include "engine/base/codec/SMLZOCompressor.h"
#include "engine/base/io/SByteReader.h"
#include "engine/base/io/SByteWriter.h"
#include "engine/base/io/SOutput.h"
#include "engine/base/system/STime.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SLuaGuard.h"
#include "engine/script/SScriptCallHelper.h"

// Lua is built as C: an error raised outside a protected call ends the
// process. The script-call path below therefore reads tables raw unless a
// metamethod could run, and runs such lookups inside a protected call.

namespace
{
// Message ids the communication handles itself.
constexpr uint8_t MSG_CONTAINER = 0;
constexpr uint8_t MSG_PING = 1;
constexpr uint8_t MSG_SCRIPT_CALL = 2;
constexpr uint8_t MSG_REQUEST_ACK = 103;
// The first id of the range that start-up opens to any length.
constexpr int32_t FIRST_HIGH_ID = 104;
// Byte 0 of a client ping and of a queued envelope.
constexpr uint8_t PING_ID = 1;
constexpr uint8_t ENVELOPE_ID = 20;
// A script call's head: id and the 32-bit index.
constexpr uint32_t SCRIPT_CALL_HEAD = 5;
// The length after opening the high ids: any.
constexpr int32_t ANY = SCommunication::ANY_LENGTH;

// The messages of ids 0 to 103 that must have one length.
struct SFixedLength
{
    uint8_t Id;
    int32_t Length;
};

constexpr SFixedLength FIXED_LENGTHS[] = {
    {1, 5},   {4, 78},  {7, 9},   {8, 13},  {10, 2},   {11, 74}, {12, 278}, {13, 9},  {14, 1},
    {15, 7},  {16, 3},  {17, 2},  {18, 6},  {19, 505}, {20, 5},  {22, 1},   {26, 6},  {27, 21},
    {28, 8},  {32, 36}, {33, 5},  {34, 32}, {35, 22},  {36, 21}, {37, 12},  {38, 13}, {39, 15},
    {40, 13}, {41, 12}, {42, 13}, {43, 5},  {44, 27},  {45, 19}, {46, 34},  {47, 9},  {48, 21},
    {49, 41}, {50, 29}, {51, 27}, {53, 25}, {54, 11},  {55, 5},  {56, 17},  {57, 26}, {58, 26},
    {59, 20}, {60, 11}, {61, 8},  {62, 5},  {63, 17},  {66, 7},  {67, 7},   {68, 9},  {69, 20},
    {70, 17}, {71, 9},  {72, 25}, {73, 6},  {75, 7},   {77, 17}, {78, 47},  {79, 52}, {80, 27},
    {82, 22}, {84, 5},  {86, 11}, {87, 12}, {88, 9},   {89, 10}, {91, 4},   {93, 10}, {103, 5},
};

// Calls OnCoreEvent.<name> with the arguments; nothing without the logic's
// environment or without the function.
template <class... Args> void RaiseCoreEvent(const char* name, Args... args)
{
    SClientCallScriptUntimed("OnCoreEvent", name, 0, args...);
}

// table key -> value, with metamethods: run as a protected call.
int ProtectedGet(lua_State* L)
{
    lua_gettable(L, 1); // table value
    return 1;
}

// Replaces the key on top by table[key], the table being at the absolute
// index `table`; a failing metamethod gives nil. Needs 3 free stack slots.
void GetField(lua_State* L, int table)
{
    if (lua_getmetatable(L, table)) // ... key mt
    {
        lua_pushliteral(L, "__index"); // ... key mt "__index"
        lua_rawget(L, -2);             // ... key mt index
        int hasIndex = !lua_isnil(L, -1);
        lua_pop(L, 2); // ... key
        if (hasIndex)
        {
            lua_pushcfunction(L, ProtectedGet);   // ... key get
            lua_insert(L, -2);                    // ... get key
            lua_pushvalue(L, table);              // ... get key table
            lua_insert(L, -2);                    // ... get table key
            if (SLuaGuard::Call(L, 2, 1, 0) != 0) // ... value or message
            {
                lua_pop(L, 1);  // ...
                lua_pushnil(L); // ... nil
            }
            return;
        }
    }
    lua_rawget(L, table); // ... value
}

// Whether the value at `index` can be called: a function, or a value whose
// metatable has __call.
bool IsCallable(lua_State* L, int index)
{
    if (lua_isfunction(L, index))
    {
        return true;
    }
    if (luaL_getmetafield(L, index, "__call")) // ... call
    {
        lua_pop(L, 1); // ...
        return true;
    }
    return false;
}

// Calls S2C[index] of the message with its decoded arguments; `L` is the
// environment's state.
void CallScriptHandler(lua_State* L, IScriptEnv* env, uint8_t* message, uint32_t length);
} // namespace

SCommunication::SCommunication()
{
    for (int32_t id = 0; id < FIRST_HIGH_ID; ++id)
    {
        m_fixedLength[id] = ANY;
    }
    // No message matches 0 before start-up opens the high ids.
    for (int32_t id = FIRST_HIGH_ID; id < 256; ++id)
    {
        m_fixedLength[id] = 0;
    }
    for (const SFixedLength& entry : FIXED_LENGTHS)
    {
        m_fixedLength[entry.Id] = entry.Length;
    }
}

SCommunication::~SCommunication() = default;

void SCommunication::OpenHighIds()
{
    for (int32_t id = FIRST_HIGH_ID; id < 256; ++id)
    {
        m_fixedLength[id] = ANY;
    }
}

int32_t SCommunication::LoadS2CScript()
{
    static const luaL_Reg callFunctions[] = {
        {"SCallSvr", SCallSvr},         {"SCallSvrET", SCallSvrET}, {"SCallSvrENT", SCallSvrENT},
        {"SCallSvrSENT", SCallSvrSENT}, {nullptr, nullptr},
    };
    IScriptEnv* env = SGetClientScriptEnv();
    if (env == nullptr || !env->DoFile("./scripts/s2crpc.lua") ||
        !env->RegisterFunctions(nullptr, callFunctions))
    {
        return 0;
    }
    // The sequence counter goes on: the server may still hold numbers of an
    // earlier start.
    m_pingSamples.clear();
    m_headSent = false;
    m_headStartTime = 0;
    m_pingAcceptTime = 0;
    m_sendingHeld = 0;
    m_requesting = 0;
    m_traceSwitch = 0;
    m_requestingCount = 0;
    m_lastReceive = SGetMilliSecondes();
    return 1;
}

int32_t SCommunication::Poll()
{
    uint32_t now = SGetMilliSecondes();
    if (!m_queue.empty() && m_requesting == 0 && m_headStartTime != 0 &&
        now - m_headStartTime > REQUESTING_NOTICE_MS && m_requestingCount >= 1)
    {
        SetRequesting(1, 0);
    }
    IConnection* connection = m_connection;
    if (connection == nullptr)
    {
        return 0;
    }
    int32_t connected = connection->IsConnected();
    if (connected && now - m_lastReceive > SILENCE_LIMIT_MS)
    {
        DropConnection("Ping time out");
        return 1;
    }
    // A closed socket keeps what it received before the close in the ring:
    // those packets (a kick notice, say) are routed before the drop.
    for (;;)
    {
        uint32_t length = 0;
        const uint8_t* packet = connection->RecvPak(&length);
        if (packet == nullptr)
        {
            break;
        }
        m_lastReceive = SGetMilliSecondes();
        m_routing = connection;
        // The packet's bytes belong to this reader until the next RecvPak;
        // the script-call decoder writes string terminators into them.
        int32_t accepted = DispatchAt(const_cast<uint8_t*>(packet), length, 0);
        m_routing = nullptr;
        if (m_connection == nullptr)
        {
            return 1;
        }
        if (m_connection != connection)
        {
            // A handler installed another connection: the old one is gone
            // with its ring, the new one is read from the next frame.
            break;
        }
        if (!accepted)
        {
            DropConnection("Invalid protocol s2c");
            return 1;
        }
    }
    if (!connected && m_connection == connection)
    {
        DropConnection("Disconnected");
        return 1;
    }
    SendPing();
    SendHead();
    return 0;
}

void SCommunication::DropConnection(const char* reason)
{
    SClientLogLine(reason);
    SetConnection(nullptr);
}

int32_t SCommunication::Dispatch(uint8_t* message, uint32_t length)
{
    return DispatchAt(message, length, 0);
}

int32_t SCommunication::DispatchAt(uint8_t* message, uint32_t length, int32_t depth)
{
    if (message == nullptr || length == 0)
    {
        return 0;
    }
    uint8_t id = message[0];
    int32_t fixed = m_fixedLength[id];
    if (fixed != ANY && (fixed < 0 || uint32_t(fixed) != length))
    {
        return 0;
    }
    switch (id)
    {
    case MSG_CONTAINER:
        return OpenContainer(message, length, depth + 1);
    case MSG_PING:
        OnPing(message);
        Trace(message, length);
        return 1;
    case MSG_SCRIPT_CALL:
        OnScriptCall(message, length);
        Trace(message, length);
        return 1;
    case MSG_REQUEST_ACK:
        OnRequestAck(SMsgBytes::ReadU32(message + 1), 0);
        return 1;
    default:
        if (SLogicModuleList* modules = SGetLogicModuleList())
        {
            modules->Dispatch(message, length);
        }
        Trace(message, length);
        return 1;
    }
}

int32_t SCommunication::OpenContainer(uint8_t* message, uint32_t length, int32_t depth)
{
    // Each compressed level holds its unpacked body on the stack: the depth
    // is bounded.
    if (depth > MAX_CONTAINER_DEPTH || length < 2)
    {
        return 0;
    }
    uint8_t* body = message + 2;
    uint32_t size = length - 2;
    uint8_t unpacked[UNPACK_SIZE];
    if (message[1] != 0)
    {
        SMLZOCompressor* compressor = SGetLZOCompressor();
        uint32_t unpackedSize = UNPACK_SIZE;
        if (compressor == nullptr || !compressor->Decompress(unpacked, &unpackedSize, body, size))
        {
            return 0;
        }
        body = unpacked;
        size = unpackedSize;
    }
    // Every sub-message must lie wholly inside the body: check the whole run
    // before routing any of it, so a broken container is refused as a whole.
    const SByteReader container(body, size);
    uint32_t at = 0;
    while (at < size)
    {
        uint16_t field = 0;
        if (!container.ReadAt(at, &field))
        {
            return 0;
        }
        uint32_t subLength = field;
        if (subLength > size - at - 2)
        {
            return 0;
        }
        at += 2 + subLength;
    }
    at = 0;
    while (at < size)
    {
        uint16_t field = 0;
        container.ReadAt(at, &field);
        uint32_t subLength = field;
        // A sub-message the table refuses is skipped; the rest still goes.
        DispatchAt(body + at + 2, subLength, depth);
        at += 2 + subLength;
        if (m_routing != nullptr && m_connection != m_routing)
        {
            // A handler dropped the connection whose ring holds this body.
            break;
        }
    }
    return 1;
}

void SCommunication::OnPing(const uint8_t* message)
{
    uint32_t stamp = SMsgBytes::ReadU32(message + 1);
    if (m_pingAcceptTime == 0 || stamp < m_pingAcceptTime)
    {
        return;
    }
    uint32_t now = SGetMilliSecondes();
    if (now < stamp || now - stamp > PING_REPLY_LIMIT_MS)
    {
        return;
    }
    if (m_pingSamples.size() >= PING_SAMPLE_NUM)
    {
        m_pingSamples.pop_front();
    }
    m_pingSamples.push_back(int32_t(now - stamp));
    int64_t sum = 0;
    for (int32_t sample : m_pingSamples)
    {
        sum += sample;
    }
    RaiseCoreEvent("Ping", int32_t(sum / int64_t(m_pingSamples.size())));
}

void SCommunication::OnScriptCall(uint8_t* message, uint32_t length)
{
    if (length < SCRIPT_CALL_HEAD)
    {
        return;
    }
    IScriptEnv* env = SGetClientScriptEnv();
    lua_State* L = env != nullptr ? env->GetLuaState() : nullptr;
    if (L == nullptr)
    {
        return;
    }
    SEfStatScope scope(SEFSTAT_CLIENT_RPC);
    // The look-up pushes names and may run a script's metamethod: all of it
    // runs inside a protected call, where neither a collection's finaliser
    // nor the memory limit can end the process.
    struct Call
    {
        IScriptEnv* env;
        uint8_t* message;
        uint32_t length;
    } call{env, message, length};
    const int callTop = lua_gettop(L);
    const int status = SLuaGuard::Run(
        L,
        [](lua_State* state, void* context) -> int
        {
            Call* c = static_cast<Call*>(context);
            CallScriptHandler(state, c->env, c->message, c->length);
            return 0;
        },
        &call);
    char number[64];
    const char* error = status != 0 && lua_gettop(L) > callTop
                            ? SLuaGuard::ErrorText(L, -1, number, sizeof number)
                            : nullptr;
    if (error != nullptr)
    {
        env->Print(error); // as the environment prints a script's error
    }
    lua_settop(L, callTop); //
}

namespace
{
void CallScriptHandler(lua_State* L, IScriptEnv* env, uint8_t* message, uint32_t length)
{
    int top = lua_gettop(L);
    // The most the lookups below push at once.
    if (!lua_checkstack(L, 6) || !env->PushErrorHandler()) // handler
    {
        lua_settop(L, top); //
        return;
    }
    // The global is read raw: a guard on the globals table never runs here.
    lua_pushliteral(L, "S2C");       // handler "S2C"
    lua_rawget(L, LUA_GLOBALSINDEX); // handler S2C
    if (lua_istable(L, -1))
    {
        uint32_t index = SMsgBytes::ReadU32(message + 1);
        // A table without a metatable is read raw, and an index that fits
        // an int directly.
        int hasMetatable = lua_getmetatable(L, top + 2); // handler S2C [mt]
        if (hasMetatable)
        {
            lua_pop(L, 1); // handler S2C
        }
        if (index <= 0x7FFFFFFFu && !hasMetatable)
        {
            lua_rawgeti(L, top + 2, int(index)); // handler S2C function
        }
        else
        {
            lua_pushnumber(L, lua_Number(index)); // handler S2C index
            GetField(L, top + 2);                 // handler S2C function
        }
        if (IsCallable(L, -1))
        {
            SSCRIPTPACKEDBUF arguments{reinterpret_cast<char*>(message + SCRIPT_CALL_HEAD),
                                       int32_t(length - SCRIPT_CALL_HEAD)};
            // Arguments that do not decode skip the call. The environment's
            // call counts it and prints an error.
            if (env->PushPackedValues(arguments)) // handler S2C function arguments
            {
                env->PCall(lua_gettop(L) - (top + 3), 0, top + 1); // handler S2C [message]
            }
        }
    }
    lua_settop(L, top); //
}
} // namespace

void SCommunication::Trace(const uint8_t* message, uint32_t length)
{
    if (m_traceSwitch == 0)
    {
        return;
    }
    if (m_trace.size() >= TRACE_NUM)
    {
        m_trace.pop_front();
    }
    // The message's id: two bytes, or its one byte when that is all there is.
    const SByteReader bytes(message, length);
    uint16_t id = 0;
    if (!bytes.ReadAt(0, &id))
    {
        uint8_t first = 0;
        bytes.ReadAt(0, &first);
        id = first;
    }
    m_trace.push_back(id);
}

void SCommunication::SetConnection(IConnection* connection)
{
    if (connection == m_connection)
    {
        SClientLogLine("SetConnection dumplication");
        return;
    }
    if (m_connection != nullptr)
    {
        SAddConnectionCounter(-1);
        m_connection->Shutdown();
        m_connection = nullptr;
    }
    m_connection = connection;
    if (connection != nullptr)
    {
        m_lastReceive = SGetMilliSecondes();
        m_headSent = false;
    }
    else
    {
        m_pingAcceptTime = 0;
    }
    RaiseCoreEvent("ConRefresh", m_connection != nullptr ? 1 : 0);
}

int32_t SCommunication::IsConnected() const
{
    return m_connection != nullptr && m_connection->IsConnected() ? 1 : 0;
}

void SCommunication::SendPing()
{
    if (m_connection == nullptr)
    {
        return;
    }
    uint32_t now = SUnixTimeStamp();
    if (now - m_lastPingTime < PING_PERIOD_S)
    {
        return;
    }
    uint8_t ping[6];
    ping[0] = PING_ID;
    ping[1] = uint8_t(SGetCurNetState());
    SByteWriter(ping, sizeof(ping)).WriteAt(2, SGetMilliSecondes());
    SendMsg(ping, sizeof(ping), 0, 30000, 1);
    m_lastPingTime = now;
}

void SCommunication::TouchReceive()
{
    m_lastReceive = SGetMilliSecondes();
}

void SCommunication::ResetPingSamples(int32_t flag)
{
    m_pingSamples.clear();
    m_pingAcceptTime = flag ? SGetMilliSecondes() + 10000 : 0;
}

void SCommunication::Reset()
{
    m_sendingHeld = 0;
    if (m_connection != nullptr)
    {
        SAddConnectionCounter(-1);
        m_connection->Shutdown();
        m_connection = nullptr;
        m_trace.clear();
    }
    ClearQueue();
}

int32_t SCommunication::SendMsg(const void* message, uint32_t length, int32_t queued,
                                int32_t timeout, int32_t requesting)
{
    if (message == nullptr || length == 0)
    {
        return 0;
    }
    if (queued && requesting && !IsConnected())
    {
        RaiseCoreEvent("Disconnected");
        // A request that never times out waits in the queue for a connection.
        if (timeout != -1)
        {
            return 0;
        }
    }
    if (queued)
    {
        return PushReliable(message, length, timeout, requesting);
    }
    if (m_connection == nullptr)
    {
        return 0;
    }
    if (m_sendingHeld > 0)
    {
        return 1;
    }
    return m_connection->SendPak(message, length);
}

int32_t SCommunication::PushReliable(const void* message, uint32_t length, int32_t timeout,
                                     int32_t requesting)
{
    // An envelope the transport cannot carry would hold the queue forever.
    if (message == nullptr || uint64_t(length) + ENVELOPE_HEAD > MAX_SEND_PAYLOAD)
    {
        return 0;
    }
    // The number is taken even when the allocation below fails.
    uint32_t sequence = ++m_sequence;
    SRequest request;
    request.Envelope.reset(new (std::nothrow) uint8_t[length + ENVELOPE_HEAD]);
    if (!request.Envelope)
    {
        return 0;
    }
    request.Envelope[0] = ENVELOPE_ID;
    SByteWriter(request.Envelope.get(), length + ENVELOPE_HEAD).WriteAt(1, sequence);
    memcpy(request.Envelope.get() + ENVELOPE_HEAD, message, length);
    request.Length = length + ENVELOPE_HEAD;
    request.Timeout = timeout;
    request.Requesting = requesting;
    if (requesting)
    {
        ++m_requestingCount;
    }
    m_queue.push_back(std::move(request));
    if (m_queue.size() == 1)
    {
        m_headSent = false;
        m_headStartTime = SGetMilliSecondes();
        SendHead();
    }
    return 1;
}

void SCommunication::SendHead()
{
    // A head that times out is removed as if acknowledged, and the next one
    // is looked at at once.
    while (!m_queue.empty())
    {
        const SRequest& head = m_queue.front();
        uint32_t now = SGetMilliSecondes();
        if (head.Timeout != -1 &&
            (!IsConnected() || now - m_headStartTime > uint32_t(head.Timeout)))
        {
            if (!RemoveHead(1))
            {
                return;
            }
            continue;
        }
        if (SGetLoginState() != IN_GAME_LOGIN_STATE)
        {
            return;
        }
        if (m_headSent && now - m_headLastSent < RESEND_MS)
        {
            return;
        }
        m_headSent = true;
        m_headLastSent = now;
        if (m_connection != nullptr && m_sendingHeld <= 0)
        {
            m_connection->SendPak(head.Envelope.get(), head.Length);
        }
        return;
    }
}

void SCommunication::OnRequestAck(uint32_t sequence, int32_t timedOut)
{
    if (m_queue.empty())
    {
        SetRequesting(0, timedOut);
        return;
    }
    if (SMsgBytes::ReadU32(m_queue.front().Envelope.get() + 1) != sequence)
    {
        // The server acknowledges in order: another number is stale.
        return;
    }
    if (RemoveHead(timedOut))
    {
        SendHead();
    }
}

int32_t SCommunication::RemoveHead(int32_t timedOut)
{
    if (m_queue.front().Requesting)
    {
        --m_requestingCount;
    }
    m_queue.pop_front();
    if (!m_queue.empty())
    {
        m_headSent = false;
        m_headStartTime = SGetMilliSecondes();
        return 1;
    }
    SetRequesting(0, timedOut);
    return 0;
}

void SCommunication::ClearQueue()
{
    m_queue.clear();
    m_requestingCount = 0;
    SetRequesting(0, 0);
}

void SCommunication::SetRequesting(int32_t flag, int32_t timedOut)
{
    if (flag)
    {
        m_requesting = 1;
        RaiseCoreEvent("RequestingData");
    }
    else
    {
        m_requesting = 0;
        RaiseCoreEvent("RequestingDataFinished", timedOut);
    }
}

int32_t SSendMsgToServer(const void* message, uint32_t length, int32_t queued, int32_t timeout,
                         int32_t requesting)
{
    SCommunication* communication = SGetCommunication();
    if (communication == nullptr)
    {
        return 0;
    }
    return communication->SendMsg(message, length, queued, timeout, requesting);
}

void SResetPingSamples(int32_t flag)
{
    if (SCommunication* communication = SGetCommunication())
    {
        communication->ResetPingSamples(flag);
    }
}

int32_t SIsConnectionLost()
{
    const SCommunication* communication = SGetCommunication();
    IConnection* connection = communication != nullptr ? communication->GetConnection() : nullptr;
    return connection != nullptr && connection->IsConnected() == 0 ? 1 : 0;
}

void SSetClientConnection(IConnection* connection)
{
    if (SCommunication* communication = SGetCommunication())
    {
        communication->SetConnection(connection);
    }
}

void SDisconnected()
{
    if (SCommunication* communication = SGetCommunication())
    {
        communication->SetConnection(nullptr);
    }
}

int32_t SChkConnection()
{
    SCommunication* communication = SGetCommunication();
    return communication != nullptr ? communication->IsConnected() : 0;
}

int32_t SIsNetBusy()
{
    SCommunication* communication = SGetCommunication();
    if (communication == nullptr)
    {
        return 0;
    }
    return !communication->IsConnected() || communication->GetQueueSize() != 0 ? 1 : 0;
}
