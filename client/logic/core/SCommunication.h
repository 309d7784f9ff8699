#pragma once

#include <cstdint>
#include <deque>
#include <memory>

class IConnection;

/// The logic's side of the one live game server connection. Once per logic
/// frame Poll takes every complete packet of the connection, checks its
/// length against the fixed-length table and routes it: containers are opened
/// and their sub-messages routed again, ping replies are measured, script
/// calls run a function of the Lua table `S2C`, acknowledgements go to the
/// request queue, every other id goes to the logic module registered for it.
/// It also watches the connection for silence and loss, sends the periodic
/// ping, holds the queue of requests that wait for an acknowledgement, and
/// tells the scripts (`OnCoreEvent`) about connection and queue changes.
/// Logic thread only; the connection's rings are the hand-over to the
/// transport's threads.
class SCommunication
{
public:
    /// The largest payload the transport sends (its largest packet minus the length field).
    static constexpr uint32_t MAX_SEND_PAYLOAD = 24572;
    /// The bytes a queued request's envelope adds before the message (id and sequence number).
    static constexpr uint32_t ENVELOPE_HEAD = 5;
    /// The room a compressed container body unpacks into.
    static constexpr uint32_t UNPACK_SIZE = 12288;
    /// The deepest nesting of containers that is routed (a top-level container is depth 1).
    static constexpr int32_t MAX_CONTAINER_DEPTH = 4;
    /// Milliseconds without a received packet after which a connection is dropped.
    static constexpr uint32_t SILENCE_LIMIT_MS = 60000;
    /// Seconds of frame unix time between two pings.
    static constexpr uint32_t PING_PERIOD_S = 6;
    /// The oldest ping reply that is measured, in milliseconds.
    static constexpr uint32_t PING_REPLY_LIMIT_MS = 1500;
    /// The number of ping delays the mean is taken over.
    static constexpr uint32_t PING_SAMPLE_NUM = 6;
    /// The number of trace entries kept.
    static constexpr uint32_t TRACE_NUM = 100;
    /// Milliseconds between two sendings of the queue's head.
    static constexpr uint32_t RESEND_MS = 30000;
    /// Milliseconds a requesting head may wait before RequestingData is raised.
    static constexpr uint32_t REQUESTING_NOTICE_MS = 1000;
    /// The login state in which the queue's head is sent (in game).
    static constexpr int32_t IN_GAME_LOGIN_STATE = 10;
    /// The length table's entry of an id that takes any length.
    static constexpr int32_t ANY_LENGTH = -1;

    /// No connection, an empty queue, sequence counter 0; the length table with ids 104 to 255
    /// still closed (entry 0, which no message matches).
    SCommunication();
    /// Frees the queue; the connection is left to Reset.
    ~SCommunication();
    SCommunication(const SCommunication&) = delete;
    SCommunication& operator=(const SCommunication&) = delete;

    /// The first step of the network set-up: ids 104 to 255 take any length (and reach no module).
    void OpenHighIds();
    /// The length-table entry of the id: the length its messages must have, or ANY_LENGTH.
    int32_t GetFixedLength(uint8_t id) const { return m_fixedLength[id]; }

    /// Runs "./scripts/s2crpc.lua" in the logic's environment, registers SCallSvr, SCallSvrET,
    /// SCallSvrENT and SCallSvrSENT there, empties the ping samples and resets the fields of the
    /// connection and the queue (not the sequence counter or the last ping time); 1, or 0 without
    /// an environment, when the script fails or the registration fails.
    int32_t LoadS2CScript();

    /// One logic frame's receiving: the requesting notice, the silence and loss checks, every
    /// complete packet, then the ping and the queue's head; 1 when the connection was dropped
    /// during the call, else 0.
    int32_t Poll();
    /// Routes one message (id byte first); 1 when accepted, 0 when it breaks the protocol (null,
    /// empty, a length the table refuses, a container that cannot be opened). The message must be
    /// writable: decoding a script call's texts writes their terminators in place.
    int32_t Dispatch(uint8_t* message, uint32_t length);

    /// Installs a connection (null drops the current one): the current one is shut down and the
    /// connection counter lowered, then ConRefresh is raised. The same connection again only logs
    /// "SetConnection dumplication".
    void SetConnection(IConnection* connection);
    /// The installed connection, or null.
    IConnection* GetConnection() const { return m_connection; }
    /// 1 when a connection is installed and reports itself connected, else 0.
    int32_t IsConnected() const;
    /// Sends the 6-byte ping when a connection is installed and 6 s of frame unix time passed
    /// since the last one.
    void SendPing();
    /// Takes now as the time of the last received packet.
    void TouchReceive();
    /// Empties the ping samples; replies are measured from now + 10 s on when `flag` is nonzero,
    /// never when it is 0.
    void ResetPingSamples(int32_t flag);
    /// The end of the game: the connection shut down and forgotten (no ConRefresh), the trace and
    /// the queue emptied (RequestingDataFinished(0)).
    void Reset();

