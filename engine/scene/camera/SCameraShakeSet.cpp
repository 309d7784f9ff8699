/*
 * Runs the active shakes and merges them into one limited matrix and world offset. Update starts
 * from identity each frame, multiplies in the slots' matrices in index order, sums their offsets
 * and clamps the result last, so the limits hold for the sum and not per shake. A slot's active
 * flag alone decides whether it runs or is free.
 */
#include "engine/scene/camera/SCameraShakeSet.h"

#include <algorithm>

#include "engine/base/math/SQuaternion.h"

namespace
{
float ClampTo(float value, float limit)
{
    return std::min(limit, std::max(-limit, value));
}
} // namespace

// The slots are created once and the vector is not resized afterwards, which keeps pointers from
// FindFreeSlot valid.
SCameraShakeSet::SCameraShakeSet() : m_slots(static_cast<size_t>(SLOT_COUNT))
{
}

void SCameraShakeSet::Update(float seconds)
{
    m_matrix = SMatrix4::IDENTITY;
    m_worldOffset = SVector3::ZERO;
    for (SCameraShake& slot : m_slots)
    {
        if (slot.active == 0)
            continue;
        slot.Update(seconds);
        m_matrix = m_matrix * slot.matrix;
        m_worldOffset += slot.worldOffset;
        // Tested after the slot has been added, so even a shake of duration 0 shows for one
        // update.
        if (slot.duration <= slot.elapsed)
            slot.active = 0;
    }
    ClampTranslation();
    ClampRotation();
}

void SCameraShakeSet::ClampTranslation()
{
    m_matrix.m[12] = ClampTo(m_matrix.m[12], m_translationLimit.x);
    m_matrix.m[13] = ClampTo(m_matrix.m[13], m_translationLimit.y);
    m_matrix.m[14] = ClampTo(m_matrix.m[14], m_translationLimit.z);
    m_worldOffset = {ClampTo(m_worldOffset.x, m_translationLimit.x),
                     ClampTo(m_worldOffset.y, m_translationLimit.y),
                     ClampTo(m_worldOffset.z, m_translationLimit.z)};
}

void SCameraShakeSet::ClampRotation()
{
    // The limit applies to angles, so the combined rotation is taken apart, clamped and rebuilt;
    // 0.0785 radians is about 4.5 degrees.
    const SQuaternion rotation = SQuaternion::FromRotationMatrix(m_matrix).Normalised();
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    rotation.GetYawPitchRoll(&yaw, &pitch, &roll);
    SCameraShake::SetRotationRows(ClampTo(yaw, m_angleLimit.x), ClampTo(pitch, m_angleLimit.y),
                                  ClampTo(roll, m_angleLimit.z), &m_matrix);
    // SetRotationRows leaves the last column alone; it is reset here so the matrix stays a plain
    // rotation and translation.
    m_matrix.m[3] = 0.0f;
    m_matrix.m[7] = 0.0f;
    m_matrix.m[11] = 0.0f;
    m_matrix.m[15] = 1.0f;
}

SCameraShake* SCameraShakeSet::FindFreeSlot()
{
    for (SCameraShake& slot : m_slots)
        if (slot.active == 0)
            return &slot;
    return nullptr;
}

int32_t SCameraShakeSet::IsAnyActive() const
{
    for (const SCameraShake& slot : m_slots)
        if (slot.active != 0)
            return 1;
    return 0;
}

void SCameraShakeSet::StopAll()
{
    // The combined matrix and offset keep their last values until the next Update.
    for (SCameraShake& slot : m_slots)
        slot.active = 0;
}

uint32_t SCameraShakeSet::GetMemorySize() const
{
    return static_cast<uint32_t>(m_slots.capacity() * sizeof(SCameraShake));
}
