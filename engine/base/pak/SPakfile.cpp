/*
 * Gives one handle over three sources of a game file: a plain file, an entry of a package and a
 * downloaded piece. Open asks the SPakfileMgr instance where the path is found and records the
 * source in m_kind; reads, seeks and size queries then switch on that kind and pass to SFile, the
 * SPakEntry functions or SPieceFile. m_kind and m_open change together, and only the member that
 * belongs to the kind counts. A handle must be closed before it can open or create again, and
 * writes reach plain files alone.
 */
#include "engine/base/pak/SPakfile.h"

#include <string>

#include "engine/base/pak/SPakArchive.h"
#include "engine/base/pak/SPakfileMgr.h"
#include "engine/base/pak/SPieceFile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"
#include "engine/base/system/SPath.h"

namespace
{
constexpr uint32_t FAILED = 0xFFFFFFFFu;

// The plain-file modes are the handle's with their two bits exchanged:
// SPAKFILE_OPEN_WRITE (1) is SFile's read-and-write bit (2), and nothing
// else (no truncation) passes through.
int32_t PlainMode(int32_t mode)
{
    // Mode 1 gives 2, 2 gives 1, 3 stays 3, and a mode with neither bit, such as 4, gives 0.
    return ((mode & 1) << 1) | ((mode & 2) >> 1);
}
} // namespace

SPakfile::~SPakfile()
{
    Close();
}

// A failed open leaves m_kind and m_open as they were, so the handle stays closed and can be used
// for another attempt.
int32_t SPakfile::OpenPlain(const char* path, int32_t mode)
{
    m_file = SFile::Open(path, PlainMode(mode));
    if (m_file == -1)
        return 0;
    m_kind = KIND_PLAIN;
    m_open = 1;
    return 1;
}

int32_t SPakfile::Open(const char* path, const char* pakName, int32_t mode)
{
    if (path == nullptr || m_open)
        return 0;
    // A path cut to fit would open another file.
    char copy[SPATH_SIZE];
    if (!SPathCopyNormalized(path, copy, SPATH_SIZE))
        return 0;
    const SPakfileMgr* manager = SPakfileMgr::GetInstance();
    if (manager == nullptr)
        return OpenPlain(copy, mode);
    const bool localFirst = manager->IsLocalFirst() != 0;
    // A plain file that exists but does not open ends the search here; the packages are not tried
    // in its place.
    if (localFirst && SDirIsExist(copy))
        return OpenPlain(copy, mode);
    // Pieces are looked at only where a package downloader keeps them fresh.
    if (manager->DownloadSupport() && manager->OpenPiece(copy, &m_piece))
    {
        m_kind = KIND_PIECE;
        m_open = 1;
        return 1;
    }
    // Asked after the pieces, so a piece that opens hides a packaged entry of the same path.
    if (manager->FindEntry(copy, pakName, &m_entry))
    {
        m_kind = KIND_ENTRY;
        m_open = 1;
        return 1;
    }
    m_piece = nullptr;
    m_entry = nullptr;
    // Local first has looked at the plain file already.
    return localFirst ? 0 : OpenPlain(copy, mode);
}

void SPakfile::NoteEntryFault() const
{
    if (const SPakfileMgr* manager = SPakfileMgr::GetInstance())
        manager->NoteFault(SPakEntryGetArchivePath(m_entry), std::string("the data of its entry ") +
                                                                 SPakEntryGetName(m_entry) +
                                                                 " is damaged");
}

int32_t SPakfile::Create(const char* path, int32_t overwrite)
{
    if (path == nullptr || m_open)
        return 0;
    char copy[SPATH_SIZE];
    if (!SPathCopyNormalized(path, copy, SPATH_SIZE))
        return 0;
    char folder[SPATH_SIZE];
    // A path without a folder part skips the creation and goes straight to the file; a folder that
    // cannot be made ends the call before a file is touched.
    if (SPathGetDir(copy, folder, SPATH_SIZE) && folder[0] != '\0' && !SDirIsDirectory(folder) &&
        !SDirCreate(folder, 0))
        return 0;
    m_file = SFile::Create(copy, overwrite ? SFile::MODE_TRUNCATE : 0);
    if (m_file == -1)
        return 0;
    m_kind = KIND_PLAIN;
    m_open = 1;
    return 1;
}

// Resetting the members makes a second call, or the destructor after a Close, do nothing, and lets
// Open and Create accept the handle again.
void SPakfile::Close()
{
    if (!m_open)
        return;
    switch (m_kind)
    {
    case KIND_PLAIN:
        SFile::Close(m_file);
        break;
    case KIND_ENTRY:
        SPakEntryClose(m_entry);
        break;
    case KIND_PIECE:
        SPieceFile::Close(m_piece);
        break;
    default:
        break;
    }
    m_file = -1;
    m_entry = nullptr;
    m_piece = nullptr;
    m_kind = KIND_NONE;
    m_open = 0;
}

