#pragma once

#include <cstdint>

class SProcTaskQueryer;

/// What a script holds for a process task (Lua type `SProcTaskQueryer`): the
/// owning player's pool index, the task id and the generation the task was
/// stored in. The task state's queryer itself goes with its task, so a script
/// that kept one across DelProcTask or a new process list from the server
/// would reach freed memory; this names the task instead, and Get finds the
/// queryer again only while that same task is still in progress. Lua owns the
/// handle (a copy made for each GetProcTaskQuery). Main thread only.
struct SProcTaskQueryerRef
{
    uint32_t playerIndex = 0;
    uint32_t taskId = 0;
    uint32_t generation = 0;

    /// The queryer of the named task, null once the task has left the process list (or was made
    /// again since) or the player has no task state.
    SProcTaskQueryer* Get() const;
};
