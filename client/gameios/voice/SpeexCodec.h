#pragma once

#include <speex/speex_bits.h>

#include <cstdint>
#include <string>

/// A Speex narrowband encoder and decoder with an open count: the first open sets both up, the
/// last close tears them down; while closed, encoding gives nothing and decoding 0.
///
/// Threads: one thread at a time uses an object.
class SpeexCodec
{
public:
    /// Samples in one narrowband frame (20 ms at 8000 samples per second).
    static constexpr int32_t FRAME_SAMPLES = 160;
    /// The largest packet that is decoded, in bytes.
    static constexpr int32_t MAX_PACKET_BYTES = 200;

    SpeexCodec();
    /// Tears the codec down whatever its count.
    ~SpeexCodec();
    SpeexCodec(const SpeexCodec&) = delete;
    SpeexCodec& operator=(const SpeexCodec&) = delete;

    /// With a quality of 1 to 10: counts one more opening, and the first one sets the encoder
    /// (at that quality) and the decoder up; other qualities do nothing.
    void open(int32_t quality);
    /// Encodes `length` samples frame by frame (a last partial frame is padded with silence)
    /// and returns the packets one after another; empty when closed.
    std::string encode(const int16_t* samples, int32_t length);
    /// Decodes one packet of `length` bytes into `output`, which has room for FRAME_SAMPLES
    /// samples; the samples written (the decoder's frame size), or 0 when closed or when the
    /// packet is empty or longer than MAX_PACKET_BYTES.
    int32_t decode(const uint8_t* bytes, int32_t length, int16_t* output);
    /// Counts one opening less; the last one tears the codec down.
    void close();

private:
    void tearDown();

    int32_t m_codecOpenedTimes = 0;
    int32_t m_encodeFrameSize = 0;
    int32_t m_decodeFrameSize = 0;
    SpeexBits m_encodeSpeexBits;
    SpeexBits m_decodeSpeexBits;
    void* m_encodeState = nullptr;
    void* m_decodeState = nullptr;
};
