#pragma once

#include <cstdint>

#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/ui/SReadRecordArgs.h"

// The executors of the facade's world operations: each unpacks its record's arguments and hands
// them to the render-side step `Run`; a record too short for its arguments runs nothing.

template <class Args, void (*Run)(SGraphic*, const Args&)>
void SWorldExec(SGraphic* graphic, const uint8_t* record, uint32_t size)
{
    Args args;
    if (graphic == nullptr || SReadRecordArgs(record, size, &args) == 0)
        return;
    Run(graphic, args);
}

template <void (*Run)(SGraphic*)>
void SWorldExecBare(SGraphic* graphic, const uint8_t* /*record*/, uint32_t /*size*/)
{
    if (graphic != nullptr)
        Run(graphic);
}

/// Posts a record of the header alone, non-blocking.
template <void (*Run)(SGraphic*)> void SWorldPostBare(SGraphic* graphic, const char* name)
{
    const SRecordHeader record{&SWorldExecBare<Run>, 0};
    graphic->PostCommandRecord(&record, static_cast<uint32_t>(sizeof(record)), 0, name);
}

/// Makes a record's text field end inside the field.
template <size_t N> const char* SWorldText(char (&field)[N])
{
    field[N - 1] = '\0';
    return field;
}