    /// Sends a request: unqueued into the connection's send ring, or queued in an envelope
    /// (PushReliable). 1 when sent or queued (or dropped while sending is held); 0 for a null or
    /// empty message, without a connection, when it does not fit, or when a queued requesting
    /// request with a time-out finds no connected connection (Disconnected is raised then).
    int32_t SendMsg(const void* message, uint32_t length, int32_t queued, int32_t timeout,
                    int32_t requesting);
    /// Wraps the message in an envelope (20, the next sequence number, the message) and queues
    /// it; the head is sent at once when the queue was empty. 1, or 0 when the envelope would be
    /// longer than MAX_SEND_PAYLOAD (no sequence number is taken) or cannot be allocated.
    int32_t PushReliable(const void* message, uint32_t length, int32_t timeout, int32_t requesting);
    /// Drops the head when its time-out passed or no connected connection exists (and so on for
    /// the next heads); otherwise, in game, sends it when it was not sent since it became head
    /// or 30 s ago.
    void SendHead();
    /// An acknowledgement of `sequence` (timed-out 0) or a local time-out of the head (1): removes
    /// the head when the number is its own and starts the next one; RequestingDataFinished with
    /// `timedOut` when the queue is (or runs) empty.
    void OnRequestAck(uint32_t sequence, int32_t timedOut);
    /// Frees every queued request; requesting count 0; RequestingDataFinished(0).
    void ClearQueue();
    /// With a nonzero flag marks the requesting state and raises RequestingData; with 0 clears it
    /// and raises RequestingDataFinished(timedOut).
    void SetRequesting(int32_t flag, int32_t timedOut);

    /// The number of queued requests.
    uint32_t GetQueueSize() const { return static_cast<uint32_t>(m_queue.size()); }
    /// The last sequence number taken (0 before the first).
    uint32_t GetSequence() const { return m_sequence; }
    /// The number of queued requests that count as requesting data.
    int32_t GetRequestingCount() const { return m_requestingCount; }
    /// 1 between RequestingData and RequestingDataFinished, else 0.
    int32_t IsRequesting() const { return m_requesting; }
    /// The ping delays measured, oldest first.
    const std::deque<int32_t>& GetPingSamples() const { return m_pingSamples; }
    /// The time from which ping replies are measured; 0 while every reply is ignored.
    uint32_t GetPingAcceptTime() const { return m_pingAcceptTime; }
    /// The trace of routed messages (id in the low byte, byte 1 in the high byte), oldest first.
    const std::deque<uint16_t>& GetTrace() const { return m_trace; }
    /// Test seam: records the trace while `on` is nonzero (nothing of the game turns it on).
    void SetTraceSwitch(int32_t on) { m_traceSwitch = on; }

private:
    struct SRequest
    {
        std::unique_ptr<uint8_t[]> Envelope;
        uint32_t Length = 0;
        int32_t Timeout = -1;
        int32_t Requesting = 0;
    };

    /// Dispatch at a container depth.
    int32_t DispatchAt(uint8_t* message, uint32_t length, int32_t depth);
    /// Opens a container at `depth` (its own level) and routes its sub-messages; 1 or 0.
    int32_t OpenContainer(uint8_t* message, uint32_t length, int32_t depth);
    /// Measures a ping reply.
    void OnPing(const uint8_t* message);
    /// Runs S2C[index] with the packed arguments of a script call.
    void OnScriptCall(uint8_t* message, uint32_t length);
    /// Records a trace entry while the trace switch is on.
    void Trace(const uint8_t* message, uint32_t length);
    /// Removes the head; 1 when another request became head, 0 when the queue ran empty
    /// (RequestingDataFinished(timedOut) raised).
    int32_t RemoveHead(int32_t timedOut);
    /// Drops the connection because the packet stream broke or ended, after logging `reason`.
    void DropConnection(const char* reason);

    IConnection* m_connection = nullptr; // borrowed from the TCP client
    uint32_t m_lastReceive = 0;
    std::deque<SRequest> m_queue;
    // Whether the head was sent since it became head or since the connection
    // changed, and when: every millisecond value is a time, 0xFFFFFFFF too.
    bool m_headSent = false;
    uint32_t m_headLastSent = 0;
    uint32_t m_headStartTime = 0;
    uint32_t m_sequence = 0;
    int32_t m_requesting = 0;
    std::deque<int32_t> m_pingSamples;
    std::deque<uint16_t> m_trace;
    int32_t m_traceSwitch = 0;
    uint32_t m_lastPingTime = 0;
    uint32_t m_pingAcceptTime = 0;
    int32_t m_sendingHeld = 0;
    int32_t m_requestingCount = 0;
    // The connection whose packet is being routed (null for a message handed to Dispatch
    // directly): routing stops when a handler drops it, since its ring is emptied then.
    IConnection* m_routing = nullptr;
    int32_t m_fixedLength[256];
};

/// Sends a request through the core's communication (SCommunication::SendMsg); 0 without a core.
int32_t SSendMsgToServer(const void* message, uint32_t length, int32_t queued = 0,
                         int32_t timeout = 30000, int32_t requesting = 1);
/// Empties the ping samples and turns measuring on 10 s from now (nonzero) or off (0); nothing
/// without a core.
void SResetPingSamples(int32_t flag);
/// Installs a connection in the core's communication; nothing without a core.
void SSetClientConnection(IConnection* connection);
/// Drops the current connection; nothing without a core.
void SDisconnected();
/// 1 when a connection is installed and connected; 0 when not, or without a core.
int32_t SChkConnection();
/// The client core's stop test of the logic thread's long waits, beside the game's end
/// (SIsGameEnding): 1 when an installed connection's socket has closed, which the next frame's
/// poll takes as the connection lost; 0 with a live connection, with none, or without a core.
int32_t SIsConnectionLost();
/// 1 when not connected or while queued requests wait; 0 otherwise and without a core.
int32_t SIsNetBusy();
