#include "engine/base/pak/SPakArchive.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

// The fetch macros read the little-endian fields through helper functions
// instead of unaligned loads: directory records sit at any byte offset.
#ifndef ZZIP_HAVE_ALIGNED_ACCESS_REQUIRED
#define ZZIP_HAVE_ALIGNED_ACCESS_REQUIRED 1
#endif
#include <zlib.h>
#include <zzip/fetch.h>
#include <zzip/format.h>
#include <zzip/mmapped.h>
#include <zzip/zzip.h>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/io/SByteReader.h"

namespace
{
constexpr uint32_t ENTRY_BUFFER_SIZE = 32 * 1024;
// Inflate states an archive keeps for reuse once their entries close; more
// than this many entries open at once make and free their own.
constexpr size_t PAK_POOLED_INFLATERS = 8;
constexpr uint32_t LOCAL_HEADER_SIZE = 30;
constexpr uint32_t METHOD_STORED = 0;
constexpr uint32_t METHOD_DEFLATED = 8;
// The end record may be followed by a comment of up to 65,535 bytes.
constexpr size_t MAX_TRAILER_SEARCH = 0xFFFF;

ssize_t ReadAt(int fd, void* buffer, size_t size, int64_t offset)
{
    ssize_t done;
    do
        done = pread(fd, buffer, size, static_cast<off_t>(offset));
    while (done < 0 && errno == EINTR);
    return done;
}

// Reports a failure the way zziplib does: its code mapped onto errno.
int32_t Fail(int code)
{
    errno = zzip_errno(code);
    return 0;
}
} // namespace

// Ends a chain of records that share a key.
constexpr uint32_t PAK_NO_RECORD = 0xFFFFFFFFu;

// One central-directory record as the index keeps it.
struct SPakDirHdr
{
    uint32_t usize;
    uint32_t csize;
    uint32_t crc32;
    uint32_t offset; // of the local header
    uint16_t method;
    // The normalised name: a key is only a CRC-32, which different names
    // share, so a hit is confirmed by the name.
    std::string name;
    // The next record whose name has the same key, or PAK_NO_RECORD.
    uint32_t nextSameKey = PAK_NO_RECORD;
};

// The inflate state and the compressed-data buffer of a deflated entry,
// handed from one entry to the next of the same archive.
struct SPakInflater
{
    z_stream stream{};
    unsigned char buffer[ENTRY_BUFFER_SIZE];
};

struct SPakArchive
{
    std::string path;
    // The file's size when it opened: an entry's data must lie within it.
    uint64_t size = 0;
    // Open for the archive's life; every entry reads through it with pread,
    // which does not move a shared position, so entries on several threads
    // do not disturb each other.
    int fd = -1;
    std::atomic<int32_t> checkCrc{0};
    std::vector<SPakDirHdr> records;
    // key -> position in records of the first of the records of that key,
    // chained through nextSameKey.
    std::map<uint32_t, uint32_t> index;
    // Inflaters of closed entries; entries open and close on any thread.
    mutable std::mutex poolLock;
    mutable std::vector<SPakInflater*> pool;

    ~SPakArchive()
    {
        for (SPakInflater* inflater : pool)
        {
            inflateEnd(&inflater->stream);
            delete inflater;
        }
        if (fd != -1)
            close(fd);
    }
};

struct SPakEntry
{
    const SPakArchive* archive = nullptr;
    const std::string* name = nullptr; // the record's normalised name
    SPakInflater* inflater = nullptr;  // deflated entries only
    uint32_t crc32 = 0;
    uint32_t usize = 0;
    uint32_t csize = 0;
    int64_t dataOffset = 0;
    uint16_t method = 0;
    uint32_t position = 0; // in the uncompressed data
    uint32_t consumed = 0; // compressed bytes handed to the inflater
    // With the check on: the CRC-32 register of the uncompressed bytes read
    // in order from the start, how many they are, and whether the whole
    // data matched the directory's CRC-32.
    bool checkCrc = false;
    bool crcMatched = false;
    uint32_t crcState = 0;
    uint32_t crcCovered = 0;
};

int32_t SPakNormalizeName(const char* text, char* output, int32_t dropTrailingSlash)
{
    if (text == nullptr || output == nullptr)
        return 0;
    // Exactly one leading '.' goes, and a separator right after it: "./a" and
    // ".\a" give "a", ".hidden" gives "hidden", "../a" gives "./a".
    if (*text == '.')
    {
        ++text;
        if (*text == '/' || *text == '\\')
            ++text;
    }
    char* out = output;
    for (; *text != '\0'; ++text)
    {
        char c = *text;
        if (c == '\r' || c == '\n')
            continue;
        if (c == '\\')
            c = '/';
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        *out++ = c;
    }
    if (dropTrailingSlash && out != output && out[-1] == '/')
        --out;
    *out = '\0';
    return 1;
}

