#include "ui/gameui/manager/IUiManager.h"

#include <atomic>

namespace IUiManagerState
{
std::atomic<IUiManager* (*)()> g_creator{nullptr};
} // namespace IUiManagerState

IUiManager* CreateUiManager()
{
    IUiManager* (*creator)() = IUiManagerState::g_creator.load();
    return creator != nullptr ? creator() : nullptr;
}

void SSetUiManagerCreator(IUiManager* (*creator)())
{
    IUiManagerState::g_creator.store(creator);
}
