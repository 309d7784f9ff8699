// The uniform scale of a skeletal instance and its eased change.
#include "engine/scene/skeletal/instance/pose/SSkelScaleChange.h"

#include <cmath>

void SSkelScaleChange::Set(float value)
{
    m_value = value;
    m_change.active = 0;
}

void SSkelScaleChange::Change(float target, float seconds)
{
    const float distance = target - m_value;
    // Already there: the scale stays, and so must not go on toward an earlier target.
    if (std::fabs(distance) < AT_ONCE)
    {
        m_change.active = 0;
        return;
    }
    if (seconds < AT_ONCE)
    {
        Set(target);
        return;
    }
    m_change.InitAccModel(distance, seconds);
}

void SSkelScaleChange::Step(float seconds)
{
    if (m_change.active == 0)
        return;
    if (m_change.Interpolation(seconds) != 0)
        m_value += m_change.step;
}
