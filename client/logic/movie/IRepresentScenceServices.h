#pragma once

#include <cstdint>

/// What the logic modules ask of the representation scene (SRepresentScence):
/// the map music and the weather. The representation layer installs the one
/// implementation when it starts; until then (and in this base class) a call
/// does nothing. Logic thread only.
class IRepresentScenceServices
{
public:
    virtual ~IRepresentScenceServices() = default;

    /// Switches the map music to `name` ("" for none).
    virtual void SwitchMapMusic(const char* name, int32_t a, int32_t b);
    /// Sets the scene weather `name`.
    virtual void SetWeather(const char* name);

    // Around a combat.
    /// Lets the map music play (1) or keeps it silent (0).
    virtual void EnableMapMusic(int32_t on);
    virtual void EnableFog(int32_t on);
    virtual void EnableBlur(int32_t on);
    /// The name of the current scene, "" when none.
    virtual const char* GetCurSceneName();
};

/// Installs the representation scene's services (null: none); not owned. Logic thread.
void SSetRepresentScenceServices(IRepresentScenceServices* services);
/// The installed services, or the base class that does nothing.
IRepresentScenceServices& SGetRepresentScenceServices();
