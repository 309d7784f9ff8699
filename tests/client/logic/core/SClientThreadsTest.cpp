#include "client/logic/core/SClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "client/logic/core/IConnection.h"
#include "client/logic/core/SClientCoreValues.h"
#include "engine/base/io/SStrOutput.h"
#include "engine/base/system/SSleep.h"
#include "tests/engine/base/support/TWaitUntil.h"

namespace
{
// The sizes and slot count the logic core starts the client with.
constexpr uint32_t SEND_SIZE = 73728;
constexpr uint32_t RECV_SIZE = 524288;
constexpr uint32_t LARGEST = 24576;
constexpr uint32_t SLOTS = 3;

// A listening socket on 127.0.0.1 with a port the system picked, or with a
// given port.
class TListener
{
public:
    explicit TListener(uint16_t port = 0)
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int on = 1;
        setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        socklen_t length = sizeof(address);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_socket, 8) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~TListener() { Close(); }
    void Close()
    {
        if (m_socket != -1)
            close(m_socket);
        m_socket = -1;
    }
    // The next connection, waited for; -1 when none came.
    int Accept()
    {
        pollfd entry{m_socket, POLLIN, 0};
        if (poll(&entry, 1, TWAIT_MS) != 1)
            return -1;
        return accept(m_socket, nullptr, nullptr);
    }
    uint16_t Port() const { return m_port; }
    // Connections accepted from now on keep at most about `bytes` unread.
    void SetReceiveBuffer(int bytes)
    {
        setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof(bytes));
    }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};

// A listener on 127.0.0.1 that never accepts and whose queue of connections
// waiting to be accepted is full: the system drops further connection
// requests, so a connect to it neither succeeds nor fails for minutes.
class TFullListener
{
public:
    TFullListener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
            listen(m_socket, 0) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // A queue of length 0 holds one connection: the first filler gets in; the
        // others, not waited for, make sure of it where a queue holds more.
        for (int i = 0; i < 3; ++i)
        {
            int filler = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (i ? SOCK_NONBLOCK : 0), 0);
            m_fillers.push_back(filler);
            if (connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 &&
                i == 0)
                return;
        }
        m_port = ntohs(address.sin_port);
    }
    ~TFullListener()
    {
        for (int filler : m_fillers)
            close(filler);
        close(m_socket);
    }
    uint16_t Port() const { return m_port; }

private:
    int m_socket = -1;
    std::vector<int> m_fillers;
    uint16_t m_port = 0;
};

// A port on 127.0.0.1 that nobody listens on (it was just free).
uint16_t ClosedPort()
{
    TListener probe;
    return probe.Port();
}

// The test's end of a connection: blocking reads and writes with a limit.
class TPeer
{
public:
    explicit TPeer(int socket) : m_socket(socket) {}
    ~TPeer() { Close(); }
    void Close()
    {
        if (m_socket != -1)
            close(m_socket);
        m_socket = -1;
    }
    bool IsOpen() const { return m_socket != -1; }

    // Exactly `count` bytes, or fewer when the limit passed or the client closed.
    std::string Read(size_t count)
    {
        std::string bytes;
        while (bytes.size() < count)
        {
            pollfd entry{m_socket, POLLIN, 0};
            if (poll(&entry, 1, TWAIT_MS) != 1)
                break;
            char buffer[65536];
            size_t want = std::min(sizeof(buffer), count - bytes.size());
            ssize_t got = recv(m_socket, buffer, want, 0);
            if (got <= 0)
                break;
            bytes.append(buffer, size_t(got));
        }
        return bytes;
    }
    // One packet as the client frames it: length, then payload.
    std::string ReadPacket()
    {
        std::string field = Read(4);
        if (field.size() != 4)
            return "<no length>";
        uint32_t length = 0;
        memcpy(&length, field.data(), 4);
        return Read(length);
    }
    bool Write(const std::string& bytes)
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            ssize_t sent = send(m_socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (sent <= 0)
                return false;
            done += size_t(sent);
        }
        return true;
    }
    // Writes all of `bytes` without blocking; `blocked` is set at the first
    // write the socket refused because its buffers were full, after which the
    // writer waits until it can go on.
    bool WriteUntilBlocked(const std::string& bytes, std::atomic<bool>& blocked)
    {
        size_t done = 0;
        while (done < bytes.size())
        {
            ssize_t sent = send(m_socket, bytes.data() + done, bytes.size() - done,
                                MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent > 0)
            {
                done += size_t(sent);
                continue;
            }
            if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
                return false;
            blocked = true;
            pollfd entry{m_socket, POLLOUT, 0};
            if (poll(&entry, 1, TWAIT_MS) != 1)
                return false;
        }
        return true;
    }
    // True when no byte is waiting after a short look.
    bool NothingWaiting()
    {
        pollfd entry{m_socket, POLLIN, 0};
        return poll(&entry, 1, 50) == 0;
    }

