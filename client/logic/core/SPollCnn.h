#pragma once

#include <atomic>
#include <cstdint>

#include "client/logic/core/IConnection.h"
#include "engine/base/io/SFifo.h"

class SSocketWaiter;

/// A connection slot of SClient. The owning logic thread writes the send FIFO
/// and reads the receive FIFO; the client's I/O thread moves the bytes between
/// the FIFOs and the non-blocking socket, and closes and frees the slot; the
/// client's connect thread performs asynchronous connects, each a non-blocking
/// attempt it looks at once per pass while it holds this slot's lock. Each
/// FIFO has one writer and one reader. The FIFOs are emptied only while the
/// logic leaves the slot alone: by the I/O thread when it frees the slot, and
/// by the connect thread before an asynchronous connect. Whoever gives the
/// I/O thread work that its sockets do not report (bytes to send, room to
/// receive into, a new socket, a shutdown) wakes it through the client's
/// socket waiter.
class SPollCnn : public IConnection
{
public:
    /// The size of the address texts, terminator included.
    static constexpr uint32_t ADDRESS_SIZE = 20;

    SPollCnn();
    ~SPollCnn() override;

    /// Returns 1; slots are not counted.
    uint32_t AddRef() override { return 1; }
    /// Does nothing and returns 0: the client owns its slots.
    uint32_t Release() override { return 0; }
    /// Returns 1.
    uint32_t GetRefCount() override { return 1; }

    int32_t SendPak(const void* data, uint32_t length) override;
    const uint8_t* RecvPak(uint32_t* length) override;
    int32_t Send(const void* data, uint32_t length) override;
    const uint8_t* Recv(uint32_t count) override;
    void Shutdown() override;
    int32_t IsConnected() override;
    void GetPeerInfo(const char** address, uint16_t* port) override;
    void GetLocalInfo(const char** address, uint16_t* port) override;

private:
    friend class SClient;

    /// Creates the send FIFO and then the receive FIFO, and keeps the client's `waiter` to wake
    /// the I/O thread through; 1, or 0 after freeing both.
    int32_t Create(uint32_t sendSize, uint32_t recvSize, uint32_t largestPacket,
                   SSocketWaiter* waiter);
    /// Takes the slot when it is free (state 0 to 1); 1 when taken.
    int32_t TryTake();
    /// Puts a taken slot back (state 1 to 0).
    void PutBack();
    /// Records the peer address (a checked dotted text) and port before a connect.
    void SetPeer(const char* address, uint16_t port);
    /// Connects to the recorded peer, waiting at most `timeoutMs`; 1 with the socket stored,
    /// else 0.
    int32_t Connect(uint32_t timeoutMs);
    /// Makes a connected socket the slot's (no delay, non-blocking, addresses recorded); 1, or 0
    /// after closing it.
    int32_t Adopt(int32_t sock);
    /// I/O thread: frees the slot when a shutdown is asked for and the slot lock is free.
    void ServeShutdown();
    /// 0 while a shutdown is pending: the I/O thread owns both rings until it is served.
    bool RingsInUse() const;
    /// I/O thread: moves the bytes of a connected slot both ways and watches its socket for
    /// what it waits on: room to send the rest, bytes to receive.
    void Serve(SSocketWaiter& waiter);
    /// I/O thread: sends queued bytes until the FIFO is empty or the socket would block; true
    /// when bytes are left for the socket to take.
    bool ServeSend(int32_t sock);
    /// I/O thread: receives into the FIFO until it is full or the socket would block; true
    /// when the FIFO has room for what comes next, false when it is full (the reader wakes
    /// the I/O thread when it makes room) or the socket closed.
    bool ServeRecv(int32_t sock);
    /// Owning thread: wakes the I/O thread when it found the receive FIFO full; called after
    /// each read of it.
    void WakeIfRecvStalled();
    /// Wakes the I/O thread (nothing before Create).
    void WakeServer();
    /// Connect thread: gives the slot lock back and wakes the I/O thread when it has a new
    /// socket to serve or a shutdown that waited for the lock.
    void ReleaseLock();
    /// Connect thread: starts a pending asynchronous connect under the slot lock, or looks at
    /// the one under way: it ends connected, failed (tried again in the next pass), after
    /// `timeoutMs` (likewise) or at a shutdown, and the lock is given back then.
    void ServeConnect(uint32_t timeoutMs);
    /// Connect thread: whether an attempt is under way or a connect is still asked for.
    bool IsConnecting() const { return m_attemptSocket != -1 || m_connectPending.load() != 0; }
    /// Connect thread: looks at the attempt under way once, without waiting.
    void ContinueConnect(uint32_t timeoutMs);
    /// I/O thread: closes the socket after an error or the peer's close.
    void CloseSocket();
    /// After both threads ended: closes the socket, frees the FIFOs and frees the slot.
    void Close();
    /// Empties the recorded addresses and ports.
    void ClearAddresses();

    uint16_t m_peerPort = 0;
    uint16_t m_localPort = 0;
    char m_peerAddress[ADDRESS_SIZE] = {};
    char m_localAddress[ADDRESS_SIZE] = {};
    SFifo m_sendFifo;
    SFifo m_recvFifo;
    // The descriptor, -1 when closed: stored by whoever connects, cleared by
    // the I/O thread, read by the logic through IsConnected.
    std::atomic<int32_t> m_socket{-1};
    // Nonzero while an asynchronous connect is wanted (the asynchronous
    // argument): set by AllocateClient, cleared by the connect thread after a
    // success and by the I/O thread when it frees the slot.
    std::atomic<int32_t> m_connectPending{0};
    // Set by Shutdown on the logic thread, cleared by the I/O thread.
    std::atomic<int32_t> m_shutdownRequested{0};
    // 0 free, 1 held: keeps a connect and a close of the slot apart.
    std::atomic<int32_t> m_slotLock{0};
    // The connect thread's attempt under way (-1: none) and when it began;
    // touched by the connect thread alone, and by Close once it has ended.
    int32_t m_attemptSocket = -1;
    uint32_t m_attemptStart = 0;
    // 0 free, 1 in use; changed only by compare-and-swap.
    std::atomic<int32_t> m_slotState{0};
    // 1 while the I/O thread, having found the receive FIFO full, leaves the
    // socket's incoming bytes alone: the reader clears it and wakes the
    // thread once it has made room.
    std::atomic<int32_t> m_recvStalled{0};
    // The client's waiter; set by Create.
    SSocketWaiter* m_waiter = nullptr;
};
