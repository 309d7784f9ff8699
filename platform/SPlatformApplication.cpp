#include "platform/SPlatformApplication.h"

#include <atomic>
#include <mutex>

namespace SPlatformApplicationState
{
std::mutex g_lock; // guards the provider and its value
SPlatformApplication::StateProvider g_provider = nullptr;
void* g_userData = nullptr;
std::atomic<uint32_t> g_networkActivity{0};
} // namespace SPlatformApplicationState

int32_t SPlatformApplication::GetState()
{
    StateProvider provider = nullptr;
    void* userData = nullptr;
    {
        std::lock_guard<std::mutex> guard(SPlatformApplicationState::g_lock);
        provider = SPlatformApplicationState::g_provider;
        userData = SPlatformApplicationState::g_userData;
    }
    // Called outside the lock: a provider may take its time or ask again.
    return provider != nullptr ? provider(userData) : STATE_ACTIVE;
}

void SPlatformApplication::SetStateProvider(StateProvider provider, void* userData)
{
    std::lock_guard<std::mutex> guard(SPlatformApplicationState::g_lock);
    SPlatformApplicationState::g_provider = provider;
    SPlatformApplicationState::g_userData = userData;
}

void SPlatformApplication::SetNetworkActivityIndicatorVisible(uint32_t visible)
{
    SPlatformApplicationState::g_networkActivity.store(visible != 0 ? 1 : 0);
}

uint32_t SPlatformApplication::IsNetworkActivityIndicatorVisible()
{
    return SPlatformApplicationState::g_networkActivity.load();
}
