#include "engine/base/system/SPlatform.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/system/STime.h"

int32_t SGetLastError()
{
    return errno;
}

void SOutputDebugString(const char* text)
{
    if (text == nullptr)
        return;
    // Straight to the descriptor: nothing waits in a buffer when a crash follows.
    size_t left = strlen(text);
    while (left > 0)
    {
        ssize_t done = write(STDERR_FILENO, text, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return;
        text += done;
        left -= static_cast<size_t>(done);
    }
}

int32_t SPlatformInit()
{
    STimeInit();
    SStatSnapshot();
    return 1;
}

void SNetCleanup()
{
}

void SGetSysSnapshot(SSYSSNAPSHOT* snapshot)
{
    // Nothing to read on this platform; the caller's record stays as it was.
    (void)snapshot;
}

void SGetNetSnapshot(SNETSNAPSHOT* snapshot)
{
    if (snapshot == nullptr)
        return;
    uint32_t now = static_cast<uint32_t>(SGetTime());
    if (snapshot->Filled == 0)
        *snapshot = SNETSNAPSHOT();
    snapshot->TimeSec = now;
}

void SStatSnapshot()
{
    SSYSSNAPSHOT system;
    SNETSNAPSHOT network;
    SGetSysSnapshot(&system);
    SGetNetSnapshot(&network);
}
