#include "engine/script/SScriptDbgHooker.h"

#include <cstdio>
#include <cstring>

#include "engine/base/system/SSleep.h"
#include "engine/script/IScriptDbgNetConnection.h"
#include "engine/script/IScriptEnv.h"
#include "engine/script/SScriptCallHelper.h"
#include "engine/script/SScriptRemoteDbgSvr.h"
#include "engine/script/SScriptStackFrame.h"
#include "engine/script/SScriptValPacker.h"

namespace
{
// Registry field holding the hooker of a Lua state, as light userdata.
const char* const REGISTRY_KEY = "SDbgHooker";
// The tolua++ type the commands arrive through.
const char* const HOOKER_TYPE = "SScriptDbgHooker";
// Where the hooker is published for a command's method call.
const char* const GATE_PATH = "Tolvek.Debug.C2SRPCGate";
// The largest command frame taken, and the buffer of every message sent.
constexpr uint32_t FRAME_CAPACITY = 4096;
// Bytes of a command's method name that are kept.
constexpr size_t MAX_METHOD_NAME = 255;
// The type and value of a watch that cannot be evaluated.
const char* const UNKNOWN = "Unkown";

// Run states.
constexpr int32_t STATE_RUNNING = 0;
constexpr int32_t STATE_STEP_INTO = 1;
constexpr int32_t STATE_STEP_OVER = 2;
constexpr int32_t STATE_STEP_OUT = 3;
constexpr int32_t STATE_PAUSED = 4;

// One message to the front end: the byte 0, the NUL-terminated name, then
// the packed argument, in a buffer of FRAME_CAPACITY bytes.
class DbgMessage : public SScriptValPacker
{
public:
    explicit DbgMessage(const char* name) : m_headLength(0)
    {
        size_t nameLength = strlen(name);
        // A name that leaves no room for its two framing bytes gives no head.
        if (nameLength + 2 <= FRAME_CAPACITY)
        {
            m_buffer[0] = 0;
            memcpy(m_buffer + 1, name, nameLength + 1);
            m_headLength = static_cast<int32_t>(nameLength + 2);
        }
        Attach(m_buffer + m_headLength, static_cast<int32_t>(FRAME_CAPACITY) - m_headLength);
    }

    const char* GetData() const { return m_buffer; }
    uint32_t GetFrameLength() { return static_cast<uint32_t>(m_headLength + GetLength()); }

private:
    char m_buffer[FRAME_CAPACITY];
    int32_t m_headLength;
};

// Appends `number` in decimal.
void AppendNumber(std::string& text, int number)
{
    char digits[16];
    snprintf(digits, sizeof(digits), "%d", number);
    text += digits;
}
} // namespace

SScriptDbgHooker::SScriptDbgHooker(IScriptEnv* env, uint32_t sessionId, SScriptRemoteDbgSvr* server)
    : m_sessionId(sessionId), m_runState(STATE_RUNNING), m_callDepth(0), m_stepDepth(0),
      m_curLayer(0), m_layerRecord(), m_env(env), m_server(server), m_connection(nullptr),
      m_stopState(nullptr), m_inEvent(0)
{
    lua_State* L = m_env->GetLuaState();
    if (L == nullptr || !lua_checkstack(L, 2))
    {
        return;
    }
    lua_pushstring(L, REGISTRY_KEY);  // key
    lua_pushlightuserdata(L, this);   // key hooker
    lua_rawset(L, LUA_REGISTRYINDEX); //
    lua_sethook(L, Hook, LUA_MASKCALL | LUA_MASKRET | LUA_MASKLINE, 0);
}

SScriptDbgHooker::~SScriptDbgHooker()
{
    lua_State* L = m_env->GetLuaState();
    if (L != nullptr)
    {
        lua_sethook(L, nullptr, 0, 0);
        if (lua_checkstack(L, 2))
        {
            lua_pushstring(L, REGISTRY_KEY);  // key
            lua_pushnil(L);                   // key nil
            lua_rawset(L, LUA_REGISTRYINDEX); //
        }
    }
    IScriptDbgNetConnection* connection = m_connection.exchange(nullptr, std::memory_order_acq_rel);
    if (connection != nullptr)
    {
        connection->Release();
    }
}

void SScriptDbgHooker::SetConnection(IScriptDbgNetConnection* connection)
{
    m_connection.store(connection, std::memory_order_release);
}

