#pragma once

#include <cstdint>

/// A block compressor. Not reference counted: the creator deletes it.
class ICompressor
{
public:
    /// Compresses input into output; *outputLength is the capacity on entry
    /// and the compressed size on success. 1, or 0 on failure.
    virtual int32_t Compress(void* output, uint32_t* outputLength, const void* input,
                             uint32_t inputLength) = 0;
    /// Decompresses input into output; *outputLength is the capacity on entry
    /// and the size produced on success. 1, or 0 when the data is damaged,
    /// incomplete, followed by more bytes, or does not fit.
    virtual int32_t Decompress(void* output, uint32_t* outputLength, const void* input,
                               uint32_t inputLength) = 0;
    virtual ~ICompressor() = default;
};
