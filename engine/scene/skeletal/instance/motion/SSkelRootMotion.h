#pragma once

#include <vector>

#include "engine/base/math/SVector3.h"

/// How far the root of a skeletal instance's playing sequence has travelled:
/// the root offset at the channel's time and its change since the channel's
/// previous time, which the movement step takes once. The instance samples the
/// offsets; this keeps them. Render thread only.
class SSkelRootMotion
{
public:
    /// The root offset of the last update.
    const SVector3& GetOffset() const { return m_offset; }
    /// The change of the last update not yet taken.
    const SVector3& GetDelta() const { return m_delta; }

    /// No offset and no change.
    void Clear();
    /// No change (an update's start).
    void ClearDelta() { m_delta = SVector3::ZERO; }
    /// The root at `offset`, the change left as it is.
    void HoldAt(const SVector3& offset) { m_offset = offset; }
    /// The root went on from `before` to `offset`.
    void MoveTo(const SVector3& offset, const SVector3& before);
    /// The channel wrapped: the rest of the old round, from `before` to `end`,
    /// then the new round's way from `start` to `offset`.
    void WrapTo(const SVector3& offset, const SVector3& before, const SVector3& end,
                const SVector3& start);
    /// The change, handed over once (zero until the next update).
    SVector3 TakeDelta();

    /// The offset at `position` (in samples) of the configuration's root-offset `samples` (not
    /// empty), interpolated between the two around it; the first sample at or before 0 and for
    /// a position that is not finite, the last at or beyond the end.
    static SVector3 Sample(const std::vector<SVector3>& samples, float position);

private:
    SVector3 m_offset = SVector3::ZERO;
    SVector3 m_delta = SVector3::ZERO;
};
