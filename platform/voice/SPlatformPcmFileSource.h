#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/voice/IPlatformPcmSource.h"

/// Raw PCM read from a file from its start to its end (no header; the bytes are the samples).
///
/// Threads: one reader at a time.
class SPlatformPcmFileSource final : public IPlatformPcmSource
{
public:
    /// Opens the file; a file that cannot be opened gives nothing.
    explicit SPlatformPcmFileSource(const std::string& path);
    ~SPlatformPcmFileSource() override;
    SPlatformPcmFileSource(const SPlatformPcmFileSource&) = delete;
    SPlatformPcmFileSource& operator=(const SPlatformPcmFileSource&) = delete;

    uint32_t Read(void* bytes, uint32_t size) override;

    /// Whether the file could be opened.
    bool IsOpen() const { return m_file != nullptr; }

private:
    FILE* m_file = nullptr;
};