private:
    int m_socket;
};

// The stream framing: a little-endian length, then the payload.
std::string Framed(const std::string& payload)
{
    uint32_t length = uint32_t(payload.size());
    const unsigned char field[4] = {
        static_cast<unsigned char>(length), static_cast<unsigned char>(length >> 8),
        static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24)};
    return std::string(reinterpret_cast<const char*>(field), 4) + payload;
}

std::string Pattern(size_t count, unsigned seed)
{
    std::string bytes(count, '\0');
    for (size_t i = 0; i < count; ++i)
        bytes[i] = char((i * 31 + seed) & 0xFF);
    return bytes;
}

// The next complete packet, waited for; "<none>" when none came.
std::string WaitPacket(IConnection* connection)
{
    std::string packet = "<none>";
    TWaitUntil(
        [&]
        {
            uint32_t length = 0;
            const uint8_t* data = connection->RecvPak(&length);
            if (!data)
                return false;
            packet.assign(reinterpret_cast<const char*>(data), length);
            return true;
        });
    return packet;
}

// The I/O thread's wait between passes: a limit of 1 ms, or the client's own wait that never
// ends by itself, so that whatever a test sees move was moved because a socket or a wake woke
// the thread, never because a timer did.
constexpr uint32_t ONE_MS = 1;
constexpr uint32_t WAKES_ONLY = SClient::DEFAULT_IO_WAIT_MS;
static_assert(WAKES_ONLY > 0x7FFFFFFFu, "the client's own I/O wait has no time limit");

class SClientThreadsTest : public ::testing::TestWithParam<uint32_t>
{
protected:
    void SetUp() override
    {
        m_client = SCreateClient();
        ASSERT_NE(m_client, nullptr);
        static_cast<SClient*>(m_client)->SetIoWaitLimit(GetParam());
        ASSERT_EQ(m_client->Start(SEND_SIZE, RECV_SIZE, LARGEST, SLOTS), 1);
        ASSERT_NE(m_listener.Port(), 0);
    }
    void TearDown() override
    {
        if (m_client)
            m_client->Release();
    }

    // A slot connected at once to the listener, and the test's end of it.
    IConnection* Connect(std::unique_ptr<TPeer>& peer)
    {
        IConnection* connection = m_client->AllocateClient("127.0.0.1", m_listener.Port(), 0);
        if (connection)
            peer = std::make_unique<TPeer>(m_listener.Accept());
        return connection;
    }

    IClient* m_client = nullptr;
    TListener m_listener;
};

TEST_P(SClientThreadsTest, StartTwiceAndRestart)
{
    EXPECT_EQ(m_client->Start(SEND_SIZE, RECV_SIZE, LARGEST, SLOTS), 0);
    m_client->Stop();
    EXPECT_EQ(m_client->AllocateClient("127.0.0.1", m_listener.Port(), 0), nullptr);
    ASSERT_EQ(m_client->Start(SEND_SIZE, RECV_SIZE, LARGEST, SLOTS), 1);
    std::unique_ptr<TPeer> peer;
    EXPECT_NE(Connect(peer), nullptr);
    EXPECT_EQ(m_client->AddRef(), 1u);
    EXPECT_EQ(m_client->GetRefCount(), 1u);
}

