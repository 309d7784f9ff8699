/*
 * Copies names into fixed-size record fields, either refusing or cutting one that is too long.
 */
#include "client/logic/movie/SRepresentRecords.h"

#include <cstring>

int32_t SDirToYaw(int32_t value)
{
    return value;
}

int32_t SCopyRecordName(char* dst, int32_t size, const char* name)
{
    if (!name)
        name = "";
    const size_t length = strnlen(name, static_cast<size_t>(size));
    // A 64-byte field takes at most 63 characters, since the copy below includes the terminator.
    if (length >= static_cast<size_t>(size))
        return 0;
    memcpy(dst, name, length + 1);
    return 1;
}

void SCutRecordName(char* dst, int32_t size, const char* name)
{
    if (size <= 0)
        return;
    if (!name)
        name = "";
    const size_t length = strnlen(name, static_cast<size_t>(size - 1));
    memcpy(dst, name, length);
    dst[length] = '\0';
}
