// The TCP transport over the loopback: round trips and messages per second
// through SClient (its send and receive FIFOs and its I/O thread) to an echo
// peer, beside a plain blocking socket to the same peer doing the same work.
// A message is a 64-byte packet framed as the transport frames it (a 32-bit
// little-endian length, then the payload); the peer sends every byte back.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "client/logic/core/IClient.h"
#include "client/logic/core/IConnection.h"
#include "client/logic/core/SClient.h"

namespace
{
constexpr uint32_t PAYLOAD = 64;
constexpr int BURST = 1000;

// Accepts connections on 127.0.0.1 (a free port) and echoes each on its own
// thread until the peer closes; lives for the whole program.
class BEchoPeer
{
public:
    BEchoPeer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            listen(m_listener, 8) != 0 ||
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        std::thread([this] { AcceptLoop(); }).detach();
    }

    int Port() const { return m_port; }

private:
    void AcceptLoop()
    {
        for (;;)
        {
            int peer = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0)
                return;
            std::thread([peer] { Echo(peer); }).detach();
        }
    }

    static void Echo(int peer)
    {
        int on = 1;
        setsockopt(peer, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        std::vector<char> buffer(65536);
        ssize_t got;
        while ((got = read(peer, buffer.data(), buffer.size())) > 0)
        {
            for (ssize_t sent = 0; sent < got;)
            {
                ssize_t done = write(peer, buffer.data() + sent, size_t(got - sent));
                if (done <= 0)
                {
                    close(peer);
                    return;
                }
                sent += done;
            }
        }
        close(peer);
    }

    int m_listener = -1;
    int m_port = 0;
};

BEchoPeer& GetEchoPeer()
{
    static BEchoPeer peer;
    return peer;
}

// A started SClient with one connected slot, stopped at the end.
struct BTransport
{
    IClient* client = SCreateClient();
    IConnection* connection = nullptr;

    BTransport()
    {
        if (client != nullptr && client->Start(73728, 524288, 24576, 1))
            connection = client->AllocateClient("127.0.0.1", GetEchoPeer().Port(), 0);
    }
    ~BTransport()
    {
        if (client != nullptr)
            client->Release();
    }

    // Waits for the next echoed packet; false when the connection is gone.
    bool Receive()
    {
        uint32_t length = 0;
        while (connection->RecvPak(&length) == nullptr)
        {
            if (!connection->IsConnected())
                return false;
            std::this_thread::yield();
        }
        return length == PAYLOAD;
    }
};

void BM_SClientRoundTrip(benchmark::State& state)
{
    BTransport transport;
    if (transport.connection == nullptr)
    {
        state.SkipWithError("no connection");
        return;
    }
    char payload[PAYLOAD] = {};
    for (auto _ : state)
    {
        if (!transport.connection->SendPak(payload, PAYLOAD) || !transport.Receive())
        {
            state.SkipWithError("the echo did not come");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_SClientRoundTrip)->UseRealTime();

void BM_SClientMessages(benchmark::State& state)
{
    BTransport transport;
    if (transport.connection == nullptr)
    {
        state.SkipWithError("no connection");
        return;
    }
    char payload[PAYLOAD] = {};
    for (auto _ : state)
    {
        int sent = 0;
        int received = 0;
        // Packets are queued while the send FIFO has room; echoes are taken
        // as they come, so neither side's buffers fill up.
        while (received < BURST)
        {
            while (sent < BURST && transport.connection->SendPak(payload, PAYLOAD))
                ++sent;
            uint32_t length = 0;
            if (transport.connection->RecvPak(&length) != nullptr)
                ++received;
            else if (!transport.connection->IsConnected())
                break;
            else
                std::this_thread::yield();
        }
        if (received != BURST)
        {
            state.SkipWithError("echoes missing");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * BURST);
}
BENCHMARK(BM_SClientMessages)->UseRealTime();

// A plain blocking socket to the echo peer.
struct BPlainSocket
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);

    BPlainSocket()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(uint16_t(GetEchoPeer().Port()));
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
        {
            close(fd);
            fd = -1;
            return;
        }
        int on = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    }
    ~BPlainSocket()
    {
        if (fd >= 0)
            close(fd);
    }

    bool WriteAll(const char* bytes, size_t size)
    {
        for (size_t done = 0; done < size;)
        {
            ssize_t got = write(fd, bytes + done, size - done);
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }
    bool ReadAll(char* bytes, size_t size)
    {
        for (size_t done = 0; done < size;)
        {
            ssize_t got = read(fd, bytes + done, size - done);
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }
};

// One framed packet: the length field and the payload.
std::vector<char> Frame()
{
    std::vector<char> frame(4 + PAYLOAD, 0);
    frame[0] = char(PAYLOAD);
    return frame;
}

void BM_PlainSocketRoundTrip(benchmark::State& state)
{
    BPlainSocket plain;
    std::vector<char> frame = Frame();
    std::vector<char> echo(frame.size());
    for (auto _ : state)
    {
        if (plain.fd < 0 || !plain.WriteAll(frame.data(), frame.size()) ||
            !plain.ReadAll(echo.data(), echo.size()))
        {
            state.SkipWithError("the echo did not come");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_PlainSocketRoundTrip)->UseRealTime();

void BM_PlainSocketMessages(benchmark::State& state)
{
    BPlainSocket plain;
    std::vector<char> frame = Frame();
    std::vector<char> echoes(frame.size() * BURST);
    for (auto _ : state)
    {
        // One write per message, as a sender of single messages does; the
        // echoes of a burst fit the loopback's socket buffers.
        bool sound = plain.fd >= 0;
        for (int i = 0; sound && i < BURST; ++i)
            sound = plain.WriteAll(frame.data(), frame.size());
        if (!sound || !plain.ReadAll(echoes.data(), echoes.size()))
        {
            state.SkipWithError("echoes missing");
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * BURST);
}
BENCHMARK(BM_PlainSocketMessages)->UseRealTime();
} // namespace
