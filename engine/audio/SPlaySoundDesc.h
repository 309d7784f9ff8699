#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

class SAudioFile;
class SGraphicObject;

/// Flag bit of a play request and a channel: the sound loops.
constexpr uint32_t SOUND_FLAG_LOOP = 1;
/// Flag bit: the file is music (streamed).
constexpr uint32_t SOUND_FLAG_MUSIC = 2;
/// Flag bit: the sound is listener-relative (2-D), it has no position of its own.
constexpr uint32_t SOUND_FLAG_RELATIVE = 8;

/// A play request as every play operation builds it.
struct SPlaySoundDesc
{
    SGraphicObject* owner = nullptr; ///< the scene node or effect that owns the sound (not owned)
    SAudioFile* file = nullptr;      ///< the cached file (borrowed)
    uint32_t flags = 0;              ///< SOUND_FLAG_* bits
    float referenceDistance = 0.0f;  ///< before the system's distance scale
    float volume = 0.0f;             ///< 0..1
    SVector3 position{0.0f, 0.0f, 0.0f};
    float rolloff = 0.0f;
    float maxDistance = 0.0f;
    int32_t key = -1;      ///< the caller's tag, -1 none
    int32_t loopPause = 0; ///< music: milliseconds of silence between two loop passes
    uint32_t priority = 0; ///< node sounds
};