TEST_P(SClientThreadsTest, StartRefusesFifosThatCannotHoldAPacket)
{
    IClient* client = SCreateClient();
    static_cast<SClient*>(client)->SetIoWaitLimit(GetParam());
    // A buffer must be larger than twice the largest packet plus 4 bytes.
    EXPECT_EQ(client->Start(8192, RECV_SIZE, 4094, 2), 0);
    EXPECT_EQ(client->AllocateClient("127.0.0.1", m_listener.Port(), 0), nullptr);
    // The failed start left nothing behind: a good one works.
    EXPECT_EQ(client->Start(SEND_SIZE, RECV_SIZE, LARGEST, 1), 1);
    client->Release();
}

TEST_P(SClientThreadsTest, PacketsCrossBothWaysByteExact)
{
    std::unique_ptr<TPeer> peer;
    IConnection* connection = Connect(peer);
    ASSERT_NE(connection, nullptr);
    ASSERT_TRUE(peer->IsOpen());
    EXPECT_EQ(connection->IsConnected(), 1);
    EXPECT_EQ(connection->AddRef(), 1u);
    EXPECT_EQ(connection->Release(), 0u);
    EXPECT_EQ(connection->GetRefCount(), 1u);

    const char* address = nullptr;
    uint16_t port = 0;
    connection->GetPeerInfo(&address, &port);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_EQ(port, m_listener.Port());
    connection->GetLocalInfo(&address, &port);
    EXPECT_STREQ(address, "127.0.0.1");
    EXPECT_NE(port, 0);
    connection->GetLocalInfo(nullptr, nullptr);

    // The length field counts against the largest packet: 24,572 bytes of
    // payload fit, 24,573 are refused whole.
    std::string largest = Pattern(LARGEST - 4, 1);
    EXPECT_EQ(connection->SendPak(largest.data(), uint32_t(largest.size())), 1);
    std::string tooLarge = Pattern(LARGEST - 3, 2);
    EXPECT_EQ(connection->SendPak(tooLarge.data(), uint32_t(tooLarge.size())), 0);
    EXPECT_EQ(connection->SendPak("abc", 3), 1);
    EXPECT_EQ(peer->Read(4 + largest.size()), Framed(largest));
    EXPECT_EQ(peer->Read(4 + 3), Framed("abc"));
    EXPECT_TRUE(peer->NothingWaiting());

    // Raw bytes go out as they are.
    EXPECT_EQ(connection->Send("xyz", 3), 1);
    EXPECT_EQ(peer->Read(3), "xyz");

    // A received packet may use the whole largest size.
    std::string incoming = Pattern(LARGEST, 3);
    ASSERT_TRUE(peer->Write(Framed(incoming)));
    EXPECT_EQ(WaitPacket(connection), incoming);

    // A zero length is taken out of the stream without a packet; the packet
    // behind it comes with the next call. One write: the three records arrive
    // together.
    ASSERT_TRUE(peer->Write(Framed("first") + Framed("") + Framed("second")));
    EXPECT_EQ(WaitPacket(connection), "first");
    uint32_t length = 99;
    EXPECT_EQ(connection->RecvPak(&length), nullptr);
    EXPECT_EQ(length, 0u);
    const uint8_t* data = connection->RecvPak(&length);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), length), "second");
    EXPECT_EQ(connection->RecvPak(&length), nullptr);

    // Raw bytes come in as they are.
    ASSERT_TRUE(peer->Write("12345"));
    std::string raw;
    EXPECT_TRUE(TWaitUntil(
        [&]
        {
            const uint8_t* bytes = connection->Recv(5);
            if (bytes)
                raw.assign(reinterpret_cast<const char*>(bytes), 5);
            return bytes != nullptr;
        }));
    EXPECT_EQ(raw, "12345");
}

