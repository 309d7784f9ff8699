#pragma once

#include <cstdint>

#include "engine/script/IScriptDbgNetServer.h"

/// The non-blocking listening socket of the remote script debugger server;
/// see IScriptDbgNetServer for the thread.
class SScriptDbgNetServer : public IScriptDbgNetServer
{
public:
    /// A new object without a socket; the caller releases it.
    static SScriptDbgNetServer* Create();

    int32_t Listen(const char* address, uint16_t port) override;
    void Close() override;
    IScriptDbgNetConnection* Accept() override;
    void Release() override;

private:
    SScriptDbgNetServer();
    ~SScriptDbgNetServer() override;

    int32_t m_socket; // -1 while closed
};
