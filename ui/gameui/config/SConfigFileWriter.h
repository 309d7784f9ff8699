#pragma once

#include <cstdint>
#include <string>

#include <sys/types.h>

class SXMLElem;

/// Writes an SXMLElem tree to a file so that a crash or a full disk never
/// leaves a partial file behind (SXMLFileIo::Write: a temporary file renamed
/// over the file), with the settings stores' integer result. No state.
class SConfigFileWriter
{
public:
    /// Writes the tree under `root` to `path` (created with `mode`), with the UTF-8 byte-order
    /// mark first when `bom` is set. 1 when the file holds the whole tree; 0 on any failure, with
    /// the old file untouched and no temporary file left.
    static int32_t Write(const SXMLElem* root, const std::string& path, bool bom, mode_t mode);
};
