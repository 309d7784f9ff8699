#pragma once

#include <cstdint>

#include "engine/sceneapi/SSceneHost.h"

/// What the scene's resources ask of the graphics facade: its running time, which flip-books
/// switch their frames on, the release of the GPU object the device keeps for a texture's key,
/// and the device, off-screen size and loaded map the off-screen blur materials read. The
/// resources are made by class name and freed wherever their last reference goes, so they take
/// the facade's parts from the resource layer's host; without them the time is 0, nothing is
/// released and there is no device.
struct SMaterialServices
{
    /// The facade's running time in seconds.
    float (*GetTime)() = nullptr;
    /// The facade's wrapped running time: seconds that return to 0 every 1800.
    float (*GetWrappedTime)() = nullptr;
    /// Releases the GPU object kept under `key` (a device without one ignores it).
    void (*ReleaseResource)(uint64_t key) = nullptr;
};

/// The facade's parts the resource layer's host hands the resources (every part null without
/// one), with that host itself as their resources. The objects the registry makes by class name
/// are handed nothing, so this is the one place in the scene that reads the installed host;
/// everything else is handed its parts.
SSceneHost SMaterialHost();
/// Installs replacements (test seam; a null member or null `services` puts back the facade's).
void SSetMaterialServices(const SMaterialServices* services);
/// The facade's running time in seconds, through the installed services.
float SMaterialTime();
/// The facade's wrapped running time in seconds, through the installed services.
float SMaterialWrappedTime();
/// Asks the device to release the GPU object kept under `key`, through the installed services.
void SMaterialReleaseResource(uint64_t key);
