#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/codec/SLzmaFileCoder.h"

/// The most bytes one extraction may write in all, as for the LZMA coder.
constexpr uint64_t SEXTRACT7Z_OUTPUT_LIMIT = SLZMA_OUTPUT_LIMIT;

/// Extracts every entry of the 7z archive at archivePath into destFolder (a
/// text put before each entry's name, ending with "/"; null for the current
/// folder), in archive order, and appends the UTF-8 name of every file entry
/// to names. With fullPaths the folders along each path are made (mode 0777,
/// existing ones accepted) and directory entries make their folder; without
/// it each file goes to the part of its name after the last "/". 1 when every
/// entry was extracted; 0 when the archive cannot be opened or read, a name
/// cannot be converted, is absolute, has a ".." segment or is 256 bytes or
/// longer, a destination path would be 256 bytes or longer, a file cannot be
/// created, written in full or closed, or the files' bytes in all would pass
/// outputLimit. Extraction stops at the first failure; the failing file is
/// removed, what came before stays on disk and in names (the failing file's
/// name included). Any thread.
int32_t SExtract7z(const char* archivePath, std::vector<std::string>& names, int32_t fullPaths,
                   const char* destFolder = nullptr,
                   uint64_t outputLimit = SEXTRACT7Z_OUTPUT_LIMIT);
