#pragma once

#include <cstdint>

/// Format identifier of linear PCM ('lpcm').
constexpr uint32_t PLATFORM_AUDIO_FORMAT_LINEAR_PCM = 0x6C70636D;
/// Format flag: the samples are signed integers.
constexpr uint32_t PLATFORM_AUDIO_FORMAT_FLAG_SIGNED_INTEGER = 4;
/// Format flag: the sample bits fill their bytes (no padding).
constexpr uint32_t PLATFORM_AUDIO_FORMAT_FLAG_PACKED = 8;

/// Describes a stream of audio data: rate, sample encoding and how samples group into frames and
/// packets, as the platform's audio queues take it.
struct SPlatformAudioStreamDescription
{
    double sampleRate = 0.0;       ///< frames per second
    uint32_t formatId = 0;         ///< PLATFORM_AUDIO_FORMAT_LINEAR_PCM
    uint32_t formatFlags = 0;      ///< PLATFORM_AUDIO_FORMAT_FLAG_* bits
    uint32_t bytesPerPacket = 0;   ///< bytes in one packet
    uint32_t framesPerPacket = 0;  ///< frames in one packet
    uint32_t bytesPerFrame = 0;    ///< bytes in one frame (one sample of every channel)
    uint32_t channelsPerFrame = 0; ///< channels
    uint32_t bitsPerChannel = 0;   ///< bits of one sample
    uint32_t reserved = 0;
};
