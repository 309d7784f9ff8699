/*
 * Runs the socket helpers over real TCP connections on the loopback interface, with plain system
 * calls on the server side. TListener supplies a port, SSocketConnect makes the client end and
 * Accept yields the server end, which the test closes itself. WaitFor stands between a change on
 * one end and the check on the other, because the client is switched to non-blocking and would
 * otherwise race with the delivery.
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
#include <cstring>

#include <gtest/gtest.h>

namespace
{
// A listening socket on 127.0.0.1 with a port the system picked.
class TListener
{
public:
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then reads back which it was. If a step fails, m_port stays 0.
    TListener()
    {
        m_socket = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_socket, 4) == 0 &&
            getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~TListener() { Close(); }
    // Resetting to -1 lets a test close early and the destructor call this again without closing a
    // number that may since belong to another descriptor.
    void Close()
    {
        if (m_socket != -1)
            close(m_socket);
        m_socket = -1;
    }
    // The connection is complete once connect returned, so this does not block.
    int Accept() { return accept(m_socket, nullptr, nullptr); }
    uint16_t Port() const { return m_port; }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
};

// Gives up after 10 seconds, so a lost event fails the test instead of hanging it. poll reports
// errors and hang-ups even when they are not asked for, so true does not prove that the requested
// event came.
bool WaitFor(int socket, short events)
{
    pollfd entry{socket, events, 0};
    return poll(&entry, 1, 10000) == 1;
}

TEST(SSocketTest, ConnectAndAddresses)
{
    TListener listener;
    ASSERT_NE(listener.Port(), 0);
    int32_t client = SSocketConnect("127.0.0.1", listener.Port());
    ASSERT_NE(client, -1);
    int server = listener.Accept();
    ASSERT_NE(server, -1);

    char text[32];
    uint16_t port = 0;
    EXPECT_EQ(SSocketGetPeerAddr(client, text, sizeof(text), port), 1);
    EXPECT_STREQ(text, "127.0.0.1");
    EXPECT_EQ(port, listener.Port());
    // The client's own port is chosen by the system, so it can only be checked for not being 0.
    EXPECT_EQ(SSocketGetLocalAddr(client, text, sizeof(text), port), 1);
    EXPECT_STREQ(text, "127.0.0.1");
    EXPECT_NE(port, 0);

    // Cut to the buffer and terminated.
    char small[4];
    EXPECT_EQ(SSocketGetPeerAddr(client, small, sizeof(small), port), 1);
    EXPECT_STREQ(small, "127");
    EXPECT_EQ(SSocketGetPeerAddr(-1, text, sizeof(text), port), 0);

    close(server);
    SSocketClose(client);
}

TEST(SSocketTest, OptionsSendAndReceive)
{
    TListener listener;
    int32_t client = SSocketConnect("127.0.0.1", listener.Port());
    ASSERT_NE(client, -1);
    int server = listener.Accept();
    ASSERT_NE(server, -1);

    EXPECT_EQ(SSocketSetNoDelay(client), 1);
    // Asks the system for the option, so the check does not rest on the helper's return value
    // alone.
    int on = 0;
    socklen_t length = sizeof(on);
    getsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, &length);
    EXPECT_EQ(on, 1);
    // Must come before the first receive: the server has sent nothing yet, and a blocking socket
    // would wait there for good.
    EXPECT_EQ(SSocketSetNonBlocking(client), 1);
    EXPECT_NE(fcntl(client, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(SSocketSetNonBlocking(-1), 0);
    EXPECT_EQ(SSocketSetNoDelay(-1), 0);

    char buffer[16];
    errno = 0;
    EXPECT_EQ(SSocketRecv(client, buffer, sizeof(buffer)), -1); // nothing there yet
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);

    EXPECT_EQ(SSocketSend(client, "ping", 4), 4);
    ASSERT_TRUE(WaitFor(server, POLLIN));
    EXPECT_EQ(recv(server, buffer, sizeof(buffer), 0), 4);
    EXPECT_EQ(memcmp(buffer, "ping", 4), 0);

    EXPECT_EQ(send(server, "pong", 4, 0), 4);
    ASSERT_TRUE(WaitFor(client, POLLIN));
    EXPECT_EQ(SSocketRecv(client, buffer, sizeof(buffer)), 4);
    EXPECT_EQ(memcmp(buffer, "pong", 4), 0);

    // The peer closes: receive gives 0, and a send after the reset gives -1
    // instead of a SIGPIPE that would end the process.
    close(server);
    ASSERT_TRUE(WaitFor(client, POLLIN));
    EXPECT_EQ(SSocketRecv(client, buffer, sizeof(buffer)), 0);
    // The result is left unchecked: this send may still be accepted, and its purpose is to make
    // the closed end answer with a reset. The wait below lets the reset arrive, so that the second
    // send is sure to fail.
    SSocketSend(client, "x", 1);
    ASSERT_TRUE(WaitFor(client, POLLERR | POLLHUP));
    EXPECT_EQ(SSocketSend(client, "x", 1), -1);
    SSocketClose(client);
}

TEST(SSocketTest, ConnectFailures)
{
    TListener listener;
    // Taken from a real listener so that the port was free a moment ago and a refused connection
    // is the likely answer.
    uint16_t port = listener.Port();
    listener.Close(); // nothing listens there any more
    EXPECT_EQ(SSocketConnect("127.0.0.1", port), -1);
    EXPECT_EQ(SSocketConnect("not an address", port), -1);
    EXPECT_EQ(SSocketConnect(nullptr, port), -1);
    SSocketClose(-1);
}
} // namespace