int32_t SPakfile::ReadFile(void* buffer, uint32_t size, uint32_t* count)
{
    uint32_t done = 0;
    int32_t result = 0;
    if (m_open)
    {
        switch (m_kind)
        {
        case KIND_PLAIN:
            result = SFile::Read(m_file, buffer, size, done);
            break;
        case KIND_ENTRY:
            result = SPakEntryRead(m_entry, buffer, size, &done);
            // For an entry 0 means failure, because its end is reported as 1 with a count of 0.
            // The other kinds return 0 at their end too, so a 0 from them is no sign of damage.
            if (result == 0)
                NoteEntryFault();
            break;
        case KIND_PIECE:
            result = SPieceFile::Read(m_piece, buffer, size, &done);
            break;
        default:
            break;
        }
    }
    if (count != nullptr)
        *count = result ? done : 0;
    return result;
}

int32_t SPakfile::WriteFile(const void* buffer, uint32_t size, uint32_t* count)
{
    uint32_t done = 0;
    int32_t result = 0;
    if (m_open && m_kind == KIND_PLAIN)
        result = SFile::Write(m_file, buffer, size, done);
    if (count != nullptr)
        *count = result ? done : 0;
    return result;
}

int64_t SPakfile::GetSize64()
{
    switch (m_kind)
    {
    case KIND_PLAIN:
        return SFile::GetFileLength(m_file);
    case KIND_ENTRY:
        return SPakEntryGetSize(m_entry);
    case KIND_PIECE:
        return SPieceFile::GetSize(m_piece);
    default:
        return -1;
    }
}

int64_t SPakfile::GetPosition64()
{
    switch (m_kind)
    {
    case KIND_PLAIN:
        return SFile::GetPosition(m_file);
    case KIND_ENTRY:
        return SPakEntryTell(m_entry);
    case KIND_PIECE:
        return SPieceFile::Tell(m_piece);
    default:
        return -1;
    }
}

uint32_t SPakfile::GetFileSize(uint32_t* high)
{
    // A size of 4294967301 (2^32 + 5) returns 5 and stores 1 in `high`; on failure `high` keeps
    // its old value.
    int64_t size = m_open ? GetSize64() : -1;
    if (size < 0)
        return FAILED;
    if (high != nullptr)
        *high = static_cast<uint32_t>(static_cast<uint64_t>(size) >> 32);
    return static_cast<uint32_t>(size);
}

uint32_t SPakfile::GetFilePointer(uint32_t* high)
{
    int64_t position = m_open ? GetPosition64() : -1;
    if (position < 0)
        return FAILED;
    if (high != nullptr)
        *high = static_cast<uint32_t>(static_cast<uint64_t>(position) >> 32);
    return static_cast<uint32_t>(position);
}

uint32_t SPakfile::SetFilePointer(uint32_t offset, int32_t* high, SPAKFILE_SET_ORIGIN origin)
{
    if (!m_open)
        return FAILED;
    int64_t position = -1;
    switch (m_kind)
    {
    case KIND_PLAIN:
    {
        // The high word makes the offset 64-bit and signed, so a plain file
        // can also be moved backwards.
        uint64_t wide = offset;
        // To go back 10 bytes from the current position, pass offset 0xFFFFFFF6 with a high word
        // of -1: together they are 0xFFFFFFFFFFFFFFF6, which is -10. With a null `high` the same
        // offset means 4294967286 bytes forwards.
        if (high != nullptr)
            wide |= static_cast<uint64_t>(static_cast<uint32_t>(*high)) << 32;
        position = SFile::Seek(m_file, origin, static_cast<int64_t>(wide));
        if (position >= 0 && high != nullptr)
            *high = static_cast<int32_t>(static_cast<uint64_t>(position) >> 32);
        break;
    }
    // `high` is neither read nor written for entries and pieces, so a caller's old high word stays
    // in it.
    case KIND_ENTRY:
        position = SPakEntrySeek(m_entry, offset, origin);
        break;
    case KIND_PIECE:
        position = SPieceFile::Seek(m_piece, offset, origin);
        break;
    default:
        break;
    }
    return position < 0 ? FAILED : static_cast<uint32_t>(position);
}

// A closed handle and a failed size or position query count as the end, so a loop that runs until
// the end of the file stops on them.
int32_t SPakfile::IsEOF()
{
    if (!m_open)
        return 1;
    if (m_kind == KIND_PLAIN)
        return SFile::IsEOF(m_file);
    int64_t position = GetPosition64();
    int64_t size = GetSize64();
    return position < 0 || size < 0 || position >= size ? 1 : 0;
}
