#pragma once

// Voice-file fixtures made at test time: generated PCM, Ogg pages built byte by byte, a page
// parser, and reference encodes and decodes straight through libspeex.

#include <ogg/ogg.h>
#include <speex/speex.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace TVoiceFiles
{
constexpr size_t FRAME_BYTES = 320;
constexpr int FRAME_SAMPLES = 160;

// `frames` frames of 16-bit PCM: a tone gliding upwards with a little deterministic noise.
inline std::string MakePcm(size_t frames)
{
    std::string pcm(frames * FRAME_BYTES, '\0');
    uint32_t noise = 12345;
    for (size_t i = 0; i < frames * FRAME_SAMPLES; ++i)
    {
        noise = noise * 1103515245u + 12345u;
        const double t = static_cast<double>(i) / 8000.0;
        const double tone = 9000.0 * std::sin(2.0 * M_PI * (300.0 + 200.0 * t) * t);
        const auto sample =
            static_cast<int16_t>(tone + static_cast<int>((noise >> 16) % 801) - 400);
        std::memcpy(&pcm[i * 2], &sample, 2);
    }
    return pcm;
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// One Ogg page as it sits in a file.
struct TPage
{
    uint8_t headerType = 0; // 1 continued, 2 beginning of stream, 4 end of stream
    int64_t granule = 0;
    uint32_t serial = 0;
    uint32_t sequence = 0;
    std::vector<std::string> packets; // whole packets on the page (no continued ones here)
    bool Bos() const { return (headerType & 2) != 0; }
    bool Eos() const { return (headerType & 4) != 0; }
};

// Builds a page of whole packets (each below 255 × 255 bytes) with its checksum.
inline std::string MakePage(uint32_t serial, uint32_t sequence, int64_t granule, uint8_t headerType,
                            const std::vector<std::string>& packets)
{
    std::string lacing;
    std::string body;
    for (const std::string& packet : packets)
    {
        size_t left = packet.size();
        while (left >= 255)
        {
            lacing += static_cast<char>(255);
            left -= 255;
        }
        lacing += static_cast<char>(left);
        body += packet;
    }
    std::string header(27, '\0');
    std::memcpy(&header[0], "OggS", 4);
    header[5] = static_cast<char>(headerType);
    for (int i = 0; i < 8; ++i)
        header[6 + i] = static_cast<char>(static_cast<uint64_t>(granule) >> (8 * i));
    for (int i = 0; i < 4; ++i)
    {
        header[14 + i] = static_cast<char>(serial >> (8 * i));
        header[18 + i] = static_cast<char>(sequence >> (8 * i));
    }
    header[26] = static_cast<char>(lacing.size());
    header += lacing;
    ogg_page page;
    page.header = reinterpret_cast<unsigned char*>(&header[0]);
    page.header_len = static_cast<long>(header.size());
    page.body = reinterpret_cast<unsigned char*>(&body[0]);
    page.body_len = static_cast<long>(body.size());
    ogg_page_checksum_set(&page);
    return header + body;
}

// Splits a file into its pages and their whole packets.
inline std::vector<TPage> ParsePages(const std::string& file)
{
    std::vector<TPage> pages;
    size_t at = 0;
    while (at + 27 <= file.size() && file.compare(at, 4, "OggS") == 0)
    {
        const auto* h = reinterpret_cast<const uint8_t*>(file.data() + at);
        TPage page;
        page.headerType = h[5];
        uint64_t granule = 0;
        for (int i = 7; i >= 0; --i)
            granule = (granule << 8) | h[6 + i];
        page.granule = static_cast<int64_t>(granule);
        page.serial = h[14] | h[15] << 8 | h[16] << 16 | static_cast<uint32_t>(h[17]) << 24;
        page.sequence = h[18] | h[19] << 8 | h[20] << 16 | static_cast<uint32_t>(h[21]) << 24;
        const size_t segments = h[26];
        size_t bodyAt = at + 27 + segments;
        std::string packet;
        for (size_t s = 0; s < segments; ++s)
        {
            const size_t len = h[27 + s];
            packet.append(file, bodyAt, len);
            bodyAt += len;
            if (len < 255)
            {
                page.packets.push_back(packet);
                packet.clear();
            }
        }
        at = bodyAt;
        pages.push_back(page);
    }
    return pages;
}

// Encodes whole frames of PCM as the writer must: one encoder at quality 4 for the file, each
// frame written with its terminator in whole bytes.
inline std::vector<std::string> ReferenceEncode(const std::string& pcm)
{
    void* encoder = speex_encoder_init(&speex_nb_mode);
    int quality = 4;
    speex_encoder_ctl(encoder, SPEEX_SET_QUALITY, &quality);
    SpeexBits bits;
    speex_bits_init(&bits);
    std::vector<std::string> packets;
    for (size_t at = 0; at + FRAME_BYTES <= pcm.size(); at += FRAME_BYTES)
    {
        spx_int16_t frame[FRAME_SAMPLES];
        std::memcpy(frame, pcm.data() + at, FRAME_BYTES);
        speex_bits_reset(&bits);
        speex_encode_int(encoder, frame, &bits);
        char out[FRAME_SAMPLES];
        const int n = speex_bits_write(&bits, out, FRAME_SAMPLES);
        packets.emplace_back(out, static_cast<size_t>(n));
    }
    speex_bits_destroy(&bits);
    speex_encoder_destroy(encoder);
    return packets;
}

// Decodes packets with one fresh decoder for the group; 320 bytes a packet.
inline std::string ReferenceDecodeGroup(const std::vector<std::string>& packets)
{
    void* decoder = speex_decoder_init(&speex_nb_mode);
    SpeexBits bits;
    speex_bits_init(&bits);
    std::string pcm;
    for (const std::string& packet : packets)
    {
        std::string copy = packet;
        speex_bits_read_from(&bits, &copy[0], static_cast<int>(copy.size()));
        spx_int16_t out[FRAME_SAMPLES] = {};
        speex_decode_int(decoder, &bits, out);
        pcm.append(reinterpret_cast<const char*>(out), FRAME_BYTES);
    }
    speex_bits_destroy(&bits);
    speex_decoder_destroy(decoder);
    return pcm;
}

// What a reader must play of a file: pages before the first one whose body is 80 bytes are
// skipped, the next page is the comment, and each later page of the same stream decodes with a
// fresh decoder. Pages of another serial end the file here; none cross a page boundary.
inline std::string ReferenceDecodeFile(const std::string& file)
{
    std::string pcm;
    int state = 0;
    uint32_t serial = 0;
    for (const TPage& page : ParsePages(file))
    {
        size_t body = 0;
        for (const std::string& packet : page.packets)
            body += packet.size();
        if (state == 0)
        {
            if (body == 80)
            {
                serial = page.serial;
                state = 1;
            }
            continue;
        }
        if (state == 1)
        {
            state = 2;
            continue;
        }
        if (page.serial != serial)
            break;
        std::vector<std::string> decodable;
        for (const std::string& packet : page.packets)
        {
            if (!packet.empty() && packet.size() <= 200)
                decodable.push_back(packet);
        }
        pcm += ReferenceDecodeGroup(decodable);
    }
    return pcm;
}
} // namespace TVoiceFiles