namespace
{
// The end-of-central-directory record: the last "PK\5\6" whose comment ends
// within the file.
const zzip_disk_trailer* FindTrailer(const zzip_byte_t* begin, const zzip_byte_t* end)
{
    const size_t size = static_cast<size_t>(end - begin);
    if (size < zzip_disk_trailer_headerlength)
        return nullptr;
    size_t last = size - zzip_disk_trailer_headerlength;
    size_t first = last > MAX_TRAILER_SEARCH ? last - MAX_TRAILER_SEARCH : 0;
    for (size_t at = last + 1; at-- > first;)
    {
        auto* trailer = reinterpret_cast<const zzip_disk_trailer*>(begin + at);
        if (!zzip_disk_trailer_check_magic(trailer))
            continue;
        size_t comment = zzip_disk_trailer_get_comment(const_cast<zzip_disk_trailer*>(trailer));
        if (at + zzip_disk_trailer_headerlength + comment <= size)
            return trailer;
    }
    return nullptr;
}

// Adds the record to the index. A later record of a name replaces the earlier
// one in its place in the chain; other names of the same key stay reachable.
void PakIndexRecord(SPakArchive& archive, SPakDirHdr&& header)
{
    const uint32_t added = static_cast<uint32_t>(archive.records.size());
    const uint32_t key = SToCrc32(header.name.data(), static_cast<int32_t>(header.name.size()));
    archive.records.push_back(std::move(header));
    auto [slot, inserted] = archive.index.emplace(key, added);
    if (inserted)
        return;
    uint32_t* link = &slot->second;
    while (*link != PAK_NO_RECORD)
    {
        SPakDirHdr& earlier = archive.records[*link];
        if (earlier.name == archive.records[added].name)
        {
            archive.records[added].nextSameKey = earlier.nextSameKey;
            *link = added;
            return;
        }
        link = &earlier.nextSameKey;
    }
    *link = added;
}

// Reads the central directory of the mapped archive into the index; 0 when
// it is not a ZIP or a record cannot be read.
int32_t BuildIndex(const zzip_byte_t* begin, const zzip_byte_t* end, SPakArchive& archive)
{
    const zzip_disk_trailer* trailer = FindTrailer(begin, end);
    if (trailer == nullptr)
        return Fail(ZZIP_DIR_EDH_MISSING);
    auto* fields = const_cast<zzip_disk_trailer*>(trailer);
    const uint32_t entries = zzip_disk_trailer_get_entries(fields);
    const uint64_t rootSize = zzip_disk_trailer_get_rootsize(fields);
    const uint64_t rootSeek = zzip_disk_trailer_get_rootseek(fields);
    const uint64_t fileSize = static_cast<uint64_t>(end - begin);
    if (rootSeek > fileSize)
        return Fail(ZZIP_DIR_SEEK);

    std::vector<char> normalized(SPAK_MAX_NAME + 1);
    uint64_t offset = 0; // from the start of the directory
    for (uint32_t i = 0; i < entries; ++i)
    {
        const uint64_t at = rootSeek + offset;
        auto* record = reinterpret_cast<zzip_disk_entry*>(const_cast<zzip_byte_t*>(begin + at));
        // Bytes without a record's magic end the directory (a count larger
        // than the records there are reaches the end record).
        if (at + 4 <= fileSize && !zzip_disk_entry_check_magic(record))
            break;
        if (at + zzip_disk_entry_headerlength > fileSize)
            return Fail(ZZIP_DIR_READ);
        const uint64_t length = zzip_disk_entry_headerlength + zzip_disk_entry_sizeof_tails(record);
        if (at + length > fileSize)
            return Fail(ZZIP_DIR_READ);
        // Records that run past the stated directory size are cut off.
        if (offset + length > rootSize)
            break;
        offset += length;

        const uint16_t nameLength = zzip_disk_entry_get_namlen(record);
        // Longer names do not occur in the packages; they are never cut to
        // fit, so such a record is not indexed at all.
        if (nameLength > SPAK_MAX_NAME)
            continue;
        SPakDirHdr header;
        header.usize = zzip_disk_entry_get_usize(record);
        header.csize = zzip_disk_entry_get_csize(record);
        header.crc32 = zzip_disk_entry_get_crc32(record);
        header.offset = zzip_disk_entry_get_offset(record);
        header.method = zzip_disk_entry_get_compr(record);
        std::string stored(zzip_disk_entry_to_filename(record), nameLength);
        SPakNormalizeName(stored.c_str(), normalized.data(), 0);
        header.name = normalized.data();
        PakIndexRecord(archive, std::move(header));
    }
    return 1;
}

const SPakDirHdr* FindRecord(const SPakArchive* archive, const char* name)
{
    if (archive == nullptr || name == nullptr)
        return nullptr;
    const size_t length = strlen(name);
    auto it = archive->index.find(SToCrc32(name, static_cast<int32_t>(length)));
    if (it == archive->index.end())
        return nullptr;
    for (uint32_t at = it->second; at != PAK_NO_RECORD; at = archive->records[at].nextSameKey)
    {
        const SPakDirHdr& record = archive->records[at];
        if (record.name.size() == length && memcmp(record.name.data(), name, length) == 0)
            return &record;
    }
    return nullptr;
}

// An inflater for a new entry: a pooled one, or a new one; null when memory
// runs out.
SPakInflater* PakTakeInflater(const SPakArchive* archive)
{
    {
        std::lock_guard<std::mutex> lock(archive->poolLock);
        if (!archive->pool.empty())
        {
            SPakInflater* inflater = archive->pool.back();
            archive->pool.pop_back();
            return inflater;
        }
    }
    auto* inflater = new (std::nothrow) SPakInflater;
    if (inflater == nullptr)
        return nullptr;
    if (inflateInit2(&inflater->stream, -MAX_WBITS) != Z_OK)
    {
        delete inflater;
        return nullptr;
    }
    return inflater;
}

// Hands the inflater back, ready for a fresh stream, or frees it when it
// cannot be reset or the pool is full.
void PakReturnInflater(const SPakArchive* archive, SPakInflater* inflater)
{
    if (inflateReset(&inflater->stream) == Z_OK)
    {
        inflater->stream.next_in = nullptr;
        inflater->stream.avail_in = 0;
        std::lock_guard<std::mutex> lock(archive->poolLock);
        if (archive->pool.size() < PAK_POOLED_INFLATERS)
        {
            archive->pool.push_back(inflater);
            return;
        }
    }
    inflateEnd(&inflater->stream);
    delete inflater;
}

void FreeEntry(SPakEntry* entry)
{
    if (entry->inflater != nullptr)
        PakReturnInflater(entry->archive, entry->inflater);
    delete entry;
}

// Inflates up to `size` bytes at the entry's position; the bytes produced, or
// -1 when none came because the data is damaged or cannot be read.
int64_t Inflate(SPakEntry* entry, unsigned char* out, uint32_t size)
{
    z_stream& stream = entry->inflater->stream;
    stream.next_out = out;
    stream.avail_out = size;
    // The loop ends early at the end of the stream, at the end of the
    // compressed bytes, or at damage; the bytes produced until then count.
    while (stream.avail_out > 0)
    {
        if (stream.avail_in == 0)
        {
            uint32_t left = entry->csize - entry->consumed;
            if (left == 0)
                break;
            uint32_t chunk = left < ENTRY_BUFFER_SIZE ? left : ENTRY_BUFFER_SIZE;
            ssize_t got = ReadAt(entry->archive->fd, entry->inflater->buffer, chunk,
                                 entry->dataOffset + entry->consumed);
            if (got <= 0)
                break;
            entry->consumed += static_cast<uint32_t>(got);
            stream.next_in = entry->inflater->buffer;
            stream.avail_in = static_cast<uInt>(got);
        }
        if (inflate(&stream, Z_SYNC_FLUSH) != Z_OK)
            break;
    }
    uint32_t produced = size - stream.avail_out;
    // Data that ends before its stated size is as damaged as a broken read.
    if (produced == 0)
        return -1;
    return produced;
}

// Reads up to `size` stored bytes at the entry's position; as Inflate.
int64_t ReadStored(SPakEntry* entry, unsigned char* out, uint32_t size)
{
    uint32_t done = 0;
    while (done < size)
    {
        ssize_t got = ReadAt(entry->archive->fd, out + done, size - done,
                             entry->dataOffset + entry->position + done);
        if (got <= 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    // Spelled out: in one conditional expression -1 would become the
    // unsigned 4294967295 of `done`'s type, a read of 4 GiB.
    if (done == 0 && size > 0)
        return -1;
    return done;
}

// Carries the CRC-32 check over `count` bytes just read at `from`; false
// when they complete the data and it does not match the directory. Bytes
// that do not follow on from those checked so far (after a seek) end the
// check of this entry.
bool PakCheckEntryCrc(SPakEntry* entry, const unsigned char* bytes, uint32_t from, uint32_t count)
{
    if (!entry->checkCrc || entry->crcMatched)
        return true;
    if (from != entry->crcCovered)
    {
        entry->checkCrc = false;
        return true;
    }
    SCrc32Update(&entry->crcState, bytes, static_cast<int32_t>(count));
    entry->crcCovered += count;
    if (entry->crcCovered < entry->usize)
        return true;
    uint32_t crc = 0;
    SCrc32Final(entry->crcState, &crc);
    entry->crcMatched = crc == entry->crc32;
    return entry->crcMatched;
}

// Data read again from the start is checked again (unless it matched).
void PakRestartEntryCrc(SPakEntry* entry)
{
    if (entry->crcMatched)
        return;
    SCrc32Init(&entry->crcState);
    entry->crcCovered = 0;
}

// Reads at the position and moves it on; the bytes read (never beyond the
// stated size), or -1 as Inflate, also when the CRC check finds the whole
// data does not match (the position then stays where it was).
int64_t ReadEntry(SPakEntry* entry, void* buffer, uint32_t size)
{
    uint32_t left = entry->usize - entry->position;
    if (size > left)
        size = left;
    auto* out = static_cast<unsigned char*>(buffer);
    if (size == 0)
    {
        // An empty entry is checked at its first read.
        if (!PakCheckEntryCrc(entry, out, entry->position, 0))
        {
            errno = zzip_errno(ZZIP_CORRUPTED);
            return -1;
        }
        return 0;
    }
    int64_t got =
        entry->method == METHOD_DEFLATED ? Inflate(entry, out, size) : ReadStored(entry, out, size);
    if (got <= 0)
        return got;
    if (!PakCheckEntryCrc(entry, out, entry->position, static_cast<uint32_t>(got)))
    {
        errno = zzip_errno(ZZIP_CORRUPTED);
        return -1;
    }
    entry->position += static_cast<uint32_t>(got);
    return got;
}
} // namespace

int32_t SPakArchiveOpen(const char* path, SPakArchive** archive)
{
    if (path == nullptr || archive == nullptr)
        return 0;
    // A path that would have to be cut names another file.
    if (strlen(path) > SPAK_MAX_NAME)
        return Fail(ZZIP_DIR_OPEN);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd == -1)
        return 0;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size <= 0)
    {
        close(fd);
        return Fail(ZZIP_DIR_STAT);
    }
    // The file is mapped here and handed to zziplib's disk layer: Debian's
    // build of zzip_disk_mmap has no mmap and would read the whole package
    // into memory instead. Only the pages of the directory are touched.
    const size_t size = static_cast<size_t>(info.st_size);
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED)
    {
        close(fd);
        return Fail(ZZIP_DIR_READ);
    }
    ZZIP_DISK disk;
    zzip_disk_init(&disk, mapped, size);
    auto* opened = new SPakArchive;
    opened->path = path;
    opened->size = size;
    // The archive keeps the descriptor its index was read from, so entries
    // read the very file the index describes.
    opened->fd = fd;
    int32_t built = BuildIndex(disk.buffer, disk.endbuf, *opened);
    munmap(mapped, size);
    if (!built)
    {
        delete opened;
        return 0;
    }
    *archive = opened;
    return 1;
}

