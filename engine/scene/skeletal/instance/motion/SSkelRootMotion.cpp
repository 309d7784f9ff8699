// The root motion a skeletal instance hands to its movement step: the offset
// kept and the change given away once.
#include "engine/scene/skeletal/instance/motion/SSkelRootMotion.h"

#include <cmath>

void SSkelRootMotion::Clear()
{
    m_offset = SVector3::ZERO;
    m_delta = SVector3::ZERO;
}

void SSkelRootMotion::MoveTo(const SVector3& offset, const SVector3& before)
{
    m_offset = offset;
    m_delta = m_offset - before;
}

void SSkelRootMotion::WrapTo(const SVector3& offset, const SVector3& before, const SVector3& end,
                             const SVector3& start)
{
    m_offset = offset;
    m_delta = (end - before) + (m_offset - start);
}

SVector3 SSkelRootMotion::TakeDelta()
{
    // A movement step of a frame that computed no new change (a hidden or loading
    // instance, a stop command) must not move the node by the old one again.
    const SVector3 delta = m_delta;
    m_delta = SVector3::ZERO;
    return delta;
}

SVector3 SSkelRootMotion::Sample(const std::vector<SVector3>& samples, float position)
{
    const size_t last = samples.size() - 1;
    // A frame rate of 0 from a file makes the position infinite or not a number: its integer
    // part would index anything, so it takes the first sample like a negative one.
    if (!std::isfinite(position) || position <= 0.0f)
        return samples[0];
    if (position >= static_cast<float>(last))
        return samples[last];
    const size_t index = static_cast<size_t>(position);
    const float fraction = position - static_cast<float>(index);
    return samples[index] * (1.0f - fraction) + samples[index + 1] * fraction;
}
