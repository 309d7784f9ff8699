#include <string>

#include "engine/base/pak/SPAK_LIST_FILE_INFO.h"
#include "tests/fuzz/TFuzzTarget.h"

// Package lists (paklist.txt) from outside (a package update may bring one),
// parsed as the file system does at start-up: every field stays within the
// longest line the list may have.
namespace fuzz_pak_list
{
constexpr size_t MAX_LINE = 511;
// The package folder is the list's folder joined with the line.
constexpr size_t MAX_FOLDER = 4096 + MAX_LINE;
} // namespace fuzz_pak_list

TFUZZ_TARGET(pak_list)
{
    if (size > 1u << 18)
        return;
    const std::string path = TFuzzWriteFile("paklist.txt", data, size);
    SPAK_LIST_FILE_INFO list;
    TFUZZ_CHECK(list.Load(path.c_str()) == 1);
    TFUZZ_CHECK(list.Loaded != 0);
    TFUZZ_CHECK(list.PakDir.size() <= fuzz_pak_list::MAX_FOLDER);
    TFUZZ_CHECK(list.PakUpdateNamePerfix.size() <= fuzz_pak_list::MAX_LINE);
    TFUZZ_CHECK(list.AutoDownload.size() <= fuzz_pak_list::MAX_FOLDER);
    TFUZZ_CHECK(list.AutoDownloadDir.size() <= fuzz_pak_list::MAX_FOLDER);
    for (const std::string& name : list.Paks)
        TFUZZ_CHECK(!name.empty() && name.size() <= fuzz_pak_list::MAX_LINE);
    for (const std::string& name : list.OnlyInPak)
        TFUZZ_CHECK(name.size() <= fuzz_pak_list::MAX_LINE);
    // A second load reads nothing.
    TFUZZ_CHECK(list.Load(path.c_str()) == 0);
}
