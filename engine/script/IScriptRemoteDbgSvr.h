#pragma once

#include <cstdint>

class IScriptDbgValidator;

/// The remote script debugger server: a TCP server through which a debugger
/// front end logs in, lists the attached script environments and attaches to
/// one of them. SetValidator, Start, Stop and Release belong to the thread
/// that owns the server (the thread that runs the attached environments).
class IScriptRemoteDbgSvr
{
public:
    /// Sets the login check (not owned; null refuses every login).
    virtual void SetValidator(IScriptDbgValidator* validator) = 0;
    /// Listens on the dotted IPv4 `address` (127.0.0.1 when null or empty)
    /// and `port` and starts the server thread; 1 at once when running, 0
    /// when the socket or the thread cannot be set up.
    virtual int32_t Start(const char* address, uint16_t port) = 0;
    /// Ends the server thread, closing the connections not yet attached, and
    /// closes the listening socket; attached front ends stay attached.
    virtual void Stop() = 0;
    /// 1 from a successful Start to Stop.
    virtual int32_t IsRunning() = 0;
    /// Stops the server, detaches the environments still attached and
    /// deletes it.
    virtual void Release() = 0;

protected:
    virtual ~IScriptRemoteDbgSvr() = default;
};
