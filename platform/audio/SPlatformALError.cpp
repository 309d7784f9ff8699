/*
 * Turns OpenAL's error state into a 0-or-1 answer and its codes into names. OpenAL keeps an error
 * until it is read, so a check belongs right after the calls `where` describes, or an earlier
 * error is logged under the wrong place.
 */
#include "platform/audio/SPlatformALError.h"

#include <AL/al.h>

int32_t SPlatformCheckALError(const char* where, SPlatformALErrorLog log)
{
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return 0;
    if (log != nullptr)
        log(error, where);
    return 1;
}

const char* SPlatformALErrorName(int32_t error)
{
    switch (error)
    {
    case AL_INVALID_NAME:
        return "AL_INVALID_NAME";
    case AL_INVALID_ENUM:
        return "AL_INVALID_ENUM";
    case AL_INVALID_VALUE:
        return "AL_INVALID_VALUE";
    case AL_INVALID_OPERATION:
        return "AL_INVALID_OPERATION";
    case AL_OUT_OF_MEMORY:
        return "AL_OUT_OF_MEMORY";
    // AL_NO_ERROR ends up here too.
    default:
        return nullptr;
    }
}
