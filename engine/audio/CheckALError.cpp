#include "engine/audio/CheckALError.h"

#include <AL/al.h>

#include <string>

#include "engine/base/resource/IResourceHost.h"

int32_t CheckALError(const char* where)
{
    const ALenum error = alGetError();
    if (error == AL_NO_ERROR)
        return 0;
    const std::string place = where != nullptr ? where : "";
    const char* name = nullptr;
    switch (error)
    {
    case AL_INVALID_NAME:
        name = "AL_INVALID_NAME in ";
        break;
    case AL_INVALID_ENUM:
        name = "AL_INVALID_ENUM in ";
        break;
    case AL_INVALID_VALUE:
        name = "AL_INVALID_VALUE in ";
        break;
    case AL_INVALID_OPERATION:
        name = "AL_INVALID_OPERATION in ";
        break;
    case AL_OUT_OF_MEMORY:
        name = "AL_OUT_OF_MEMORY in ";
        break;
    default:
        break;
    }
    if (name != nullptr)
        SGraphicOutputLine(std::string("AudioSystem:") + name + place);
    else
        SGraphicOutputLine("AudioSystem:Unknown error in " + place + " : " + std::to_string(error));
    return 1;
}
