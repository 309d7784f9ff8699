/*
 * Listens on one IPv4 address and wraps every accepted client in a new connection object that
 * takes over its socket. Accept yields null until Listen has succeeded, and Close resets the state
 * so that Listen can run again.
 */
#include "engine/script/SScriptDbgNetServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cerrno>

#include "engine/base/system/SSocket.h"
#include "engine/script/SScriptDbgNetConnection.h"

namespace
{
constexpr int LISTEN_BACKLOG = 128;
} // namespace

SScriptDbgNetServer* SScriptDbgNetServer::Create()
{
    return new SScriptDbgNetServer();
}

SScriptDbgNetServer::SScriptDbgNetServer() : m_socket(-1)
{
}

SScriptDbgNetServer::~SScriptDbgNetServer()
{
    Close();
}

int32_t SScriptDbgNetServer::Listen(const char* address, uint16_t port)
{
    // Refusing a second Listen before Close keeps the open descriptor from being overwritten and
    // leaked.
    if (m_socket != -1 || address == nullptr)
    {
        return 0;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // Only dotted IPv4 text gives 1; a host name such as localhost gives 0 and fails.
    if (inet_pton(AF_INET, address, &local.sin_addr) != 1)
    {
        return 0;
    }
    int32_t sock = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (sock == -1)
    {
        return 0;
    }
    int on = 1;
    // SO_REUSEADDR must precede bind to let a restarted server reuse a port with connections in
    // TIME_WAIT.
    if (setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on)) != 0 ||
        !SSocketSetNonBlocking(sock) ||
        bind(sock, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 ||
        listen(sock, LISTEN_BACKLOG) != 0)
    {
        SSocketClose(sock);
        return 0;
    }
    m_socket = sock;
    return 1;
}

void SScriptDbgNetServer::Close()
{
    SSocketClose(m_socket);
    m_socket = -1;
}

IScriptDbgNetConnection* SScriptDbgNetServer::Accept()
{
    if (m_socket == -1)
    {
        return nullptr;
    }
    int32_t accepted;
    do
    {
        accepted = accept4(m_socket, nullptr, nullptr, SOCK_CLOEXEC);
    } while (accepted == -1 && errno == EINTR);
    if (accepted == -1)
    {
        // With no client waiting, the non-blocking accept4 fails at once, so null also means "try
        // later".
        return nullptr;
    }
    SScriptDbgNetConnection* connection = new SScriptDbgNetConnection(accepted);
    // Buffers of the default size only slow a front end down; the connection
    // works without them.
    connection->Configure();
    return connection;
}

void SScriptDbgNetServer::Release()
{
    delete this;
}
