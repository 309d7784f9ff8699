/*
 * Manages one process-wide block that holds a single file text at a time. A mutex guards its
 * state, and freeing it while occupied is put off until the text leaves.
 */
#include "client/logic/config/SLogicCfgLoadBuffer.h"

#include <mutex>
#include <new>

namespace
{
struct LoadBuffer
{
    std::mutex lock; // guards the fields below
    char* block = nullptr;
    bool occupied = false;
    bool freeWhenVacated = false;
};

LoadBuffer g_buffer;
} // namespace

int32_t SLogicCfgLoadBuffer::Create()
{
    std::lock_guard<std::mutex> guard(g_buffer.lock);
    if (g_buffer.block)
    {
        // A buffer waiting for its file to be given back serves on.
        g_buffer.freeWhenVacated = false;
        return 0;
    }
    g_buffer.block = new (std::nothrow) char[SIZE];
    // Returns 1 only when this call allocated the block; 0 means it was already there or memory
    // ran out.
    return g_buffer.block ? 1 : 0;
}

void SLogicCfgLoadBuffer::Free()
{
    std::lock_guard<std::mutex> guard(g_buffer.lock);
    // A file still in the buffer would point into freed memory.
    if (g_buffer.occupied)
    {
        g_buffer.freeWhenVacated = true;
        return;
    }
    delete[] g_buffer.block;
    g_buffer.block = nullptr;
}

int32_t SLogicCfgLoadBuffer::Exists()
{
    std::lock_guard<std::mutex> guard(g_buffer.lock);
    return g_buffer.block && !g_buffer.freeWhenVacated ? 1 : 0;
}

char* SLogicCfgLoadBuffer::Occupy(uint32_t bytes)
{
    std::lock_guard<std::mutex> guard(g_buffer.lock);
    // A null result is a normal answer that sends the caller to its own memory. A request of
    // exactly SIZE bytes still fits.
    if (!g_buffer.block || g_buffer.occupied || g_buffer.freeWhenVacated || bytes > SIZE)
        return nullptr;
    g_buffer.occupied = true;
    return g_buffer.block;
}

void SLogicCfgLoadBuffer::Vacate()
{
    std::lock_guard<std::mutex> guard(g_buffer.lock);
    g_buffer.occupied = false;
    // Completes a Free that came while the block was occupied.
    if (g_buffer.freeWhenVacated)
    {
        delete[] g_buffer.block;
        g_buffer.block = nullptr;
        g_buffer.freeWhenVacated = false;
    }
}
