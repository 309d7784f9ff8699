// The upper body's turn: angles kept in one turn, changes queued the short way round and
// stepped until they have covered their way.
#include "engine/scene/skeletal/instance/turn/SSkelUpperBodyTurn.h"

#include <cmath>

#include "engine/base/math/SMath.h"

namespace
{
constexpr float TURN_TWO_PI = 6.2831853f;
constexpr float TURN_PI = 3.1415927f;
constexpr float TURN_SETTLED = 0.001f;
// A change asked for over no time still needs a step to be applied in.
constexpr double SHORTEST_CHANGE = 1e-6;

// Into (-pi, pi] by one turn.
float ShortenAngle(float difference)
{
    if (difference > TURN_PI)
        return difference - TURN_TWO_PI;
    if (difference <= -TURN_PI)
        return difference + TURN_TWO_PI;
    return difference;
}

int32_t SameAngle(float a, float b)
{
    return std::fabs(SWrapAngle(a) - SWrapAngle(b)) <= TURN_SETTLED ? 1 : 0;
}

// What the entries of a list still have to cover.
float RemainingChange(const std::vector<SQuadraticInterpolation<float>>& list)
{
    float sum = 0.0f;
    for (const SQuadraticInterpolation<float>& entry : list)
        sum += entry.total - entry.travelled;
    return sum;
}

SQuadraticInterpolation<float> LinearChange(float change, float seconds)
{
    const double duration = seconds > 0.0f ? seconds : SHORTEST_CHANGE;
    SQuadraticInterpolation<float> entry;
    entry.speed = static_cast<float>(change / duration);
    entry.acceleration = 0.0f;
    entry.step = 0.0f;
    entry.total = change;
    entry.travelled = 0.0f;
    entry.eased = 0;
    entry.duration = duration;
    entry.elapsed = 0.0;
    entry.active = 1;
    return entry;
}

// Advances every entry; the finished ones leave. The sum of the increments.
float StepChangeList(std::vector<SQuadraticInterpolation<float>>& list, float seconds)
{
    float sum = 0.0f;
    for (size_t i = 0; i < list.size();)
    {
        if (list[i].Interpolation(seconds) == 0)
        {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        sum += list[i].step;
        ++i;
    }
    return sum;
}
} // namespace

void SSkelUpperBodyTurn::StartFrom(float yaw, float pitch)
{
    m_yaw = SWrapAngle(yaw);
    m_pitch = SWrapAngle(pitch);
}

void SSkelUpperBodyTurn::ClearChanges()
{
    m_yawChanges.clear();
    m_pitchChanges.clear();
}

int32_t SSkelUpperBodyTurn::HasChanges() const
{
    return !m_yawChanges.empty() || !m_pitchChanges.empty() ? 1 : 0;
}

int32_t SSkelUpperBodyTurn::IsAt(float yaw, float pitch) const
{
    return SameAngle(yaw, m_yaw) != 0 && SameAngle(pitch, m_pitch) != 0 ? 1 : 0;
}

int32_t SSkelUpperBodyTurn::QueueYaw(float start, float target, float seconds, int32_t turned)
{
    return Queue(m_yawChanges, start, target, seconds, &m_yaw, turned);
}

int32_t SSkelUpperBodyTurn::QueuePitch(float start, float target, float seconds, int32_t turned)
{
    return Queue(m_pitchChanges, start, target, seconds, &m_pitch, turned);
}

int32_t SSkelUpperBodyTurn::Queue(std::vector<SQuadraticInterpolation<float>>& list, float start,
                                  float target, float seconds, float* angle, int32_t turned)
{
    if (turned != 0)
    {
        // The upper body is turned already: the change goes from where the queued ones end.
        const float end = SWrapAngle(*angle + RemainingChange(list));
        const float change = SWrapAngle(target) - end;
        if (std::fabs(change) >= TURN_SETTLED && list.size() < MAX_CHANGES)
            list.push_back(LinearChange(ShortenAngle(change), seconds));
        return 0;
    }
    *angle = SWrapAngle(start + RemainingChange(list));
    const float change = ShortenAngle(SWrapAngle(target) - *angle);
    if (std::fabs(change) >= TURN_SETTLED && list.size() < MAX_CHANGES)
    {
        list.push_back(LinearChange(change, seconds));
        return 1;
    }
    return 0;
}

void SSkelUpperBodyTurn::Step(float seconds)
{
    const float yawStep = StepChangeList(m_yawChanges, seconds);
    if (yawStep != 0.0f)
        m_yaw += yawStep;
    const float pitchStep = StepChangeList(m_pitchChanges, seconds);
    if (pitchStep != 0.0f)
        m_pitch += pitchStep;
}

void SSkelUpperBodyTurn::Reset()
{
    ClearChanges();
    m_yaw = 0.0f;
    m_pitch = 0.0f;
}

size_t SSkelUpperBodyTurn::GetHeapBytes() const
{
    return (m_yawChanges.size() + m_pitchChanges.size()) * sizeof(SQuadraticInterpolation<float>);
}
