#include "platform/SPlatformApplication.h"

#include <mutex>

namespace SPlatformApplicationState
{
std::mutex g_lock; // guards the provider and its value
SPlatformApplication::StateProvider g_provider = nullptr;
void* g_userData = nullptr;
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
