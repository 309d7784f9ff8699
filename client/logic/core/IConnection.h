#pragma once

#include <cstdint>

#include "engine/base/core/ITolvek.h"

/// One connection slot of the TCP client: whole packets (a 32-bit
/// little-endian length and its payload) go out through a send FIFO and come
/// in through a receive FIFO that the client's I/O thread serves; from Shutdown
/// until the I/O thread has closed the slot nothing is sent or received. Slots belong
/// to the client: AddRef and GetRefCount give 1, Release does nothing. The
/// logic thread that owns the slot calls every operation.
class IConnection : public ITolvek
{
public:
    /// Queues one packet; 1, or 0 (nothing written) when the length field and payload exceed the
    /// largest packet or do not fit into the send FIFO's free space.
    virtual int32_t SendPak(const void* data, uint32_t length) = 0;
    /// The payload of the next complete packet, valid until the next call, with its length; null
    /// with length 0 when none is complete. A length field above the largest packet shuts the
    /// connection down.
    virtual const uint8_t* RecvPak(uint32_t* length) = 0;
    /// Queues raw bytes without a length field; 1, or 0 (nothing written) when they do not fit.
    virtual int32_t Send(const void* data, uint32_t length) = 0;
    /// The next `count` raw received bytes, valid until the next call; null when fewer arrived.
    virtual const uint8_t* Recv(uint32_t count) = 0;
    /// Asks the I/O thread to close and free the slot; nothing when the slot is not in use.
    virtual void Shutdown() = 0;
    /// 1 while the socket is open, else 0.
    virtual int32_t IsConnected() = 0;
    /// The peer's dotted address and port recorded at connect time; null arguments are skipped.
    virtual void GetPeerInfo(const char** address, uint16_t* port) = 0;
    /// The local dotted address and port recorded at connect time; null arguments are skipped.
    virtual void GetLocalInfo(const char** address, uint16_t* port) = 0;

protected:
    ~IConnection() override = default;
};
