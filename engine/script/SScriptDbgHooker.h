#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include <lua.hpp>

#include "engine/script/IScriptDbgC2SRPCProvider.h"
#include "engine/script/IScriptPrinter.h"

class IScriptDbgNetConnection;
class IScriptEnv;
class SScriptRemoteDbgSvr;

/// The debugger of one script environment attached to the remote debugger
/// server. It hooks the Lua state; while a front end is attached it reads the
/// front end's commands at every line, stops at breakpoints, after steps or on
/// request, and reports the stack, the locals and the watches. While stopped,
/// the script's thread waits in the hook, polling the commands every
/// millisecond, and everything the scripts print goes to the front end.
///
/// Threads: everything runs on the thread that runs the environment, except
/// SetConnection, which the server's thread calls once per attached front end.
class SScriptDbgHooker : public IScriptDbgC2SRPCProvider, public IScriptPrinter
{
public:
    /// Hooks the Lua state of `env` (initialised) for session `sessionId` of
    /// `server`; neither is owned.
    SScriptDbgHooker(IScriptEnv* env, uint32_t sessionId, SScriptRemoteDbgSvr* server);
    /// Unhooks the Lua state and releases the connection.
    ~SScriptDbgHooker() override;

    SScriptDbgHooker(const SScriptDbgHooker&) = delete;
    SScriptDbgHooker& operator=(const SScriptDbgHooker&) = delete;

    void AddBreakPoint(const char* file, uint32_t line) override;
    void RemoveBreakPoint(const char* file, uint32_t line) override;
    void AddWatchExpression(const char* expression) override;
    void RemoveWatchExpression(const char* expression) override;
    void StepInto() override;
    void StepOver() override;
    void StepOut() override;
    void Go() override;
    void Pause() override;
    void DoString(const char* text) override;
    void ChangeCurStackLayer(uint32_t level) override;
    /// Sends `text` as a "PrintMsg" message while a front end is attached.
    void PrintMsg(const char* text) override;

    /// Hands over the connection of a newly attached front end (owned from
    /// now on). Called by the server's thread while no front end is attached.
    void SetConnection(IScriptDbgNetConnection* connection);

private:
    // The Lua hook of every call, return and line event.
    static void Hook(lua_State* L, lua_Debug* ar);
    void OnEvent(lua_State* L, lua_Debug* ar);
    void OnLine(lua_State* L, lua_Debug* ar);
    // Lets go of a front end that went away: the script runs on as if no
    // debugger were attached, and the session is free again.
    void DropConnection(IScriptDbgNetConnection* connection);
    // Runs every command that has arrived.
    void ProcessCommands();
    void RunCommand(const char* name, char* args, int32_t argsLength);
    // Selects stack level `level`, counted from the stopped function, while
    // stopped; `fromCommand` is set when a command's Lua call is running. 0
    // when there is no such level.
    int32_t SelectLayer(int32_t level, int32_t fromCommand);
    // 1 when the record of the current layer names an active frame.
    int32_t HasLayerRecord();
    int32_t IsBreakPoint(const char* shortSource, int32_t line) const;
    void SendBreak();
    void SendLocals();
    void SendWatch(const std::string& expression);
    void SendAllWatches();
    // Sends the message `name` with one text argument.
    void SendMessage(const char* name, const char* text);

    uint32_t m_sessionId;
    std::map<std::string, std::set<int32_t>> m_breakPoints; // by short source
    std::set<std::string> m_watches;
    int32_t m_runState;
    int32_t m_callDepth;
    int32_t m_stepDepth;
    int32_t m_curLayer; // -1 when none is selected
    lua_Debug m_layerRecord;
    IScriptEnv* m_env;             // borrowed
    SScriptRemoteDbgSvr* m_server; // borrowed: the server that created the hooker
    // Set by the server's thread, read by the hook at every event.
    std::atomic<IScriptDbgNetConnection*> m_connection; // owned while set
    // The Lua thread stopped in the hook (the state or a coroutine); null
    // while the script runs.
    lua_State* m_stopState;
    // Set while the hook handles an event.
    int32_t m_inEvent;
};
