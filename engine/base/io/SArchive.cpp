#include "engine/base/io/SArchive.h"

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

uint32_t SArchive::ReadBytes(void* buffer, uint32_t count)
{
    return FromDevice(buffer, count);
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
