#include "client/logic/core/SPollCnn.h"

#include <cerrno>
#include <cstring>

#include "client/logic/core/SClientLogLine.h"
#include "engine/base/system/SSocket.h"
#include "engine/base/system/SSocketWaiter.h"
#include "engine/base/system/STime.h"
#include "engine/script/SScriptBlocks.h"

// The FIFOs hold records whose length field is in the machine's order, and
// the socket side copies raw bytes: that is the stream's little-endian length
// only on a little-endian machine.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the packet framing needs a little-endian machine");

namespace
{
// A send or receive that failed only because the socket would block, or was
// interrupted before it moved anything: try again in the next pass.
bool WouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}
} // namespace

SPollCnn::SPollCnn() = default;

SPollCnn::~SPollCnn()
{
    // A payload handed to a script goes with the receive FIFO.
    SScriptBlocks::ClearBuffer(this);
    Close();
}

// While a shutdown is pending the I/O thread empties both rings, so the
// owning thread leaves them alone until it has (the I/O thread clears the
// request after the rings, which publishes them again).
bool SPollCnn::RingsInUse() const
{
    return m_shutdownRequested.load() == 0;
}

int32_t SPollCnn::SendPak(const void* data, uint32_t length)
{
    if (!RingsInUse() || !m_sendFifo.PutPacket(data, length))
        return 0;
    WakeServer();
    return 1;
}

const uint8_t* SPollCnn::RecvPak(uint32_t* length)
{
    uint32_t ignored = 0;
    if (length)
        *length = 0;
    if (!RingsInUse())
        return nullptr;
    const uint8_t* payload = m_recvFifo.GetPacket(length ? length : &ignored);
    WakeIfRecvStalled();
    // A record longer than the largest packet never completes and every
    // later one waits behind it: the peer broke the framing, so the I/O
    // thread closes the connection and frees the slot. The log says why
    // before the poll finds the connection gone.
    if (!payload && m_recvFifo.HasOversizedRecord())
    {
        SClientLogPrintf("Frame of %u bytes refused: the largest is %u bytes",
                         m_recvFifo.GetPendingLength(), m_recvFifo.GetLargestPacket());
        Shutdown();
    }
    return payload;
}

int32_t SPollCnn::Send(const void* data, uint32_t length)
{
    if (!RingsInUse() || !m_sendFifo.Write(data, length))
        return 0;
    WakeServer();
    return 1;
}

const uint8_t* SPollCnn::Recv(uint32_t count)
{
    if (!RingsInUse())
        return nullptr;
    const uint8_t* bytes = m_recvFifo.Read(count);
    WakeIfRecvStalled();
    return bytes;
}

void SPollCnn::Shutdown()
{
    // The I/O thread frees the FIFOs: a payload handed to a script goes now,
    // on the owning thread.
    SScriptBlocks::ClearBuffer(this);
    if (m_slotState.load() == 1)
    {
        m_shutdownRequested.store(1);
        WakeServer();
    }
}

int32_t SPollCnn::IsConnected()
{
    return m_socket.load() != -1 ? 1 : 0;
}

void SPollCnn::GetPeerInfo(const char** address, uint16_t* port)
{
    if (address)
        *address = m_peerAddress;
    if (port)
        *port = m_peerPort;
}

void SPollCnn::GetLocalInfo(const char** address, uint16_t* port)
{
    if (address)
        *address = m_localAddress;
    if (port)
        *port = m_localPort;
}

int32_t SPollCnn::Create(uint32_t sendSize, uint32_t recvSize, uint32_t largestPacket,
                         SSocketWaiter* waiter)
{
    m_waiter = waiter;
    if (m_sendFifo.Create(sendSize, largestPacket) && m_recvFifo.Create(recvSize, largestPacket))
        return 1;
    m_sendFifo.Release();
    m_recvFifo.Release();
    return 0;
}

int32_t SPollCnn::TryTake()
{
    int32_t expected = 0;
    return m_slotState.compare_exchange_strong(expected, 1) ? 1 : 0;
}

void SPollCnn::PutBack()
{
    int32_t expected = 1;
    m_slotState.compare_exchange_strong(expected, 0);
}

void SPollCnn::SetPeer(const char* address, uint16_t port)
{
    // The caller checked the text: a dotted IPv4 address fits whole.
    size_t length = strnlen(address, ADDRESS_SIZE - 1);
    memcpy(m_peerAddress, address, length);
    m_peerAddress[length] = '\0';
    m_peerPort = port;
}

int32_t SPollCnn::Connect(uint32_t timeoutMs)
{
    if (m_socket.load() != -1)
        return 0;
    int32_t sock = SSocketConnectStart(m_peerAddress, m_peerPort);
    if (sock == -1)
        return 0;
    if (SSocketConnectWait(sock, timeoutMs) != 1)
    {
        SSocketClose(sock);
        return 0;
    }
    if (!Adopt(sock))
        return 0;
    // The I/O thread waits on the sockets it knew: it takes this one in now.
    WakeServer();
    return 1;
}

int32_t SPollCnn::Adopt(int32_t sock)
{
    if (!SSocketSetNoDelay(sock) || !SSocketSetNonBlocking(sock) ||
        !SSocketGetPeerAddr(sock, m_peerAddress, ADDRESS_SIZE, m_peerPort) ||
        !SSocketGetLocalAddr(sock, m_localAddress, ADDRESS_SIZE, m_localPort))
    {
        SSocketClose(sock);
        return 0;
    }
    // Published last: whoever sees the socket open sees the addresses too.
    m_socket.store(sock);
    return 1;
}

