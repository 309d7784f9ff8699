/*
 * Checks names purely as text, splitting them at either slash, and logs a refusal except for null.
 */
#include "engine/graphic/world/SWorldNames.h"

#include <string>

#include "engine/base/resource/IResourceHost.h"

namespace
{
int32_t IsInside(const char* name)
{
    if (name[0] == '/' || name[0] == '\\')
        return 0;
    const char* segment = name;
    for (const char* at = name;; ++at)
    {
        if (*at == '/' || *at == '\\' || *at == '\0')
        {
            // Only a segment of exactly two dots is refused, so "a..b" and "..." pass. Testing
            // before the terminator check also catches a trailing "..".
            if (at - segment == 2 && segment[0] == '.' && segment[1] == '.')
                return 0;
            if (*at == '\0')
                return 1;
            segment = at + 1;
        }
    }
}
} // namespace

int32_t SWorldNames::Accept(const char* name, const char* what)
{
    if (name == nullptr)
        return 0;
    if (IsInside(name))
        return 1;
    SGraphicOutputLine(std::string("Warning: ") + what + " Name Refused: " + name);
    return 0;
}
