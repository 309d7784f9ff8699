#include "engine/base/io/SStrOutput.h"

#include <cstring>

SStrOutput::SStrOutput(uint32_t binary) : SOutput(binary)
{
}

uint32_t SStrOutput::Write(const void* bytes, uint32_t count)
{
    if (m_binary)
        return 0;
    // Text up to its terminator, as text outputs take it, but never past the
    // count: a caller's bytes need not be terminated.
    if (bytes != nullptr)
        m_text.append(static_cast<const char*>(bytes),
                      strnlen(static_cast<const char*>(bytes), count));
    return count;
}
