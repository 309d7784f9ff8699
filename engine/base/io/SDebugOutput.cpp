/*
 * Sends text to the debug console through a terminated copy.
 */
#include "engine/base/io/SDebugOutput.h"

#include <cstring>
#include <string>

#include "engine/base/system/SPlatform.h"

SDebugOutput::SDebugOutput(uint32_t binary) : SOutput(binary)
{
}

uint32_t SDebugOutput::Write(const void* bytes, uint32_t count)
{
    if (m_binary)
        return 0;
    if (bytes != nullptr)
    {
        const char* text = static_cast<const char*>(bytes);
        // strnlen stops at count, so the bytes need no terminator of their own.
        SOutputDebugString(std::string(text, strnlen(text, count)).c_str());
    }
    return count;
}
