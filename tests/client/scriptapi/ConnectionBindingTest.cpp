#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "tests/client/scriptapi/FileBindingTestSupport.h"
#include "tests/engine/base/support/TWaitUntil.h"

namespace
{
// How long a test waits for the client's threads or the peer, in ms.
constexpr int WAIT_MS = 30000;

// The test's peer: a listening socket on 127.0.0.1 with a port the system
// picked, and the one connection it accepted.
class TPeer
{
public:
    TPeer()
    {
        m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
            listen(m_listener, 8) == 0 &&
            getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~TPeer()
    {
        CloseListener();
        if (m_connection != -1)
            close(m_connection);
    }
    TPeer(const TPeer&) = delete;
    TPeer& operator=(const TPeer&) = delete;

    void CloseListener()
    {
        if (m_listener != -1)
            close(m_listener);
        m_listener = -1;
    }
    // Accepts the next connection; false when none came.
    bool Accept()
    {
        pollfd entry{m_listener, POLLIN, 0};
        if (poll(&entry, 1, WAIT_MS) != 1)
            return false;
        m_connection = accept(m_listener, nullptr, nullptr);
        return m_connection != -1;
    }
    // Sends the bytes in one write.
    bool Send(const std::string& bytes)
    {
        return write(m_connection, bytes.data(), bytes.size()) ==
               static_cast<ssize_t>(bytes.size());
    }
    // Exactly `count` bytes, or fewer when they did not come in time.
    std::string Receive(size_t count)
    {
        std::string bytes;
        while (bytes.size() < count)
        {
            pollfd entry{m_connection, POLLIN, 0};
            if (poll(&entry, 1, WAIT_MS) != 1)
                break;
            char buffer[256];
            const ssize_t got =
                read(m_connection, buffer, std::min(sizeof(buffer), count - bytes.size()));
            if (got <= 0)
                break;
            bytes.append(buffer, static_cast<size_t>(got));
        }
        return bytes;
    }
    uint16_t Port() const { return m_port; }

private:
    int m_listener = -1;
    int m_connection = -1;
    uint16_t m_port = 0;
};

// A script client `c` of two slots with rings of 4096 bytes and records of
// at most 1024 bytes; the test ends it.
class ConnectionBindingTest : public ClientScriptTest
{
protected:
    void SetUp() override
    {
        ASSERT_NE(m_peer.Port(), 0);
        Run(BYTE_HELPERS);
        Run("c = SCreateClient()");
        ASSERT_EQ(Eval("c:Start(4096, 4096, 1024, 2)"), "1");
        Run("port = " + std::to_string(m_peer.Port()));
    }

    void TearDown() override { Run("if c then c:Release() c = nil end"); }

    // Runs `step` until `condition` (a Lua expression) is true; false on time-out.
    bool RunUntil(const std::string& step, const std::string& condition)
    {
        return TWaitUntil(
            [&]
            {
                Run(step);
                return Eval(condition) == "true";
            },
            WAIT_MS);
    }

    // Connects `a` at once and accepts it at the peer.
    void Connect()
    {
        Run("a = c:AllocateClient('127.0.0.1', port)");
        ASSERT_EQ(Eval("a ~= nil"), "true");
        ASSERT_TRUE(m_peer.Accept());
    }

