#pragma once

#include <string>

#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"

/// One presentation frame of a skill inside an attack sequence: when the play position passes
/// `frameTime`, the logic is asked whether to show `frameEffect` at `frameBone`. A data object
/// held by its key-frame trigger.
class SSkillRepresentFrame : public SGraphicObject
{
    S_DECLARE_CLASS(SSkillRepresentFrame)

public:
    void Serialize(SArchive& archive) override;
    /// Copies every field into an `SSkillRepresentFrame`; 1 (0 for null).
    int32_t CopyFrom(SGraphicObject* target) override;

    float frameTime = 0.0f;
    SVector3 frameOffset = SVector3::ZERO;
    SVector3 frameRotation = SVector3::ZERO; ///< degrees (a, b, c)
    std::string frameBone;
    std::string frameEffect; ///< empty: the callback alone

protected:
    ~SSkillRepresentFrame() override = default;
};
