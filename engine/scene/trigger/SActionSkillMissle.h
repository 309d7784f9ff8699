#pragma once

#include <cstdint>
#include <string>

#include "engine/base/resource/SGraphicObject.h"

/// A missile description of old configuration files: still readable (old notification records
/// embed it) and copied whole, but nothing uses its values.
class SActionSkillMissle : public SGraphicObject
{
    S_DECLARE_CLASS(SActionSkillMissle)

public:
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;

    uint32_t wordA = 0;
    float vectorA[3] = {0.0f, 0.0f, 0.0f};
    float vectorB[3] = {0.0f, 0.0f, 0.0f};
    float pair[2] = {0.0f, 0.0f};
    uint32_t wordB = 0;
    int32_t indexA = -1;
    uint32_t wordC = 0;
    int32_t indexB = -1;
    float vectorC[3] = {0.0f, 0.0f, 0.0f};
    uint32_t words[3] = {0, 0, 0};
    std::string name;

protected:
    ~SActionSkillMissle() override = default;
};
