#pragma once

#include <cstdint>

/// A four-part version number, most significant first. Comparisons take the
/// four numbers in order, each unsigned: 1.2.0.0 is less than 1.10.0.0.
struct SVERSION
{
    uint32_t Major;
    uint32_t Minor;
    uint32_t Revision;
    uint32_t Build;

    /// True when this version is less than `other`.
    bool operator<(const SVERSION& other) const;
    /// True when this version is less than or equal to `other`.
    bool operator<=(const SVERSION& other) const;
    /// True when all four numbers are equal.
    bool operator==(const SVERSION& other) const;
    /// True when any of the four numbers differs.
    bool operator!=(const SVERSION& other) const { return !(*this == other); }
};

/// 1 when a is greater than b, comparing the four numbers in order; else 0.
int32_t SVersionIsNewer(const SVERSION& a, const SVERSION& b);
/// 1 when a equals b or is newer; else 0.
int32_t SVersionIsNewerOrEqual(const SVERSION& a, const SVERSION& b);
