#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "client/gameios/updater/SUpdateList.h"
#include "tests/engine/base/support/TFileBytes.h"
#include "tools/TPakMaker.h"
#include "tools/TSampleDataBuilder.h"
#include "tools/TUpdateServerBuilder.h"

// The release an update server publishes for the sample: the version after the sample's, with
// one file and the package patch from the sample's version to it, whole or broken in one way.

/// What of the release is broken.
enum class TBrokenRelease
{
    Whole,
    NoList,        // its update list package is not on the server
    NoFile,        // its file is not on the server
    NoPatch,       // its inner list holds no package patch to its version
    WrongChecksum, // its file, served compressed, unpacks to bytes whose CRC-32 is not its list's
    NewerApplication, // its version file asks for an application newer than the sample's
};

constexpr const char* TRELEASE_VERSION = "1.0.4.0";
/// The least application version of a release made for a newer application than the sample.
constexpr const char* TRELEASE_NEWER_APP_VERSION = "2.0.0.0";
constexpr const char* TRELEASE_FOLDER = "1_0_4_0/armv7/main";
/// The file the resource update fetches, as the server serves it and its attempts name it.
constexpr const char* TRELEASE_FILE = "1_0_4_0/armv7/main/files/extra.txt";
constexpr const char* TRELEASE_TEXT = "The sample's newer resource.\n";
constexpr const char* TRELEASE_LIST = "1_0_4_0/armv7/main/updatelist.spk";
constexpr const char* TRELEASE_PATCH = "tables_1.0.3.0_1.0.4.0";
/// The entry the patch adds to the update package.
constexpr const char* TRELEASE_PATCHED_ENTRY = "settings/sample/patched.txt";
constexpr const char* TRELEASE_PATCHED_TEXT = "The sample's patched table.\n";

/// Lays out below `root`'s server folder the release (its update list, its file and its
/// package patch), broken as `broken` says, and a version file that names it the latest; the
/// bundle is the sample's own. "" or what failed.
inline std::string TPublishSampleRelease(const std::string& root, TBrokenRelease broken)
{
    const std::string server = root + "/server";
    TUpdateServerRelease release;
    release.Folder = TRELEASE_FOLDER;
    release.Version = TRELEASE_VERSION;
    TUpdateServerFile file{"extra.txt", TRELEASE_TEXT, "./extra.txt"};
    // The launcher's package URL is the server's root.
    file.Keys["PathURL"] = TRELEASE_FILE;
    if (broken == TBrokenRelease::WrongChecksum)
    {
        file.Compressed = 1;
        file.Keys["PathURL"] = std::string(TRELEASE_FILE) + ".7z";
        file.Keys["CRCAfterDecomp"] = "1";
    }
    release.Outer.push_back(file);
    if (broken != TBrokenRelease::NoPatch)
    {
        TUpdateServerFile patch{TRELEASE_PATCH,
                                TMakePak({{TRELEASE_PATCHED_ENTRY, TRELEASE_PATCHED_TEXT}}),
                                "./res/patch.spk"};
        patch.UpdateMethod = SUPDATE_METHOD_PACKAGE;
        patch.Keys["PathURL"] = std::string(TRELEASE_FOLDER) + "/files/" + TRELEASE_PATCH;
        release.Inner.push_back(patch);
    }
    std::error_code removed;
    std::filesystem::remove_all(server + "/1_0_4_0", removed);
    if (TUpdateServerBuilder(server).Build(release) != 1)
        return "the release was not built";
    if (broken == TBrokenRelease::NoList &&
        !std::filesystem::remove(server + "/" + TRELEASE_LIST, removed))
        return "the update list stays";
    if (broken == TBrokenRelease::NoFile &&
        !std::filesystem::remove(server + "/" + TRELEASE_FILE, removed))
        return "the file stays";
    const std::string versions =
        std::string("[Version]\r\nLatest=") + TRELEASE_VERSION + "\r\nPkg=" +
        (broken == TBrokenRelease::NewerApplication ? TRELEASE_NEWER_APP_VERSION
                                                    : TSampleDataBuilder::LEAST_APP_VERSION) +
        "\r\n";
    TWriteFileBytes(server + "/cfg/version.cfg", versions);
    return TReadFileBytes(server + "/cfg/version.cfg") == versions ? "" : "no version file";
}
