#pragma once

// Ogg Vorbis test files made at test time with libvorbisenc, and reference
// PCM read back with vorbisfile straight from a file on disk.
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

// `frames` frames of a tone per channel (each channel its own pitch), as
// interleaved 16-bit samples.
inline std::vector<int16_t> TTone(size_t frames, int channels, long rate)
{
    std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            const double phase = 2.0 * M_PI * (330.0 + 110.0 * c) * double(i) / double(rate);
            pcm[i * channels + c] = static_cast<int16_t>(12000.0 * std::sin(phase));
        }
    }
    return pcm;
}

// The Ogg Vorbis file of the interleaved samples, or empty when the encoder
// refuses the layout. With `pagePerPacket` every audio packet ends a page.
inline std::string TEncodeOgg(const std::vector<int16_t>& pcm, int channels, long rate,
                              bool pagePerPacket = false)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.1f) != 0)
    {
        vorbis_info_clear(&info);
        return std::string();
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 4711);

    std::string bytes;
    ogg_page page;
    auto appendPage = [&bytes, &page]()
    {
        bytes.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        bytes.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    };
    ogg_packet header;
    ogg_packet headerComment;
    ogg_packet headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page))
        appendPage();

    const size_t frames = pcm.size() / static_cast<size_t>(channels);
    size_t at = 0;
    for (;;)
    {
        const size_t count = std::min<size_t>(1024, frames - at);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float(pcm[(at + i) * channels + c]) / 32768.0f;
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            at += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                while (pagePerPacket ? ogg_stream_flush(&stream, &page)
                                     : ogg_stream_pageout(&stream, &page))
                    appendPage();
            }
        }
        if (count == 0)
            break;
    }
    while (ogg_stream_flush(&stream, &page))
        appendPage();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

// The whole file decoded by vorbisfile as 16-bit little-endian samples, or
// "<none>" when it does not open.
inline std::string TReferencePCM(const std::string& path)
{
    OggVorbis_File vorbis;
    if (ov_fopen(path.c_str(), &vorbis) != 0)
        return "<none>";
    std::string pcm;
    char buffer[4096];
    int link = 0;
    long got;
    while ((got = ov_read(&vorbis, buffer, sizeof(buffer), 0, 2, 1, &link)) != 0)
    {
        if (got > 0)
            pcm.append(buffer, size_t(got));
        else if (got != OV_HOLE)
            break;
    }
    ov_clear(&vorbis);
    return pcm;
}

// The CRC of an Ogg page (polynomial 0x04C11DB7, not reflected, from 0).
inline uint32_t TOggPageCrc(const std::string& page)
{
    uint32_t crc = 0;
    for (unsigned char byte : page)
    {
        crc ^= uint32_t(byte) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The file with the granule position of its last page set to `granule` (the
// stream then states that many samples), its page CRC made right again;
// empty when the last page cannot be found.
inline std::string TWithLastGranule(std::string bytes, uint64_t granule)
{
    const size_t start = bytes.rfind("OggS");
    if (start == std::string::npos || bytes.size() < start + 27)
        return std::string();
    for (int i = 0; i < 8; ++i)
        bytes[start + 6 + i] = static_cast<char>((granule >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i)
        bytes[start + 22 + i] = 0;
    const uint32_t crc = TOggPageCrc(bytes.substr(start));
    for (int i = 0; i < 4; ++i)
        bytes[start + 22 + i] = static_cast<char>((crc >> (8 * i)) & 0xFF);
    return bytes;
}
