#pragma once

#include <cstdint>

#include "engine/base/io/STabCtrl.h"

/// An editable tab table that loads from the package file system and saves
/// to a plain file; the form scripts use. One thread at a time.
class STabFile : public STabCtrl
{
public:
    STabFile() = default;
    ~STabFile() override = default;

    /// Reads the whole file and appends its rows (a table is loaded once);
    /// 1 when it was read completely, else 0 with the table unchanged.
    int32_t Load(const char* path);
    /// Writes every row as exactly as many cells as row 1 has, TAB between
    /// and CR LF after; 1 when every byte was written, 0 on failure or when
    /// row 1 has no cells (the file is then left empty).
    int32_t Save(const char* path);
    /// Removes all rows and releases the string memory.
    void Clear();
};
