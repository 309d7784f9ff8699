#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// The parsed package list (paklist.txt): where the packages lie, the base
/// packages, the names of the update packages and the download folders. The
/// file system reads it at start-up and the updater before it writes
/// downloaded archives into update packages. One thread at a time.
struct SPAK_LIST_FILE_INFO
{
    /// Folder of the packages, normalised, relative to the list's folder.
    std::string PakDir;
    /// File-name prefix of the update packages ("PakDir/prefixN.spk").
    std::string PakUpdateNamePerfix;
    /// Folder of the download descriptors.
    std::string AutoDownload;
    /// Folder where the package downloader keeps its files.
    std::string AutoDownloadDir;
    /// File names of the base packages, in file order.
    std::vector<std::string> Paks;
    /// Names of the [OnlyInPak] section; kept, consulted by nothing.
    std::vector<std::string> OnlyInPak;
    /// Nonzero: a plain file on disk wins over package entries.
    int32_t Local = 0;
    /// Set once the list has been parsed.
    int32_t Loaded = 0;

    /// Parses the list at `path` into this record; 1, or 0 when it was loaded
    /// before (nothing is read then). A missing file leaves the defaults.
    int32_t Load(const char* path);
    /// Does nothing; the updater calls it after writing its files.
    void Unload();
    /// The number of the update package that receives `size` more bytes: the
    /// last existing one, or the next when it would grow past 134,217,727
    /// bytes; 0 when none exists.
    int32_t ChooseUpdatePackage(uint64_t size) const;
    /// Writes every entry of every listed archive into the update packages
    /// (or into `target` when not null), replacing entries of the same name;
    /// 1, or 0 when a listed file is missing or empty, an archive does not
    /// open, an entry cannot be copied or a package cannot be written. A
    /// failed run writes nothing more into the package open at that moment.
    int32_t UpdatePackages(const std::vector<std::string>& files, const char* target) const;
};

/// Fills `record` from the list file at `path`, section by section, stopping
/// at the first section that is missing or out of order, at a line longer
/// than 511 characters or at the end of the file; fields not reached keep
/// their values. Nothing changes when the file does not open.
void SParsePakList(const char* path, SPAK_LIST_FILE_INFO* record);
