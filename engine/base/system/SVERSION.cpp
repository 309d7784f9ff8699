/*
 * Orders versions in one place: < and <= swap their operands and ask whether the other version is
 * newer, so the loop in SVersionIsNewer decides both.
 */
#include "engine/base/system/SVERSION.h"

bool SVERSION::operator<(const SVERSION& other) const
{
    return SVersionIsNewer(other, *this) != 0;
}

bool SVERSION::operator<=(const SVERSION& other) const
{
    return SVersionIsNewerOrEqual(other, *this) != 0;
}

bool SVERSION::operator==(const SVERSION& other) const
{
    return Major == other.Major && Minor == other.Minor && Revision == other.Revision &&
           Build == other.Build;
}

int32_t SVersionIsNewer(const SVERSION& a, const SVERSION& b)
{
    const uint32_t left[4] = {a.Major, a.Minor, a.Revision, a.Build};
    const uint32_t right[4] = {b.Major, b.Minor, b.Revision, b.Build};
    for (int i = 0; i < 4; ++i)
    {
        if (left[i] != right[i])
            return left[i] > right[i] ? 1 : 0;
    }
    return 0;
}

int32_t SVersionIsNewerOrEqual(const SVERSION& a, const SVERSION& b)
{
    if (a == b)
        return 1;
    return SVersionIsNewer(a, b);
}
