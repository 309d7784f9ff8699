#pragma once

#include <cstdint>
#include <string>

#include "engine/base/system/SVERSION.h"

/// Number of path replacement pairs.
constexpr int32_t SUPDATE_REPLACE_PAIRS = 10;

/// `StartFlags` bit: do not read the inner list.
constexpr int32_t SUPDATE_START_NO_INNER = 1;
/// `StartFlags` bit: update even when the versions are equal.
constexpr int32_t SUPDATE_START_FORCE = 2;
/// `StartFlags` bit: ask the caller before downloading.
constexpr int32_t SUPDATE_START_ASK = 4;

/// The updater's settings; the update thread works on a copy of its own.
struct SUpdateAppInfo
{
    std::string UpdateDir;
    /// Local version file.
    std::string VersionFile;
    /// Package list file, read by the package update.
    std::string PakListFile;
    /// UpdateDir + "/Tmp": holds the downloads until they are placed.
    std::string DownloadDir;
    /// Carried along; read by no step.
    std::string ExtraInfo;
    /// Base URL of the outer list's files.
    std::string OuterPakUrl;
    /// Base URL of the inner list's files.
    std::string InnerPakUrl;
    SVERSION LocalVersion{0, 0, 0, 0};
    SVERSION TargetVersion{0, 0, 0, 0};
    SVERSION LocalPakVersion{0, 0, 0, 0};
    /// Always set equal to TargetVersion.
    SVERSION TargetPakVersion{0, 0, 0, 0};
    /// Names of the two self-update files.
    std::string SelfUpdateIni;
    std::string SelfUpdateDat;
    /// The path replacement pairs; a pair is free while its ReplaceFrom is empty.
    std::string ReplaceFrom[SUPDATE_REPLACE_PAIRS];
    std::string ReplaceTo[SUPDATE_REPLACE_PAIRS];
    /// Package version number, compared by CompareType 8.
    uint32_t PackageNumber = 0;
    /// Package name, compared by CompareType 8.
    std::string PackageName;
    /// SUPDATE_START_* bits given to Start.
    int32_t StartFlags = 0;

    /// Empties every text (both pair tables too) and zeroes the versions, PackageNumber and
    /// StartFlags.
    void Clear();
};
