#include "engine/base/codec/S7zHeaderCheck.h"

#include <lzma.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/base/codec/SCrc32.h"

// File-local helpers, named after the file so that a unity build keeps them
// apart from the extraction's own.
namespace
{
// The property ids of the format that the checks meet.
enum S7zHeaderId : uint8_t
{
    ID_END = 0x00,
    ID_HEADER = 0x01,
    ID_ARCHIVE_PROPERTIES = 0x02,
    ID_ADDITIONAL_STREAMS = 0x03,
    ID_MAIN_STREAMS = 0x04,
    ID_FILES = 0x05,
    ID_PACK_INFO = 0x06,
    ID_UNPACK_INFO = 0x07,
    ID_SUBSTREAMS = 0x08,
    ID_SIZE = 0x09,
    ID_CRC = 0x0A,
    ID_FOLDER = 0x0B,
    ID_UNPACK_SIZES = 0x0C,
    ID_UNPACK_STREAMS = 0x0D,
    ID_ENCODED_HEADER = 0x17,
};

constexpr size_t START_HEADER_SIZE = 32;
constexpr uint8_t SIGNATURE[6] = {'7', 'z', 0xBC, 0xAF, 0x27, 0x1C};
// The reader takes at most four coders in a folder, the format at most 64 streams.
constexpr uint64_t MAX_CODERS = 4;
constexpr uint64_t MAX_FOLDER_STREAMS = 64;
// Every file has a name of at least one character and its terminator, in UTF-16: four bytes.
constexpr uint64_t MIN_FILE_BYTES = 4;

constexpr uint8_t CODER_COPY[] = {0x00};
constexpr uint8_t CODER_LZMA[] = {0x03, 0x01, 0x01};
constexpr uint8_t CODER_LZMA2[] = {0x21};
constexpr uint8_t CODER_PPMD[] = {0x03, 0x04, 0x01};

uint32_t ReadLe32(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

uint64_t ReadLe64(const uint8_t* bytes)
{
    return uint64_t(ReadLe32(bytes)) | uint64_t(ReadLe32(bytes + 4)) << 32;
}

// One coder of a folder: its method and its properties (inside the header's bytes).
struct CoderInfo
{
    const uint8_t* id = nullptr;
    size_t idSize = 0;
    const uint8_t* props = nullptr;
    uint64_t propsSize = 0;

    template <size_t N> bool Is(const uint8_t (&method)[N]) const
    {
        return idSize == N && std::memcmp(id, method, N) == 0;
    }
};

// What the checks keep of a folder: little, as a header may count a folder in every two bytes.
struct FolderInfo
{
    // Bit i: out stream i feeds another coder of the folder.
    uint64_t boundOut = 0;
    uint8_t coders = 0;
    uint8_t inStreams = 0;
    uint8_t outStreams = 0;
    uint8_t crcDefined = 0;
    uint32_t crc = 0;
};

struct StreamsInfo
{
    uint64_t packPos = 0;
    uint64_t packStreams = 0;
    std::vector<FolderInfo> folders;
    // Of the first pack stream and the first folder: what a packed header is read with.
    uint64_t firstPackSize = 0;
    CoderInfo firstCoder;
    uint64_t firstUnpackSize = 0;
};

// Walks one header front to back by the format's grammar, as the 7z reader will, and keeps the
// first failure. `dataEnd` is where the packed streams must end (the header's offset behind the
// start header).
class HeaderParser
{
public:
    HeaderParser(const uint8_t* bytes, size_t size, uint64_t outputLimit, uint64_t dataEnd)
        : m_bytes(bytes), m_size(size), m_outputLimit(outputLimit), m_dataEnd(dataEnd)
    {
    }

    int32_t Result() const { return m_result; }

    // A plain header: its id first.
    bool Header()
    {
        uint8_t id = 0;
        if (!Expect(ID_HEADER) || !Byte(id))
            return false;
        // Neither is written by archivers, and the reader does not skip archive properties the
        // way the format does: refused rather than read two ways.
        if (id == ID_ARCHIVE_PROPERTIES || id == ID_ADDITIONAL_STREAMS)
            return Damaged();
        if (id == ID_MAIN_STREAMS)
        {
            StreamsInfo info;
            if (!Streams(info) || !Byte(id))
                return false;
        }
        if (id == ID_FILES)
        {
            if (!Files() || !Byte(id))
                return false;
        }
        return id == ID_END || Damaged();
    }

    // The streams that hold a packed header: its id first.
    bool EncodedHeader(StreamsInfo& info) { return Expect(ID_ENCODED_HEADER) && Streams(info); }

private:
    bool Damaged()
    {
        if (m_result == S7ZHEADER_OK)
            m_result = S7ZHEADER_DAMAGED;
        return false;
    }

    bool TooLarge()
    {
        if (m_result == S7ZHEADER_OK)
            m_result = S7ZHEADER_TOO_LARGE;
        return false;
    }

    uint64_t Left() const { return m_size - m_pos; }

    // `count` bytes of the header, or null (and damaged) when fewer are left.
    const uint8_t* Take(uint64_t count)
    {
        if (count > Left())
        {
            Damaged();
            return nullptr;
        }
        const uint8_t* bytes = m_bytes + m_pos;
        m_pos += size_t(count);
        return bytes;
    }

    bool Byte(uint8_t& value)
    {
        const uint8_t* byte = Take(1);
        if (byte != nullptr)
            value = *byte;
        return byte != nullptr;
    }

    bool Expect(uint8_t id)
    {
        uint8_t found = 0;
        return Byte(found) && (found == id || Damaged());
    }

    // The format's number: the high bits of the first byte say how many bytes follow.
    bool Number(uint64_t& value)
    {
        uint8_t first = 0;
        if (!Byte(first))
            return false;
        value = 0;
        uint8_t mask = 0x80;
        for (int i = 0; i < 8; ++i)
        {
            if ((first & mask) == 0)
            {
                value |= uint64_t(first & (mask - 1)) << (8 * i);
                return true;
            }
            uint8_t next = 0;
            if (!Byte(next))
                return false;
            value |= uint64_t(next) << (8 * i);
            mask >>= 1;
        }
        return true;
    }

    // A count of things the header goes on to describe in at least `bytesEach` bytes each: the
    // bytes left must hold them.
    bool Count(uint64_t& count, uint64_t bytesEach)
    {
        return Number(count) && (count <= Left() / bytesEach || Damaged());
    }

    // CRC-32s of `count` items, some or all defined.
    bool Digests(uint64_t count, std::vector<uint8_t>& defined, std::vector<uint32_t>& crcs)
    {
        uint8_t all = 0;
        if (!Byte(all))
            return false;
        defined.assign(size_t(count), 1);
        if (all == 0)
        {
            const uint8_t* bits = Take((count + 7) / 8);
            if (bits == nullptr)
                return false;
            for (uint64_t i = 0; i < count; ++i)
                defined[size_t(i)] = uint8_t((bits[i / 8] >> (7 - i % 8)) & 1);
        }
        crcs.assign(size_t(count), 0);
        for (uint64_t i = 0; i < count; ++i)
        {
            if (defined[size_t(i)] == 0)
                continue;
            const uint8_t* crc = Take(4);
            if (crc == nullptr)
                return false;
            crcs[size_t(i)] = ReadLe32(crc);
        }
        return true;
    }

    bool Streams(StreamsInfo& info)
    {
        uint8_t id = 0;
        if (!Byte(id))
            return false;
        if (id == ID_PACK_INFO)
        {
            if (!PackInfo(info) || !Byte(id))
                return false;
        }
        if (id == ID_UNPACK_INFO)
        {
            if (!UnpackInfo(info) || !Byte(id))
                return false;
        }
        if (id == ID_SUBSTREAMS)
        {
            if (!SubStreams(info) || !Byte(id))
                return false;
        }
        return id == ID_END || Damaged();
    }

    bool PackInfo(StreamsInfo& info)
    {
        uint8_t id = 0;
        if (!Number(info.packPos) || !Count(info.packStreams, 1) || !Byte(id))
            return false;
        if (info.packStreams != 0 && id != ID_SIZE)
            return Damaged();
        if (id == ID_SIZE)
        {
            uint64_t end = info.packPos;
            for (uint64_t i = 0; i < info.packStreams; ++i)
            {
                uint64_t size = 0;
                if (!Number(size))
                    return false;
                // The packed streams lie between the start header and the header.
                if (end > m_dataEnd || size > m_dataEnd - end)
                    return Damaged();
                end += size;
                if (i == 0)
                    info.firstPackSize = size;
            }
            if (!Byte(id))
                return false;
        }
        if (id == ID_CRC)
        {
            std::vector<uint8_t> defined;
            std::vector<uint32_t> crcs;
            if (!Digests(info.packStreams, defined, crcs) || !Byte(id))
                return false;
        }
        return id == ID_END || Damaged();
    }

    bool UnpackInfo(StreamsInfo& info)
    {
        uint64_t count = 0;
        uint8_t external = 0;
        // A folder takes two bytes at least: its coder count and one coder's flags.
        if (!Expect(ID_FOLDER) || !Count(count, 2) || !Byte(external))
            return false;
        if (external != 0)
            return Damaged();
        for (uint64_t i = 0; i < count; ++i)
        {
            info.folders.emplace_back();
            if (!Folder(info.folders.back(), i == 0 ? &info.firstCoder : nullptr))
                return false;
        }
        if (!Expect(ID_UNPACK_SIZES))
            return false;
        for (size_t i = 0; i < info.folders.size(); ++i)
        {
            if (!UnpackSizes(info.folders[i], i == 0 ? &info.firstUnpackSize : nullptr))
                return false;
        }
        uint8_t id = 0;
        if (!Byte(id))
            return false;
        if (id == ID_CRC)
        {
            std::vector<uint8_t> defined;
            std::vector<uint32_t> crcs;
            if (!Digests(count, defined, crcs) || !Byte(id))
                return false;
            for (size_t i = 0; i < info.folders.size(); ++i)
            {
                info.folders[i].crcDefined = defined[i];
                info.folders[i].crc = crcs[i];
            }
        }
        return id == ID_END || Damaged();
    }

    // One folder; its first coder to `first` when not null.
    bool Folder(FolderInfo& folder, CoderInfo* first)
    {
        uint64_t coders = 0;
        if (!Number(coders))
            return false;
        if (coders == 0 || coders > MAX_CODERS)
            return Damaged();
        folder.coders = uint8_t(coders);
        uint64_t inStreams = 0;
        uint64_t outStreams = 0;
        for (uint64_t i = 0; i < coders; ++i)
        {
            CoderInfo coder;
            if (!Coder(coder, inStreams, outStreams))
                return false;
            if (i == 0 && first != nullptr)
                *first = coder;
        }
        if (outStreams == 0 || inStreams < outStreams)
            return Damaged();
        folder.inStreams = uint8_t(inStreams);
        folder.outStreams = uint8_t(outStreams);
        // Every out stream but the folder's last feeds one in stream.
        for (uint64_t pair = 0; pair + 1 < outStreams; ++pair)
        {
            uint64_t in = 0;
            uint64_t out = 0;
            if (!Number(in) || !Number(out))
                return false;
            if (in >= inStreams || out >= outStreams)
                return Damaged();
            folder.boundOut |= 1ull << out;
        }
        const uint64_t packed = inStreams - (outStreams - 1);
        for (uint64_t i = 0; packed > 1 && i < packed; ++i)
        {
            uint64_t index = 0;
            if (!Number(index))
                return false;
            if (index >= inStreams)
                return Damaged();
        }
        return true;
    }

    // One coder, its streams added to the folder's counts.
    bool Coder(CoderInfo& coder, uint64_t& inStreams, uint64_t& outStreams)
    {
        uint8_t flags = 0;
        if (!Byte(flags))
            return false;
        // Alternative methods: no reader takes them.
        if ((flags & 0xC0) != 0)
            return Damaged();
        coder.idSize = flags & 0x0F;
        if (coder.idSize > 8 || (coder.id = Take(coder.idSize)) == nullptr)
            return Damaged();
        uint64_t in = 1;
        uint64_t out = 1;
        if ((flags & 0x10) != 0 && (!Number(in) || !Number(out)))
            return false;
        if (in > MAX_FOLDER_STREAMS || out > MAX_FOLDER_STREAMS)
            return Damaged();
        inStreams += in;
        outStreams += out;
        if (inStreams > MAX_FOLDER_STREAMS || outStreams > MAX_FOLDER_STREAMS)
            return Damaged();
        if ((flags & 0x20) != 0 &&
            (!Number(coder.propsSize) || (coder.props = Take(coder.propsSize)) == nullptr))
            return false;
        return CoderMemory(coder);
    }

    // The decoder of the method allocates the memory its properties state, all at once.
    bool CoderMemory(const CoderInfo& coder)
    {
        uint64_t memory = 0;
        if (coder.Is(CODER_LZMA) || coder.Is(CODER_PPMD))
        {
            if (coder.propsSize < 5)
                return Damaged();
            memory = ReadLe32(coder.props + 1);
        }
        else if (coder.Is(CODER_LZMA2))
        {
            if (coder.propsSize < 1 || coder.props[0] > 40)
                return Damaged();
            const uint8_t bits = coder.props[0];
            memory = bits == 40 ? 0xFFFFFFFFull : (2ull | (bits & 1u)) << (bits / 2 + 11);
        }
        return memory <= S7zHeaderCheck::CODER_MEMORY_LIMIT || TooLarge();
    }

    // The reader keeps a buffer of the full size of a stream between two coders. The first
    // size to `first` when not null.
    bool UnpackSizes(const FolderInfo& folder, uint64_t* first)
    {
        for (uint8_t i = 0; i < folder.outStreams; ++i)
        {
            uint64_t size = 0;
            if (!Number(size))
                return false;
            if ((folder.boundOut >> i & 1u) != 0 && size > m_outputLimit)
                return TooLarge();
            if (i == 0 && first != nullptr)
                *first = size;
        }
        return true;
    }

    bool SubStreams(const StreamsInfo& info)
    {
        std::vector<uint64_t> perFolder(info.folders.size(), 1);
        uint8_t id = 0;
        if (!Byte(id))
            return false;
        if (id == ID_UNPACK_STREAMS)
        {
            // Each stream is a file's: as many as the header can name.
            uint64_t total = 0;
            for (uint64_t& streams : perFolder)
            {
                if (!Number(streams))
                    return false;
                if (streams > m_size / MIN_FILE_BYTES - total)
                    return Damaged();
                total += streams;
            }
            if (!Byte(id))
                return false;
        }
        if (id == ID_SIZE)
        {
            for (uint64_t streams : perFolder)
            {
                uint64_t size = 0;
                for (uint64_t i = 1; i < streams; ++i)
                {
                    if (!Number(size))
                        return false;
                }
            }
            if (!Byte(id))
                return false;
        }
        if (id == ID_CRC)
        {
            // The folders of one stream with their own CRC-32 give it to the stream.
            uint64_t unknown = 0;
            for (size_t i = 0; i < perFolder.size(); ++i)
                unknown += perFolder[i] == 1 && info.folders[i].crcDefined != 0 ? 0 : perFolder[i];
            std::vector<uint8_t> defined;
            std::vector<uint32_t> crcs;
            if (!Digests(unknown, defined, crcs) || !Byte(id))
                return false;
        }
        return id == ID_END || Damaged();
    }

    bool Files()
    {
        uint64_t files = 0;
        if (!Number(files))
            return false;
        // The reader makes an entry for every file counted before it reads any name.
        if (files > m_size / MIN_FILE_BYTES)
            return Damaged();
        for (;;)
        {
            uint8_t type = 0;
            uint64_t size = 0;
            if (!Byte(type))
                return false;
            if (type == ID_END)
                return true;
            if (!Number(size) || Take(size) == nullptr)
                return false;
        }
    }

    const uint8_t* m_bytes;
    size_t m_size;
    size_t m_pos = 0;
    uint64_t m_outputLimit;
    uint64_t m_dataEnd;
    int32_t m_result = S7ZHEADER_OK;
};

// Bytes read from the archive, freed with it.
using Bytes = std::unique_ptr<uint8_t[]>;

// `size` bytes at `offset` of the file, or null.
Bytes ReadAt(int file, uint64_t offset, uint64_t size)
{
    Bytes bytes(new (std::nothrow) uint8_t[size_t(size) + 1]);
    if (bytes == nullptr)
        return nullptr;
    uint64_t done = 0;
    while (done < size)
    {
        const ssize_t got =
            pread(file, bytes.get() + done, size_t(size - done), off_t(offset + done));
        if (got <= 0)
            return nullptr;
        done += uint64_t(got);
    }
    return bytes;
}

// Unpacks an LZMA or LZMA2 stream whose unpacked size is known; the dictionary is cut to that
// size, which is all the stream can refer to.
bool DecodeLzma(lzma_vli filterId, const CoderInfo& coder, const uint8_t* in, size_t inSize,
                uint8_t* out, size_t outSize)
{
    lzma_filter filters[2] = {{filterId, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    if (lzma_properties_decode(&filters[0], nullptr, coder.props, size_t(coder.propsSize)) !=
        LZMA_OK)
        return false;
    std::unique_ptr<lzma_options_lzma, decltype(&free)> options(
        static_cast<lzma_options_lzma*>(filters[0].options), &free);
    options->dict_size = uint32_t(
        std::max<uint64_t>(LZMA_DICT_SIZE_MIN, std::min<uint64_t>(options->dict_size, outSize)));
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&stream, filters) != LZMA_OK)
        return false;
    stream.next_in = in;
    stream.avail_in = inSize;
    stream.next_out = out;
    stream.avail_out = outSize;
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK && stream.avail_out != 0 && stream.avail_in != 0)
        result = lzma_code(&stream, LZMA_RUN);
    const bool whole = (result == LZMA_OK || result == LZMA_STREAM_END) && stream.avail_out == 0;
    lzma_end(&stream);
    return whole;
}

// The packed header the streams describe, unpacked, or null with `result` set.
Bytes UnpackHeader(int file, const StreamsInfo& info, uint64_t& size, int32_t& result)
{
    result = S7ZHEADER_DAMAGED;
    if (info.folders.size() != 1 || info.packStreams != 1)
        return nullptr;
    const FolderInfo& folder = info.folders[0];
    if (folder.coders != 1 || folder.inStreams != 1 || folder.outStreams != 1)
        return nullptr;
    size = info.firstUnpackSize;
    const uint64_t packed = info.firstPackSize;
    if (size > S7zHeaderCheck::HEADER_LIMIT || packed > S7zHeaderCheck::HEADER_LIMIT)
    {
        result = S7ZHEADER_TOO_LARGE;
        return nullptr;
    }
    Bytes in = ReadAt(file, START_HEADER_SIZE + info.packPos, packed);
    Bytes out(new (std::nothrow) uint8_t[size_t(size) + 1]);
    if (in == nullptr || out == nullptr)
        return nullptr;
    const CoderInfo& coder = info.firstCoder;
    bool unpacked = false;
    if (coder.Is(CODER_COPY) && packed >= size)
    {
        std::memcpy(out.get(), in.get(), size_t(size));
        unpacked = true;
    }
    else if (coder.Is(CODER_LZMA))
        unpacked = DecodeLzma(LZMA_FILTER_LZMA1, coder, in.get(), packed, out.get(), size);
    else if (coder.Is(CODER_LZMA2))
        unpacked = DecodeLzma(LZMA_FILTER_LZMA2, coder, in.get(), packed, out.get(), size);
    if (!unpacked || (folder.crcDefined != 0 && SToCrc32(out.get(), int32_t(size)) != folder.crc))
        return nullptr;
    result = S7ZHEADER_OK;
    return out;
}

int32_t CheckHeader(int file, const uint8_t* header, uint64_t size, uint64_t headerOffset,
                    uint64_t outputLimit)
{
    if (header[0] == ID_HEADER)
    {
        HeaderParser plain(header, size_t(size), outputLimit, headerOffset);
        plain.Header();
        return plain.Result();
    }
    HeaderParser encoded(header, size_t(size), outputLimit, headerOffset);
    StreamsInfo info;
    if (!encoded.EncodedHeader(info))
        return encoded.Result();
    uint64_t unpackedSize = 0;
    int32_t result = S7ZHEADER_DAMAGED;
    const Bytes unpacked = UnpackHeader(file, info, unpackedSize, result);
    if (unpacked == nullptr)
        return result;
    // Unpacked, it is a plain header: one packed once more is none the reader takes.
    HeaderParser plain(unpacked.get(), size_t(unpackedSize), outputLimit, headerOffset);
    plain.Header();
    return plain.Result();
}
} // namespace

