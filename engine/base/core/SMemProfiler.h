#pragma once

#include <cstdint>
#include <map>

/// One line of the memory report: an allocation size and how often it was
/// allocated.
struct SMEM_PROFILE_INFO
{
    int32_t size;
    int32_t count;
};

/// Counts allocations by size and the bytes in use; when enabled, its
/// destruction writes a report file "<hex>.log" into the working folder.
/// Fed by a counting allocator of its owner; one thread at a time.
class SMemProfiler
{
public:
    explicit SMemProfiler(uint32_t enabled = 1);
    ~SMemProfiler();
    SMemProfiler(const SMemProfiler&) = delete;
    SMemProfiler& operator=(const SMemProfiler&) = delete;

    /// Counts an allocation of that size (when enabled).
    void OnAlloc(int32_t size);
    /// Counts the release of an allocation of that size (when enabled).
    void OnFree(int32_t size);
    /// The bytes counted in use when enabled, else 0.
    uint32_t GetMemUsed() const;
    /// The report's file name, "<hex>.log", into the buffer; 1, or 0 when it
    /// does not fit.
    int32_t GetReportName(char* buffer, int32_t size) const;

private:
    void WriteReport() const;

    std::map<int32_t, int32_t> m_counts;
    uint32_t m_bytesUsed = 0;
    uint32_t m_enabled = 0;
};
