/*
 * Wraps the POSIX socket calls for IPv4 TCP and turns their outcomes into a descriptor or -1, or 1
 * or 0. A non-blocking connection goes from SSocketConnectStart to SSocketConnectWait, repeated
 * while that gives 0, and then to SSocketSend and SSocketRecv. Nothing is stored here: the caller
 * owns the descriptor from a successful connect until SSocketClose.
 */
#include "engine/base/system/SSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace
{
using NameGetter = int (*)(int, sockaddr*, socklen_t*);

// getsockname and getpeername share one signature, so both lookups run through this body. `text`
// and `port` are written only after every check has passed; on 0 they keep their old values.
int32_t GetAddress(NameGetter getter, int32_t socket, char* text, uint32_t size, uint16_t& port)
{
    if (socket == -1 || text == nullptr || size == 0)
        return 0;
    sockaddr_in address{};
    socklen_t length = sizeof(address);
    if (getter(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        address.sin_family != AF_INET)
        return 0;
    char dotted[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &address.sin_addr, dotted, sizeof(dotted)) == nullptr)
        return 0;
    size_t copy = strnlen(dotted, size - 1);
    memcpy(text, dotted, copy);
    text[copy] = '\0';
    port = ntohs(address.sin_port);
    return 1;
}
} // namespace

int32_t SSocketConnect(const char* address, uint16_t port)
{
    if (address == nullptr)
        return -1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    // Only dotted numbers pass, so a host name ends here, before there is a descriptor to close.
    if (inet_pton(AF_INET, address, &peer.sin_addr) != 1)
        return -1;
    int32_t sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock == -1)
        return -1;
    if (connect(sock, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) != 0)
    {
        close(sock);
        return -1;
    }
    return sock;
}

int32_t SSocketConnectStart(const char* address, uint16_t port)
{
    if (address == nullptr)
        return -1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    if (inet_pton(AF_INET, address, &peer.sin_addr) != 1)
        return -1;
    int32_t sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (sock == -1)
        return -1;
    // EINTR: the connect goes on without us, as EINPROGRESS says.
    if (connect(sock, reinterpret_cast<const sockaddr*>(&peer), sizeof(peer)) != 0 &&
        errno != EINPROGRESS && errno != EINTR)
    {
        close(sock);
        return -1;
    }
    return sock;
}

int32_t SSocketConnectWait(int32_t socket, uint32_t waitMs)
{
    if (socket == -1)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    pollfd entry{socket, POLLOUT, 0};
    int ready = 0;
    for (;;)
    {
        // Counted again after each interruption, so repeated signals do not restart the full wait;
        // past the deadline the limit is 0 and poll only looks once.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        ready = poll(&entry, 1, left.count() > 0 ? static_cast<int>(left.count()) : 0);
        if (ready >= 0 || errno != EINTR)
            break;
    }
    if (ready < 0)
        return -1;
    if (ready == 0)
        return 0;
    // The connect's own result: writable with an error is a failure too.
    int error = 0;
    // Reading SO_ERROR also clears it, so take a -1 as final: a later call need not report the
    // same failure.
    socklen_t length = sizeof(error);
    if (getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
        return -1;
    return (entry.revents & POLLOUT) != 0 ? 1 : -1;
}

int32_t SSocketSetNonBlocking(int32_t socket)
{
    // F_SETFL replaces the status flags as a whole, so the current ones are read first and kept.
    int flags = fcntl(socket, F_GETFL, 0);
    if (flags == -1)
        return 0;
    return fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0 ? 1 : 0;
}

int32_t SSocketSetNoDelay(int32_t socket)
{
    int on = 1;
    return setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on)) == 0 ? 1 : 0;
}

int32_t SSocketSend(int32_t socket, const void* bytes, uint32_t count)
{
    // MSG_NOSIGNAL: a peer that closed must give -1, not kill the process.
    return static_cast<int32_t>(send(socket, bytes, count, MSG_DONTWAIT | MSG_NOSIGNAL));
}

// With nothing to read yet the result is -1 as well; errno (EAGAIN or EWOULDBLOCK) tells that from
// a broken connection.
int32_t SSocketRecv(int32_t socket, void* buffer, uint32_t size)
{
    return static_cast<int32_t>(recv(socket, buffer, size, MSG_DONTWAIT));
}

int32_t SSocketGetLocalAddr(int32_t socket, char* text, uint32_t size, uint16_t& port)
{
    return GetAddress(&getsockname, socket, text, size, port);
}

int32_t SSocketGetPeerAddr(int32_t socket, char* text, uint32_t size, uint16_t& port)
{
    return GetAddress(&getpeername, socket, text, size, port);
}

// Forget the descriptor afterwards: the system may give the same number to the next one opened.
void SSocketClose(int32_t socket)
{
    if (socket != -1)
        close(socket);
}