void SScriptDbgHooker::Hook(lua_State* L, lua_Debug* ar)
{
    if (!lua_checkstack(L, 2))
    {
        return;
    }
    lua_pushstring(L, REGISTRY_KEY);  // key
    lua_rawget(L, LUA_REGISTRYINDEX); // hooker
    SScriptDbgHooker* hooker = static_cast<SScriptDbgHooker*>(lua_touserdata(L, -1));
    lua_pop(L, 1); //
    // Commands and dumps run as calls in the environment's own state. When
    // the script stopped in a coroutine, that state's events still reach the
    // hook: they belong to the debugger, not to the script.
    if (hooker != nullptr && !hooker->m_inEvent)
    {
        hooker->m_inEvent = 1;
        hooker->OnEvent(L, ar);
        hooker->m_inEvent = 0;
    }
}

void SScriptDbgHooker::OnEvent(lua_State* L, lua_Debug* ar)
{
    IScriptDbgNetConnection* connection = m_connection.load(std::memory_order_acquire);
    if (connection == nullptr)
    {
        return;
    }
    if (!connection->IsConnected())
    {
        DropConnection(connection);
        return;
    }
    switch (ar->event)
    {
    case LUA_HOOKCALL:
        ++m_callDepth;
        break;
    case LUA_HOOKRET:
    case LUA_HOOKTAILRET:
        --m_callDepth;
        break;
    case LUA_HOOKLINE:
        OnLine(L, ar);
        break;
    default:
        break;
    }
}

void SScriptDbgHooker::DropConnection(IScriptDbgNetConnection* connection)
{
    m_connection.store(nullptr, std::memory_order_release);
    connection->Release();
    m_breakPoints.clear();
    m_watches.clear();
    m_runState = STATE_RUNNING;
    m_server->FreeSession(m_sessionId);
}

void SScriptDbgHooker::OnLine(lua_State* L, lua_Debug* ar)
{
    ProcessCommands();
    if (!lua_getinfo(L, "Sl", ar))
    {
        return;
    }
    int32_t stop = 0;
    switch (m_runState)
    {
    case STATE_STEP_INTO:
        stop = 1;
        break;
    case STATE_STEP_OVER:
        stop = m_callDepth <= m_stepDepth ? 1 : 0;
        break;
    case STATE_STEP_OUT:
        stop = m_callDepth < m_stepDepth ? 1 : 0;
        break;
    default:
        break;
    }
    if (!stop && m_runState != STATE_PAUSED)
    {
        stop = IsBreakPoint(ar->short_src, ar->currentline);
    }
    if (stop)
    {
        m_runState = STATE_PAUSED;
    }
    if (m_runState != STATE_PAUSED)
    {
        return;
    }

    // Stopped: what the scripts print goes to the front end until they run on.
    m_stopState = L;
    IScriptPrinter* previous = m_env->SetPrinter(this);
    SelectLayer(0, 0);
    SendBreak();
    SendLocals();
    SendAllWatches();
    for (;;)
    {
        IScriptDbgNetConnection* connection = m_connection.load(std::memory_order_acquire);
        if (connection == nullptr || !connection->IsConnected())
        {
            // The next event lets the front end go.
            break;
        }
        ProcessCommands();
        if (m_runState != STATE_PAUSED)
        {
            break;
        }
        SSleepOneMs();
    }
    m_env->SetPrinter(previous);
    m_curLayer = -1;
    m_stopState = nullptr;
    SScriptStackFrame::Publish(L, nullptr);
}

void SScriptDbgHooker::ProcessCommands()
{
    char frame[FRAME_CAPACITY];
    for (;;)
    {
        IScriptDbgNetConnection* connection = m_connection.load(std::memory_order_acquire);
        if (connection == nullptr)
        {
            return;
        }
        int32_t length = connection->Recv(frame, FRAME_CAPACITY);
        if (length <= 0)
        {
            return;
        }
        if (frame[0] != 0)
        {
            continue;
        }
        const char* nameStart = frame + 1;
        const char* nameEnd =
            static_cast<const char*>(memchr(nameStart, 0, static_cast<size_t>(length - 1)));
        if (nameEnd == nullptr)
        {
            // No terminated name: not a command.
            continue;
        }
        size_t nameLength = static_cast<size_t>(nameEnd - nameStart);
        char name[MAX_METHOD_NAME + 1];
        size_t kept = nameLength < MAX_METHOD_NAME ? nameLength : MAX_METHOD_NAME;
        memcpy(name, nameStart, kept);
        name[kept] = '\0';
        char* args = frame + 1 + nameLength + 1;
        RunCommand(name, args, static_cast<int32_t>(frame + length - args));
    }
}

void SScriptDbgHooker::RunCommand(const char* name, char* args, int32_t argsLength)
{
    // A name with a path separator is no method of the class: calling it
    // would reach whatever the path names.
    if (name[0] == '\0' || strpbrk(name, ".:") != nullptr)
    {
        return;
    }
    if (!m_env->PushObject(SSCRIPTOBJARG(static_cast<void*>(this), HOOKER_TYPE)) || // hooker
        !m_env->SetGlobalByPath(GATE_PATH))                                         //
    {
        return;
    }
    char path[MAX_METHOD_NAME + 32];
    snprintf(path, sizeof(path), "%s:%s", GATE_PATH, name);
    SScriptCallHelper call(m_env, path, 0);
    if (!call.IsPrepared())
    {
        return;
    }
    if (argsLength > 0 && !m_env->PushPackedValues(SSCRIPTPACKEDBUF{args, argsLength}))
    {
        return;
    }
    call.Call();
}

