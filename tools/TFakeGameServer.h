#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

/// A loopback stand-in for the game server, for tests. It listens on
/// 127.0.0.1 at a port the system picks, accepts one connection after
/// another, and records every frame a client sends (a 32-bit little-endian
/// length and its payload). The test sends payloads in that framing (or any
/// raw bytes, for wrong lengths), and may let it acknowledge queued requests
/// and answer pings by itself, go silent, or close the connection. The
/// builders make the server messages: ping replies, plain and LZO-packed
/// containers, script calls, acknowledgements and login answers.
///
/// Its own thread accepts and reads; every other operation may be called
/// from any thread.
class TFakeGameServer
{
public:
    /// One frame received from a client.
    struct SFrame
    {
        uint32_t Connection = 0; ///< the number of the connection, from 0 in accept order
        std::string Payload;     ///< the bytes behind the length
        /// The length claimed more than MAX_FRAME bytes: the payload is empty and the server
        /// closed the connection.
        bool Oversized = false;
    };

    /// The largest frame taken; a longer claimed length closes the connection.
    static constexpr uint32_t MAX_FRAME = 1u << 20;

    TFakeGameServer() = default;
    /// Stops the server.
    ~TFakeGameServer();
    TFakeGameServer(const TFakeGameServer&) = delete;
    TFakeGameServer& operator=(const TFakeGameServer&) = delete;

    /// Listens on 127.0.0.1 at a free port and starts the thread; 1, or 0 when running already or
    /// a socket call fails.
    int32_t Start();
    /// Stops the thread and closes every socket; nothing when not running.
    void Stop();
    /// The port listened on (0 before Start).
    uint16_t GetPort() const { return m_port; }

    /// Sends the payload framed (its length, then the bytes) to the newest open connection; 1, or
    /// 0 when there is none, the server is silent, or the send fails.
    int32_t Send(const std::string& payload);
    /// Sends raw bytes, unframed, to the newest open connection; 1 or 0 as Send.
    int32_t SendRaw(const std::string& bytes);
    /// Closes the newest open connection (the client sees its peer close); 1, or 0 when none.
    int32_t CloseConnection();
    /// While on, each queued request (payload 20, u32 number, ...) is acknowledged at once.
    void SetAutoAck(bool on);
    /// While on, each client ping (payload 1, state, u32 stamp) is answered with its stamp.
    void SetAutoPingReply(bool on);
    /// While on, nothing at all is sent: no automatic answers, Send and SendRaw refuse.
    void SetSilent(bool on);
    /// While on, every connection is closed as soon as it is accepted (it still counts).
    void SetCloseOnAccept(bool on);

    /// Waits until `count` connections were accepted, for at most `timeoutMs` real milliseconds;
    /// 1 when they were.
    int32_t WaitConnections(uint32_t count, uint32_t timeoutMs = 10000);
    /// Waits until `count` frames were received in all; 1 when they were.
    int32_t WaitFrames(size_t count, uint32_t timeoutMs = 10000);
    /// Waits until the connection numbered `connection` was closed by the client; 1 when it was.
    int32_t WaitClosed(uint32_t connection, uint32_t timeoutMs = 10000);
    /// A copy of every frame received so far, in order.
    std::vector<SFrame> GetFrames() const;
    /// The number of connections accepted so far.
    uint32_t GetConnectionCount() const;

    /// The framing of a payload: its u32 little-endian length, then the bytes.
    static std::string Framed(const std::string& payload);
    /// A u32 in little-endian order.
    static std::string U32(uint32_t value);
    /// Message 1: a ping reply echoing `stamp`.
    static std::string PingReply(uint32_t stamp);
    /// The run of sub-messages of a container body, each behind its u16 length.
    static std::string ContainerBody(const std::vector<std::string>& messages);
    /// Message 0 with a plain body of the sub-messages.
    static std::string Container(const std::vector<std::string>& messages);
    /// Message 0 with the body LZO1X-packed by the engine's compressor (flag 1); "" when the
    /// compressor fails.
    static std::string PackedContainer(const std::vector<std::string>& messages);
    /// Message 0 with flag 1 and the given (packed or broken) body as is.
    static std::string PackedContainerOf(const std::string& body);
    /// The bytes of `body` LZO1X-packed by the engine's compressor; "" when it fails.
    static std::string LzoPack(const std::string& body);
    /// Message 2: a call of S2C[index] with the packed argument bytes.
    static std::string ScriptCall(uint32_t index, const std::string& packedArguments);
    /// Message 103: the acknowledgement of queued request `sequence`.
    static std::string Ack(uint32_t sequence);
    /// Message 3: a login answer of `kind` followed by `body`.
    static std::string LoginAnswer(uint8_t kind, const std::string& body);
    /// The instance id the client gives the status it makes as its `n`-th (from 0) since its
    /// status pool started: its counter runs from -1000 upward and skips 0. Messages 85 to 87
    /// carry no id, so messages 88 and 89 name those statuses by this prediction.
    static uint32_t PredictStatusId(uint32_t n);
    /// Message 88: removes status `instanceId` from the NPC of `serial`.
    static std::string RmvStatus(uint32_t serial, uint32_t instanceId);
    /// Message 89: changes status `instanceId` of the own player's NPC (`kind` 0 the lifetime,
    /// 1 the piles) to `value`.
    static std::string ChgStatus(uint32_t instanceId, uint8_t kind, int32_t value);

private:
    struct SPeer
    {
        int Socket = -1;
        bool Open = true;
        std::string Pending; // received bytes not yet a whole frame
    };

    void ThreadProc();
    void Accept();
    /// Reads what peer `index` has; closes it on end of stream or an error.
    void Read(uint32_t index);
    /// Answers a frame by itself where a switch asks for it. Holds m_lock.
    void AutoAnswer(uint32_t index, const std::string& payload);
    /// Sends all bytes to peer `index`; 1 or 0. Holds m_lock.
    int32_t SendLocked(uint32_t index, const std::string& bytes);
    /// The newest open peer, or -1. Holds m_lock.
    int32_t NewestOpen() const;

    int m_listen = -1;
    // A pipe that wakes the thread's poll for Stop.
    int m_wake[2] = {-1, -1};
    uint16_t m_port = 0;
    std::thread m_thread;

    mutable std::mutex m_lock; // guards everything below
    std::condition_variable m_changed;
    bool m_stopping = false;
    std::vector<SPeer> m_peers;
    std::vector<SFrame> m_frames;
    bool m_autoAck = false;
    bool m_autoPingReply = false;
    bool m_silent = false;
    bool m_closeOnAccept = false;
};