TEST_P(SClientThreadsTest, ManyPacketsInOrderBothWays)
{
    std::unique_ptr<TPeer> peer;
    IConnection* connection = Connect(peer);
    ASSERT_NE(connection, nullptr);
    // More than the send FIFO holds at once: the writer waits for room.
    std::string expected;
    for (unsigned i = 0; i < 200; ++i)
    {
        std::string payload = Pattern(1000 + i, i);
        ASSERT_TRUE(TWaitUntil(
            [&] { return connection->SendPak(payload.data(), uint32_t(payload.size())) == 1; }));
        expected += Framed(payload);
        if (i % 20 == 19)
        {
            EXPECT_EQ(peer->Read(expected.size()), expected) << i;
            expected.clear();
        }
    }
    std::string stream;
    for (unsigned i = 0; i < 200; ++i)
        stream += Framed(Pattern(2000 + i, i));
    ASSERT_TRUE(peer->Write(stream));
    for (unsigned i = 0; i < 200; ++i)
        ASSERT_EQ(WaitPacket(connection), Pattern(2000 + i, i)) << i;
}

TEST_P(SClientThreadsTest, RefusedConnectFreesTheSlotAndAFourthIsRefused)
{
    std::vector<std::unique_ptr<TPeer>> peers(SLOTS);
    for (uint32_t i = 0; i + 1 < SLOTS; ++i)
        ASSERT_NE(Connect(peers[i]), nullptr) << i;
    // A connect at once to a closed port: null, and the last slot is free again.
    EXPECT_EQ(m_client->AllocateClient("127.0.0.1", ClosedPort(), 0), nullptr);
    ASSERT_NE(Connect(peers[SLOTS - 1]), nullptr);
    EXPECT_EQ(m_client->AllocateClient("127.0.0.1", m_listener.Port(), 0), nullptr);
    EXPECT_EQ(m_client->AllocateClient("127.0.0.1", m_listener.Port(), 1), nullptr);
}

TEST_P(SClientThreadsTest, AddressesThatAreNotDottedIPv4AndPortsOutOfRangeAreRefused)
{
    const char* refused[] = {nullptr,
                             "",
                             "localhost",
                             "1.2.3",
                             "127.0.0.1 ",
                             "127.0.0.1xxxxxxxxxxxxxxxxxxxxx",
                             "0127.000.000.001",
                             "1111111111111111111127.0.0.1"};
    for (const char* address : refused)
        EXPECT_EQ(m_client->AllocateClient(address, m_listener.Port(), 1), nullptr)
            << (address ? address : "(null)");
    // A port past 16 bits is refused, not cut to the listener's, and so are 0 and below.
    for (int32_t port : {int32_t(m_listener.Port()) + 65536, 0, -1, -65536 + m_listener.Port()})
        EXPECT_EQ(m_client->AllocateClient("127.0.0.1", port, 0), nullptr) << port;
    // None of them took a slot.
    std::vector<std::unique_ptr<TPeer>> peers(SLOTS);
    for (uint32_t i = 0; i < SLOTS; ++i)
    {
        IConnection* connection = m_client->AllocateClient("127.0.0.1", m_listener.Port(), 0);
        ASSERT_NE(connection, nullptr) << i;
        peers[i] = std::make_unique<TPeer>(m_listener.Accept());
    }
}

