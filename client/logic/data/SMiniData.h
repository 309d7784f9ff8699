#pragma once

#include <cstdint>

/// A record of the script data containers: an index and the value it is
/// sorted by. Scripts read and write both fields by these names.
struct SMiniData
{
    int32_t Index = 0;   ///< the record's id
    int32_t SortVal = 0; ///< the value records are sorted and filtered by
};
