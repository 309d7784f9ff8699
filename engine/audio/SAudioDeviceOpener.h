#pragma once

#include "engine/audio/IAudioDeviceOpener.h"

/// Opens the system's OpenAL devices (alcOpenDevice, alcCreateContext).
class SAudioDeviceOpener : public IAudioDeviceOpener
{
public:
    /// The device, or null.
    void* OpenDevice(const char* name) override;
    /// The context, or null.
    void* CreateContext(void* device, const int32_t* attributes) override;
};
