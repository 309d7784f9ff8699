#pragma once

#include <string>

/// Where the settings stores keep their files: the users folder, under
/// which each store has its XML file.
class SUIGameConfigs
{
public:
    /// The default users folder.
    static constexpr const char* DEFAULT_USERS_ROOT = "./users";

    /// Makes `folder` the users folder (null or empty: the default). Any thread.
    static void SetUsersRoot(const char* folder);
    /// The users folder. Any thread.
    static std::string GetUsersRoot();
};
