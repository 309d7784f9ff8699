// The root motion a skeletal instance hands to its movement step: the offset
// kept and the change given away once.
#include "engine/scene/skeletal/SSkelRootMotion.h"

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
