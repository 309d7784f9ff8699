#pragma once

#include <cstdint>
#include <string>

/// The program's folders on a Linux desktop.
class SPlatformFolders
{
public:
    /// The default data root: "$XDG_DATA_HOME/tolvek", or "$HOME/.local/share/tolvek" when
    /// XDG_DATA_HOME is not an absolute path; empty when neither can be had.
    static std::string DefaultDataRoot();
    /// The folder of the running program ("/proc/self/exe" without its name), or empty.
    static std::string ProgramFolder();
    /// Makes `path` and its missing parents; the folders it makes get mode 0700 (only the
    /// user may look in). 1 when it is a folder afterwards, else 0.
    static uint32_t MakePrivate(const std::string& path);
};
