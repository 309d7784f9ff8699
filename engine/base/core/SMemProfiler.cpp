/*
 * Keeps a tally of allocations per size and a running total of bytes in use, and turns them into a
 * text report. OnAlloc feeds both, OnFree lowers only the total, so the report lists allocations
 * ever made, not those still live. A disabled profiler ignores both calls and writes nothing.
 */
#include "engine/base/core/SMemProfiler.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/system/SFile.h"

SMemProfiler::SMemProfiler(uint32_t enabled) : m_enabled(enabled)
{
}

SMemProfiler::~SMemProfiler()
{
    if (m_enabled)
        WriteReport();
    m_counts.clear();
}

void SMemProfiler::OnAlloc(int32_t size)
{
    if (!m_enabled)
        return;
    ++m_counts[size];
    m_bytesUsed += static_cast<uint32_t>(size);
}

void SMemProfiler::OnFree(int32_t size)
{
    if (!m_enabled)
        return;
    // The size must match the one given to OnAlloc; the total is unsigned and would wrap if more
    // were taken off than added.
    m_bytesUsed -= static_cast<uint32_t>(size);
}

uint32_t SMemProfiler::GetMemUsed() const
{
    return m_enabled ? m_bytesUsed : 0;
}

int32_t SMemProfiler::GetReportName(char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    // The profiler's own address tells the reports of live profilers apart.
    auto tag = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    int written = std::snprintf(buffer, static_cast<size_t>(size), "%x.log", tag);
    // snprintf returns the length without the terminator, so "ff.log" gives 6 and needs a buffer
    // of at least 7.
    return written > 0 && written < size ? 1 : 0;
}

void SMemProfiler::WriteReport() const
{
    std::vector<SMEM_PROFILE_INFO> lines;
    lines.reserve(m_counts.size());
    for (const auto& entry : m_counts)
        lines.push_back(SMEM_PROFILE_INFO{entry.first, entry.second});
    // Rarest sizes come first. The map delivers sizes in ascending order and the stable sort keeps
    // that for equal counts: 16, 32 and 64 bytes counted 5, 2 and 5 times come out as 32, 16, 64.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const SMEM_PROFILE_INFO& a, const SMEM_PROFILE_INFO& b)
                     { return a.count < b.count; });

    std::string text = "------------------ Mem Profile -----------------------\n";
    char line[64];
    std::snprintf(line, sizeof(line), "Total:%u\n", m_bytesUsed);
    text += line;
    text += "MemSize\tAllocTimes\n";
    for (const SMEM_PROFILE_INFO& info : lines)
    {
        std::snprintf(line, sizeof(line), "%d\t%d\n", info.size, info.count);
        text += line;
    }
    text += "------------------ End -------------------------------\n";
    text += "\n";

    char name[32];
    if (!GetReportName(name, sizeof(name)))
        return;
    int32_t file = SFile::Create(name, SFile::MODE_TRUNCATE);
    if (file == -1)
        return;
    uint32_t written = 0;
    SFile::Write(file, text.data(), static_cast<uint32_t>(text.size()), written);
    SFile::Close(file);
}
