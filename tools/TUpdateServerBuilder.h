#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/T7zMaker.h"

/// A value of TUpdateServerFile::Keys that leaves the key out of the list.
inline constexpr const char* TUPDATE_SERVER_NO_KEY = "\x01no key";

/// One file an update list names, described by what the device ends up with.
struct TUpdateServerFile
{
    /// The list's `Name`, also the name of the download. Inner entries end in "_from_to".
    std::string Name;
    /// The bytes the device receives (after joining and decompressing).
    std::string Data;
    /// The list's `PathLocal`.
    std::string PathLocal;
    /// Nonzero: served as a 7z archive holding Data under Name (or Archive when given).
    int32_t Compressed = 0;
    /// Above 1: served in that many parts (".001", ".002", ...), the whole not at all.
    int32_t Parts = 0;
    int32_t UpdateMethod = 0;
    int32_t CompareType = 1;
    std::string FileVersion = "0.0.0.0";
    int32_t UpdateWeight = 0;
    int32_t IsUpdateSelf = 0;
    int32_t IsImUpdate = 0;
    /// Not empty: the members of the served archive in place of {Name, Data}.
    std::vector<T7zEntry> Archive = {};
    /// List keys laid over the computed ones (wrong CRCs, missing keys: TUPDATE_SERVER_NO_KEY).
    std::map<std::string, std::string> Keys = {};
};

/// One published version: the update list package and the files it names.
struct TUpdateServerRelease
{
    /// Folder of the release inside the served root (as "1_0_3_0/armv7/main"): it holds
    /// "updatelist.spk" and the files under "files/".
    std::string Folder;
    /// The target version of the outer list.
    std::string Version = "1.0.0.0";
    std::vector<TUpdateServerFile> Outer;
    /// Package patches; UpdateMethod 1 is the usual.
    std::vector<TUpdateServerFile> Inner;
    /// Nonzero: the package holds no "innerlist.ini".
    int32_t NoInnerList = 0;
};

/// Lays out an update server's folder for tools/http_test_server.py: update
/// list packages with their outer and inner lists, the listed files (plain,
/// 7z-compressed, split), the CRC-32 values and sizes the lists carry, and
/// update configuration files, plain or scrambled with the updater's key. One
/// thread at a time.
class TUpdateServerBuilder
{
public:
    /// Builds below `root`, the folder the server serves.
    explicit TUpdateServerBuilder(std::string root);

    /// Writes the release's files and its "updatelist.spk"; 1, or 0 when a file cannot be
    /// written or an archive made.
    int32_t Build(const TUpdateServerRelease& release);
    /// The served path ("/" + folder + "/files/" + name, with ".7z" for a compressed file) of a
    /// file of the release; the path of its first part ends in ".001".
    static std::string ServedPath(const TUpdateServerRelease& release,
                                  const TUpdateServerFile& file);
    /// The texts of the outer and inner list of the last Build.
    const std::string& OuterList() const { return m_outerList; }
    const std::string& InnerList() const { return m_innerList; }

    /// Writes an update configuration file at `path` below the root: section "UpdateCfg" with
    /// the keys in order, scrambled with the updater's key when `scrambled`; 1/0.
    int32_t WriteConfig(const std::string& path,
                        const std::vector<std::pair<std::string, std::string>>& keys,
                        int32_t scrambled);
    /// The text of a local version file (section "Version") with the application, package and
    /// installed application versions ("1.0.2.7"); an empty text leaves that family out.
    static std::string VersionFileText(const std::string& app, const std::string& pak,
                                       const std::string& installed);

private:
    // The served bytes of a file (its archive when compressed).
    static std::string Served(const TUpdateServerFile& file);
    // Writes the served bytes (whole or in parts); 1/0.
    int32_t WriteServed(const TUpdateServerRelease& release, const TUpdateServerFile& file,
                        const std::string& served);
    // The entry section's lines.
    static std::vector<std::string> EntryLines(const std::string& section,
                                               const TUpdateServerFile& file,
                                               const std::string& served);
    int32_t WriteFile(const std::string& path, const std::string& bytes);

    std::string m_root;
    std::string m_outerList;
    std::string m_innerList;
};
