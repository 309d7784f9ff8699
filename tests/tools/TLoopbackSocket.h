#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>

// A plain blocking client socket on the server's port.
class TLoopbackSocket
{
public:
    explicit TLoopbackSocket(uint16_t port)
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (connect(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            close(m_socket);
            // Keeps the destructor from closing the descriptor a second time.
            m_socket = -1;
        }
    }
    ~TLoopbackSocket()
    {
        if (m_socket != -1)
            close(m_socket);
    }
    bool IsOpen() const { return m_socket != -1; }
    bool Write(const std::string& bytes)
    {
        // MSG_NOSIGNAL makes a closed peer a false result instead of a SIGPIPE; a partial send is
        // false too.
        return send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
    }
    // Exactly `count` bytes, or fewer when 10 s passed or the stream ended.
    std::string Read(size_t count)
    {
        std::string bytes;
        while (bytes.size() < count)
        {
            pollfd entry{m_socket, POLLIN, 0};
            // The 10 s start anew for each chunk, so a slow stream can take longer in total.
            if (poll(&entry, 1, 10000) != 1)
                break;
            char buffer[4096];
            // Capped so that bytes beyond count stay queued for the next Read: of 5000, a full
            // first 4096 leaves 904 to ask for.
            ssize_t got = recv(m_socket, buffer, std::min(sizeof(buffer), count - bytes.size()), 0);
            if (got <= 0)
                break;
            bytes.append(buffer, size_t(got));
        }
        return bytes;
    }

private:
    int m_socket = -1;
};
