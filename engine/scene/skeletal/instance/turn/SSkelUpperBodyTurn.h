#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/scene/core/SQuadraticInterpolation.h"

/// The upper body's own turn of a skeletal instance: its yaw and pitch (radians) about the root
/// and, for each, the list of timed changes still running. The instance decides when the turn is
/// on (its flag) and hands in the angles the node faces. Render thread only.
class SSkelUpperBodyTurn
{
public:
    /// Most entries of one change list.
    static constexpr size_t MAX_CHANGES = 16;

    float GetYaw() const { return m_yaw; }
    float GetPitch() const { return m_pitch; }
    void SetYaw(float yaw) { m_yaw = yaw; }
    void SetPitch(float pitch) { m_pitch = pitch; }
    /// Both angles, each brought into [0, 2 pi): where a turn of an upper body not yet turned
    /// starts.
    void StartFrom(float yaw, float pitch);

    /// The timed changes still running, in the order they were queued.
    const std::vector<SQuadraticInterpolation<float>>& GetYawChanges() const
    {
        return m_yawChanges;
    }
    const std::vector<SQuadraticInterpolation<float>>& GetPitchChanges() const
    {
        return m_pitchChanges;
    }
    void ClearYawChanges() { m_yawChanges.clear(); }
    void ClearPitchChanges() { m_pitchChanges.clear(); }
    void ClearChanges();
    /// 1 while a change of either angle runs.
    int32_t HasChanges() const;
    /// 1 when both angles are within 0.001 of the given ones (all brought into [0, 2 pi)).
    int32_t IsAt(float yaw, float pitch) const;

    /// Queues a linear change of the yaw toward `target` over `seconds` (a step at least), the
    /// short way round; nothing for a change under 0.001 or a full list. With `turned` the change
    /// goes on from where the queued ones end; else the yaw first becomes `start` plus what the
    /// queued ones still cover. 1 when a change was queued without `turned`, else 0.
    int32_t QueueYaw(float start, float target, float seconds, int32_t turned);
    /// The same for the pitch.
    int32_t QueuePitch(float start, float target, float seconds, int32_t turned);
    /// Moves every change on by `seconds` and adds their steps to the angles; the finished
    /// changes leave.
    void Step(float seconds);
    /// No change and both angles 0.
    void Reset();
    /// The bytes the change lists hold (their entries).
    size_t GetHeapBytes() const;

private:
    static int32_t Queue(std::vector<SQuadraticInterpolation<float>>& list, float start,
                         float target, float seconds, float* angle, int32_t turned);

    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
    std::vector<SQuadraticInterpolation<float>> m_yawChanges;
    std::vector<SQuadraticInterpolation<float>> m_pitchChanges;
};
