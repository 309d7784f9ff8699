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
    /// 1 when a file can be made in `folder` (one is made and removed again), else 0.
    static uint32_t IsWritable(const std::string& folder);

    /// The user root of a data root: "<data root>-user", beside the data root (the data root
    /// lexically normalised, without a trailing '/'). It keeps what a reinstall, which deletes
    /// the application-data folder, must not touch: the user's documents, the advertising
    /// identifier and the dump folder. Empty for an empty or root data root.
    static std::string UserRoot(const std::string& dataRoot);
    /// Moves `from` to `to` (any kind of entry) when `to` does not exist; when both are
    /// folders, moves each entry of `from` the same way, so that nothing at `to` is replaced,
    /// and removes `from` once it is empty. 1 when nothing is left at `from`, else 0 (what
    /// could not move stays where it was).
    static uint32_t MoveInto(const std::string& from, const std::string& to);
};
