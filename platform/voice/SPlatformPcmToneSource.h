#pragma once

#include <cstdint>

#include "platform/voice/IPlatformPcmSource.h"

/// A generated sine tone: the same sample on every channel, endless or of a given length.
///
/// Threads: one reader at a time.
class SPlatformPcmToneSource final : public IPlatformPcmSource
{
public:
    /// A tone of `frequency` Hz and `amplitude` (0 to 32767) at `sampleRate` frames per second
    /// on `channels` channels; `totalFrames` frames in all, or endless when 0.
    SPlatformPcmToneSource(double frequency, int32_t amplitude, double sampleRate,
                           uint32_t channels, uint64_t totalFrames);

    /// Whole frames only: a size below one frame gives 0.
    uint32_t Read(void* bytes, uint32_t size) override;

private:
    const double m_frequency;
    const double m_amplitude;
    const double m_sampleRate;
    const uint32_t m_channels;
    const uint64_t m_totalFrames;
    uint64_t m_frame = 0;
};