int32_t S7zHeaderCheck::Check(int file, uint64_t outputLimit)
{
    struct stat info;
    if (fstat(file, &info) != 0 || info.st_size < off_t(START_HEADER_SIZE))
        return S7ZHEADER_DAMAGED;
    const uint64_t fileSize = uint64_t(info.st_size);
    const Bytes start = ReadAt(file, 0, START_HEADER_SIZE);
    if (start == nullptr || std::memcmp(start.get(), SIGNATURE, sizeof(SIGNATURE)) != 0 ||
        start[6] != 0 || SToCrc32(start.get() + 12, 20) != ReadLe32(start.get() + 8))
        return S7ZHEADER_DAMAGED;
    const uint64_t offset = ReadLe64(start.get() + 12);
    const uint64_t size = ReadLe64(start.get() + 20);
    // No header: an archive without entries.
    if (size == 0)
        return S7ZHEADER_OK;
    const uint64_t room = fileSize - START_HEADER_SIZE;
    if (offset > room || size > room - offset)
        return S7ZHEADER_DAMAGED;
    if (size > HEADER_LIMIT)
        return S7ZHEADER_TOO_LARGE;
    const Bytes header = ReadAt(file, START_HEADER_SIZE + offset, size);
    if (header == nullptr || SToCrc32(header.get(), int32_t(size)) != ReadLe32(start.get() + 28))
        return S7ZHEADER_DAMAGED;
    return CheckHeader(file, header.get(), size, offset, outputLimit);
}
