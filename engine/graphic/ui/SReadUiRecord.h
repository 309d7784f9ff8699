#pragma once

#include <cstdint>

#include "engine/graphic/ui/SReadRecordArgs.h"
#include "engine/graphic/ui/SUiRenderer.h"

/// The UI renderer and a record's arguments, for the executors of the UI's operations; null
/// (nothing to run) when there is no renderer or the record is too short for its arguments.
template <class Args> SUiRenderer* SReadUiRecord(const uint8_t* record, uint32_t size, Args* args)
{
    SUiRenderer* renderer = g_UiRenderer.load();
    if (renderer == nullptr || SReadRecordArgs(record, size, args) == 0)
        return nullptr;
    return renderer;
}