int32_t SPakArchiveClose(SPakArchive* archive)
{
    delete archive;
    return 1;
}

void SPakArchiveSetCheckCrc(SPakArchive* archive, int32_t check)
{
    if (archive != nullptr)
        archive->checkCrc.store(check != 0 ? 1 : 0, std::memory_order_relaxed);
}

int32_t SPakArchiveHasEntry(const SPakArchive* archive, const char* name)
{
    return FindRecord(archive, name) != nullptr ? 1 : 0;
}

int32_t SPakEntryOpen(const SPakArchive* archive, const char* name, SPakEntry** entry)
{
    if (entry == nullptr)
        return 0;
    const SPakDirHdr* record = FindRecord(archive, name);
    if (record == nullptr)
        return Fail(ZZIP_ENOENT);
    if (record->method != METHOD_STORED && record->method != METHOD_DEFLATED)
        return Fail(ZZIP_UNSUPP_COMPR);

    unsigned char local[LOCAL_HEADER_SIZE];
    if (ReadAt(archive->fd, local, LOCAL_HEADER_SIZE, record->offset) != LOCAL_HEADER_SIZE)
        return Fail(ZZIP_DIR_READ);
    if (local[0] != 'P' || local[1] != 'K' || local[2] != 3 || local[3] != 4)
        return Fail(ZZIP_CORRUPTED);
    // The local header's own name and extra lengths may differ from the
    // central record's; the data follows the local ones.
    SByteReader header(local, sizeof(local));
    uint16_t nameLength = 0;
    uint16_t extraLength = 0;
    header.ReadAt(26, &nameLength);
    header.ReadAt(28, &extraLength);
    const int64_t dataOffset =
        static_cast<int64_t>(record->offset) + LOCAL_HEADER_SIZE + nameLength + extraLength;
    // Packed data that would run past the end of the file is no entry of an intact package (a
    // directory stating 0xffffffff bytes, say): the readers would size their buffers by it.
    const uint64_t dataEnd = static_cast<uint64_t>(dataOffset) + record->csize;
    if (dataEnd > archive->size)
        return Fail(ZZIP_CORRUPTED);
    auto* opened = new SPakEntry;
    opened->archive = archive;
    opened->dataOffset = dataOffset;
    opened->name = &record->name;
    opened->usize = record->usize;
    opened->csize = record->csize;
    opened->crc32 = record->crc32;
    opened->method = record->method;
    opened->checkCrc = archive->checkCrc.load(std::memory_order_relaxed) != 0;
    SCrc32Init(&opened->crcState);
    if (opened->method == METHOD_DEFLATED)
    {
        opened->inflater = PakTakeInflater(archive);
        if (opened->inflater == nullptr)
        {
            FreeEntry(opened);
            return Fail(ZZIP_OUTOFMEM);
        }
    }
    *entry = opened;
    return 1;
}

