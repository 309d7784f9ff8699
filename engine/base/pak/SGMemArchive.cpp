/*
 * Serves reads from one memory block, either handed to the constructor or filled by Open from a
 * whole game file. Read, Skip and Seek share a single position, and Close frees an owned block and
 * returns every field to the empty state, which Open relies on before loading.
 */
#include "engine/base/pak/SGMemArchive.h"

#include <cstring>

#include "engine/base/core/SMemory.h"
#include "engine/base/pak/SPakfile.h"

SGMemArchive::SGMemArchive(const void* image, uint32_t size, uint32_t ownsImage)
    : m_image(static_cast<const uint8_t*>(image)), m_size(image != nullptr ? size : 0),
      m_ownsImage(ownsImage)
{
}

SGMemArchive::SGMemArchive() : m_image(nullptr), m_size(0), m_ownsImage(1)
{
}

int32_t SGMemArchive::Open(const char* path)
{
    // Done first, so each failure return below leaves an empty archive, not the previous image.
    Close();
    SPakfile file;
    if (file.Open(path) == 0)
        return 0;
    uint32_t size = file.GetFileSize(nullptr);
    if (size == 0 || size == 0xFFFFFFFFu)
        return 0;
    uint8_t* image = static_cast<uint8_t*>(SCMalloc(static_cast<size_t>(size) + 1));
    if (image == nullptr)
        return 0;
    image[size] = 0;
    uint32_t total = 0;
    int32_t lastRead = 0;
    uint32_t count = 0;
    do
    {
        count = 0;
        lastRead = file.ReadFile(image + total, size - total, &count);
        // Clamped to the room left, so `total` cannot pass `size` and the next `size - total`
        // cannot wrap.
        total += count < size - total ? count : size - total;
        // A package entry reports success with no bytes at its end.
    } while (lastRead != 0 && count != 0 && total < size);
    file.Close();
    // A file that ends before its size leaves nothing to parse.
    if (lastRead == 0 || total != size)
    {
        // The members do not hold this block yet, so Close would not free it.
        SCFree(image);
        return 0;
    }
    m_image = image;
    m_size = size;
    m_ownsImage = 1;
    return 1;
}

SGMemArchive::~SGMemArchive()
{
    Close();
}

uint32_t SGMemArchive::Write(const void* /*bytes*/, uint32_t count)
{
    return count;
}

uint32_t SGMemArchive::IsSaving()
{
    return 0;
}

uint32_t SGMemArchive::GetSize()
{
    return m_size;
}

uint32_t SGMemArchive::Tell()
{
    return m_position;
}

uint32_t SGMemArchive::Skip(uint32_t count)
{
    // Summed in 64 bits: position 0xFFFFFFF0 plus 0x20 would wrap to 0x10 in 32 bits, but here it
    // stops at the size.
    uint64_t target = static_cast<uint64_t>(m_position) + count;
    m_position = target < m_size ? static_cast<uint32_t>(target) : m_size;
    return m_position;
}

uint32_t SGMemArchive::Seek(uint32_t position)
{
    m_position = position;
    return m_position;
}

int32_t SGMemArchive::IsEOF()
{
    return m_position >= m_size ? 1 : 0;
}

void SGMemArchive::Close()
{
    if (m_ownsImage && m_image != nullptr)
        SCFree(const_cast<uint8_t*>(m_image));
    m_image = nullptr;
    SetVersion(0);
    m_position = 0;
    m_size = 0;
    m_binary = 1;
    m_ownsImage = 1;
    m_failed = 0;
}

uint32_t SGMemArchive::Read(void* buffer, uint32_t count)
{
    if (m_failed)
        return 0;
    // Seek may leave the position past the end: with size 10 and position 12 this gives 0, not a
    // wrapped difference.
    uint32_t left = m_position < m_size ? m_size - m_position : 0;
    if (count > left)
        count = left;
    if (m_image != nullptr && count != 0 && buffer != nullptr)
    {
        memcpy(buffer, m_image + m_position, count);
        m_position += count;
        return count;
    }
    return 0;
}

uint32_t SGMemArchive::WriteData(const void* /*bytes*/, uint32_t /*count*/)
{
    return 0;
}
