#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/codec/ITinyRegexp.h"

/// A regular expression that can also take matches apart.
class IRegexp : public ITinyRegexp
{
public:
    /// Replaces the pattern; 1 when the new one compiled, else 0 (the object
    /// then matches nothing).
    virtual int32_t Compile(const char* pattern) = 0;
    /// Appends the groups of successive matches to out; 0 when the matches
    /// ran out, 1 when the search stopped at a match without groups.
    virtual int32_t MatchAll(const std::string& text, std::vector<std::string>& out) const = 0;
    /// Appends the non-empty substrings of the first match's whole match and
    /// groups to out; 1, or 0 (nothing added) when there is no match.
    virtual int32_t Extract(const char* text, std::vector<std::string>& out) const = 0;
};
