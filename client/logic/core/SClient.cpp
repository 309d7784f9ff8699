#include "client/logic/core/SClient.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>
#include <new>

#include "client/logic/core/SPollCnn.h"
#include "engine/base/system/SSleep.h"
#include "engine/base/system/SSocketWaiter.h"
#include "engine/script/SToluaHandles.h"

namespace
{
// A dotted IPv4 text that fits the slot's address field whole.
bool IsDottedAddress(const char* address)
{
    if (address == nullptr || strnlen(address, SPollCnn::ADDRESS_SIZE) >= SPollCnn::ADDRESS_SIZE)
        return false;
    in_addr parsed{};
    return inet_pton(AF_INET, address, &parsed) == 1;
}
} // namespace

IClient* SCreateClient()
{
    return new (std::nothrow) SClient();
}

SClient::SClient() : m_ioThread(this), m_connectThread(this)
{
    m_ioThread.BindFirst(&SClient::IoThreadProc);
    m_connectThread.BindFirst(&SClient::ConnectThreadProc);
}

SClient::~SClient()
{
    Stop();
}

uint32_t SClient::Release()
{
    // A script may hold the client: its handle dies before the client goes.
    SToluaForgetOnThread(static_cast<IClient*>(this), "IClient");
    delete this;
    return 0;
}

int32_t SClient::Start(uint32_t sendSize, uint32_t recvSize, uint32_t largestPacket,
                       uint32_t slotCount)
{
    if (m_slots || m_running.load())
        return 0;
    if (!m_connectWake.IsValid() && !m_connectWake.Init(0, 0))
        return 0;
    if (!m_waiter.Create())
        return 0;
    m_slots.reset(new (std::nothrow) SPollCnn[slotCount]);
    if (!m_slots)
    {
        m_waiter.Release();
        return 0;
    }
    m_slotCount = slotCount;
    for (uint32_t i = 0; i < slotCount; ++i)
    {
        if (!m_slots[i].Create(sendSize, recvSize, largestPacket, &m_waiter))
        {
            Stop();
            return 0;
        }
    }
    m_running.store(1);
    if (!m_ioThread.Start(0) || !m_connectThread.Start(0))
    {
        Stop();
        return 0;
    }
    return 1;
}

void SClient::Stop()
{
    m_running.store(0);
    // The I/O thread may be waiting on its sockets, the connect thread for a request.
    m_waiter.Wake();
    if (m_connectWake.IsValid())
        m_connectWake.Set();
    m_ioThread.Join();
    m_connectThread.Join();
    for (uint32_t i = 0; i < m_slotCount; ++i)
    {
        m_slots[i].Close();
        // The connections scripts hold are slots of the array that goes now.
        SToluaForgetOnThread(static_cast<IConnection*>(&m_slots[i]), "IConnection");
    }
    m_slots.reset();
    m_slotCount = 0;
    m_waiter.Release();
}

IConnection* SClient::AllocateClient(const char* address, int32_t port, int32_t asynchronous)
{
    // A longer or malformed address is refused rather than cut to another one, and so is a
    // port past 16 bits (88992 would reach 23456) or 0.
    if (!IsDottedAddress(address) || port < 1 || port > 65535)
        return nullptr;
    for (uint32_t i = 0; i < m_slotCount; ++i)
    {
        SPollCnn& slot = m_slots[i];
        if (!slot.TryTake())
            continue;
        slot.SetPeer(address, static_cast<uint16_t>(port));
        if (asynchronous)
        {
            // Published last: the connect thread then sees the peer.
            slot.m_connectPending.store(asynchronous);
            m_connectWake.Set();
            return &slot;
        }
        if (slot.Connect(m_connectTimeoutMs.load()))
            return &slot;
        slot.PutBack();
        return nullptr;
    }
    return nullptr;
}

void SClient::IoThreadProc()
{
    while (m_running.load())
    {
        m_waiter.Clear();
        for (uint32_t i = 0; i < m_slotCount; ++i)
        {
            SPollCnn& slot = m_slots[i];
            if (slot.m_slotState.load() != 1)
                continue;
            slot.ServeShutdown();
            // A slot freed just now may already be someone else's.
            if (slot.m_slotState.load() != 1)
                continue;
            slot.Serve(m_waiter);
        }
        // The pause between passes, cut short by a socket ready for what its
        // slot waits on or by a wake: bytes wait for no timer.
        m_waiter.Wait(m_ioWaitMs.load());
    }
}

void SClient::ConnectThreadProc()
{
    while (m_running.load())
    {
        const uint32_t timeoutMs = m_connectTimeoutMs.load();
        bool connecting = false;
        for (uint32_t i = 0; i < m_slotCount; ++i)
        {
            SPollCnn& slot = m_slots[i];
            if (slot.m_slotState.load() != 1)
                continue;
            slot.ServeConnect(timeoutMs);
            connecting = connecting || slot.IsConnecting();
        }
        // An attempt under way, or one to try again, keeps the 1 ms passes; with none the
        // thread sleeps until a request (or Stop) comes. A request made during the pass has
        // set the event, so the wait returns at once and the next pass sees it.
        if (connecting)
            SSleepOneMs();
        else
            m_connectWake.Wait(SEvent::INFINITE_WAIT);
    }
}

int32_t SGetHostIP(const char* name, char* buffer, uint32_t size)
{
    if (name == nullptr || buffer == nullptr || size == 0)
        return 0;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name, nullptr, &hints, &found) != 0 || found == nullptr)
        return 0;
    char dotted[INET_ADDRSTRLEN] = {};
    const sockaddr_in* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    bool ok = inet_ntop(AF_INET, &first->sin_addr, dotted, sizeof(dotted)) != nullptr;
    freeaddrinfo(found);
    if (!ok)
        return 0;
    size_t length = strnlen(dotted, size - 1);
    memcpy(buffer, dotted, length);
    buffer[length] = '\0';
    return 1;
}
