#pragma once

#include <cstdint>

/// What the material family asks of the graphics facade: its running time,
/// which flip-books switch their frames on, and the release of the GPU
/// object the device keeps for a texture's key. Until a replacement is
/// installed both go to the facade (`g_Graphic`): without one the time is 0
/// and nothing is released.
struct SMaterialServices
{
    /// The facade's running time in seconds.
    float (*GetTime)() = nullptr;
    /// The facade's wrapped running time: seconds that return to 0 every 1800.
    float (*GetWrappedTime)() = nullptr;
    /// Releases the GPU object kept under `key` (a device without one ignores it).
    void (*ReleaseResource)(uint64_t key) = nullptr;
};

/// Installs replacements (test seam; a null member or null `services` puts back the facade's).
void SSetMaterialServices(const SMaterialServices* services);
/// The facade's running time in seconds, through the installed services.
float SMaterialTime();
/// The facade's wrapped running time in seconds, through the installed services.
float SMaterialWrappedTime();
/// Asks the device to release the GPU object kept under `key`, through the installed services.
void SMaterialReleaseResource(uint64_t key);
