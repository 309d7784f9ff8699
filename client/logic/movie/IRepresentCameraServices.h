#pragma once

#include <cstdint>

/// What the logic modules ask of the scene camera (SRepresentCamera). The
/// representation layer installs the one implementation when it starts;
/// until then (and in this base class) a call does nothing. Logic thread only.
class IRepresentCameraServices
{
public:
    virtual ~IRepresentCameraServices() = default;

    /// Stops the camera effect that plays.
    virtual void StopEffect();
    /// The camera's roll, pitch and yaw in 16-bit angle units; the outs are left unchanged
    /// without a graphics facade.
    virtual void GetRot(int32_t* roll, int32_t* pitch, int32_t* yaw);
};

/// Installs the scene camera's services (null: none); not owned. Logic thread.
void SSetRepresentCameraServices(IRepresentCameraServices* services);
/// The installed services, or the base class that does nothing.
IRepresentCameraServices& SGetRepresentCameraServices();