int32_t SPakEntryClose(SPakEntry* entry)
{
    if (entry != nullptr)
        FreeEntry(entry);
    return 1;
}

int32_t SPakEntryRead(SPakEntry* entry, void* buffer, uint32_t size, uint32_t* count)
{
    if (count != nullptr)
        *count = 0;
    if (entry == nullptr || (buffer == nullptr && size > 0))
        return 0;
    int64_t got = ReadEntry(entry, buffer, size);
    if (got < 0)
        return 0;
    if (count != nullptr)
        *count = static_cast<uint32_t>(got);
    return 1;
}

int32_t SPakEntryGetCrc(const SPakEntry* entry, uint32_t* crc)
{
    if (entry == nullptr || crc == nullptr)
        return 0;
    *crc = entry->crc32;
    return 1;
}

const char* SPakEntryGetArchivePath(const SPakEntry* entry)
{
    return entry != nullptr ? entry->archive->path.c_str() : "";
}

const char* SPakEntryGetName(const SPakEntry* entry)
{
    return entry != nullptr && entry->name != nullptr ? entry->name->c_str() : "";
}

uint32_t SPakEntryGetSize(const SPakEntry* entry)
{
    return entry != nullptr ? entry->usize : 0;
}

uint32_t SPakEntryTell(const SPakEntry* entry)
{
    return entry != nullptr ? entry->position : 0;
}