TEST_P(SClientThreadsTest, PeerCloseKeepsTheSlotUntilShutdown)
{
    std::vector<std::unique_ptr<TPeer>> peers(SLOTS);
    std::vector<IConnection*> slots;
    for (uint32_t i = 0; i < SLOTS; ++i)
    {
        slots.push_back(Connect(peers[i]));
        ASSERT_NE(slots.back(), nullptr);
    }
    // A packet sent just before the close stays readable.
    ASSERT_TRUE(peers[0]->Write(Framed("last words")));
    peers[0]->Close();
    EXPECT_TRUE(TWaitUntil([&] { return slots[0]->IsConnected() == 0; }));
    EXPECT_EQ(WaitPacket(slots[0]), "last words");
    // Still in use: no slot is free.
    EXPECT_EQ(m_client->AllocateClient("127.0.0.1", m_listener.Port(), 0), nullptr);

    slots[0]->Shutdown();
    std::unique_ptr<TPeer> peer;
    IConnection* again = nullptr;
    ASSERT_TRUE(TWaitUntil([&] { return (again = Connect(peer)) != nullptr; }));
    EXPECT_EQ(again, slots[0]);
    // The freed slot starts empty: nothing of the old connection is left.
    uint32_t length = 0;
    EXPECT_EQ(again->RecvPak(&length), nullptr);
    EXPECT_EQ(again->SendPak("new", 3), 1);
    EXPECT_EQ(peer->ReadPacket(), "new");
    const char* address = nullptr;
    again->GetPeerInfo(&address, nullptr);
    EXPECT_STREQ(address, "127.0.0.1");
}

TEST_P(SClientThreadsTest, AsynchronousConnect)
{
    IConnection* connection = m_client->AllocateClient("127.0.0.1", m_listener.Port(), 1);
    ASSERT_NE(connection, nullptr);
    TPeer peer(m_listener.Accept());
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(TWaitUntil([&] { return connection->IsConnected() == 1; }));
    EXPECT_EQ(connection->SendPak("hello", 5), 1);
    EXPECT_EQ(peer.ReadPacket(), "hello");
    ASSERT_TRUE(peer.Write(Framed("world")));
    EXPECT_EQ(WaitPacket(connection), "world");
}

TEST_P(SClientThreadsTest, AsynchronousConnectIsRetriedUntilThePeerListens)
{
    uint16_t port = ClosedPort();
    IConnection* connection = m_client->AllocateClient("127.0.0.1", port, 1);
    ASSERT_NE(connection, nullptr);
    // Several passes of the connect thread fail.
    SSleep(20);
    EXPECT_EQ(connection->IsConnected(), 0);
    TListener late(port);
    ASSERT_EQ(late.Port(), port);
    TPeer peer(late.Accept());
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(TWaitUntil([&] { return connection->IsConnected() == 1; }));
    EXPECT_EQ(connection->SendPak("late", 4), 1);
    EXPECT_EQ(peer.ReadPacket(), "late");
}

TEST_P(SClientThreadsTest, ShutdownEndsAPendingConnect)
{
    IConnection* connection = m_client->AllocateClient("127.0.0.1", ClosedPort(), 1);
    ASSERT_NE(connection, nullptr);
    connection->Shutdown();
    std::unique_ptr<TPeer> peer;
    IConnection* again = nullptr;
    ASSERT_TRUE(TWaitUntil([&] { return (again = Connect(peer)) == connection; }));
    EXPECT_EQ(again->IsConnected(), 1);
}

TEST_P(SClientThreadsTest, AnUnansweredConnectHoldsUpNoOtherSlot)
{
    TFullListener unanswered;
    ASSERT_NE(unanswered.Port(), 0);
    IConnection* stuck = m_client->AllocateClient("127.0.0.1", unanswered.Port(), 1);
    ASSERT_NE(stuck, nullptr);
    IConnection* healthy = m_client->AllocateClient("127.0.0.1", m_listener.Port(), 1);
    ASSERT_NE(healthy, nullptr);
    TPeer peer(m_listener.Accept());
    ASSERT_TRUE(peer.IsOpen());
    ASSERT_TRUE(TWaitUntil([&] { return healthy->IsConnected() == 1; }));
    EXPECT_EQ(stuck->IsConnected(), 0);
    EXPECT_EQ(healthy->SendPak("through", 7), 1);
    EXPECT_EQ(peer.ReadPacket(), "through");

    // The last slot taken, a shutdown during the attempt frees the slot.
    std::unique_ptr<TPeer> third;
    ASSERT_NE(Connect(third), nullptr);
    stuck->Shutdown();
    std::unique_ptr<TPeer> fourth;
    IConnection* again = nullptr;
    ASSERT_TRUE(TWaitUntil([&] { return (again = Connect(fourth)) != nullptr; }));
    EXPECT_EQ(again, stuck);
    EXPECT_EQ(again->IsConnected(), 1);
}

