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
/// entry was extracted; 0 when the archive cannot be opened or read, its
/// headers fail S7zHeaderCheck with outputLimit (nothing is written then), a name
/// cannot be converted, is absolute, has a ".." segment or is 256 bytes or
/// longer, a destination path would be 256 bytes or longer, a file cannot be
/// created, written in full or closed, or the files' bytes in all would pass
/// outputLimit. Extraction stops at the first failure; the failing file is
/// removed, what came before stays on disk and in names (the failing file's
/// name included). After a failure the calling thread's error number
/// (SGetLastError) is the system's reason a file could not be created, written
/// or closed (ENOSPC for a full disk), else 0; after success 0. Any thread.
int32_t SExtract7z(const char* archivePath, std::vector<std::string>& names, int32_t fullPaths,
                   const char* destFolder = nullptr,
                   uint64_t outputLimit = SEXTRACT7Z_OUTPUT_LIMIT);

/// Results of SExtract7zSingle below 1.
enum SExtract7zSingleResult : int32_t
{
    /// The archive cannot be opened or read, its headers are damaged (S7zHeaderCheck), or its
    /// packed data is.
    SEXTRACT7Z_SINGLE_UNREADABLE = 0,
    /// The archive holds another entry than the one file asked for, or none.
    SEXTRACT7Z_SINGLE_WRONG_ENTRIES = -1,
    /// The file states no size, or its size or its data passes the size or the limit, or the
    /// headers declare more than S7zHeaderCheck allows.
    SEXTRACT7Z_SINGLE_TOO_LARGE = -2,
    /// The output file cannot be created, written in full or closed.
    SEXTRACT7Z_SINGLE_WRITE_FAILED = -3,
    /// The unpacked bytes do not have the expected CRC-32.
    SEXTRACT7Z_SINGLE_CRC_MISMATCH = -4,
};

/// Extracts the one file of the 7z archive at archivePath to outputPath, a
/// new file (whatever is at the path is deleted first; a link there is not
/// followed). With entryName every entry of the archive must be that one file
/// (its stored name exactly); without it folder entries are passed over and
/// exactly one file entry of any name must be there. The file must state its
/// size, no more than outputLimit, and no more bytes than that are written.
/// With expectedCrc not 0 the unpacked bytes must have that CRC-32. 1 with
/// the whole file at outputPath; otherwise a result of SExtract7zSingleResult
/// with nothing left at outputPath. Any thread.
int32_t SExtract7zSingle(const char* archivePath, const char* entryName, const char* outputPath,
                         uint32_t expectedCrc, uint64_t outputLimit = SEXTRACT7Z_OUTPUT_LIMIT);
