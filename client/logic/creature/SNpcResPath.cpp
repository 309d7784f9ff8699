#include "client/logic/creature/SNpcResPath.h"

#include <cstdio>
#include <cstring>

#include "engine/base/system/SPath.h"

namespace
{
// Writes the formatted path, or an empty one when it would be cut.
int32_t Finish(int written, char* path, uint32_t size)
{
    if (written < 0 || static_cast<uint32_t>(written) >= size)
    {
        path[0] = '\0';
        return 0;
    }
    return 1;
}
} // namespace

int32_t SNpcResNameIsSafe(const char* name)
{
    // SPathIsInside takes '\' as a separator; here it would be a second
    // spelling of a folder the checks above did not see, so it is refused.
    return name && name[0] != '\0' && !std::strchr(name, '\\') && SPathIsInside(name) ? 1 : 0;
}

int32_t SNpcPartFilePath(const char* res, const char* part, char* path, uint32_t size)
{
    if (!path || size == 0)
        return 0;
    path[0] = '\0';
    if (!SNpcResNameIsSafe(res) || !SNpcResNameIsSafe(part))
        return 0;
    return Finish(std::snprintf(path, size, "./settings/npc/res/%s/%s.txt", res, part), path, size);
}

int32_t SNpcMotionFilePath(const char* res, char* path, uint32_t size)
{
    if (!path || size == 0)
        return 0;
    path[0] = '\0';
    if (!SNpcResNameIsSafe(res))
        return 0;
    return Finish(std::snprintf(path, size, "./settings/npc/motion/%s.sct", res), path, size);
}
