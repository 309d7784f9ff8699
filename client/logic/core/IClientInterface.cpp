#include "client/logic/core/IClientInterface.h"

#include <mutex>

namespace IClientInterfaceState
{
std::mutex g_lock; // the creators are installed and read on different threads
SClientInterfaceCreators g_creators;
} // namespace IClientInterfaceState

void SSetClientInterfaceCreators(const SClientInterfaceCreators* creators)
{
    std::lock_guard<std::mutex> guard(IClientInterfaceState::g_lock);
    IClientInterfaceState::g_creators =
        creators != nullptr ? *creators : SClientInterfaceCreators();
}

SClientInterfaceCreators SGetClientInterfaceCreators()
{
    std::lock_guard<std::mutex> guard(IClientInterfaceState::g_lock);
    return IClientInterfaceState::g_creators;
}