TEST_P(SClientThreadsTest, ConnectsGiveUpAtTheTimeLimit)
{
    TFullListener unanswered;
    ASSERT_NE(unanswered.Port(), 0);
    SClient* client = static_cast<SClient*>(m_client);
    EXPECT_EQ(client->GetConnectTimeout(), 8000u);
    client->SetConnectTimeout(200);
    // At once: null after the limit, and the slot is free again.
    EXPECT_EQ(m_client->AllocateClient("127.0.0.1", unanswered.Port(), 0), nullptr);
    std::vector<std::unique_ptr<TPeer>> peers(SLOTS);
    for (uint32_t i = 0; i < SLOTS; ++i)
        EXPECT_NE(Connect(peers[i]), nullptr) << i;
    // An attempt under way when the client stops is closed with it.
    m_client->Stop();
    ASSERT_EQ(m_client->Start(SEND_SIZE, RECV_SIZE, LARGEST, SLOTS), 1);
    ASSERT_NE(m_client->AllocateClient("127.0.0.1", unanswered.Port(), 1), nullptr);
    m_client->Stop();
}

TEST_P(SClientThreadsTest, StopClosesTheConnections)
{
    std::unique_ptr<TPeer> peer;
    ASSERT_NE(Connect(peer), nullptr);
    m_client->Stop();
    // The peer sees the close.
    EXPECT_EQ(peer->Read(1), "");
    // Release of a running client stops it first.
    ASSERT_EQ(m_client->Start(SEND_SIZE, RECV_SIZE, LARGEST, SLOTS), 1);
    ASSERT_NE(Connect(peer), nullptr);
    m_client->Release();
    m_client = nullptr;
    EXPECT_EQ(peer->Read(1), "");
}

// More than the socket buffers, the send FIFO and the peer's small window
// hold together: the client's socket refuses bytes again and again, and the
// I/O thread goes on each time the socket has room, which it waits for.
TEST_P(SClientThreadsTest, ASendThatFillsTheSocketGoesOnWhenThereIsRoom)
{
    m_listener.SetReceiveBuffer(4096);
    std::unique_ptr<TPeer> peer;
    IConnection* connection = Connect(peer);
    ASSERT_NE(connection, nullptr);
    constexpr unsigned PACKETS = 800;
    constexpr size_t PAYLOAD = 20000;
    std::string expected;
    for (unsigned i = 0; i < PACKETS; ++i)
        expected += Framed(Pattern(PAYLOAD, i));
    std::string received;
    std::thread reader([&] { received = peer->Read(expected.size()); });
    for (unsigned i = 0; i < PACKETS; ++i)
    {
        std::string payload = Pattern(PAYLOAD, i);
        if (!TWaitUntil([&]
                        { return connection->SendPak(payload.data(), uint32_t(payload.size())); }))
        {
            ADD_FAILURE() << "packet " << i << " found no room";
            break;
        }
    }
    reader.join();
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected);
}