    TPeer m_peer;
};

TEST_F(ConnectionBindingTest, StartChecksItsSizes)
{
    EXPECT_EQ(Eval("c:Start(4096, 4096, 1024)"), "0");
    struct Case
    {
        const char* call;
        const char* result;
    };
    for (const Case& test :
         {Case{"Start(1000, 4096, 498)", "0"}, Case{"Start(4096, 1000, 498)", "0"},
          Case{"Start(0, 4096, 100)", "0"}, Case{"Start(4096, 4096, 0)", "0"},
          Case{"Start(1001, 1001, 498, 1)", "1"}})
    {
        Run(std::string("d = SCreateClient() started = d:") + test.call);
        EXPECT_EQ(Eval("started"), test.result) << test.call;
        if (std::string(test.result) == "0")
        {
            EXPECT_EQ(Eval("d:AllocateClient('127.0.0.1', port)"), "nil") << test.call;
        }
        EXPECT_EQ(Eval("d:Release()"), "0");
    }
    EXPECT_EQ(Eval("tolua.type(c)"), "IClient");
}

TEST_F(ConnectionBindingTest, ReleaseLetsGoOfTheClientsHandleAndItsConnections)
{
    Run("d = SCreateClient() d:Start(4096, 4096, 1024, 2) e = d:AllocateClient('127.0.0.1', port, "
        "1)");
    ASSERT_EQ(Eval("tolua.type(e)"), "IConnection");
    EXPECT_EQ(Eval("d:Release()"), "0");
    // A second release, and any use of a connection that lived inside the client, raise.
    EXPECT_NE(ErrorOf("d:Release()").find("attempt to use the destroyed IClient"),
              std::string::npos)
        << ErrorOf("d:Release()");
    EXPECT_NE(ErrorOf("e:IsConnected()").find("attempt to use the destroyed IConnection"),
              std::string::npos)
        << ErrorOf("e:IsConnected()");
    EXPECT_NE(ErrorOf("e:Shutdown()").find("attempt to use the destroyed IConnection"),
              std::string::npos);
    // The test's own client is untouched.
    EXPECT_EQ(Eval("tolua.type(c) .. ' ' .. tostring(c:AllocateClient('not an address', port))"),
              "IClient nil");
}

TEST_F(ConnectionBindingTest, SlotsRunOutAndFailedConnectsFreeThem)
{
    TPeer closed;
    const std::string closedPort = std::to_string(closed.Port());
    closed.CloseListener();
    // A port past 16 bits is refused, not cut to the listener's port.
    EXPECT_EQ(Eval("c:AllocateClient('127.0.0.1', port + 65536)"), "nil");
    Run("a = c:AllocateClient('127.0.0.1', port)");
    EXPECT_EQ(Eval("tolua.type(a) .. ' ' .. a:IsConnected()"), "IConnection 1");
    // Nothing listens there: nil, and the slot is free again.
    EXPECT_EQ(Eval("c:AllocateClient('127.0.0.1', " + closedPort + ")"), "nil");
    Run("b = c:AllocateClient('127.0.0.1', port, 1)");
    EXPECT_EQ(Eval("b ~= nil and not rawequal(a, b)"), "true");
    EXPECT_EQ(Eval("c:AllocateClient('127.0.0.1', port)"), "nil");
    // The connect thread connects the deferred slot.
    EXPECT_TRUE(RunUntil("", "b:IsConnected() == 1"));
    EXPECT_EQ(Eval("c:AllocateClient('not an address', port)"), "nil");
}

TEST_F(ConnectionBindingTest, PacketsGoOutFramedAndInOrder)
{
    Connect();
    Run("p1 = Buffer('abc') p2 = Buffer('de') big = Buffer('', 2048)");
    EXPECT_EQ(Eval("a:SendPak(p1:GetBytePtr(), 3) .. a:SendPak(p2:GetBytePtr(), 2)"), "11");
    // The length field counts towards the largest record.
    EXPECT_EQ(Eval("a:SendPak(big:GetBytePtr(), 1021)"), "0");
    EXPECT_EQ(Eval("a:SendPak(nil, 3) .. a:Send(nil, 3)"), "00");
    EXPECT_EQ(m_peer.Receive(13), std::string("\x03\0\0\0abc\x02\0\0\0de", 13));

    EXPECT_EQ(Eval("a:Send(p1:GetBytePtr(), 3) .. a:Send(p1:GetBytePtr(), 0)"), "10");
    EXPECT_EQ(m_peer.Receive(3), "abc");
}

TEST_F(ConnectionBindingTest, PacketsAndRawBytesComeIn)
{
    Connect();
    Run("h, n = a:RecvPak(7)");
    EXPECT_EQ(Eval("tolua.type(h) .. ' ' .. tostring(SCastUtility:BCastUI32P(h)) .. ' ' .. n"),
              "SPBYTE nil 0");
    // A framed packet and three raw bytes in one write.
    ASSERT_TRUE(m_peer.Send(std::string("\x02\0\0\0hixyz", 9)));
    ASSERT_TRUE(RunUntil("h, n = a:RecvPak(0)", "n ~= 0"));
    EXPECT_EQ(Eval("n .. ' ' .. Text(SCastUtility:BCastUI32P(h), n)"), "2 hi");
    Run("h, n = a:RecvPak(0)");
    EXPECT_EQ(Eval("n"), "0");
    // Asking for more than arrived takes nothing.
    EXPECT_EQ(Eval("SCastUtility:BCastUI32P(a:Recv(5))"), "nil");
    EXPECT_EQ(Eval("Text(SCastUtility:BCastUI32P(a:Recv(3)), 3)"), "xyz");
    EXPECT_EQ(Eval("SCastUtility:BCastUI32P(a:Recv(0))"), "nil");
}

TEST_F(ConnectionBindingTest, ScriptsReadAPayloadUntilTheNextReceiveAndSendOnlyTheirMemory)
{
    Connect();
    ASSERT_TRUE(m_peer.Send(std::string("\x02\0\0\0hi\x02\0\0\0yo", 12)));
    ASSERT_TRUE(RunUntil("h, n = a:RecvPak(0)", "n ~= 0"));
    Run("first = SCastUtility:BCastUI32P(h) r = SBinaryParser() r:Reinit(first, n)");
    EXPECT_EQ(Eval("r:ReadByte()"), "104");
    ASSERT_TRUE(RunUntil("h, n = a:RecvPak(0)", "n ~= 0"));
    EXPECT_EQ(Eval("Text(SCastUtility:BCastUI32P(h), n)"), "yo");
    // The first payload went with this receive: its parser let go of it,
    // and its address is no memory to read any more.
    EXPECT_EQ(Eval("r:IsValid() .. ' ' .. r:ReadByte()"), "0 0");
    EXPECT_NE(ErrorOf("SBinaryParser():Reinit(first, 1)").find("1 bytes at 0x"), std::string::npos);
    // Bytes outside the script's memory are not sent.
    EXPECT_EQ(Eval("a:Send(SCastUtility:PCastPByte(Env), 1000) .. "
                   "a:SendPak(SCastUtility:PCastPByte(Env), 500)"),
              "00");
    EXPECT_EQ(Eval("a:Send(Buffer('ok'):GetBytePtr(), 2)"), "1");
    EXPECT_EQ(m_peer.Receive(2), "ok");
}

TEST_F(ConnectionBindingTest, ARecordBeyondTheLargestClosesTheConnection)
{
    Connect();
    Run("b = c:AllocateClient('127.0.0.1', port)");
    ASSERT_EQ(Eval("b ~= nil"), "true");
    // 1,000,000 bytes announced, more than any record may hold.
    ASSERT_TRUE(m_peer.Send(std::string("\x40\x42\x0F\x00zz", 6)));
    EXPECT_TRUE(RunUntil("h, n = a:RecvPak(0)", "a:IsConnected() == 0"));
    EXPECT_EQ(Eval("n"), "0");
    // Its slot is free again (the other one is b's).
    EXPECT_TRUE(RunUntil("e = c:AllocateClient('127.0.0.1', port)", "e ~= nil"));
}

TEST_F(ConnectionBindingTest, AddressesReleaseAndShutdown)
{
    Connect();
    Run("address, peerPort = a:GetPeerInfo('', 0)");
    EXPECT_EQ(Eval("address .. ' ' .. peerPort"), "127.0.0.1 " + std::to_string(m_peer.Port()));
    Run("local1, localPort = a:GetLocalInfo('x', 5)");
    EXPECT_EQ(Eval("local1 .. ' ' .. tostring(localPort ~= 0 and localPort ~= 5)"),
              "127.0.0.1 true");
    EXPECT_EQ(Eval("a:Release()"), "0");
    Run("p = Buffer('ok')");
    EXPECT_EQ(Eval("a:SendPak(p:GetBytePtr(), 2)"), "1");
    EXPECT_EQ(m_peer.Receive(6), std::string("\x02\0\0\0ok", 6));

    Run("a:Shutdown()");
    EXPECT_TRUE(RunUntil("", "a:IsConnected() == 0"));
    EXPECT_EQ(m_peer.Receive(1), "");
}

TEST_F(ConnectionBindingTest, ArgumentErrors)
{
    struct Case
    {
        const char* code;
        const char* error;
    };
    for (const Case& test : {
             Case{"c:AllocateClient('127.0.0.1')", "error in function 'AllocateClient'."},
             Case{"IConnection.Shutdown(nil)", "invalid 'self' in function 'Shutdown'"},
             Case{"IClient.Start(nil, 1, 2, 3)", "invalid 'self' in function 'Start'"},
             Case{"c:Start(1, 2)", "error in function 'Start'."},
             Case{"SCreateClient(1)", "error in function 'SCreateClient'."},
         })
    {
        std::string error = ErrorOf(test.code);
        EXPECT_NE(error.find(test.error), std::string::npos) << test.code << "\n" << error;
    }
    Run("function Names(class) local list = {} for k, v in pairs(class) do "
        "  if type(v) == 'function' and k:sub(1, 2) ~= '__' then list[#list + 1] = k end end "
        "  table.sort(list) return table.concat(list, ' ') end");
    EXPECT_EQ(Eval("Names(IClient)"), "AllocateClient Release Start");
    EXPECT_EQ(Eval("Names(IConnection)"), "GetLocalInfo GetPeerInfo IsConnected Recv RecvPak "
                                          "Release Send SendPak Shutdown");
}
} // namespace
