#pragma once

#include <cstdint>

#include "engine/graphic/ui/SGraphicRecord.h"

/// Copies a record's arguments (what follows its header) into `args`; 1, or 0 (nothing copied)
/// when the record is too short for them.
template <class Args> int32_t SReadRecordArgs(const uint8_t* record, uint32_t size, Args* args)
{
    SGraphicRecord<Args> whole;
    if (SReadRecord(record, size, &whole) == 0)
        return 0;
    *args = whole.args;
    return 1;
}
