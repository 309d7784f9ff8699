#include "engine/base/codec/SLzmaFileCoder.h"

#include <cstring>

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

#include "engine/base/system/SFile.h"
#include "engine/base/core/SMemory.h"

namespace
{
constexpr size_t BLOCK_SIZE = 65536;
constexpr size_t LZMA_HEADER_SIZE = LZMA_PROPS_SIZE + 8;

void* SdkAlloc(void*, size_t size)
{
    return size == 0 ? nullptr : SCMalloc(size);
}

void SdkFree(void*, void* address)
{
    SCFree(address);
}

ISzAlloc g_sdkAlloc = {SdkAlloc, SdkFree};

// Reads until size bytes came or the file ends; the count read.
size_t ReadFull(int32_t file, void* bytes, size_t size)
{
    uint8_t* p = static_cast<uint8_t*>(bytes);
    size_t total = 0;
    while (total < size)
    {
        uint32_t chunk = size - total > 0x40000000u ? 0x40000000u : uint32_t(size - total);
        uint32_t got = 0;
        if (!SFile::Read(file, p + total, chunk, got) || got == 0)
            break;
        total += got;
    }
    return total;
}

// The SDK's stream interfaces over descriptors. The interface struct comes
// first so that the SDK's pointer to it is a pointer to the whole.
struct FileInStream
{
    ISeqInStream vtable;
    int32_t file;
};

struct FileOutStream
{
    ISeqOutStream vtable;
    int32_t file;
};

SRes ReadFromFile(void* p, void* buffer, size_t* size)
{
    *size = ReadFull(static_cast<FileInStream*>(p)->file, buffer, *size);
    return SZ_OK;
}

size_t WriteToFile(void* p, const void* buffer, size_t size)
{
    return SFile::WriteAll(static_cast<FileOutStream*>(p)->file, buffer, size) ? size : 0;
}

int32_t Encode(int32_t input, int32_t output)
{
    int64_t length = SFile::GetFileLength(input);
    if (length < 0)
        return 0;
    CLzmaEncHandle encoder = LzmaEnc_Create(&g_sdkAlloc);
    if (!encoder)
        return 0;
    // Level 5: 16 MiB dictionary, lc 3, lp 0, pb 2, normal algorithm, 32 fast
    // bytes, binary tree with 4 hash bytes, 32 cycles, no end marker.
    CLzmaEncProps props;
    LzmaEncProps_Init(&props);
    int32_t result = 0;
    if (LzmaEnc_SetProps(encoder, &props) == SZ_OK)
    {
        uint8_t header[LZMA_HEADER_SIZE];
        SizeT propsSize = LZMA_PROPS_SIZE;
        if (LzmaEnc_WriteProperties(encoder, header, &propsSize) == SZ_OK &&
            propsSize == LZMA_PROPS_SIZE)
        {
            for (int i = 0; i < 8; ++i)
                header[LZMA_PROPS_SIZE + i] = uint8_t(uint64_t(length) >> (8 * i));
            if (SFile::WriteAll(output, header, LZMA_HEADER_SIZE))
            {
                FileInStream in = {{ReadFromFile}, input};
                FileOutStream out = {{WriteToFile}, output};
                if (LzmaEnc_Encode(encoder, &out.vtable, &in.vtable, nullptr, &g_sdkAlloc,
                                   &g_sdkAlloc) == SZ_OK)
                    result = 1;
            }
        }
    }
    LzmaEnc_Destroy(encoder, &g_sdkAlloc, &g_sdkAlloc);
    return result;
}

int32_t DecodeStream(CLzmaDec* decoder, int32_t input, int32_t output, uint64_t size,
                     bool sizeStored, uint64_t unsizedLimit, uint8_t* inBlock, uint8_t* outBlock)
{
    size_t inPos = 0;
    size_t inSize = 0;
    uint64_t produced = 0;
    for (;;)
    {
        if (inPos == inSize)
        {
            inSize = ReadFull(input, inBlock, BLOCK_SIZE);
            inPos = 0;
        }
        SizeT inProcessed = inSize - inPos;
        SizeT outProcessed = BLOCK_SIZE;
        ELzmaFinishMode finishMode = LZMA_FINISH_ANY;
        if (sizeStored && outProcessed > size - produced)
        {
            // The rest of the known size fits: the stream must end there.
            outProcessed = SizeT(size - produced);
            finishMode = LZMA_FINISH_END;
        }
        ELzmaStatus status;
        SRes res = LzmaDec_DecodeToBuf(decoder, outBlock, &outProcessed, inBlock + inPos,
                                       &inProcessed, finishMode, &status);
        inPos += inProcessed;
        produced += outProcessed;
        // Without a stored size only the end marker bounds the output; a
        // small download must not be able to fill the disk.
        if (!sizeStored && produced > unsizedLimit)
            return 0;
        if (outProcessed != 0 && !SFile::WriteAll(output, outBlock, outProcessed))
            return 0;
        if (res != SZ_OK)
            return 0;
        if (sizeStored && produced == size)
            return 1;
        if (inProcessed == 0 && outProcessed == 0)
            return !sizeStored && status == LZMA_STATUS_FINISHED_WITH_MARK ? 1 : 0;
    }
}

int32_t Decode(int32_t input, int32_t output, uint64_t unsizedLimit)
{
    uint8_t header[LZMA_HEADER_SIZE];
    if (ReadFull(input, header, LZMA_HEADER_SIZE) != LZMA_HEADER_SIZE)
        return 0;
    uint64_t size = 0;
    for (int i = 0; i < 8; ++i)
        size |= uint64_t(header[LZMA_PROPS_SIZE + i]) << (8 * i);
    bool sizeStored = size != UINT64_MAX;

    CLzmaDec decoder;
    LzmaDec_Construct(&decoder);
    if (LzmaDec_Allocate(&decoder, header, LZMA_PROPS_SIZE, &g_sdkAlloc) != SZ_OK)
        return 0;
    LzmaDec_Init(&decoder);
    uint8_t* inBlock = static_cast<uint8_t*>(SCMalloc(BLOCK_SIZE));
    uint8_t* outBlock = static_cast<uint8_t*>(SCMalloc(BLOCK_SIZE));
    int32_t result = 0;
    if (inBlock && outBlock)
    {
        result = DecodeStream(&decoder, input, output, size, sizeStored, unsizedLimit, inBlock,
                              outBlock);
    }
    SCFree(inBlock);
    SCFree(outBlock);
    LzmaDec_Free(&decoder, &g_sdkAlloc);
    return result;
}

int32_t Run(bool encode, const char* inputPath, const char* outputPath, uint64_t unsizedLimit)
{
    SFile input;
    input.SetDescriptor(SFile::Open(inputPath, 0));
    if (input.GetDescriptor() < 0 || !outputPath)
        return 0;
    SFile output;
    output.SetDescriptor(SFile::Create(outputPath, SFile::MODE_TRUNCATE));
    if (output.GetDescriptor() < 0)
        return 0;
    if (encode)
        return Encode(input.GetDescriptor(), output.GetDescriptor());
    return Decode(input.GetDescriptor(), output.GetDescriptor(), unsizedLimit);
}
} // namespace

int32_t SLzmaFileCoder(int32_t argumentCount, const char* const* arguments)
{
    if ((argumentCount != 2 && argumentCount != 3) || !arguments || !arguments[0])
        return 0;
    const char* mode = arguments[0];
    if (std::strlen(mode) != 1)
        return 0;
    bool encode;
    if (mode[0] == 'e' || mode[0] == 'E')
        encode = true;
    else if (mode[0] == 'd' || mode[0] == 'D')
        encode = false;
    else
        return 0;
    const char* outputPath = argumentCount == 3 ? arguments[2] : nullptr;
    return Run(encode, arguments[1], outputPath, SLZMA_UNSIZED_OUTPUT_LIMIT);
}

int32_t SLzmaDecodeFile(const char* inputPath, const char* outputPath, uint64_t unsizedLimit)
{
    return Run(false, inputPath, outputPath, unsizedLimit);
}
