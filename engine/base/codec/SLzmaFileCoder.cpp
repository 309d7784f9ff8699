#include "engine/base/codec/SLzmaFileCoder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include <lzma/LzmaDec.h>
#include <lzma/LzmaEnc.h>

#include "engine/base/core/SMemory.h"
#include "engine/base/system/SFile.h"

// File-local helpers, named after the file so that a unity build keeps them
// apart from the other coders' helpers.
namespace
{
constexpr size_t BLOCK_SIZE = 65536;
constexpr size_t HEADER_SIZE = LZMA_PROPS_SIZE + 8;
// The smallest dictionary the decoder uses, whatever the header states.
constexpr uint32_t DICTIONARY_MIN = 1u << 12;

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
        uint8_t header[HEADER_SIZE];
        SizeT propsSize = LZMA_PROPS_SIZE;
        if (LzmaEnc_WriteProperties(encoder, header, &propsSize) == SZ_OK &&
            propsSize == LZMA_PROPS_SIZE)
        {
            for (int i = 0; i < 8; ++i)
                header[LZMA_PROPS_SIZE + i] = uint8_t(uint64_t(length) >> (8 * i));
            if (SFile::WriteAll(output, header, HEADER_SIZE))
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

// Decodes the stream after the header. size is the stored size when
// sizeStored, and limit bounds the output of a stream without one.
int32_t DecodeStream(CLzmaDec* decoder, int32_t input, int32_t output, uint64_t size,
                     bool sizeStored, uint64_t limit, uint8_t* inBlock, uint8_t* outBlock)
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
        if (!sizeStored && produced > limit)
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

// A decoding whose header has been read and accepted, before any output.
class HeaderedDecoder
{
public:
    HeaderedDecoder() { LzmaDec_Construct(&m_decoder); }
    ~HeaderedDecoder() { LzmaDec_Free(&m_decoder, &g_sdkAlloc); }
    HeaderedDecoder(const HeaderedDecoder&) = delete;
    HeaderedDecoder& operator=(const HeaderedDecoder&) = delete;

    // Reads the header and sets the decoder up from it. Refuses a short
    // header, properties the decoder does not take and a stored size above
    // limit: the stored size is what the caller's disk will be asked for.
    bool Start(int32_t input, uint64_t limit)
    {
        uint8_t header[HEADER_SIZE];
        if (ReadFull(input, header, HEADER_SIZE) != HEADER_SIZE)
            return false;
        m_size = 0;
        for (int i = 0; i < 8; ++i)
            m_size |= uint64_t(header[LZMA_PROPS_SIZE + i]) << (8 * i);
        m_sizeStored = m_size != UINT64_MAX;
        if (m_sizeStored && m_size > limit)
            return false;
        m_limit = limit;
        LimitDictionary(header, m_sizeStored ? m_size : limit);
        if (LzmaDec_Allocate(&m_decoder, header, LZMA_PROPS_SIZE, &g_sdkAlloc) != SZ_OK)
            return false;
        LzmaDec_Init(&m_decoder);
        return true;
    }

    int32_t Decode(int32_t input, int32_t output)
    {
        uint8_t* inBlock = static_cast<uint8_t*>(SCMalloc(BLOCK_SIZE));
        uint8_t* outBlock = static_cast<uint8_t*>(SCMalloc(BLOCK_SIZE));
        int32_t result = 0;
        if (inBlock && outBlock)
        {
            result = DecodeStream(&m_decoder, input, output, m_size, m_sizeStored, m_limit, inBlock,
                                  outBlock);
        }
        SCFree(inBlock);
        SCFree(outBlock);
        return result;
    }

private:
    // The decoder allocates the dictionary the header states (up to 4 GiB)
    // at once; no match reaches further back than the output goes, so a
    // dictionary of the most the output may hold decodes the same bytes.
    static void LimitDictionary(uint8_t* header, uint64_t most)
    {
        uint32_t stated = 0;
        for (int i = 0; i < 4; ++i)
            stated |= uint32_t(header[1 + i]) << (8 * i);
        if (most < DICTIONARY_MIN)
            most = DICTIONARY_MIN;
        if (stated <= most)
            return;
        for (int i = 0; i < 4; ++i)
            header[1 + i] = uint8_t(most >> (8 * i));
    }

    CLzmaDec m_decoder;
    uint64_t m_size = 0;
    bool m_sizeStored = false;
    uint64_t m_limit = 0;
};

int32_t Run(bool encode, const char* inputPath, const char* outputPath, uint64_t limit)
{
    SFile input;
    input.SetDescriptor(SFile::Open(inputPath, 0));
    if (input.GetDescriptor() < 0 || !outputPath)
        return 0;
    // What the header tells is checked before the output is created, so a
    // refused file costs no disk and leaves the output path as it was.
    HeaderedDecoder decoder;
    if (!encode && !decoder.Start(input.GetDescriptor(), limit))
        return 0;
    int32_t output = SFile::Create(outputPath, SFile::MODE_TRUNCATE);
    if (output < 0)
        return 0;
    int32_t result = encode ? Encode(input.GetDescriptor(), output)
                            : decoder.Decode(input.GetDescriptor(), output);
    // A partial output is not the file: it must not be taken for it. Only a
    // regular file is removed; a device or pipe named as output stays.
    struct stat info;
    bool regular = fstat(output, &info) == 0 && S_ISREG(info.st_mode);
    if (::close(output) != 0)
        result = 0;
    if (!result && regular)
        unlink(outputPath);
    return result;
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
    return Run(encode, arguments[1], outputPath, SLZMA_OUTPUT_LIMIT);
}

int32_t SLzmaDecodeFile(const char* inputPath, const char* outputPath, uint64_t outputLimit)
{
    return Run(false, inputPath, outputPath, outputLimit);
}