int32_t SScriptDbgHooker::SelectLayer(int32_t level, int32_t fromCommand)
{
    lua_State* L = m_stopState;
    if (L == nullptr)
    {
        return 0;
    }
    // A command runs as a Lua call of the environment's own state: when the
    // script stopped in that state, the stopped function is one level down.
    int32_t offset = fromCommand && L == m_env->GetLuaState() ? 1 : 0;
    lua_Debug record;
    if (level < 0 || !lua_getstack(L, level + offset, &record) || !lua_checkstack(L, 4))
    {
        return 0;
    }
    m_curLayer = level;
    m_layerRecord = record;
    if (SScriptStackFrame::PushDebugTable(L)) // Debug
    {
        lua_pushstring(L, "FrameEnv"); // Debug "FrameEnv"
        lua_getinfo(L, "f", &record);  // Debug "FrameEnv" function
        lua_getfenv(L, -1);            // Debug "FrameEnv" function env
        lua_remove(L, -2);             // Debug "FrameEnv" env
        lua_rawset(L, -3);             // Debug
        lua_pop(L, 1);                 //
    }
    // Evaluation reads the published frame from the environment's own state;
    // a coroutine's frame would name a call of that state instead, so a stop
    // inside a coroutine publishes none.
    SScriptStackFrame::Publish(L, L == m_env->GetLuaState() ? &m_layerRecord : nullptr);
    return 1;
}

int32_t SScriptDbgHooker::HasLayerRecord()
{
    // The record names its frame by position; a position above the running
    // function would make Lua read outside its list of active calls.
    lua_Debug running;
    return m_stopState != nullptr && m_curLayer >= 0 && m_layerRecord.i_ci > 0 &&
                   lua_getstack(m_stopState, 0, &running) && m_layerRecord.i_ci <= running.i_ci
               ? 1
               : 0;
}

int32_t SScriptDbgHooker::IsBreakPoint(const char* shortSource, int32_t line) const
{
    auto found = m_breakPoints.find(shortSource);
    return found != m_breakPoints.end() && found->second.count(line) != 0 ? 1 : 0;
}

void SScriptDbgHooker::SendBreak()
{
    lua_State* L = m_stopState;
    std::string text;
    lua_Debug ar;
    for (int level = 0; lua_getstack(L, level, &ar); ++level)
    {
        if (!lua_getinfo(L, "Snl", &ar) || ar.source == nullptr || ar.source[0] != '@' ||
            ar.currentline < 1)
        {
            continue;
        }
        text += "\n@";
        text += ar.short_src;
        text += "@";
        AppendNumber(text, ar.currentline);
        if (ar.namewhat != nullptr && ar.namewhat[0] != '\0')
        {
            text += "@In function ";
            text += ar.name != nullptr ? ar.name : "?";
        }
        else if (ar.what != nullptr && strcmp(ar.what, "main") == 0)
        {
            text += "@In main chunk";
        }
        else
        {
            text += "@In function <";
            text += ar.short_src;
            text += ",";
            AppendNumber(text, ar.linedefined);
        }
    }
    SendMessage("Break", text.c_str());
}

void SScriptDbgHooker::SendLocals()
{
    if (!HasLayerRecord())
    {
        return;
    }
    // The stopped Lua thread may be a coroutine; the dump runs in the
    // environment's own state.
    lua_State* stopped = m_stopState;
    lua_State* L = m_env->GetLuaState();
    for (int n = 1;; ++n)
    {
        if (!lua_checkstack(stopped, 1) || !lua_checkstack(L, 1))
        {
            return;
        }
        const char* name = lua_getlocal(stopped, &m_layerRecord, n); // value
        if (name == nullptr)
        {
            return;
        }
        if (name[0] == '(')
        {
            lua_pop(stopped, 1); //
            continue;
        }
        if (stopped != L)
        {
            lua_xmove(stopped, L, 1); // value, now on the environment's state
        }
        int value = lua_gettop(L);
        std::string text;
        int32_t found = 0;
        {
            SScriptCallHelper call(m_env, "Tolvek.Debug.DumpExp", 0); // value handler function
            found = call.IsPrepared();
            if (found && lua_checkstack(L, 1))
            {
                lua_pushvalue(L, value); // value handler function value
                const char* type = nullptr;
                const char* dump = nullptr;
                if (call.Call() && call.GetResult(type, dump))
                {
                    text = std::string("@l@") + name + "@" + type + "@" + dump;
                }
            }
        }              // value
        lua_pop(L, 1); //
        if (!found)
        {
            return;
        }
        if (!text.empty())
        {
            SendMessage("Expressions", text.c_str());
        }
    }
}

