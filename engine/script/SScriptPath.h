#pragma once

/// The address of a script function: a table path followed by the function
/// name, up to four names, unused entries null. The names are borrowed and
/// must outlive the path.
struct SScriptPath
{
    /// The path table.function, such as ("TaskEnv", "Refresh").
    SScriptPath(const char* table, const char* function) : names{table, function, nullptr, nullptr}
    {
    }

    const char* names[4];
};
