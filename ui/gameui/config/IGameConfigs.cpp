#include "ui/gameui/config/IGameConfigs.h"

#include <atomic>

namespace IGameConfigsState
{
std::atomic<IGameConfigs*> g_common{nullptr};
} // namespace IGameConfigsState

IGameConfigs* GetGameCommonConfigs()
{
    return IGameConfigsState::g_common.load();
}

void SSetGameCommonConfigs(IGameConfigs* configs)
{
    IGameConfigsState::g_common.store(configs);
}
