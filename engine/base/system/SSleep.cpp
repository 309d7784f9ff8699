#include "engine/base/system/SSleep.h"

#include <cerrno>
#include <ctime>

void SSleep(uint32_t ms)
{
    timespec wait{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    // Sleep the whole time even when a signal interrupts.
    while (nanosleep(&wait, &wait) != 0 && errno == EINTR)
    {
    }
}

void SSleepOneMs()
{
    SSleep(1);
}
