#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "engine/base/core/SMutex.h"
#include "engine/base/core/SThreadHelper.h"
#include "engine/script/IScriptDbgSessionHost.h"
#include "engine/script/IScriptRemoteDbgSvr.h"

class IScriptDbgNetConnection;
class IScriptDbgNetServer;
class IScriptEnv;
class SScriptDbgHooker;

/// The remote script debugger server. Every script environment attached to it
/// is a debug session with its own hooker; the server thread logs front ends
/// in, lists the sessions and hands a front end's connection to the hooker of
/// the session it attaches to. A front end that closes is dropped; one that
/// has not logged in 30 s after connecting is closed, and so is a connection
/// made while 16 others wait to log in.
///
/// Threads: Create, SetValidator, Start, Stop, IsRunning and Release on the
/// owning thread, which must also be the thread of the environments still
/// attached at Release; AddSession and RemoveSession on the thread of the
/// environment concerned; FreeSession on the thread of the hooker calling it;
/// the server thread owns the logging sessions. The session map is guarded
/// by the session lock.
class SScriptRemoteDbgSvr : public IScriptRemoteDbgSvr, public IScriptDbgSessionHost
{
public:
    /// A server that is not running, without sessions or validator; the
    /// caller releases it.
    static SScriptRemoteDbgSvr* Create();

    void SetValidator(IScriptDbgValidator* validator) override;
    int32_t Start(const char* address, uint16_t port) override;
    void Stop() override;
    int32_t IsRunning() override;
    void Release() override;

    uint32_t AddSession(IScriptEnv* env) override;
    void RemoveSession(uint32_t id) override;
    /// Frees the session `id` for another front end; nothing for unknown ids.
    void FreeSession(uint32_t id);

private:
    // A debug session: an attached environment.
    struct DbgSession
    {
        SScriptDbgHooker* hooker; // owned
        std::string userName;     // of the attached front end; empty while free
        std::string envName;
        IScriptEnv* env; // borrowed: the environment detaches before it goes
    };

    // A front end's connection on its way to a session.
    struct DbgLogginSession
    {
        IScriptDbgNetConnection* connection; // owned
        int32_t state;                       // 1 connected, 2 logged in, 3 attached
        uint32_t lastActive;                 // ms: accepted or last message
        uint32_t accepted;                   // ms: when it connected
        std::string userName;
    };

    SScriptRemoteDbgSvr();
    ~SScriptRemoteDbgSvr() override;

    // The server thread's body.
    void ThreadMain();
    // Takes every connection waiting at the listener; those beyond the
    // number that may wait to log in are closed at once.
    void AcceptPending();
    // Handles one frame of a logging session; 1 when the session must be
    // dropped (its connection closed, or handed to a hooker).
    int32_t Dispatch(DbgLogginSession& session, uint8_t* payload, uint32_t length);
    int32_t OnLogin(DbgLogginSession& session, uint8_t* payload, uint32_t length);
    int32_t OnList(DbgLogginSession& session, uint32_t length);
    int32_t OnAttach(DbgLogginSession& session, const uint8_t* payload, uint32_t length);

    std::map<uint32_t, DbgSession> m_sessions; // guarded by m_sessionLock
    SMutex m_sessionLock;
    uint32_t m_sessionLockReady;
    std::list<DbgLogginSession> m_loggingSessions; // server thread only
    SThreadHelper<SScriptRemoteDbgSvr>* m_thread;
    // Polled by the server thread; Stop clears it.
    std::atomic<int32_t> m_running;
    // The next session id.
    std::atomic<uint32_t> m_nextSessionId;
    IScriptDbgNetServer* m_listener; // owned; present while running
    // Read by the server thread at each login.
    std::atomic<IScriptDbgValidator*> m_validator; // borrowed
};
