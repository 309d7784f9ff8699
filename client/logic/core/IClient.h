#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

class IConnection;

/// The TCP client of the game server connection: a fixed number of
/// connection slots served by an I/O thread and a connect thread. AddRef and
/// GetRefCount give 1; Release deletes the client at once. Start and Stop
/// belong to one owning thread; AllocateClient may be called from any thread.
class IClient : public ITolvek
{
public:
    /// Creates `slotCount` slots with FIFOs of the given byte sizes and starts both threads; 1, or
    /// 0 when slots exist already, the client runs, or a FIFO or thread cannot be created.
    virtual int32_t Start(uint32_t sendSize, uint32_t recvSize, uint32_t largestPacket,
                          uint32_t slotCount) = 0;
    /// Stops both threads and closes and frees every slot; the client can be started again.
    virtual void Stop() = 0;
    /// Takes a free slot for the dotted IPv4 address and the port; with `asynchronous` 0
    /// connects at once. The slot, or null when the address is not a dotted IPv4 text of at
    /// most 19 characters, the port is not from 1 to 65535, no slot is free, or the connect at
    /// once fails or does not end within the connect time limit (8 s unless the client was given
    /// another).
    virtual IConnection* AllocateClient(const char* address, int32_t port,
                                        int32_t asynchronous) = 0;

protected:
    ~IClient() override = default;
};

/// A new TCP client, not started, without slots; null when it cannot be made. Release deletes it.
IClient* SCreateClient();
