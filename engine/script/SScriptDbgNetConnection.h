#pragma once

#include <cstdint>

#include "engine/script/IScriptDbgNetConnection.h"

/// An accepted TCP connection of the remote script debugger. Receives never
/// wait; sends wait until the whole frame has left. See
/// IScriptDbgNetConnection for the threads.
class SScriptDbgNetConnection : public IScriptDbgNetConnection
{
public:
    /// Takes over the connected `socket`: connected, no frame pending.
    explicit SScriptDbgNetConnection(int32_t socket);

    /// Gives the socket receive and send buffers of 1,048,576 bytes; 1 when
    /// both were set.
    int32_t Configure();

    int32_t IsConnected() override;
    int32_t Send(const void* data, uint32_t length) override;
    int32_t Recv(void* buffer, uint32_t capacity) override;
    void Release() override;

private:
    ~SScriptDbgNetConnection() override;

    // Sends every byte, waiting; 1 when all of them left.
    int32_t SendAll(const uint8_t* bytes, uint32_t count);
    // Clears the connected flag when the peer has shut its side or reset the
    // connection, which unread data in front would otherwise hide.
    void CheckPeerClosed();
    // Peeks at the next `count` bytes; 1 when all of them are there. Clears
    // the connected flag when the peer closed or the socket failed, however
    // many of them arrived first.
    int32_t PeekWhole(void* bytes, uint32_t count);

    int32_t m_socket;
    int32_t m_connected;
    uint32_t m_pendingLength; // payload length of a frame whose header was read; 0 when none
};
