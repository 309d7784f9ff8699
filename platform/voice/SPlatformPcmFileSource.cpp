/*
 * Reads raw bytes through a C file handle held from construction to destruction; a failed open, a
 * null target or a zero size reads 0 bytes.
 */
#include "platform/voice/SPlatformPcmFileSource.h"

SPlatformPcmFileSource::SPlatformPcmFileSource(const std::string& path)
    : m_file(std::fopen(path.c_str(), "rb"))
{
}

SPlatformPcmFileSource::~SPlatformPcmFileSource()
{
    if (m_file != nullptr)
        std::fclose(m_file);
}

uint32_t SPlatformPcmFileSource::Read(void* bytes, uint32_t size)
{
    if (m_file == nullptr || bytes == nullptr || size == 0)
        return 0;
    return static_cast<uint32_t>(std::fread(bytes, 1, size, m_file));
}
