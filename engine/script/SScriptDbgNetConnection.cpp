#include "engine/script/SScriptDbgNetConnection.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/io/SByteReader.h"
#include "engine/base/io/SByteWriter.h"
#include "engine/base/system/SSocket.h"

namespace
{
// The receive and send buffer of each connection.
constexpr int SOCKET_BUFFER_SIZE = 1048576;
// The largest payload a 16-bit length can announce.
constexpr uint32_t MAX_PAYLOAD = 65535;

int32_t SetBlocking(int32_t socket, int blocking)
{
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags == -1)
    {
        return 0;
    }
    int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    return wanted == flags || fcntl(socket, F_SETFL, wanted) == 0 ? 1 : 0;
}

// One receive; EINTR is retried.
ssize_t Receive(int32_t socket, void* buffer, size_t size, int flags)
{
    ssize_t got;
    do
    {
        got = recv(socket, buffer, size, flags);
    } while (got == -1 && errno == EINTR);
    return got;
}
} // namespace

SScriptDbgNetConnection::SScriptDbgNetConnection(int32_t socket)
    : m_socket(socket), m_connected(1), m_pendingLength(0)
{
}

SScriptDbgNetConnection::~SScriptDbgNetConnection()
{
    SSocketClose(m_socket);
}

int32_t SScriptDbgNetConnection::Configure()
{
    int size = SOCKET_BUFFER_SIZE;
    int received = setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
    int sent = setsockopt(m_socket, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
    return received == 0 && sent == 0 ? 1 : 0;
}

int32_t SScriptDbgNetConnection::IsConnected()
{
    return m_connected;
}

int32_t SScriptDbgNetConnection::SendAll(const uint8_t* bytes, uint32_t count)
{
    while (count > 0)
    {
        // MSG_NOSIGNAL: a front end that went away must give an error, not
        // end the process.
        ssize_t sent = send(m_socket, bytes, count, MSG_NOSIGNAL);
        if (sent == -1 && errno == EINTR)
        {
            continue;
        }
        if (sent <= 0)
        {
            return 0;
        }
        bytes += sent;
        count -= static_cast<uint32_t>(sent);
    }
    return 1;
}

int32_t SScriptDbgNetConnection::Send(const void* data, uint32_t length)
{
    if (data == nullptr || length == 0 || length > MAX_PAYLOAD)
    {
        return 0;
    }
    // A frame always leaves whole, however slowly the front end reads.
    if (!SetBlocking(m_socket, 1))
    {
        return 0;
    }
    uint8_t header[2];
    SByteWriter(header, sizeof(header)).WriteAt(0, static_cast<uint16_t>(length));
    if (!SendAll(header, sizeof(header)))
    {
        return 0;
    }
    return SendAll(static_cast<const uint8_t*>(data), length);
}

void SScriptDbgNetConnection::CheckPeerClosed()
{
    pollfd watched{};
    watched.fd = m_socket;
    watched.events = POLLRDHUP;
    if (poll(&watched, 1, 0) == 1 && (watched.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0)
    {
        m_connected = 0;
    }
}

int32_t SScriptDbgNetConnection::PeekWhole(void* bytes, uint32_t count)
{
    ssize_t got = Receive(m_socket, bytes, count, MSG_PEEK);
    if (got == 0 || (got == -1 && errno != EAGAIN && errno != EWOULDBLOCK))
    {
        // Closed with nothing left to read, or failed.
        m_connected = 0;
        return 0;
    }
    if (got < static_cast<ssize_t>(count))
    {
        // Part of a frame is there. Once the peer has closed, the rest never
        // comes, and the bytes that did hide the close from every peek: ask
        // the socket itself.
        if (got > 0)
        {
            CheckPeerClosed();
        }
        return 0;
    }
    return 1;
}

int32_t SScriptDbgNetConnection::Recv(void* buffer, uint32_t capacity)
{
    if (!SetBlocking(m_socket, 0))
    {
        return 0;
    }
    if (m_pendingLength == 0)
    {
        uint8_t header[2];
        if (!PeekWhole(header, sizeof(header)))
        {
            return 0;
        }
        if (Receive(m_socket, header, sizeof(header), 0) != static_cast<ssize_t>(sizeof(header)))
        {
            m_connected = 0;
            return 0;
        }
        uint16_t frameLength = 0;
        SByteReader(header, sizeof(header)).ReadAt(0, &frameLength);
        m_pendingLength = frameLength;
        if (m_pendingLength == 0)
        {
            return 0;
        }
    }
    if (buffer == nullptr || m_pendingLength > capacity)
    {
        // The frame is never taken; the connection still notices its peer
        // leaving, so that whoever holds it can let it go.
        CheckPeerClosed();
        return 0;
    }
    if (!PeekWhole(buffer, m_pendingLength))
    {
        return 0;
    }
    if (Receive(m_socket, buffer, m_pendingLength, 0) != static_cast<ssize_t>(m_pendingLength))
    {
        m_connected = 0;
        return 0;
    }
    int32_t length = static_cast<int32_t>(m_pendingLength);
    m_pendingLength = 0;
    return length;
}

void SScriptDbgNetConnection::Release()
{
    delete this;
}
