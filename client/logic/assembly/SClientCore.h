#pragma once

#include <cstdint>
#include <memory>

#include "client/logic/assembly/SClientLoginServices.h"
#include "client/logic/assembly/SClientModules.h"
#include "client/logic/core/IClientCoreServices.h"
#include "client/logic/core/SCommunication.h"
#include "client/logic/core/SEfStatMgr.h"
#include "client/logic/core/STimeTaskScheduler.h"
#include "engine/script/SBinaryPacker.h"
#include "engine/script/SBinaryParser.h"

class IScriptEnv;
class SMLZOCompressor;

/// What the core does about a connection that was lost (SPlanLostConnection).
struct SLostConnectionPlan
{
    int32_t Reconnect = 0;  ///< 1: the login module orders a reconnect, nothing else
    int32_t TraceNoOp = 0;  ///< 1: trace "No oping disconnectd", nothing else
    int32_t TraceNoMsg = 0; ///< 1: trace the pending exit and login state before the exit
    int32_t ExitFlag = -1;  ///< the flag of the game exit; -1: no exit
};

/// The decision on a lost connection from the pending exit kind, whether the login module keeps
/// connecting on its own and the login state.
SLostConnectionPlan SPlanLostConnection(int32_t exitWaiting, int32_t contiConnecting,
                                        int32_t loginState);

/// The logic core: one instance behind the client interface that owns the
/// logic's script environment "Client", the logic modules, the server
/// communication, the tick scheduler and the frame statistics, and publishes
/// them through the core's accessors while it exists. It runs the second
/// start stage, the logic frame, the reaction to a lost connection and the
/// ends of a game. Its stage-0 steps work on the process-wide objects only.
/// Logic thread only.
class SClientCore : public IClientCoreServices
{
public:
    /// Milliseconds between two checks of the script stack (a check needs more than this).
    static constexpr uint32_t STACK_CHECK_MS = 1000;
    /// The send ring, receive ring, largest packet and connection slots of the TCP client.
    static constexpr uint32_t TCP_SEND_SIZE = 73728;
    static constexpr uint32_t TCP_RECV_SIZE = 524288;
    static constexpr uint32_t TCP_LARGEST_PACKET = 24576;
    static constexpr uint32_t TCP_SLOT_COUNT = 3;
    /// The argument of the script event Disconnect of a game exit with notice.
    static constexpr int32_t DISCONNECT_NOTICE = 15;
    /// The login state from which an ordered exit waits for the server.
    static constexpr int32_t EXIT_REQUEST_LOGIN_STATE = 5;

    /// Constructs the modules and publishes the core's parts; the core's services are installed.
    SClientCore();
    /// Releases "Client" when still held and unpublishes the core's parts.
    ~SClientCore() override;
    SClientCore(const SClientCore&) = delete;
    SClientCore& operator=(const SClientCore&) = delete;

    /// The login services the core holds (installed by the composition root).
    SClientLoginServices& GetLoginServices() { return m_loginServices; }

    /// The core singleton, or null.
    static SClientCore* GetInstance();
    /// Makes `core` the singleton (null: none); not owned.
    static void SetInstance(SClientCore* core);
    /// Ends the game of the singleton, deletes it and clears the singleton.
    static void Destroy();

    /// Makes the script environment "Client" with its printer, packages and globals; 1 or 0.
    int32_t InitScript();
    /// Stage 0: the installed version, the registry with every table registered and loaded; 1 or
    /// 0 (also when a registry exists already).
    static int32_t InitGlobalCfg();
    /// Stage 0: the ids 104 to 255 open to any length, then the TCP client made and started; 1
    /// or 0 (also when a TCP client exists already).
    static int32_t InitNetwork();
    /// Stage 0: the fixed pools and the collision cache (SClientPools::Create); 1 or 0.
    static int32_t InitGlobalData();
    /// Stage 1: readers, communication, modules, the frame script; 1, or 0 with its log line (a
    /// frame script that does not run: its file noted as the file system's fault).
    int32_t InitCore();
    /// Takes a reader of every registered table the core reads; 1 or 0.
    int32_t LoadCfgReaders();
    /// Prepares the communication (SCommunication::LoadS2CScript); 1 or 0.
    int32_t LoadS2CScript();

    /// One logic frame: messages, ticks, the script stack check, timed as a frame.
    void Update();
    /// Polls the communication; a connection lost in the poll is decided on.
    void ProcessNetMsgs();
    /// Empties the stack of "Client" when more than STACK_CHECK_MS passed since the last check.
    void CheckScriptStack();
    /// Drops the connection, then decides what the loss means.
    void OnConnectionLost();
    /// The game exit: the scripts hear of it (with the disconnect notice when `flag` is
    /// nonzero), every module's OnExit, "ExcExit" logged, the connection dropped.
    void ExitGame(int32_t flag) override;
    /// The end of a started game (once): scripts and modules wound down, the communication
    /// reset, "Client", the compressor and the readers released.
    void EndGame();
    /// The frame time, the connection's receive time and a due ping refreshed.
    void KeepAlive();

    /// The pending ordered exit (0: none, else the kind given to SExit).
    int32_t GetExitWaiting() const { return m_exitWaiting; }
    /// Sets the pending ordered exit.
    void SetExitWaiting(int32_t kind) { m_exitWaiting = kind; }
    /// 1 once start stage 1 reached its frame script, until the game ended.
    int32_t IsGameStarted() const { return m_gameStarted; }
    /// The environment "Client", or null.
    IScriptEnv* GetScriptEnv() const { return m_scriptEnv; }
    SClientModules& GetModules() { return m_modules; }
    SCommunication& GetCommunication() { return m_communication; }

private:
    /// Acts on a lost connection (the connection is dropped already).
    void DecideLostConnection();
    /// Drops the installed connection, when there is one.
    void DropConnection();
    /// Releases "Client" and unpublishes it.
    void ReleaseScriptEnv();
    /// Runs the logic's frame script; 1, or 0 with the file and its fault noted for the start's
    /// failure line.
    int32_t RunFrameScript();

    std::unique_ptr<SMLZOCompressor> m_lzoCompressor;
    IScriptEnv* m_scriptEnv = nullptr; // one reference
    SClientModules m_modules;
    SCommunication m_communication;
    // The readers live in the process's record (SGetClientCfgReaders) and the
    // frame's unix time in SUnixTimeStamp, as the accessors read them.
    uint32_t m_lastStackCheck = 0;
    STimeTaskScheduler m_scheduler;
    SEfStatMgr m_statMgr;
    int32_t m_exitWaiting = 0;
    // The ending flag is SIsGameEnding and the seeds are SGetRandomSeeds.
    int32_t m_gameStarted = 0;
    SBinaryPacker m_binaryPacker;
    SBinaryParser m_binaryParser;
    SClientLoginServices m_loginServices;
};
