#include "tools/TSampleMusic.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The encoder's variable bit rate quality (-0.1 to 1): a plain tone needs little.
constexpr float VBR_QUALITY = 0.1f;
// Samples handed to the encoder at a time.
constexpr size_t BLOCK_SAMPLES = 1024;
// The fade at each end, in seconds.
constexpr double FADE_SECONDS = 0.25;
// Any fixed serial number: one stream in the file.
constexpr int STREAM_SERIAL = 199;

// The tone's samples in [-1, 1].
std::vector<float> Tone()
{
    const size_t count = static_cast<size_t>(TSampleMusic::RATE) * TSampleMusic::SECONDS;
    const double fadeSamples = FADE_SECONDS * static_cast<double>(TSampleMusic::RATE);
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
    {
        const double fromEnd = static_cast<double>(count - i);
        const double fade = std::min(1.0, std::min(static_cast<double>(i), fromEnd) / fadeSamples);
        const double phase = 2.0 * M_PI * TSampleMusic::PITCH * static_cast<double>(i) /
                             static_cast<double>(TSampleMusic::RATE);
        samples[i] = static_cast<float>(TSampleMusic::AMPLITUDE * fade * std::sin(phase));
    }
    return samples;
}

// The encoder's state for one mono stream, cleared with it.
struct TVorbisEncoder
{
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    int ready = 0;

    TVorbisEncoder()
    {
        vorbis_info_init(&info);
        if (vorbis_encode_init_vbr(&info, 1, TSampleMusic::RATE, VBR_QUALITY) != 0)
            return;
        vorbis_comment_init(&comment);
        vorbis_analysis_init(&dsp, &info);
        vorbis_block_init(&dsp, &block);
        ogg_stream_init(&stream, STREAM_SERIAL);
        ready = 1;
    }
    ~TVorbisEncoder()
    {
        if (ready != 0)
        {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
            vorbis_comment_clear(&comment);
        }
        vorbis_info_clear(&info);
    }
    TVorbisEncoder(const TVorbisEncoder&) = delete;
    TVorbisEncoder& operator=(const TVorbisEncoder&) = delete;

    // Appends the pages ready (`flush`: every page, however full) to `bytes`.
    void TakePages(std::string& bytes, bool flush)
    {
        ogg_page page;
        while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        {
            bytes.append(reinterpret_cast<const char*>(page.header),
                         static_cast<size_t>(page.header_len));
            bytes.append(reinterpret_cast<const char*>(page.body),
                         static_cast<size_t>(page.body_len));
        }
    }

    // Encodes the blocks the analysis has ready into pages.
    void Drain(std::string& bytes)
    {
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                TakePages(bytes, false);
            }
        }
    }
};
} // namespace

std::string TSampleMusic::OggFile()
{
    TVorbisEncoder encoder;
    if (encoder.ready == 0)
        return std::string();
    std::string bytes;
    ogg_packet header;
    ogg_packet comment;
    ogg_packet codebook;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &comment, &codebook);
    ogg_stream_packetin(&encoder.stream, &header);
    ogg_stream_packetin(&encoder.stream, &comment);
    ogg_stream_packetin(&encoder.stream, &codebook);
    // The audio starts on a page of its own.
    encoder.TakePages(bytes, true);
    const std::vector<float> samples = Tone();
    for (size_t at = 0; at < samples.size(); at += BLOCK_SAMPLES)
    {
        const size_t count = std::min(BLOCK_SAMPLES, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
        std::copy(samples.begin() + static_cast<std::ptrdiff_t>(at),
                  samples.begin() + static_cast<std::ptrdiff_t>(at + count), buffer[0]);
        vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
        encoder.Drain(bytes);
    }
    // The end of the stream.
    vorbis_analysis_wrote(&encoder.dsp, 0);
    encoder.Drain(bytes);
    encoder.TakePages(bytes, true);
    return bytes;
}
