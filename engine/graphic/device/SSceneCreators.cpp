#include "engine/graphic/device/SSceneCreators.h"

#include <mutex>

namespace SSceneCreatorsState
{
// Installed on the main thread at start-up, read on the render thread.
std::mutex g_lock;
SSceneCreators g_creators;
} // namespace SSceneCreatorsState

void SSetSceneCreators(const SSceneCreators* creators)
{
    std::lock_guard<std::mutex> guard(SSceneCreatorsState::g_lock);
    SSceneCreatorsState::g_creators = creators != nullptr ? *creators : SSceneCreators();
}

SSceneCreators SGetSceneCreators()
{
    std::lock_guard<std::mutex> guard(SSceneCreatorsState::g_lock);
    return SSceneCreatorsState::g_creators;
}
