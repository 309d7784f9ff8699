#pragma once

#include <cstdint>

class IScriptDbgNetConnection;

/// The front end's side of the remote script debugger, as far as the script
/// package needs it: the messages "Break" and "Expressions" from a debugged
/// environment arrive at the operations of the same names, which a front end
/// supplies. This system never creates one. Used on the thread that runs the
/// front end's scripts.
class SScriptRemoteDbgClient
{
public:
    /// The state in which PrintMsg hands texts on.
    static constexpr int32_t STATE_CONNECTED = 2;

    SScriptRemoteDbgClient();
    virtual ~SScriptRemoteDbgClient();

    SScriptRemoteDbgClient(const SScriptRemoteDbgClient&) = delete;
    SScriptRemoteDbgClient& operator=(const SScriptRemoteDbgClient&) = delete;

    /// Receives the stack text of a stopped script.
    virtual void Break(const char* text) = 0;
    /// Receives one local variable or watch expression of a stopped script.
    virtual void Expressions(const char* text) = 0;
    /// Sends `text` (without its NUL) as one frame on the connection while
    /// connected; nothing otherwise or for an empty text.
    void PrintMsg(const char* text);

    /// The state; STATE_CONNECTED while the connection is usable.
    int32_t GetState() const { return m_state; }
    void SetState(int32_t state) { m_state = state; }
    /// The connection (not owned; null when none).
    IScriptDbgNetConnection* GetConnection() const { return m_connection; }
    void SetConnection(IScriptDbgNetConnection* connection) { m_connection = connection; }

private:
    int32_t m_state;
    IScriptDbgNetConnection* m_connection; // borrowed
};
