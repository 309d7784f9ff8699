#pragma once

#include <cstdint>

struct SPakEntry;
class SPieceFile;

/// Open mode of a plain file: reading and writing.
constexpr int32_t SPAKFILE_OPEN_WRITE = 1;
/// Open mode of a plain file: reading only.
constexpr int32_t SPAKFILE_OPEN_READ = 2;

/// Origin of SPakfile::SetFilePointer.
enum SPAKFILE_SET_ORIGIN : int32_t
{
    SPAKFILE_BEGIN = 0,
    SPAKFILE_CURRENT = 1,
    SPAKFILE_END = 2,
};

/// The engine's file handle. Open finds a game file through the package file
/// system (SPakfileMgr's instance): as a downloaded piece (when a package
/// downloader exists), an entry of an update or base package, or a plain file
/// (first, when the package list says Local). Entries and pieces are read
/// only. One thread at a time; different handles may be used at once.
class SPakfile
{
public:
    /// Kinds of what the handle holds.
    static constexpr int32_t KIND_NONE = 0;
    static constexpr int32_t KIND_PLAIN = 1;
    static constexpr int32_t KIND_ENTRY = 2;
    static constexpr int32_t KIND_PIECE = 3;

    SPakfile() = default;
    /// Closes what the handle holds.
    ~SPakfile();
    SPakfile(const SPakfile&) = delete;
    SPakfile& operator=(const SPakfile&) = delete;

    /// Opens the game file `path` ('\' taken as '/'), searching only the base
    /// package `pakName` when given; `mode` applies to plain files. 1, or 0
    /// for a null or over-long (255+) path, an open handle or a file found
    /// nowhere.
    int32_t Open(const char* path, const char* pakName = nullptr,
                 int32_t mode = SPAKFILE_OPEN_READ);
    /// Creates the plain file for reading and writing with its missing parent
    /// folders; an existing file is truncated with `overwrite`, else the call
    /// fails. 1, or 0 (also for an open handle or an over-long path).
    int32_t Create(const char* path, int32_t overwrite);
    /// Closes what the handle holds; nothing when not open.
    void Close();
    /// Plain files and pieces: 1 when bytes were read, 0 at the end or on
    /// failure; entries: 1 with the count (0 at the end), 0 on failure (noted
    /// as a fault of the package, SPakfileMgr::NoteFault). The count read is 0
    /// on failure and when not open.
    int32_t ReadFile(void* buffer, uint32_t size, uint32_t* count);
    /// Writes to a plain file with the rules of ReadFile; 0 for entries,
    /// pieces and when not open.
    int32_t WriteFile(const void* buffer, uint32_t size, uint32_t* count);
    /// The low 32 bits of the size, the high ones into `high` when not null
    /// (0 for entries and pieces); 0xFFFFFFFF when not open or on failure.
    uint32_t GetFileSize(uint32_t* high);
    /// Moves the position: plain files to the 64-bit offset high:offset (or
    /// `offset` alone when `high` is null) from the origin, storing the new
    /// high word back; entries and pieces by the unsigned `offset` alone. The
    /// low 32 bits of the new position, or 0xFFFFFFFF when not open or on
    /// failure.
    uint32_t SetFilePointer(uint32_t offset, int32_t* high, SPAKFILE_SET_ORIGIN origin);
    /// The low 32 bits of the position, the high ones into `high` when not
    /// null (0 for entries and pieces); 0xFFFFFFFF when not open or on
    /// failure.
    uint32_t GetFilePointer(uint32_t* high);
    /// 1 when not open or the position is at or past the end, else 0.
    int32_t IsEOF();

    /// What the handle holds (KIND_*).
    int32_t GetKind() const { return m_kind; }
    /// 1 while open.
    int32_t IsOpen() const { return m_open; }

private:
    int32_t OpenPlain(const char* path, int32_t mode);
    // An entry's data that does not read is a damaged package: the file system notes it.
    void NoteEntryFault() const;
    int64_t GetSize64();
    int64_t GetPosition64();

    // What the handle holds, by kind.
    int32_t m_file = -1;
    SPakEntry* m_entry = nullptr;
    SPieceFile* m_piece = nullptr;
    int32_t m_kind = KIND_NONE;
    int32_t m_open = 0;
};
