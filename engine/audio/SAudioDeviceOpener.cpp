/*
 * Forwards both calls to ALC unchanged, so a failure reaches the caller as null, with nothing
 * logged here.
 */
#include "engine/audio/SAudioDeviceOpener.h"

#include <AL/alc.h>

void* SAudioDeviceOpener::OpenDevice(const char* name)
{
    return alcOpenDevice(name);
}

void* SAudioDeviceOpener::CreateContext(void* device, const int32_t* attributes)
{
    return alcCreateContext(static_cast<ALCdevice*>(device),
                            reinterpret_cast<const ALCint*>(attributes));
}
