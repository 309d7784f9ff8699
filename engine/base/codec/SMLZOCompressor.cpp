/*
 * Wraps the LZO1X library's block compression and decompression behind the compressor interface.
 * The constructor allocates the work memory that only compression uses, and both directions first
 * confirm that the library initialised. The length argument carries the buffer's capacity in and
 * the produced size out.
 */
#include "engine/base/codec/SMLZOCompressor.h"

#include <lzo/lzo1x.h>

#include "engine/base/core/SMemory.h"

namespace
{
constexpr size_t WORK_MEMORY_SIZE = 131072;
static_assert(LZO1X_1_MEM_COMPRESS == WORK_MEMORY_SIZE, "LZO1X-1 dictionary of 16384 pointers");

// lzo_init checks the library against the headers; it runs once per process.
bool LibraryReady()
{
    // A function-local static is initialised once even when threads race here, and later calls
    // reuse the stored result.
    static const bool ready = lzo_init() == LZO_E_OK;
    return ready;
}
} // namespace

SMLZOCompressor::SMLZOCompressor() : m_workMemory(SCMalloc(WORK_MEMORY_SIZE))
{
    LibraryReady();
}

SMLZOCompressor::~SMLZOCompressor()
{
    SCFree(m_workMemory);
}

uint64_t SMLZOCompressor::GetWorstCaseSize(uint32_t inputLength)
{
    // Widened to 64 bits before adding, so lengths near the 32-bit maximum do not wrap; 1600 bytes
    // give 1600 + 100 + 67 = 1767.
    return uint64_t(inputLength) + inputLength / 16 + 64 + 3;
}

int32_t SMLZOCompressor::Compress(void* output, uint32_t* outputLength, const void* input,
                                  uint32_t inputLength)
{
    // The compressor checks no output bound, so only a buffer for its worst
    // case is accepted.
    if (!output || !input || !m_workMemory || !LibraryReady() ||
        *outputLength < GetWorstCaseSize(inputLength))
        return 0;
    lzo_uint produced = 0;
    int result = lzo1x_1_compress(static_cast<const lzo_bytep>(input), inputLength,
                                  static_cast<lzo_bytep>(output), &produced, m_workMemory);
    // On failure the caller's length stays as it was, whereas Decompress sets it to 0.
    if (result != LZO_E_OK)
        return 0;
    *outputLength = uint32_t(produced);
    return 1;
}

int32_t SMLZOCompressor::Decompress(void* output, uint32_t* outputLength, const void* input,
                                    uint32_t inputLength)
{
    if (!output || !input || !LibraryReady())
    {
        *outputLength = 0;
        return 0;
    }
    // Holds the capacity going in, which the safe decompressor uses as its output bound, and the
    // size written coming out.
    lzo_uint produced = *outputLength;
    int result = lzo1x_decompress_safe(static_cast<const lzo_bytep>(input), inputLength,
                                       static_cast<lzo_bytep>(output), &produced, nullptr);
    if (result != LZO_E_OK)
    {
        *outputLength = 0;
        return 0;
    }
    *outputLength = uint32_t(produced);
    return 1;
}
