/*
 * Creates the UI manager through a maker installed at run time, loaded once so check and call
 * agree.
 */
#include "ui/gameui/manager/IUiManager.h"

#include <atomic>

namespace
{
std::atomic<IUiManager* (*)()> g_creator{nullptr};
} // namespace

IUiManager* CreateUiManager()
{
    IUiManager* (*creator)() = g_creator.load();
    return creator != nullptr ? creator() : nullptr;
}

void SSetUiManagerCreator(IUiManager* (*creator)())
{
    g_creator.store(creator);
}
