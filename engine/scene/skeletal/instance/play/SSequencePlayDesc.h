#pragma once

#include <cstdint>

#include "engine/base/math/SQuaternion.h"

class SAnimSequence;

/// The play request of a sequence inside the renderer. The names are borrowed for the call.
struct SSequencePlayDesc
{
    static constexpr uint32_t KIND_REPLACE = 0;
    static constexpr uint32_t KIND_REPLACE_BLENDED = 1;
    static constexpr uint32_t KIND_LAYER = 2;
    static constexpr uint32_t KIND_OVERLAY = 3;

    uint32_t kind = KIND_REPLACE;
    const char* sequenceName = nullptr;
    uint32_t loop = 0;
    const char* actionName = nullptr; ///< may be null or empty
    uint32_t bodyPart = 2;            ///< 0 upper body, 1 lower body, 2 whole body
    float rate = 1.0f;                ///< limited to 0..100 on entry
    float overlayWeight = 0.5f;
    int32_t requestValue = 0;
    float holdTime = 0.2f;
    uint32_t actionFlags = 0;
    SQuaternion actionRotation = SQuaternion::IDENTITY;
    SAnimSequence* customSequence = nullptr; ///< set while an entry of it is played
    uint32_t entryIndex = 0;
};
