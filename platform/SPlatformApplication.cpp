/*
 * Keeps process-wide application state behind static calls: a provider callback with its user
 * value, swapped and read as a pair under one lock, and an indicator flag in an atomic that needs
 * no lock.
 */
#include "platform/SPlatformApplication.h"

#include <atomic>
#include <mutex>

namespace
{
std::mutex g_applicationLock; // guards the provider and its value
SPlatformApplication::StateProvider g_provider = nullptr;
void* g_userData = nullptr;
std::atomic<uint32_t> g_networkActivity{0};
} // namespace

int32_t SPlatformApplication::GetState()
{
    StateProvider provider = nullptr;
    void* userData = nullptr;
    {
        // A call already past this block may still run the old provider after SetStateProvider has
        // returned, so its user data must outlive that call.
        std::lock_guard<std::mutex> guard(g_applicationLock);
        provider = g_provider;
        userData = g_userData;
    }
    // Called outside the lock: a provider may take its time or ask again.
    return provider != nullptr ? provider(userData) : STATE_ACTIVE;
}

void SPlatformApplication::SetStateProvider(StateProvider provider, void* userData)
{
    std::lock_guard<std::mutex> guard(g_applicationLock);
    g_provider = provider;
    g_userData = userData;
}

void SPlatformApplication::SetNetworkActivityIndicatorVisible(uint32_t visible)
{
    g_networkActivity.store(visible != 0 ? 1 : 0);
}

uint32_t SPlatformApplication::IsNetworkActivityIndicatorVisible()
{
    return g_networkActivity.load();
}
