#pragma once

#include "ui/third/cegui/base/String.h"

#include <string>
#include <utility>
#include <vector>

namespace CEGUI
{
/// The names of one file read (element and attribute names, the names a layout's properties
/// are set by) as UI strings made once each: a name met again is the same string, with the
/// same representation and its hash already made. Up to 64 distinct names are kept; a file of
/// more makes the rest anew each time. UI thread only.
class XMLNameCache
{
public:
    /// The `size` bytes of UTF-8 at `text` as a UI string.
    const String& get(const char* text, size_t size)
    {
        for (const auto& entry : d_entries)
        {
            if (entry.first.size() == size && sameBytes(entry.first.data(), text, size))
                return entry.second;
        }
        d_uncached = String(reinterpret_cast<const utf8*>(text), size);
        if (d_entries.size() < LIMIT)
        {
            d_entries.emplace_back(std::string(text, size), d_uncached);
            return d_entries.back().second;
        }
        return d_uncached;
    }

private:
    static constexpr size_t LIMIT = 64;

    /// Names are short: compared in place, the first byte ruling most out.
    static bool sameBytes(const char* a, const char* b, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
        {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }

    std::vector<std::pair<std::string, String>> d_entries;
    /// The last name made past the limit, until the next.
    String d_uncached;
};
} // namespace CEGUI
