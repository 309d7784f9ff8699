#pragma once

#include <cstdint>

/// What the maps ask of the own player's control module. The control module
/// installs the one implementation when it starts; until then (and in this
/// base class) a call does nothing. Logic thread only.
class IPlayerCtrServices
{
public:
    virtual ~IPlayerCtrServices() = default;

    /// Plays audio `id` on `channel`.
    virtual void PlayAudio(int32_t id, int32_t channel, int32_t a, int32_t b, int32_t c,
                           void* data);
    /// Stops audio `id`.
    virtual void StopAudio(int32_t id);
};

/// Installs the control module's services (null: none); not owned. Logic thread.
void SSetPlayerCtrServices(IPlayerCtrServices* services);
/// The installed services, or the base class that does nothing.
IPlayerCtrServices& SGetPlayerCtrServices();