// The peer writes until its socket refuses: the client's socket buffer is
// full, so the receive FIFO, which the logic has not read yet, is full too.
// Reading it makes room, and the I/O thread goes on receiving.
TEST_P(SClientThreadsTest, AFullReceiveFifoTakesMoreOnceTheLogicReads)
{
    std::unique_ptr<TPeer> peer;
    IConnection* connection = Connect(peer);
    ASSERT_NE(connection, nullptr);
    constexpr unsigned PACKETS = 800;
    constexpr size_t PAYLOAD = 20000;
    std::string stream;
    for (unsigned i = 0; i < PACKETS; ++i)
        stream += Framed(Pattern(PAYLOAD, i));
    std::atomic<bool> blocked{false};
    bool written = false;
    std::thread writer([&] { written = peer->WriteUntilBlocked(stream, blocked); });
    const bool filled = TWaitUntil([&] { return blocked.load(); });
    EXPECT_TRUE(filled);
    unsigned got = 0;
    if (filled)
    {
        for (; got < PACKETS; ++got)
        {
            if (WaitPacket(connection) != Pattern(PAYLOAD, got))
                break;
        }
    }
    writer.join();
    EXPECT_TRUE(written);
    EXPECT_EQ(got, PACKETS);
}

// A length past the largest packet breaks the stream for good: the logic's read names the
// length and the limit in the client log, once, and the connection is closed.
TEST_P(SClientThreadsTest, ALengthPastTheLargestPacketIsLoggedAndClosesTheConnection)
{
    std::unique_ptr<TPeer> peer;
    IConnection* connection = Connect(peer);
    ASSERT_NE(connection, nullptr);
    SStrOutput log;
    SSetClientLog(&log);
    ASSERT_TRUE(peer->Write(std::string("\xFF\xFF\xFF\xFF"
                                        "abcd",
                                        8)));
    uint32_t length = 0;
    EXPECT_TRUE(TWaitUntil(
        [&] { return connection->RecvPak(&length) == nullptr && connection->IsConnected() == 0; }));
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(connection->RecvPak(&length), nullptr);
    EXPECT_EQ(peer->Read(1), "");
    SSetClientLog(nullptr);
    EXPECT_EQ(log.GetString(), "Frame of 4294967295 bytes refused: the largest is 24576 bytes\n");
}

// Each way work reaches the I/O thread: bytes from the peer, packets and
// raw bytes from the logic, a new connection, a shutdown.
TEST_P(SClientThreadsTest, EveryKindOfWorkWakesTheIoThread)
{
    // Sent and received over a connection made at once.
    std::unique_ptr<TPeer> peer;
    IConnection* direct = Connect(peer);
    ASSERT_NE(direct, nullptr);
    ASSERT_EQ(direct->SendPak("ping", 4), 1);
    EXPECT_EQ(peer->ReadPacket(), "ping");
    ASSERT_TRUE(peer->Write(Framed("pong")));
    EXPECT_EQ(WaitPacket(direct), "pong");
    ASSERT_EQ(direct->Send("raw", 3), 1);
    EXPECT_EQ(peer->Read(3), "raw");

    // Bytes for a connection the connect thread made: the I/O thread takes
    // the new socket in.
    IConnection* later = m_client->AllocateClient("127.0.0.1", m_listener.Port(), 1);
    ASSERT_NE(later, nullptr);
    TPeer laterPeer(m_listener.Accept());
    ASSERT_TRUE(laterPeer.IsOpen());
    ASSERT_TRUE(TWaitUntil([&] { return later->IsConnected() == 1; }));
    ASSERT_TRUE(laterPeer.Write(Framed("welcome")));
    EXPECT_EQ(WaitPacket(later), "welcome");

    // A shutdown closes the connection and frees the slot: with every other
    // slot taken, the next connection gets it.
    std::unique_ptr<TPeer> third;
    ASSERT_NE(Connect(third), nullptr);
    direct->Shutdown();
    EXPECT_EQ(peer->Read(1), "");
    std::unique_ptr<TPeer> again;
    IConnection* freed = nullptr;
    EXPECT_TRUE(TWaitUntil([&] { return (freed = Connect(again)) != nullptr; }));
    EXPECT_EQ(freed, direct);
}

INSTANTIATE_TEST_SUITE_P(IoWait, SClientThreadsTest, ::testing::Values(ONE_MS, WAKES_ONLY),
                         [](const ::testing::TestParamInfo<uint32_t>& info)
                         { return info.param == WAKES_ONLY ? "WakesOnly" : "OneMs"; });
} // namespace
