#pragma once

#include <cstdint>
#include <string>

/// The result of scanning one tag: its type, up to six numbers in payload order (hexadecimal
/// ones with their 32 bits unchanged) and its text part, in the tag text's own encoding. UI
/// thread only.
class SUILableInfo
{
public:
    static constexpr unsigned DATA_COUNT = 6;

    /// Empty content, then `Reset`.
    SUILableInfo();

    /// Six zeros and `SLT_None`; the content keeps its text.
    void Reset();
    /// Number `index` read as unsigned; 0 for an index beyond 5.
    uint32_t GetDataAsUInt(unsigned index) const;
    /// Number `index`; -1 for an index beyond 5.
    int32_t GetDataAsInt(unsigned index) const;

    int32_t m_Data[DATA_COUNT];
    int32_t m_Type;
    std::string m_Content;
};
