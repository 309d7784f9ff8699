#include "engine/base/io/SArchive.h"

#include <cstring>
#include <vector>

SArchive::SArchive() : SOutput(1)
{
}

SArchive::~SArchive() = default;

void* SArchive::GetBuffer()
{
    return nullptr;
}

uint32_t SArchive::Reserved()
{
    return 0;
}

uint32_t SArchive::GetVersion()
{
    return m_version;
}

uint32_t SArchive::FromDevice(void* buffer, uint32_t count)
{
    return Read(buffer, count);
}

void SArchive::SetVersion(uint32_t version)
{
    m_version = version;
}

int32_t SArchive::EnterEmbedded()
{
    if (m_embeddedDepth >= MAX_EMBEDDED_DEPTH)
    {
        SetFailed();
        return 0;
    }
    ++m_embeddedDepth;
    return 1;
}

void SArchive::LeaveEmbedded()
{
    if (m_embeddedDepth > 0)
        --m_embeddedDepth;
}

uint32_t SArchive::ReadBytes(void* buffer, uint32_t count)
{
    if (m_failed || buffer == nullptr)
        return 0;
    if (count == 0)
        return 0;
    // The bytes arrive in a scratch buffer first: a value that straddles the
    // end of the data (or of a damaged entry) must not change part of its
    // destination.
    uint8_t small[64];
    std::vector<uint8_t> large;
    uint8_t* scratch = small;
    if (count > sizeof(small))
    {
        large.resize(count);
        scratch = large.data();
    }
    uint32_t got = 0;
    while (got < count)
    {
        uint32_t read = FromDevice(scratch + got, count - got);
        if (read == 0)
            break;
        got += read;
    }
    // Whatever follows a short read would be read from the wrong place: the
    // archive fails, and every later read returns nothing.
    if (got != count)
    {
        SetFailed();
        return 0;
    }
    std::memcpy(buffer, scratch, count);
    return count;
}

SInput& SArchive::ReadCString(char* buffer, uint32_t size)
{
    uint32_t length = 0;
    ReadUInt32(length);
    if (buffer == nullptr || size == 0)
        return *this;
    buffer[0] = '\0';
    if (m_failed)
        return *this;
    // Names come from files that may have been downloaded: a text longer than
    // its buffer is neither cut (a cut name can name another resource) nor
    // copied past the buffer; the whole read fails instead.
    if (length >= size || length >= MAX_STRING)
    {
        SetFailed();
        return *this;
    }
    // A text that ends early is a cut text as well.
    if (ReadBytes(buffer, length) != length)
    {
        buffer[0] = '\0';
        SetFailed();
        return *this;
    }
    buffer[length] = '\0';
    return *this;
}
