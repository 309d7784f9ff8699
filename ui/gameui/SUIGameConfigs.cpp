#include "ui/gameui/SUIGameConfigs.h"

#include <mutex>

namespace SUIGameConfigsState
{
std::mutex g_lock; // set by the engine's start-up, read by the UI's thread
std::string g_usersRoot = SUIGameConfigs::DEFAULT_USERS_ROOT;
} // namespace SUIGameConfigsState

void SUIGameConfigs::SetUsersRoot(const char* folder)
{
    std::lock_guard<std::mutex> guard(SUIGameConfigsState::g_lock);
    SUIGameConfigsState::g_usersRoot =
        folder != nullptr && folder[0] != '\0' ? folder : DEFAULT_USERS_ROOT;
}

std::string SUIGameConfigs::GetUsersRoot()
{
    std::lock_guard<std::mutex> guard(SUIGameConfigsState::g_lock);
    return SUIGameConfigsState::g_usersRoot;
}