void SScriptDbgHooker::SendWatch(const std::string& expression)
{
    std::string type = UNKNOWN;
    std::string dump = UNKNOWN;
    {
        SScriptCallHelper call(m_env, "Tolvek.Debug:ExpParseToDumpAtLayer", 0);
        if (call.IsPrepared() && call.PushArg(expression.c_str()) && call.Call())
        {
            const char* text = nullptr;
            int32_t index = call.GetResultIndex(0);
            if (index >= 0 && m_env->ToCString(index, &text))
            {
                type = text;
            }
            index = call.GetResultIndex(1);
            if (index >= 0 && m_env->ToCString(index, &text))
            {
                dump = text;
            }
        }
    }
    std::string message = "@w@" + expression + "@" + type + "@" + dump;
    SendMessage("Expressions", message.c_str());
}

void SScriptDbgHooker::SendAllWatches()
{
    // Evaluating a watch runs script code, which may reach the gate object
    // and change the set: walk a copy.
    const std::set<std::string> watches = m_watches;
    for (const std::string& expression : watches)
    {
        SendWatch(expression);
    }
}

void SScriptDbgHooker::SendMessage(const char* name, const char* text)
{
    IScriptDbgNetConnection* connection = m_connection.load(std::memory_order_acquire);
    if (connection == nullptr)
    {
        return;
    }
    DbgMessage message(name);
    // An argument that does not fit is left out; the message goes without it.
    message.PushString(text);
    // A failed send shows up as a closed connection at a later event.
    connection->Send(message.GetData(), message.GetFrameLength());
}

void SScriptDbgHooker::AddBreakPoint(const char* file, uint32_t line)
{
    if (file != nullptr)
    {
        m_breakPoints[file].insert(static_cast<int32_t>(line));
    }
}

void SScriptDbgHooker::RemoveBreakPoint(const char* file, uint32_t line)
{
    if (file == nullptr)
    {
        return;
    }
    auto found = m_breakPoints.find(file);
    if (found == m_breakPoints.end())
    {
        return;
    }
    found->second.erase(static_cast<int32_t>(line));
    if (found->second.empty())
    {
        m_breakPoints.erase(found);
    }
}

void SScriptDbgHooker::AddWatchExpression(const char* expression)
{
    if (expression == nullptr)
    {
        return;
    }
    auto inserted = m_watches.insert(expression);
    if (inserted.second && m_runState == STATE_PAUSED)
    {
        SendWatch(*inserted.first);
    }
}

void SScriptDbgHooker::RemoveWatchExpression(const char* expression)
{
    if (expression != nullptr)
    {
        m_watches.erase(expression);
    }
}

void SScriptDbgHooker::StepInto()
{
    if (m_runState == STATE_PAUSED)
    {
        m_runState = STATE_STEP_INTO;
    }
}

void SScriptDbgHooker::StepOver()
{
    if (m_runState == STATE_PAUSED)
    {
        m_runState = STATE_STEP_OVER;
        m_stepDepth = m_callDepth;
    }
}

void SScriptDbgHooker::StepOut()
{
    if (m_runState == STATE_PAUSED)
    {
        m_runState = STATE_STEP_OUT;
        m_stepDepth = m_callDepth;
    }
}

void SScriptDbgHooker::Go()
{
    if (m_runState == STATE_PAUSED)
    {
        m_runState = STATE_RUNNING;
    }
}

void SScriptDbgHooker::Pause()
{
    if (m_runState == STATE_RUNNING)
    {
        m_runState = STATE_PAUSED;
    }
}

void SScriptDbgHooker::DoString(const char* text)
{
    if (m_runState != STATE_PAUSED || text == nullptr)
    {
        return;
    }
    {
        SScriptCallHelper call(m_env, "Tolvek.Debug:DoStringAtLayer", 0);
        if (call.IsPrepared() && call.PushArg(text))
        {
            call.Call();
        }
    }
    SendLocals();
    SendAllWatches();
}

void SScriptDbgHooker::ChangeCurStackLayer(uint32_t level)
{
    if (m_runState != STATE_PAUSED || level > INT32_MAX - 1 ||
        !SelectLayer(static_cast<int32_t>(level), 1))
    {
        return;
    }
    SendLocals();
    SendAllWatches();
}

void SScriptDbgHooker::PrintMsg(const char* text)
{
    if (text != nullptr)
    {
        SendMessage("PrintMsg", text);
    }
}