int64_t SPakEntrySeek(SPakEntry* entry, uint32_t offset, int32_t origin)
{
    if (entry == nullptr)
        return 0;
    int64_t target;
    switch (origin)
    {
    case 0:
        target = offset;
        break;
    case 1:
        target = static_cast<int64_t>(entry->position) + offset;
        break;
    case 2:
        target = static_cast<int64_t>(entry->usize) + offset;
        break;
    default:
        return -1;
    }
    if (target > entry->usize)
        return -1;
    if (entry->method != METHOD_DEFLATED)
    {
        if (target == 0)
            PakRestartEntryCrc(entry);
        entry->position = static_cast<uint32_t>(target);
        return target;
    }
    // A deflate stream only runs forwards: going back restarts it.
    if (target < entry->position)
    {
        z_stream& stream = entry->inflater->stream;
        if (inflateReset(&stream) != Z_OK)
            return -1;
        stream.avail_in = 0;
        entry->consumed = 0;
        entry->position = 0;
        PakRestartEntryCrc(entry);
    }
    unsigned char skip[16 * 1024];
    while (entry->position < target)
    {
        int64_t want = target - entry->position;
        if (want > static_cast<int64_t>(sizeof(skip)))
            want = sizeof(skip);
        // The position stays wherever the damage stopped the skip.
        if (ReadEntry(entry, skip, static_cast<uint32_t>(want)) <= 0)
            return -1;
    }
    return target;
}
