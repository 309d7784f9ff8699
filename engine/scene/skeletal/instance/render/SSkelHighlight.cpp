// The outline highlight of a skeletal instance: its weight along the eased curve and the colour
// the outline takes from it.
#include "engine/scene/skeletal/instance/render/SSkelHighlight.h"

#include <algorithm>

#include "engine/base/math/SColorI.h"

void SSkelHighlight::Fade(uint32_t state, float weight, float change, float seconds)
{
    m_state = state;
    m_weight = weight;
    m_curve.InitAccModel(change, seconds);
}

void SSkelHighlight::Set(uint32_t state, float weight)
{
    m_state = state;
    m_weight = weight;
}

void SSkelHighlight::Step(float seconds)
{
    if (m_state != STATE_RISING && m_state != STATE_FALLING)
        return;
    if (m_curve.Interpolation(seconds) != 0)
        m_weight += m_curve.step;
    if (m_curve.active == 0)
        m_state = m_state == STATE_RISING ? STATE_ON : STATE_OFF;
    m_weight = std::min(1.0f, std::max(0.0f, m_weight));
}

uint32_t SSkelHighlight::GetOutlineColor(uint32_t plain) const
{
    if (m_state == STATE_OFF)
        return plain;
    SColorI highlight = SColorI::FromWord(m_color);
    highlight *= m_weight;
    return highlight.ToWord();
}
