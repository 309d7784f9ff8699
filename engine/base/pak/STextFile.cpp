#include "engine/base/pak/STextFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

#include <cstdio>
#include <string>

#include "engine/base/core/SLargeAllocator.h"
#include "engine/base/core/SMemory.h"
#include "engine/base/core/SMeteredMemory.h"
#include "engine/base/pak/SPakfile.h"
#include "engine/base/system/SDir.h"
#include "engine/base/system/SFile.h"

namespace
{
constexpr uint64_t BUFFER_UNIT = 4096;
// From this size on a text is read into memory asked for transparent huge
// pages: a table of several MiB otherwise costs a page fault per 4 KiB when
// it is read and again when it is parsed in place, and on virtual machines
// a fault can cost tens of microseconds.
constexpr size_t TEXTFILE_HUGE_BUFFER = 4 * SLARGE_HUGE_PAGE;

// A buffer of at least the capacity that SCFree frees.
char* TextFileBuffer(size_t capacity)
{
    if (capacity < TEXTFILE_HUGE_BUFFER)
        return static_cast<char*>(SCMalloc(capacity));
    // Whole huge pages, so the text's last page is a huge one too. SCFree
    // is free(), which takes aligned blocks too. The hint is only a hint:
    // where huge pages are off or scarce, the memory is as usual.
    const size_t pages = (capacity + SLARGE_HUGE_PAGE - 1) & ~(SLARGE_HUGE_PAGE - 1);
    void* block = nullptr;
    if (posix_memalign(&block, SLARGE_HUGE_PAGE, pages) != 0)
        return nullptr;
    madvise(block, pages, MADV_HUGEPAGE);
    return static_cast<char*>(block);
}

// Reads the whole file at `path` into a buffer of `allocate(capacity)` (freed with
// `release(buffer, capacity)` when the read breaks off); the buffer, its text length and its
// capacity, or null.
template <class Allocate, class Release>
char* LoadText(const char* path, size_t* length, size_t* capacityOut, Allocate allocate,
               Release release)
{
    SPakfile file;
    if (path == nullptr || !file.Open(path, nullptr, SPAKFILE_OPEN_READ))
        return nullptr;
    uint32_t high = 0;
    uint32_t low = file.GetFileSize(&high);
    // A size beyond 32 bits cannot be read in one call.
    if (low == 0xFFFFFFFFu || high != 0)
        return nullptr;
    const uint32_t size = low;
    // Always at least one byte more than the text, for its terminator.
    const size_t capacity = static_cast<size_t>((size / BUFFER_UNIT + 1) * BUFFER_UNIT);
    char* buffer = allocate(capacity);
    if (!buffer)
        return nullptr;
    uint32_t done = 0;
    while (done < size)
    {
        uint32_t count = 0;
        if (!file.ReadFile(buffer + done, size - done, &count) || count == 0)
            break;
        done += count;
    }
    if (done != size)
    {
        release(buffer, capacity);
        return nullptr;
    }
    buffer[size] = '\0';
    if (length)
        *length = size;
    if (capacityOut)
        *capacityOut = capacity;
    return buffer;
}

} // namespace

char* STextFile::Load(const char* path, size_t* length)
{
    return LoadText(
        path, length, nullptr, [](size_t capacity) { return TextFileBuffer(capacity); },
        [](char* buffer, size_t) { SCFree(buffer); });
}

char* STextFile::LoadMetered(const char* path, size_t* length, size_t* capacity)
{
    return LoadText(
        path, length, capacity,
        [](size_t bytes) { return static_cast<char*>(SMeteredMemory::Allocate(bytes)); },
        [](char* buffer, size_t bytes) { SMeteredMemory::Free(buffer, bytes); });
}

int32_t STextFile::Save(const char* path, const char* data, size_t size)
{
    if (!path)
        return 0;
    // The text goes to a file beside the target and is renamed over it, so a
    // failed save leaves the old file whole. Thread ids are unique across
    // the system, and a thread saves one file at a time.
    const std::string temporary = std::string(path) + "." + std::to_string(gettid()) + ".tmp";
    SPakfile file;
    if (!file.Create(temporary.c_str(), 1))
        return 0;
    int32_t written = 0;
    if (size > 0 && size <= 0xFFFFFFFFu)
    {
        uint32_t count = 0;
        written = file.WriteFile(data, static_cast<uint32_t>(size), &count) &&
                          count == static_cast<uint32_t>(size)
                      ? 1
                      : 0;
    }
    file.Close();
    // Nothing to write counts as a failure but still leaves an empty file;
    // only a write that broke off keeps the old one.
    if (size > 0 && !written)
    {
        SDirDelete(temporary.c_str());
        return 0;
    }
    SFile::Sync(temporary.c_str());
    if (rename(temporary.c_str(), path) != 0)
    {
        SDirDelete(temporary.c_str());
        return 0;
    }
    return written;
}
