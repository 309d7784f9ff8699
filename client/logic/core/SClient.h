#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "client/logic/core/IClient.h"
#include "engine/base/core/SEvent.h"
#include "engine/base/core/SThreadHelper.h"
#include "engine/base/system/SSocketWaiter.h"

class SPollCnn;

/// The TCP client: the slot array and the two threads that serve it. The I/O
/// thread moves bytes between every connected slot's socket and FIFOs without
/// blocking and frees slots that were shut down; between its passes it waits
/// on the sockets, at most the I/O wait limit, and the slots wake it when they
/// give it work no socket reports; the connect thread performs
/// the asynchronous connects and retries them: it starts each without waiting
/// and looks at every attempt under way once per pass, so one peer that does
/// not answer holds up no other slot. A connect gives up after the connect
/// time limit. Start, Stop and Release belong to the owning thread;
/// AllocateClient and the time limit's accessors may run on any thread.
class SClient : public IClient
{
public:
    /// The connect time limit at start: as long as the login waits for one attempt.
    static constexpr uint32_t DEFAULT_CONNECT_TIMEOUT_MS = 8000;
    /// The I/O wait limit at start: none. Every change the I/O thread serves comes as a ready
    /// socket or a wake (bytes queued, room made in a receive ring, a connection made or shut
    /// down, Stop), so an idle connection does not wake it.
    static constexpr uint32_t DEFAULT_IO_WAIT_MS = 0xFFFFFFFFu;

    SClient();

    /// Returns 1; the client is not counted.
    uint32_t AddRef() override { return 1; }
    /// Deletes the client at once (stopping it first); returns 0.
    uint32_t Release() override;
    /// Returns 1.
    uint32_t GetRefCount() override { return 1; }

    int32_t Start(uint32_t sendSize, uint32_t recvSize, uint32_t largestPacket,
                  uint32_t slotCount) override;
    void Stop() override;
    IConnection* AllocateClient(const char* address, int32_t port, int32_t asynchronous) override;

    /// Sets how long a connect may take, in ms, from the next attempt on (both kinds).
    void SetConnectTimeout(uint32_t timeoutMs) { m_connectTimeoutMs.store(timeoutMs); }
    /// How long a connect may take, in ms.
    uint32_t GetConnectTimeout() const { return m_connectTimeoutMs.load(); }
    /// Sets how long the I/O thread waits between passes at most, in ms, from the next pass
    /// on; nothing the client does waits for it to pass.
    void SetIoWaitLimit(uint32_t limitMs) { m_ioWaitMs.store(limitMs); }

    /// The I/O thread's body: serves every slot in use each pass until Stop.
    void IoThreadProc();
    /// The connect thread's body: connects the slots asking for it each pass until Stop.
    void ConnectThreadProc();

protected:
    ~SClient() override;

private:
    SThreadHelper<SClient> m_ioThread;
    SThreadHelper<SClient> m_connectThread;
    // 1 between a successful Start and Stop; the threads poll it.
    std::atomic<int32_t> m_running{0};
    std::atomic<uint32_t> m_connectTimeoutMs{DEFAULT_CONNECT_TIMEOUT_MS};
    std::atomic<uint32_t> m_ioWaitMs{DEFAULT_IO_WAIT_MS};
    // The I/O thread's wait between passes; the slots and Stop wake it.
    SSocketWaiter m_waiter;
    // What the connect thread sleeps on while no slot is connecting: set by an asynchronous
    // AllocateClient and by Stop.
    SEvent m_connectWake;
    std::unique_ptr<SPollCnn[]> m_slots;
    uint32_t m_slotCount = 0;
};

/// Writes the first IPv4 address of the host `name` (system lookup) as dotted text into `buffer`,
/// cut to size - 1 characters and terminated; 1, or 0 for a null name or buffer, a size of 0 or a
/// failed lookup.
int32_t SGetHostIP(const char* name, char* buffer, uint32_t size);
