#pragma once

#include <cstdint>

class IScriptEnv;

/// What a script environment needs of the remote script debugger's server to
/// attach to it: one debug session per attached environment. The server
/// implements it; calls come from the thread that runs the environment.
class IScriptDbgSessionHost
{
public:
    /// Registers `env` as a debug session; its id, or 0xFFFFFFFF on failure.
    virtual uint32_t AddSession(IScriptEnv* env) = 0;
    /// Removes the session `id`; unknown ids change nothing.
    virtual void RemoveSession(uint32_t id) = 0;

protected:
    virtual ~IScriptDbgSessionHost() = default;
};
