#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/skeletal/SMeshAnimTrigger.h"

/// One entry of a phantom trigger: four floats and a word, stored as a, c, b, d, e.
struct SPhontom
{
    float a = -1.0f;
    float b = 0.0f;
    float c = 1.0f;
    float d = 0.0f;
    uint32_t e = 2;
};

/// Carries entries and settings that nothing reads; it never falls into a window and does
/// nothing when called. Render thread.
class SPhontomTrigger : public SMeshAnimTrigger
{
    S_DECLARE_CLASS(SPhontomTrigger)

public:
    void Serialize(SArchive& archive) override;
    int32_t CopyFrom(SGraphicObject* target) override;
    /// 1; nothing.
    int32_t Trigger(SObject* owner, SMeshAnimChannel* channel, float prevFrame,
                    float curFrame) override;
    /// Empties the entries and zeroes `phantomValueB` and `phantomValueC` (the rest stays).
    void Reset() override;
    /// Beyond any sequence's frames.
    float GetTime() override;
    void OnOwnerAttached(SObject* owner, SMeshAnimChannel* channel) override;

    std::vector<SPhontom> phantoms;
    uint32_t phantomValueA = 0;
    uint32_t phantomValueB = 0;
    std::string phantomTextA;
    uint32_t phantomValueC = 0;
    std::string phantomTextB;

protected:
    ~SPhontomTrigger() override = default;
};
