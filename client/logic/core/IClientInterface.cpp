#include "client/logic/core/IClientInterface.h"

#include <mutex>

namespace
{
std::mutex g_lock; // the creators are installed and read on different threads
SClientInterfaceCreators g_creators;
} // namespace

void SSetClientInterfaceCreators(const SClientInterfaceCreators* creators)
{
    std::lock_guard<std::mutex> guard(g_lock);
    g_creators = creators != nullptr ? *creators : SClientInterfaceCreators();
}

SClientInterfaceCreators SGetClientInterfaceCreators()
{
    std::lock_guard<std::mutex> guard(g_lock);
    return g_creators;
}
