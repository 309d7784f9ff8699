#include "engine/script/SScriptChunkFile.h"

#include <limits>
#include <new>

#include "engine/base/pak/SPakfile.h"

namespace
{
// Chunk buffers are allocated in whole pages.
constexpr uint64_t CHUNK_ALIGN = 4096;
} // namespace

SScriptChunkFile::SScriptChunkFile() : m_size(0)
{
}

SScriptChunkFile::~SScriptChunkFile() = default;

void SScriptChunkFile::Free()
{
    m_data.reset();
    m_size = 0;
}

int32_t SScriptChunkFile::RoundedSize(uint64_t size, uint64_t* rounded)
{
    // In 64 bits the rounding cannot wrap for any size a file or package
    // entry reports (in 32 bits sizes above 4,294,963,200 would give 0).
    if (rounded == nullptr || size > std::numeric_limits<uint64_t>::max() - (CHUNK_ALIGN - 1))
    {
        return 0;
    }
    uint64_t result = (size + CHUNK_ALIGN - 1) & ~(CHUNK_ALIGN - 1);
    if (result > std::numeric_limits<size_t>::max() ||
        result > static_cast<uint64_t>(std::numeric_limits<std::ptrdiff_t>::max()))
    {
        return 0;
    }
    *rounded = result;
    return 1;
}

int32_t SScriptChunkFile::Read(const char* name, const char* scriptPak)
{
    Free();
    if (name == nullptr)
    {
        return 0;
    }
    // An empty package name means no limit on the base packages.
    const char* pakName = scriptPak != nullptr && scriptPak[0] != 0 ? scriptPak : nullptr;
    SPakfile file;
    if (!file.Open(name, pakName))
    {
        return 0;
    }
    uint32_t high = 0;
    uint32_t low = file.GetFileSize(&high);
    if (low == 0xFFFFFFFFu && high == 0)
    {
        return 0;
    }
    // The size comes from a package or a download: what does not fit in
    // memory fails as an unopenable file.
    uint64_t size = (static_cast<uint64_t>(high) << 32) | low;
    if (size == 0)
    {
        return 1;
    }
    uint64_t rounded = 0;
    if (!RoundedSize(size, &rounded))
    {
        return 0;
    }
    std::unique_ptr<char[]> data(new (std::nothrow) char[static_cast<size_t>(rounded)]);
    if (!data)
    {
        return 0;
    }
    // Read at most the size asked at the start; the chunk is the bytes that
    // actually came.
    uint64_t done = 0;
    while (done < size)
    {
        uint64_t want = size - done;
        uint32_t piece = want > 0x40000000u ? 0x40000000u : static_cast<uint32_t>(want);
        uint32_t count = 0;
        if (!file.ReadFile(data.get() + done, piece, &count) || count == 0)
        {
            break;
        }
        done += count;
    }
    m_data = std::move(data);
    m_size = static_cast<size_t>(done);
    return 1;
}
