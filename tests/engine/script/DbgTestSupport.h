#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "engine/script/IScriptDbgValidator.h"
#include "engine/script/SScriptValPacker.h"

// Helpers shared by the tests of the remote script debugger: a port nobody
// listens on, and a front end speaking the debugger's frames over TCP.

// A port of 127.0.0.1 that was free a moment ago (the system picked it).
inline uint16_t TFreePort()
{
    int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    uint16_t port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

// Waits until `condition` holds, checking every millisecond, for at most
// `limitMs`; true when it held.
inline bool TWaitFor(const std::function<bool()>& condition, int limitMs = 20000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The number of descriptors this process holds open.
inline int TOpenDescriptors()
{
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr)
    {
        return -1;
    }
    while (dirent* entry = readdir(fds))
    {
        count += entry->d_name[0] != '.' ? 1 : 0;
    }
    closedir(fds);
    // Less the one that lists them.
    return count - 1;
}

// How a front end goes away in the middle of a frame.
enum class TCloseMode
{
    Fin,     // closes its socket
    HalfFin, // shuts its sending side and keeps reading
    Reset,   // closes with a reset, dropping what is unsent
};

// Parts of frames that a front end may leave behind: one byte of a header,
// a whole header, and a header with part of its payload.
inline const std::string T_PARTIAL_FRAMES[] = {
    std::string("\x05", 1),
    std::string("\x05\x00", 2),
    std::string("\x05\x00\x00Pa", 5),
};

// Bytes from a text that may hold zero bytes: TBytes("\x00" "ab", 3).
inline std::string TBytes(const char* bytes, size_t count)
{
    return std::string(bytes, count);
}

// The command that sets a breakpoint at line 3 of "./t.lua", byte for byte.
inline const char T_ADD_BREAK_POINT_BYTES[] = "\x00"
                                              "AddBreakPoint\x00\x73\x07\x00./t.lua\x00\x52\x03";
inline const std::string T_ADD_BREAK_POINT(T_ADD_BREAK_POINT_BYTES,
                                           sizeof(T_ADD_BREAK_POINT_BYTES) - 1);
// The "Break" message of a stop at that breakpoint, byte for byte.
inline const char T_BREAK_BYTES[] = "\x00"
                                    "Break\x00\x73\x19\x00\n@./t.lua@3@In main chunk\x00";
inline const std::string T_BREAK(T_BREAK_BYTES, sizeof(T_BREAK_BYTES) - 1);

// The 129-byte login: code 1, the user name field, the password field.
inline std::string TLoginPayload(const std::string& user, const std::string& password)
{
    std::string payload(129, '\0');
    payload[0] = 1;
    memcpy(&payload[1], user.data(), user.size() < 64 ? user.size() : 64);
    memcpy(&payload[65], password.data(), password.size() < 64 ? password.size() : 64);
    return payload;
}

// The attach message for session `id`.
inline std::string TAttachPayload(uint32_t id)
{
    std::string payload(5, '\0');
    payload[0] = 3;
    for (int i = 0; i < 4; ++i)
    {
        payload[1 + i] = static_cast<char>((id >> (8 * i)) & 0xFF);
    }
    return payload;
}

// A debugger command frame: 0, the method name and its NUL, then the packed
// arguments as given.
inline std::string TCommand(const std::string& name, const std::string& packedArgs = "")
{
    return std::string(1, '\0') + name + std::string(1, '\0') + packedArgs;
}

// A text in the packed value encoding.
inline std::string TPackString(const std::string& text)
{
    char buffer[8192];
    SScriptValPacker packer;
    packer.Attach(buffer, sizeof(buffer));
    EXPECT_EQ(packer.PushString(text.c_str()), 1);
    return std::string(buffer, static_cast<size_t>(packer.GetLength()));
}

// An unsigned number in the packed value encoding.
inline std::string TPackUInt(uint32_t value)
{
    char buffer[8];
    SScriptValPacker packer;
    packer.Attach(buffer, sizeof(buffer));
    EXPECT_EQ(packer.PushUInt(value), 1);
    return std::string(buffer, static_cast<size_t>(packer.GetLength()));
}

// A message of the debugger to the front end, with its one text.
inline std::string TMessage(const std::string& name, const std::string& text)
{
    return TCommand(name, TPackString(text));
}

// Accepts "test" with "pw" and counts the questions, which the server's
// thread asks.
class TValidator : public IScriptDbgValidator
{
public:
    int32_t Validate(const char* user, const char* password) override
    {
        asked.fetch_add(1);
        return strcmp(user, "test") == 0 && strcmp(password, "pw") == 0 ? 1 : 0;
    }

    std::atomic<int> asked{0};
};

// A debugger front end on a blocking TCP socket. Receives wait as long as
// it takes: a test that hangs is ended by the test runner.
class TDbgClient
{
public:
    explicit TDbgClient(uint16_t port)
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int size = 1048576;
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        peer.sin_port = htons(port);
        peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        m_connected = connect(m_socket, reinterpret_cast<sockaddr*>(&peer), sizeof(peer)) == 0;
    }

    ~TDbgClient() { Close(); }
    TDbgClient(const TDbgClient&) = delete;
    TDbgClient& operator=(const TDbgClient&) = delete;

    bool IsConnected() const { return m_connected; }

    void Close()
    {
        if (m_socket != -1)
        {
            close(m_socket);
            m_socket = -1;
        }
    }

    // Goes away as `mode` says.
    void CloseAs(TCloseMode mode)
    {
        if (mode == TCloseMode::HalfFin)
        {
            shutdown(m_socket, SHUT_WR);
            return;
        }
        if (mode == TCloseMode::Reset)
        {
            linger reset{1, 0};
            setsockopt(m_socket, SOL_SOCKET, SO_LINGER, &reset, sizeof(reset));
        }
        Close();
    }

    // True when the server closes the connection within `limitMs` (anything
    // it sends first is skipped).
    bool ClosedByServerWithin(int limitMs = 20000)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        for (;;)
        {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd watched{m_socket, POLLIN, 0};
            if (left.count() <= 0 || poll(&watched, 1, static_cast<int>(left.count())) == 0)
            {
                return false;
            }
            char bytes[256];
            ssize_t got = recv(m_socket, bytes, sizeof(bytes), MSG_DONTWAIT);
            if (got == 0 || (got == -1 && errno == ECONNRESET))
            {
                return true;
            }
        }
    }

    // Writes raw bytes; false when they could not all be written.
    bool SendRaw(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            ssize_t sent = send(m_socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
            {
                return false;
            }
            done += static_cast<size_t>(sent);
        }
        return true;
    }

    // Writes one frame: the 16-bit little-endian length, then the payload.
    bool SendFrame(const std::string& payload)
    {
        std::string header(2, '\0');
        header[0] = static_cast<char>(payload.size() & 0xFF);
        header[1] = static_cast<char>((payload.size() >> 8) & 0xFF);
        return SendRaw(header + payload);
    }

    // Reads one frame's payload; false when the server closed the connection.
    bool RecvFrame(std::string& payload)
    {
        std::string header;
        if (!RecvExactly(2, header))
        {
            return false;
        }
        size_t length = static_cast<uint8_t>(header[0]) | (static_cast<uint8_t>(header[1]) << 8);
        return RecvExactly(length, payload);
    }

    // The next frame's payload; "<closed>" when the server closed instead.
    std::string Next()
    {
        std::string payload;
        return RecvFrame(payload) ? payload : std::string("<closed>");
    }

    // True when the server closed the connection before sending anything.
    bool ClosedByServer()
    {
        char byte;
        ssize_t got;
        do
        {
            got = recv(m_socket, &byte, 1, 0);
        } while (got == -1 && errno == EINTR);
        return got == 0 || (got == -1 && errno == ECONNRESET);
    }

    // Logs in as "test" with "pw"; true when the reply was 01 00.
    bool Login()
    {
        return SendFrame(TLoginPayload("test", "pw")) && Next() == TBytes("\x01\x00", 2);
    }

    int Socket() const { return m_socket; }

private:
    bool RecvExactly(size_t count, std::string& bytes)
    {
        bytes.assign(count, '\0');
        size_t done = 0;
        while (done < count)
        {
            ssize_t got = recv(m_socket, &bytes[done], count - done, 0);
            if (got == -1 && errno == EINTR)
            {
                continue;
            }
            if (got <= 0)
            {
                return false;
            }
            done += static_cast<size_t>(got);
        }
        return true;
    }

    int m_socket = -1;
    bool m_connected = false;
};
