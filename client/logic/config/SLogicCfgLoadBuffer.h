#pragma once

#include <cstdint>

/// The shared load buffer of the configuration tables: one block of SIZE
/// bytes that exists while the registry loads every table, so that reading
/// a table's file costs no allocation of its own. One file occupies it at a
/// time; the calls may come from any thread.
class SLogicCfgLoadBuffer
{
public:
    /// Bytes of the buffer: 4 MiB.
    static constexpr uint32_t SIZE = 4194304;

    /// Allocates the buffer unless it exists; 1 when this call allocated it (the caller frees
    /// it), 0 when it existed already or memory ran out.
    static int32_t Create();
    /// Frees the buffer; while a file occupies it, it is freed when given back.
    static void Free();
    /// 1 while the buffer exists (and is not waiting to be freed).
    static int32_t Exists();
    /// The buffer for a file of `bytes` bytes (content and terminator), or null when there is
    /// none, a file occupies it or it is too small. The caller gives it back with Vacate.
    static char* Occupy(uint32_t bytes);
    /// Gives the buffer back after Occupy.
    static void Vacate();
};
