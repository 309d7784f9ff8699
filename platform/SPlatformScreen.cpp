#include "platform/SPlatformScreen.h"

#include <mutex>

namespace SPlatformScreenState
{
std::mutex g_lock; // guards g_facts
SPlatformScreen::Facts g_facts;
} // namespace SPlatformScreenState

SPlatformScreen::Facts SPlatformScreen::GetMain()
{
    std::lock_guard<std::mutex> guard(SPlatformScreenState::g_lock);
    return SPlatformScreenState::g_facts;
}

void SPlatformScreen::SetMain(const Facts& facts)
{
    std::lock_guard<std::mutex> guard(SPlatformScreenState::g_lock);
    SPlatformScreenState::g_facts = facts;
}

void SPlatformScreen::ResetMain()
{
    SetMain(Facts());
}
