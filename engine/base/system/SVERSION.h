#pragma once

#include <cstdint>

/// A four-part version number, most significant first.
struct SVERSION
{
    uint32_t Major;
    uint32_t Minor;
    uint32_t Revision;
    uint32_t Build;
};

/// 1 when a is greater than b, comparing the four numbers in order; else 0.
int32_t SVersionIsNewer(const SVERSION& a, const SVERSION& b);
/// 1 when a equals b or is newer; else 0.
int32_t SVersionIsNewerOrEqual(const SVERSION& a, const SVERSION& b);
