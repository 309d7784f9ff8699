#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"

/// One notification of a client-notification trigger: the window of an attack in which targets
/// are hit (`startTime` to `notifyTime`), the hit box on a bone of the attacker, the effects on
/// the attacker and on each target, and the swing's path that gives a hit its direction. A data
/// object held by its trigger; never a trigger itself.
class SClientNotifyObject : public SGraphicObject
{
    S_DECLARE_CLASS(SClientNotifyObject)

public:
    /// Versions that bound the legacy blocks of the record.
    static constexpr uint32_t OLD_SKILL_BLOCK_VERSION = 342; ///< below: the old skill block
    static constexpr uint32_t OLD_BOUND_WORDS_VERSION = 341; ///< up to: 9 words after boundMode
    static constexpr uint32_t OLD_RESERVED_VERSION = 329;    ///< up to: 6 floats after reservedG
    static constexpr uint32_t OLD_PATH_TAIL_VERSION = 341;   ///< up to: a tail after the path
    static constexpr uint32_t OLD_PATH_EXTRA_VERSION = 309;  ///< from: one more tail word
    static constexpr uint32_t FLY_VALUE_VERSION = 330;       ///< from: `flyValue` is stored

    void Serialize(SArchive& archive) override;
    /// Copies every field but `flyValue` into an `SClientNotifyObject`; 1 (0 for null).
    int32_t CopyFrom(SGraphicObject* target) override;

    /// The rotation of a trigger's effect from its stored angles (a, b, c) in degrees: the
    /// quaternion of the three angles taken as (c, b, a).
    static SQuaternion EffectRotation(const SVector3& degrees);
    /// The direction of a hit at `point` (the attacker's local space) along the swing's path.
    SVector3 GetFlyDirection(const SVector3& point) const;

    /// Store the text, or empty the name for null.
    void SetEffectName(const char* text);
    void SetBeatenEffectName(const char* text);
    void SetCallBackEffectName(const char* text);

    float notifyTime = 0.0f;
    SVector3 effectRotation = SVector3::ZERO; ///< degrees (a, b, c)
    SVector3 effectOffset = SVector3::ZERO;
    float effectScale = 0.0f;
    std::string effectBone;
    uint32_t reservedA = 0;
    uint32_t boundMode = 0; ///< nonzero: every pending record goes by the bound rule
    std::string effectName;
    std::string beatenEffectName;
    float startTime = 0.0f;
    std::string beatenBone;
    SVector3 beatenOffset = SVector3::ZERO;
    SVector3 reservedB = SVector3::ZERO;
    float reservedC = 0.0f;
    float reservedD = 0.0f;
    SVector3 defaultDirection{-1.0f, 0.0f, 0.0f};
    SVector3 reservedE = SVector3::ZERO;
    SVector3 reservedF = SVector3::ZERO;
    float reservedG = 0.0f;
    std::vector<SVector3> flyPath; ///< the swing in the attacker's local space
    uint32_t flyPathCount = 0;     ///< points in use, as the file says
    std::string callbackEffectName;
    SVector3 flyTarget = SVector3::ZERO; ///< never stored
    uint32_t flyValue = 0;
    SVector3 hitBoxCenter = SVector3::ZERO;
    SVector3 hitBoxHalfSize = SVector3::ZERO;
    std::string sequenceName; ///< the trigger's, never stored

protected:
    ~SClientNotifyObject() override = default;

private:
    void ReadRecord(SArchive& archive);
    void WriteRecord(SArchive& archive);
    // The legacy blocks older files carry, read and dropped.
    static void SkipOldSkillBlock(SArchive& archive);
};
