#pragma once

#include <cstdint>
#include <string>

class SCombatUnit;

/// One command of a combat timeline: what the scripts want done for a unit
/// at a frame. The kind, parameters and text are the scripts' own; the
/// engine only stores them and hands them back. Logic thread only.
struct SUnitCommand
{
    /// The unit the command is for (borrowed from the manager's pool; may be null).
    SCombatUnit* Unit = nullptr;
    int32_t Kind = 0;
    /// Non-zero for a command made by pre-calculation: the selective erasures remove it.
    int32_t Precalc = 1;
    int32_t P1 = 0;
    int32_t P2 = 0;
    int32_t P3 = 0;
    std::string Text;
    /// 1: the command stays in its frame but is not performed.
    uint32_t Skip = 0;
};
