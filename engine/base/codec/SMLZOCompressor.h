#pragma once

#include <cstdint>

#include "engine/base/codec/ICompressor.h"

/// LZO1X-1 block compression. The object owns the compressor's work memory,
/// so one object must not compress on two threads at once; decompression
/// keeps no state.
class SMLZOCompressor : public ICompressor
{
public:
    SMLZOCompressor();
    ~SMLZOCompressor() override;
    SMLZOCompressor(const SMLZOCompressor&) = delete;
    SMLZOCompressor& operator=(const SMLZOCompressor&) = delete;

    /// 1 with the compressed size in *outputLength; 0 when the library is
    /// unusable, the work memory is missing, or the capacity is below the
    /// worst case of inputLength + inputLength / 16 + 67 bytes.
    int32_t Compress(void* output, uint32_t* outputLength, const void* input,
                     uint32_t inputLength) override;
    /// 1 with the size produced in *outputLength; 0 (and 0 there) for any
    /// error of the bounds-checking decompressor, unconsumed input included.
    /// Never writes beyond the capacity.
    int32_t Decompress(void* output, uint32_t* outputLength, const void* input,
                       uint32_t inputLength) override;

    /// The worst-case compressed size of inputLength bytes.
    static uint64_t GetWorstCaseSize(uint32_t inputLength);

private:
    void* m_workMemory;
};
