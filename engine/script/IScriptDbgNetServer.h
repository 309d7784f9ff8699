#pragma once

#include <cstdint>

class IScriptDbgNetConnection;

/// The listening TCP socket of the remote script debugger. Used by the thread
/// that owns the debugger server.
class IScriptDbgNetServer
{
public:
    /// Listens on the dotted IPv4 `address` and `port` without blocking; 0
    /// when a socket is open already, the address is not dotted IPv4, or the
    /// socket cannot be bound or cannot listen.
    virtual int32_t Listen(const char* address, uint16_t port) = 0;
    /// Closes the listening socket; nothing when none is open.
    virtual void Close() = 0;
    /// One pending connection, taken without waiting (the caller releases
    /// it); null when none is pending or no socket is open.
    virtual IScriptDbgNetConnection* Accept() = 0;
    /// Closes the socket and deletes the object.
    virtual void Release() = 0;

protected:
    virtual ~IScriptDbgNetServer() = default;
};
