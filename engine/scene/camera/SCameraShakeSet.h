#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/camera/SCameraShake.h"

/// The camera's shakes: exactly SLOT_COUNT slots made with the set (starting a shake fills a
/// slot and allocates nothing), combined each frame into one matrix and one world offset within
/// the translation and angle limits. Render thread only.
class SCameraShakeSet
{
public:
    static constexpr int32_t SLOT_COUNT = 32;
    static constexpr float TRANSLATION_LIMIT = 1000.0f;
    static constexpr float ANGLE_LIMIT = 0.0785f;

    SCameraShakeSet();

    /// Runs the active slots by `seconds` and combines them; a slot whose elapsed time reaches
    /// its duration turns inactive after adding this frame's part.
    void Update(float seconds);
    /// The first inactive slot, in index order (borrowed), or null when all are active.
    SCameraShake* FindFreeSlot();
    /// Nonzero when any slot is active.
    int32_t IsAnyActive() const;
    /// Every slot turns inactive.
    void StopAll();

    SCameraShake& GetSlot(int32_t index) { return m_slots[static_cast<size_t>(index)]; }
    const SMatrix4& GetMatrix() const { return m_matrix; }
    const SVector3& GetWorldOffset() const { return m_worldOffset; }
    /// The bytes the slots hold.
    uint32_t GetMemorySize() const;

private:
    void ClampTranslation();
    void ClampRotation();

    std::vector<SCameraShake> m_slots;
    SMatrix4 m_matrix = SMatrix4::IDENTITY;
    SVector3 m_worldOffset = SVector3::ZERO;
    SVector3 m_translationLimit = {TRANSLATION_LIMIT, TRANSLATION_LIMIT, TRANSLATION_LIMIT};
    SVector3 m_angleLimit = {ANGLE_LIMIT, ANGLE_LIMIT, ANGLE_LIMIT}; ///< yaw, pitch, roll
};
