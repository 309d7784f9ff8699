#pragma once

#include <cstdint>

/// What the logic modules ask of the client core, which sits above them: the
/// game exit. The composition root installs the core while it exists; the
/// modules' messages arrive through the core, so it is there whenever they
/// ask. Logic thread only.
class IClientCoreServices
{
public:
    virtual ~IClientCoreServices() = default;

    /// The core's game exit (ExitGame): OnLoginEvent.ExitGame, with `notice` non-zero also
    /// OnCoreEvent.Disconnect(15); every module's OnExit; the connection closed.
    virtual void ExitGame(int32_t notice) = 0;
};

/// The installed services; only while the environment holds them.
IClientCoreServices& SGetClientCoreServices();
