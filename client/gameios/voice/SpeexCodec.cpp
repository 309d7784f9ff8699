/*
 * Turns 16-bit samples into Speex narrowband packets and single packets back into samples. The
 * encoder and the decoder are created together by the first open and freed together when the count
 * returns to zero. Both directions check that count before touching the Speex state, which does
 * not exist while closed. Each direction has its own bit buffer and state, kept from one call to
 * the next.
 */
#include "client/gameios/voice/SpeexCodec.h"

#include <speex/speex.h>

#include <algorithm>
#include <cstring>
#include <vector>

SpeexCodec::SpeexCodec()
{
    std::memset(&m_encodeSpeexBits, 0, sizeof(m_encodeSpeexBits));
    std::memset(&m_decodeSpeexBits, 0, sizeof(m_decodeSpeexBits));
}

SpeexCodec::~SpeexCodec()
{
    // With a count of 0 the bit buffers were never initialised or are already destroyed, so there
    // is nothing to free.
    if (m_codecOpenedTimes > 0)
        tearDown();
}

void SpeexCodec::open(int32_t quality)
{
    if (quality < 1 || quality > 10)
        return;
    // A nested open only raises the count: after open(4), open(8) leaves the encoder at quality 4.
    if (m_codecOpenedTimes++ != 0)
        return;
    speex_bits_init(&m_encodeSpeexBits);
    speex_bits_init(&m_decodeSpeexBits);
    m_encodeState = speex_encoder_init(&speex_nb_mode);
    m_decodeState = speex_decoder_init(&speex_nb_mode);
    int value = quality;
    speex_encoder_ctl(m_encodeState, SPEEX_SET_QUALITY, &value);
    value = 0;
    speex_encoder_ctl(m_encodeState, SPEEX_GET_FRAME_SIZE, &value);
    m_encodeFrameSize = value;
    value = 0;
    speex_decoder_ctl(m_decodeState, SPEEX_GET_FRAME_SIZE, &value);
    m_decodeFrameSize = value;
}

std::string SpeexCodec::encode(const int16_t* samples, int32_t length)
{
    std::string packets;
    if (m_codecOpenedTimes <= 0 || samples == nullptr || length <= 0 || m_encodeFrameSize <= 0)
        return packets;
    packets.reserve(20);
    const int32_t frameSize = m_encodeFrameSize;
    // Rounds up: 400 samples in frames of 160 give (400 + 159) / 160 = 3 frames, the last with 80
    // samples and 80 zeros.
    const int32_t frames = (length + frameSize - 1) / frameSize;
    std::vector<spx_int16_t> frame(static_cast<size_t>(frameSize));
    std::vector<char> out(static_cast<size_t>(frameSize));
    for (int32_t i = 0; i < frames; ++i)
    {
        // The encoder reads a whole frame: a short last frame is completed with silence
        // rather than read past the end of the input.
        const int32_t offset = i * frameSize;
        const int32_t count = std::min(frameSize, length - offset);
        std::fill(frame.begin(), frame.end(), 0);
        std::copy(samples + offset, samples + offset + count, frame.begin());
        // Empties the bits of the previous frame; otherwise they would be written out again in
        // front of this one.
        speex_bits_reset(&m_encodeSpeexBits);
        speex_encode_int(m_encodeState, frame.data(), &m_encodeSpeexBits);
        // Writing adds the terminator bits up to a whole byte.
        const int written = speex_bits_write(&m_encodeSpeexBits, out.data(), frameSize);
        if (written > 0)
            packets.append(out.data(), static_cast<size_t>(written));
    }
    return packets;
}

int32_t SpeexCodec::decode(const uint8_t* bytes, int32_t length, int16_t* output)
{
    if (m_codecOpenedTimes <= 0 || bytes == nullptr || output == nullptr || length <= 0 ||
        length > MAX_PACKET_BYTES)
        return 0;
    char packet[MAX_PACKET_BYTES];
    // The length check above keeps this copy within the local array.
    std::memcpy(packet, bytes, static_cast<size_t>(length));
    speex_bits_read_from(&m_decodeSpeexBits, packet, length);
    // The decoder's own result is not looked at: a damaged packet still yields a frame.
    speex_decode_int(m_decodeState, &m_decodeSpeexBits, output);
    return m_decodeFrameSize;
}

void SpeexCodec::close()
{
    // A close without a matching open is ignored, so the count never turns negative and the next
    // open still sets the codec up.
    if (m_codecOpenedTimes <= 0)
        return;
    if (--m_codecOpenedTimes == 0)
        tearDown();
}

void SpeexCodec::tearDown()
{
    speex_bits_destroy(&m_encodeSpeexBits);
    speex_bits_destroy(&m_decodeSpeexBits);
    if (m_encodeState != nullptr)
        speex_encoder_destroy(m_encodeState);
    if (m_decodeState != nullptr)
        speex_decoder_destroy(m_decodeState);
    // Null states and a zero count leave the object as it was before the first open, ready to be
    // opened again.
    m_encodeState = nullptr;
    m_decodeState = nullptr;
    m_codecOpenedTimes = 0;
}
