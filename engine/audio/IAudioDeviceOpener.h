#pragma once

#include <cstdint>

/// Opens the OpenAL output device and its context. The handles are opaque here (ALCdevice* and
/// ALCcontext*) so that no OpenAL header leaves the audio sources; SAudioDeviceOpener opens real
/// devices, tests give one that opens a loopback device they render themselves.
///
/// Threads: the render thread, during Init.
class IAudioDeviceOpener
{
public:
    /// Opens the named device (null: the default one); the device, or null.
    virtual void* OpenDevice(const char* name) = 0;
    /// Creates a context on the device with the attribute list (name and value pairs ended by 0,
    /// or null for none); the context, or null.
    virtual void* CreateContext(void* device, const int32_t* attributes) = 0;

protected:
    virtual ~IAudioDeviceOpener() = default;
};
