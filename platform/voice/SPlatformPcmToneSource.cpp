/*
 * Generates 16-bit sine samples, with m_frame carrying the position from one Read to the next. The
 * constructor forces its arguments into a usable range, so Read needs no checks on them.
 */
#include "platform/voice/SPlatformPcmToneSource.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/io/SByteWriter.h"

SPlatformPcmToneSource::SPlatformPcmToneSource(double frequency, int32_t amplitude,
                                               double sampleRate, uint32_t channels,
                                               uint64_t totalFrames)
    : m_frequency(frequency), m_amplitude(std::clamp(amplitude, 0, 32767)),
      m_sampleRate(sampleRate > 0.0 ? sampleRate : 8000.0), m_channels(channels > 0 ? channels : 1),
      m_totalFrames(totalFrames)
{
}

uint32_t SPlatformPcmToneSource::Read(void* bytes, uint32_t size)
{
    if (bytes == nullptr)
        return 0;
    const uint32_t frameBytes = 2 * m_channels;
    // A 10-byte request in stereo gives 2 frames, 8 bytes.
    uint64_t frames = size / frameBytes;
    if (m_totalFrames != 0)
        frames = std::min<uint64_t>(frames, m_totalFrames - m_frame);
    SByteWriter out(bytes, static_cast<size_t>(frames * frameBytes));
    for (uint64_t i = 0; i < frames; ++i, ++m_frame)
    {
        // Taken from the absolute frame number, so consecutive reads join without a break. At 1000
        // Hz and 8000 frames per second, frame 2 is at a quarter turn, the full amplitude.
        const double phase = 2.0 * M_PI * m_frequency * static_cast<double>(m_frame) / m_sampleRate;
        const auto sample = static_cast<int16_t>(std::lround(m_amplitude * std::sin(phase)));
        // Little-endian, whatever the host's order.
        for (uint32_t c = 0; c < m_channels; ++c)
            out.Write(sample);
    }
    return static_cast<uint32_t>(frames * frameBytes);
}
