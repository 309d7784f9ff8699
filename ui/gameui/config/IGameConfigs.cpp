/*
 * Publishes one shared store pointer atomically; the atomic covers the pointer, not the store's
 * contents.
 */
#include "ui/gameui/config/IGameConfigs.h"

#include <atomic>

namespace
{
std::atomic<IGameConfigs*> g_common{nullptr};
} // namespace

IGameConfigs* GetGameCommonConfigs()
{
    return g_common.load();
}

void SSetGameCommonConfigs(IGameConfigs* configs)
{
    g_common.store(configs);
}
