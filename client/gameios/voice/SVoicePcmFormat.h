#pragma once

#include "platform/voice/SPlatformAudioFormat.h"

/// The sound of the voice messages as the microphone records it and the player plays it back:
/// 16-bit signed mono linear PCM at 8000 samples per second, native (little-endian) order.
inline SPlatformAudioStreamDescription SVoicePcmFormat()
{
    SPlatformAudioStreamDescription format;
    format.sampleRate = 8000.0;
    format.formatId = PLATFORM_AUDIO_FORMAT_LINEAR_PCM;
    format.formatFlags =
        PLATFORM_AUDIO_FORMAT_FLAG_SIGNED_INTEGER | PLATFORM_AUDIO_FORMAT_FLAG_PACKED;
    format.bytesPerPacket = 2;
    format.framesPerPacket = 1;
    format.bytesPerFrame = 2;
    format.channelsPerFrame = 1;
    format.bitsPerChannel = 16;
    return format;
}
