#pragma once

#include <cstdint>

/// One TCP connection of the remote script debugger, carrying frames of a
/// 16-bit little-endian payload length followed by the payload. One thread at
/// a time uses it: the debugger server's thread until it hands the connection
/// to a debugger hook, then the thread that runs that environment's scripts.
class IScriptDbgNetConnection
{
public:
    /// 1 until a receive finds that the peer closed the connection or that
    /// the socket failed, then 0.
    virtual int32_t IsConnected() = 0;
    /// Sends `data` as one frame, waiting until it has left; 1 when all of it
    /// was sent, 0 for a null or empty payload, one longer than 65,535 bytes
    /// or a failed send.
    virtual int32_t Send(const void* data, uint32_t length) = 0;
    /// Takes one whole frame into `buffer` without waiting; its payload
    /// length, or 0 when no whole frame is there, when it was empty (it is
    /// skipped) or when it is longer than `capacity` (it stays in the way of
    /// every later frame).
    virtual int32_t Recv(void* buffer, uint32_t capacity) = 0;
    /// Closes the connection and deletes the object.
    virtual void Release() = 0;

protected:
    virtual ~IScriptDbgNetConnection() = default;
};
