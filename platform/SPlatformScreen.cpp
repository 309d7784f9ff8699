/*
 * Keeps one process-wide set of screen facts, copied in and out whole under a lock, so a reader
 * never sees half an update.
 */
#include "platform/SPlatformScreen.h"

#include <mutex>

namespace
{
std::mutex g_screenLock; // guards g_facts
SPlatformScreen::Facts g_facts;
} // namespace

SPlatformScreen::Facts SPlatformScreen::GetMain()
{
    std::lock_guard<std::mutex> guard(g_screenLock);
    return g_facts;
}

void SPlatformScreen::SetMain(const Facts& facts)
{
    std::lock_guard<std::mutex> guard(g_screenLock);
    g_facts = facts;
}

void SPlatformScreen::ResetMain()
{
    SetMain(Facts());
}
