#pragma once

#include <cstdint>

#include "engine/base/resource/SGraphicObject.h"

/// A timed mark on a camera key point's segment: it starts some seconds after the segment's
/// start and lasts a while; the track's timing places it as fractions of the whole track.
/// Nothing acts on it. Registered as "SCameraSubKeyAction". Render thread only.
class SCameraSubKeyAction : public SGraphicObject
{
    S_DECLARE_CLASS(SCameraSubKeyAction)

public:
    SCameraSubKeyAction() = default;

    /// The start offset, then the duration (two floats).
    void Serialize(SArchive& archive) override;

    float GetStartOffset() const { return m_startOffset; }
    float GetDuration() const { return m_duration; }
    void SetTiming(float startOffset, float duration)
    {
        m_startOffset = startOffset;
        m_duration = duration;
    }
    float GetStartFraction() const { return m_startFraction; }
    float GetEndFraction() const { return m_endFraction; }
    float GetSpan() const { return m_span; }
    int32_t GetFlag() const { return m_flag; }
    /// The fractions of the whole track; the flag is cleared.
    void SetFractions(float start, float end)
    {
        m_startFraction = start;
        m_endFraction = end;
        m_span = end - start;
        m_flag = 0;
    }

protected:
    ~SCameraSubKeyAction() override = default;

private:
    float m_startOffset = 0.0f; // seconds after the segment's start
    float m_duration = 0.0f;    // seconds
    float m_startFraction = 0.0f;
    float m_endFraction = 0.0f;
    float m_span = 0.0f;
    int32_t m_flag = 0;
};
