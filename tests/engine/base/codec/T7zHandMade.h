#pragma once

#include <lzma.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "tools/T7zMaker.h"

// The parts of 7z headers as no archiver writes them, for archives made with TMake7zRaw: one
// folder of simple coders, its streams and its files.
namespace T7zHandMade
{
// Method ids of the coders.
inline const std::string COPY("\x00", 1);
inline const std::string LZMA("\x03\x01\x01", 3);
inline const std::string LZMA2("\x21", 1);
inline const std::string PPMD("\x03\x04\x01", 3);
inline const std::string BCJ("\x03\x03\x01\x03", 4);

inline std::string Le32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes += char((value >> (8 * i)) & 0xFFu);
    return bytes;
}

/// A coder of one in and one out stream; `propsSize` in place of the size of `props` when not 0.
inline std::string Coder(const std::string& id, const std::string& props = "",
                         uint64_t propsSize = 0)
{
    const char flags = char(id.size() | (props.empty() && propsSize == 0 ? 0x00 : 0x20));
    std::string bytes = std::string(1, flags) + id;
    if (!props.empty() || propsSize != 0)
        bytes += T7zNumber(propsSize != 0 ? propsSize : props.size()) + props;
    return bytes;
}

/// The properties of LZMA (lc 3, lp 0, pb 2) with this dictionary size.
inline std::string LzmaProps(uint32_t dictionary)
{
    return "\x5D" + Le32(dictionary);
}

/// `data` packed as a raw LZMA stream with a dictionary of 64 KiB.
inline std::string LzmaPacked(const std::string& data)
{
    lzma_options_lzma options;
    lzma_lzma_preset(&options, 6);
    options.dict_size = 1u << 16;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    std::string out(data.size() + 1024, '\0');
    size_t size = 0;
    if (lzma_raw_buffer_encode(filters, nullptr, reinterpret_cast<const uint8_t*>(data.data()),
                               data.size(), reinterpret_cast<uint8_t*>(&out[0]), &size,
                               out.size()) != LZMA_OK)
        return std::string();
    out.resize(size);
    return out;
}

/// Streams of one pack stream at `packPos` and one folder of `coders` (a chain: each coder's in
/// stream fed by the next coder's out stream), with the unpacked size of every coder, optionally
/// the CRC-32 of what the folder unpacks to, and the one file stream of the folder, which the
/// reader wants for the files of an archive (`forFiles`), not for a packed header.
inline std::string Streams(uint64_t packPos, uint64_t packSize,
                           const std::vector<std::string>& coders,
                           const std::vector<uint64_t>& unpackSizes, const std::string& crc = "",
                           bool forFiles = true)
{
    std::string bytes = "\x06" + T7zNumber(packPos) + T7zNumber(1) + "\x09" + T7zNumber(packSize) +
                        std::string("\x00\x07\x0B", 3) + T7zNumber(1) + std::string(1, '\0') +
                        T7zNumber(coders.size());
    for (const std::string& coder : coders)
        bytes += coder;
    // Out stream i feeds in stream i - 1: the first coder's out stream is the folder's.
    for (size_t i = 1; i < coders.size(); ++i)
        bytes += T7zNumber(i - 1) + T7zNumber(i);
    bytes += "\x0C";
    for (uint64_t size : unpackSizes)
        bytes += T7zNumber(size);
    if (!crc.empty())
        bytes += "\x0A\x01" + crc;
    bytes += std::string(1, '\0');
    if (forFiles)
        bytes += std::string("\x08\x00", 2);
    return bytes + std::string(1, '\0');
}

/// The files of a header: `count` of them, the first named `name`.
inline std::string Files(uint64_t count, const std::string& name)
{
    std::string utf16;
    for (char c : name)
        utf16 += std::string(1, c) + std::string(1, '\0');
    utf16 += std::string(2, '\0');
    return "\x05" + T7zNumber(count) + "\x11" + T7zNumber(utf16.size() + 1) + std::string(1, '\0') +
           utf16 + std::string(1, '\0');
}

/// A plain header of the streams and the files.
inline std::string PlainHeader(const std::string& streams, const std::string& files)
{
    return "\x01\x04" + streams + files + std::string(1, '\0');
}

/// An archive of the one file `name` holding `data`, packed by LZMA, whose header states the
/// dictionary `dictionary` and `files` files.
inline std::string LzmaArchive(const std::string& name, const std::string& data,
                               uint32_t dictionary = 1u << 16, uint64_t files = 1)
{
    const std::string packed = LzmaPacked(data);
    return TMake7zRaw(
        packed,
        PlainHeader(Streams(0, packed.size(), {Coder(LZMA, LzmaProps(dictionary))}, {data.size()}),
                    Files(files, name)));
}

/// `archive` with its start header saying that the header is `size` bytes long (the CRC-32 of
/// the start header put right, the header's own left as it was).
inline std::string WithHeaderSize(std::string archive, uint64_t size)
{
    for (int i = 0; i < 8; ++i)
        archive[20 + i] = char((size >> (8 * i)) & 0xFFu);
    return archive.replace(8, 4, Le32(SToCrc32(archive.data() + 12, 20)));
}

/// The archive of `data` whose plain `header` is stored behind it by the copy coder and
/// described by a packed header, with the CRC-32 of `header` when `crc` is not empty.
inline std::string CopyPackedHeaderArchive(const std::string& data, const std::string& header,
                                           const std::string& crc)
{
    return TMake7zRaw(data + header, "\x17" + Streams(data.size(), header.size(), {Coder(COPY)},
                                                      {header.size()}, crc, false));
}
} // namespace T7zHandMade
