#pragma once

#include <cstdint>

/// A matcher that only answers yes or no. Not reference counted: the creator
/// deletes it.
class ITinyRegexp
{
public:
    /// 1 when the pattern matches anywhere in the NUL-terminated text, else 0.
    virtual int32_t Match(const char* text) const = 0;
    virtual ~ITinyRegexp() = default;
};
