/*
 * Works on path text alone and never asks the file system, so links and existence play no part.
 * Both slash kinds count as separators except in SPathGetDir, which knows only '/' and needs its
 * input turned first. Functions that write to a buffer refuse a result that does not fit rather
 * than cut it.
 */
#include "engine/base/system/SPath.h"

#include <cstring>

void SPathToSlash(char* text)
{
    if (text == nullptr)
        return;
    for (; *text != '\0'; ++text)
    {
        if (*text == '\\')
            *text = '/';
    }
}

int32_t SPathCopyNormalized(const char* source, char* destination, uint32_t size)
{
    if (destination == nullptr || size == 0)
        return 0;
    size_t length = source == nullptr ? 0 : strlen(source);
    // A cut path would name another file: refuse it instead.
    if (length >= size)
    {
        destination[0] = '\0';
        return 0;
    }
    memcpy(destination, source == nullptr ? "" : source, length + 1);
    SPathToSlash(destination);
    return 1;
}

int32_t SPathAppend(char* path, const char* component, uint32_t size)
{
    if (path == nullptr || size == 0)
        return 0;
    size_t length = strnlen(path, size);
    if (length >= size)
        return 0;
    // An empty path stays empty and the component is dropped, yet the result is 1.
    if (length == 0)
        return 1;
    if (component == nullptr)
        component = "";
    // The separators are merged before the '\' turn as well, so that "a\" and
    // "\b" meet with one '/' just like "a/" and "/b".
    while (length > 0 && (path[length - 1] == '/' || path[length - 1] == '\\'))
        --length;
    while (*component == '/' || *component == '\\')
        ++component;
    size_t extra = strlen(component);
    // "ab" and "cd" need 6 bytes with slash and zero: at size 5, 2 + 1 + 2 >= 5 refuses, with the
    // path still unchanged.
    if (length + 1 + extra >= size)
        return 0;
    path[length] = '/';
    memcpy(path + length + 1, component, extra + 1);
    SPathToSlash(path);
    return 1;
}

int32_t SPathGetDir(const char* path, char* destination, uint32_t size)
{
    if (path == nullptr || destination == nullptr)
        return 0;
    const char* slash = strrchr(path, '/');
    if (slash == nullptr)
        return 0;
    // The slash itself is left out: "a/b" gives "a", and "/a" gives an empty string.
    size_t length = static_cast<size_t>(slash - path);
    if (length >= size)
        return 0;
    memcpy(destination, path, length);
    destination[length] = '\0';
    return 1;
}

int32_t SPathIsInside(const char* path)
{
    if (path == nullptr || path[0] == '/' || path[0] == '\\')
        return 0;
    const char* component = path;
    for (const char* at = path;; ++at)
    {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the control
        // character test below.
        const unsigned char c = static_cast<unsigned char>(*at);
        if (c == '\0' || c == '/' || c == '\\')
        {
            // Just the exact component ".." is refused, even in "a/../b"; "..a" and "..." pass.
            if (at - component == 2 && component[0] == '.' && component[1] == '.')
                return 0;
            if (c == '\0')
                return 1;
            component = at + 1;
        }
        else if (c < 0x20 || c == 0x7F)
        {
            return 0;
        }
    }
}
