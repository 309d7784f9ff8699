#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/system/SVERSION.h"

/// `ListKind` of an entry read from the outer list.
constexpr int32_t SUPDATE_LIST_OUTER = 0;
/// `ListKind` of an entry read from the inner list.
constexpr int32_t SUPDATE_LIST_INNER = 1;

/// `CompareType` bit: compare the CRC-32 of the local file.
constexpr int32_t SUPDATE_COMPARE_CRC = 1;
/// `CompareType` bit: compare the installed application version.
constexpr int32_t SUPDATE_COMPARE_APP_VERSION = 4;
/// `CompareType` bit: compare the package name and number.
constexpr int32_t SUPDATE_COMPARE_PACKAGE = 8;
/// `CompareType` bits under which `FileVersion` must hold a version.
constexpr int32_t SUPDATE_COMPARE_VERSION_BITS = 2 | 4 | 8;

/// `UpdateMethod`: placed as a plain file at its local path.
constexpr int32_t SUPDATE_METHOD_FILE = 0;
/// `UpdateMethod`: added into the update packages.
constexpr int32_t SUPDATE_METHOD_PACKAGE = 1;

/// One part of a file served in parts.
struct SUpdateSplitFileInfo
{
    std::string Name;
    int64_t Size = 0;
    uint32_t FileCRC = 0;
    std::string Url;
    std::string PathSave;
};

/// One entry of an update list: what to fetch, where it goes and how to
/// tell whether the device has it already.
struct SUpdateFileInfo
{
    int32_t ListKind = 2;
    std::string Name;
    int64_t Size = 0;
    /// Download URL.
    std::string Url;
    /// Local path of the download; after decompression the decompressed file's.
    std::string PathSave;
    uint32_t CRCBeforeDecomp = 0;
    int32_t NeedDownload = 1;
    int32_t CompareType = 1;
    /// Where the file belongs, as listed (the path replacement pairs apply when it is used).
    std::string PathLocal;
    SVERSION FromVersion{0, 0, 0, 0};
    SVERSION ToVersion{0, 0, 0, 0};
    int32_t IsCompressed = 0;
    uint32_t CRCAfterDecomp = 0;
    int32_t UpdateMethod = 2;
    int32_t IsUpdateSelf = 0;
    int32_t UpdateWeight = 0;
    uint32_t FileAttribute = 0;
    int32_t IsImUpdate = 0;
    int32_t IsSplit = 0;
    std::vector<SUpdateSplitFileInfo> SplitFiles;
    int32_t NeedMerge = 1;
};

/// The list one update run works on: the totals of the lists and the
/// entries of this update in the order they are handled.
struct SUpdateList
{
    std::string CmdFirst;
    std::string CmdLast;
    int32_t OuterPakFileNums = 0;
    int32_t InnerPakFileNums = 0;
    std::vector<SUpdateFileInfo> FileList;

    /// Empties the texts, zeroes the counts and drops every entry.
    void Clear();
};