void SPollCnn::ServeShutdown()
{
    if (!m_shutdownRequested.load())
        return;
    // The connect thread holds the lock while it connects this slot: try
    // again in the next pass.
    int32_t expected = 0;
    if (!m_slotLock.compare_exchange_strong(expected, 1))
        return;
    SSocketClose(m_socket.load());
    ClearAddresses();
    m_sendFifo.Reset();
    m_recvFifo.Reset();
    m_recvStalled.store(0);
    m_socket.store(-1);
    m_connectPending.store(0);
    m_shutdownRequested.store(0);
    m_slotLock.store(0);
    PutBack();
}

void SPollCnn::Serve(SSocketWaiter& waiter)
{
    const int32_t sock = m_socket.load();
    if (sock == -1 || m_shutdownRequested.load() || m_connectPending.load())
        return;
    // A socket closed by a failed send is neither read nor watched: its
    // number may already belong to another file. Only this thread closes.
    const bool write = ServeSend(sock);
    if (m_socket.load() != sock)
        return;
    const bool read = ServeRecv(sock);
    if (m_socket.load() == sock)
        waiter.Watch(sock, read, write);
}

bool SPollCnn::ServeSend(int32_t sock)
{
    for (;;)
    {
        uint32_t count = 0;
        const uint8_t* data = m_sendFifo.GetReadData(&count);
        if (!data)
            return false;
        int32_t sent = SSocketSend(sock, data, count);
        if (sent < 0)
        {
            if (!WouldBlock(errno))
            {
                CloseSocket();
                return false;
            }
            return true;
        }
        if (sent == 0)
            return true;
        m_sendFifo.CommitRead(uint32_t(sent));
    }
}

bool SPollCnn::ServeRecv(int32_t sock)
{
    for (;;)
    {
        uint32_t count = 0;
        uint8_t* space = m_recvFifo.GetWriteSpace(&count);
        if (!space)
        {
            // Full: the reader wakes this thread when it makes room. The flag
            // is raised before a second look, and the reader takes it after
            // it made room, both by exchange: when the reader's exchange
            // comes first, this one reads what it wrote and so sees the
            // room; otherwise the reader finds the flag raised and wakes.
            m_recvStalled.exchange(1);
            space = m_recvFifo.GetWriteSpace(&count);
            if (!space)
                return false;
        }
        int32_t received = SSocketRecv(sock, space, count);
        if (received < 0)
        {
            if (!WouldBlock(errno))
            {
                CloseSocket();
                return false;
            }
            return true;
        }
        // 0 bytes: the peer closed its side.
        if (received == 0)
        {
            CloseSocket();
            return false;
        }
        m_recvFifo.CommitWrite(uint32_t(received));
    }
}

void SPollCnn::WakeIfRecvStalled()
{
    // An exchange even when the flag looks lowered: a plain look could miss
    // the I/O thread's raising it (see ServeRecv).
    if (m_recvStalled.exchange(0) != 0)
        WakeServer();
}

void SPollCnn::WakeServer()
{
    if (m_waiter)
        m_waiter->Wake();
}

void SPollCnn::ReleaseLock()
{
    m_slotLock.store(0);
    if (m_shutdownRequested.load() || m_socket.load() != -1)
        WakeServer();
}

void SPollCnn::ServeConnect(uint32_t timeoutMs)
{
    if (m_attemptSocket != -1)
    {
        ContinueConnect(timeoutMs);
        return;
    }
    if (!m_connectPending.load() || m_shutdownRequested.load())
        return;
    int32_t expected = 0;
    if (!m_slotLock.compare_exchange_strong(expected, 1))
        return;
    // A shutdown may have cleared the request since the test above. A
    // connect that fails to start stays pending and is tried again in the
    // next pass, as does a slot that somehow still has a socket.
    if (!m_connectPending.load() || m_socket.load() != -1)
    {
        ReleaseLock();
        return;
    }
    m_sendFifo.Reset();
    m_recvFifo.Reset();
    m_attemptSocket = SSocketConnectStart(m_peerAddress, m_peerPort);
    if (m_attemptSocket == -1)
    {
        ReleaseLock();
        return;
    }
    m_attemptStart = SGetMilliSecondes();
    ContinueConnect(timeoutMs);
}

void SPollCnn::ContinueConnect(uint32_t timeoutMs)
{
    // A shutdown ends the attempt at once: the I/O thread frees the slot as
    // soon as the lock is back.
    const int32_t state = m_shutdownRequested.load() ? -1 : SSocketConnectWait(m_attemptSocket, 0);
    if (state == 0 && SGetMilliSecondes() - m_attemptStart < timeoutMs)
        return;
    const int32_t sock = m_attemptSocket;
    m_attemptSocket = -1;
    // Ended without a connection: still pending, tried again in the next pass.
    if (state != 1)
        SSocketClose(sock);
    else if (Adopt(sock))
        m_connectPending.store(0);
    ReleaseLock();
}

void SPollCnn::CloseSocket()
{
    // Queued bytes stay in the FIFOs until the slot is shut down.
    SSocketClose(m_socket.exchange(-1));
}

void SPollCnn::Close()
{
    SSocketClose(m_socket.exchange(-1));
    SSocketClose(m_attemptSocket);
    m_attemptSocket = -1;
    m_sendFifo.Release();
    m_recvFifo.Release();
    ClearAddresses();
    m_connectPending.store(0);
    m_shutdownRequested.store(0);
    m_slotLock.store(0);
    m_slotState.store(0);
    m_recvStalled.store(0);
}

void SPollCnn::ClearAddresses()
{
    memset(m_peerAddress, 0, sizeof(m_peerAddress));
    memset(m_localAddress, 0, sizeof(m_localAddress));
    m_peerPort = 0;
    m_localPort = 0;
}
