/*
 * Checks the audio error state through the platform layer, which is handed LogAudioError as the
 * callback that writes the log line.
 */
#include "engine/audio/CheckALError.h"

#include <string>

#include "engine/base/resource/IResourceHost.h"
#include "platform/audio/SPlatformALError.h"

namespace
{
void LogAudioError(int32_t error, const char* where)
{
    // Building a std::string from null is undefined, so a missing place becomes an empty text.
    const std::string place = where != nullptr ? where : "";
    const char* name = SPlatformALErrorName(error);
    if (name != nullptr)
        SGraphicOutputLine(std::string("AudioSystem:") + name + " in " + place);
    else
        SGraphicOutputLine("AudioSystem:Unknown error in " + place + " : " + std::to_string(error));
}
} // namespace

int32_t CheckALError(const char* where)
{
    return SPlatformCheckALError(where, &LogAudioError);
}
