#pragma once

#include <cstdint>

// The package reader: ZIP archives (.spk) read through zziplib's disk layer,
// with an index of the entries keyed by the CRC-32 of the normalised entry
// name; a hit is confirmed by the name, so names of one CRC-32 each find
// their own entry (of one name stored twice, the later record). An archive keeps its file open; its
// entries read through that one descriptor at their own positions (pread), and a deflated entry
// borrows an inflate state with a 32 KiB buffer from the archive's pool while it is open.
//
// An archive is built when it opens and only read afterwards, so lookups may
// come from any thread without a lock; each entry is used by one thread at a
// time, and different entries (of one archive or not) may be read at once.
// An entry must be closed before its archive.

/// An open archive with its entry index.
struct SPakArchive;
/// An open entry of an archive.
struct SPakEntry;

/// Longest entry name (and archive path) in bytes that the reader keeps.
constexpr uint32_t SPAK_MAX_NAME = 255;

/// Writes the normalised form of `text` (lower-case ASCII letters, '/' as the
/// only separator, one leading '.' and a separator after it dropped, no CR or
/// LF) into `output`, which holds strlen(text) + 1 bytes; with
/// `dropTrailingSlash` one trailing '/' is removed. 1, or 0 for a null text.
int32_t SPakNormalizeName(const char* text, char* output, int32_t dropTrailingSlash);

/// Opens the archive at `path` and builds its index; 1 with `*archive` set,
/// or 0 when the path is longer than SPAK_MAX_NAME, the file is missing or
/// not a ZIP, or its central directory cannot be read.
int32_t SPakArchiveOpen(const char* path, SPakArchive** archive);
/// Frees the archive and its index (nothing for null); 1.
int32_t SPakArchiveClose(SPakArchive* archive);
/// With `check` nonzero, entries opened from now on check their data against
/// the CRC-32 of the directory once it has been read in order to its end: a
/// mismatch makes that last read fail. Off when an archive opens. Nothing
/// for a null archive.
void SPakArchiveSetCheckCrc(SPakArchive* archive, int32_t check);
/// 1 when the index holds the normalised `name`, else 0 (also for another
/// name of the same CRC-32 key).
int32_t SPakArchiveHasEntry(const SPakArchive* archive, const char* name);

/// Opens the entry of the normalised `name` for reading; 1 with `*entry` set,
/// or 0 (errno set from zziplib's code) when it is not indexed, is neither
/// stored nor deflated, its local header cannot be read or is damaged, or its
/// packed data, as the directory states it, would run past the end of the
/// file.
int32_t SPakEntryOpen(const SPakArchive* archive, const char* name, SPakEntry** entry);
/// Closes the entry and its descriptor (nothing for null); 1.
int32_t SPakEntryClose(SPakEntry* entry);
/// Reads up to `size` bytes of the uncompressed data; 1 with `*count` set (0
/// at the end of the entry), or 0 with count 0 for a null entry, when the
/// data cannot be read or inflated, or when the CRC check is on and the data
/// read in order from the start up to its end does not match (the position
/// stays before those bytes; data reached by a seek forwards of a stored
/// entry is not checked).
int32_t SPakEntryRead(SPakEntry* entry, void* buffer, uint32_t size, uint32_t* count);
/// 1 with the entry's CRC-32 from the central directory, 0 for a null entry.
int32_t SPakEntryGetCrc(const SPakEntry* entry, uint32_t* crc);
/// The path its archive was opened with; "" for a null entry.
const char* SPakEntryGetArchivePath(const SPakEntry* entry);
/// Its normalised name; "" for a null entry.
const char* SPakEntryGetName(const SPakEntry* entry);
/// The uncompressed size; 0 for a null entry.
uint32_t SPakEntryGetSize(const SPakEntry* entry);
/// The position in the uncompressed data; 0 for a null entry.
uint32_t SPakEntryTell(const SPakEntry* entry);
/// Moves to `offset` from the start (origin 0), the position (1) or the end
/// (2); the new position, -1 when it would leave the data (nothing moves) or
/// the data cannot be read up to it, 0 for a null entry.
int64_t SPakEntrySeek(SPakEntry* entry, uint32_t offset, int32_t origin);
