#include "engine/graphic/device/SSceneCreators.h"

#include <mutex>

namespace
{
// Installed on the main thread at start-up, read on the render thread.
std::mutex g_lock;
SSceneCreators g_creators;
} // namespace

void SSetSceneCreators(const SSceneCreators* creators)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_creators = creators != nullptr ? *creators : SSceneCreators();
}

SSceneCreators SGetSceneCreators()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_creators;
}
