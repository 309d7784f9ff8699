#pragma once

#include <cstdint>

/// What the logic modules ask of the client core, which sits above them: the
/// game exit. The core installs itself while it exists; without it (and in
/// this base class) a call does nothing. Logic thread only.
class IClientCoreServices
{
public:
    virtual ~IClientCoreServices() = default;

    /// The core's game exit (ExitGame): OnLoginEvent.ExitGame, with `notice` non-zero also
    /// OnCoreEvent.Disconnect(15); every module's OnExit; the connection closed.
    virtual void ExitGame(int32_t notice);
};

/// The installed services, or the base class that does nothing.
IClientCoreServices& SGetClientCoreServices();
