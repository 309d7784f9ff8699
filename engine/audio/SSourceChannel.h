#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

class SAudioFile;
class SGraphicObject;

/// One OpenAL source of the audio system and what plays on it. A zeroed record is a free channel.
struct SSourceChannel
{
    uint32_t source = 0; ///< the OpenAL source name
    uint32_t inUse = 0;
    uint32_t active = 0; ///< set when a sound starts
    uint32_t paused = 0;
    SGraphicObject* owner = nullptr; ///< not owned
    SAudioFile* file = nullptr;      ///< one reference held while in use
    uint32_t flags = 0;              ///< SOUND_FLAG_* bits of the request
    float volume = 0.0f;             ///< the current volume 0..1, changed by fades
    float referenceDistance = 0.0f;  ///< as requested, before the distance scale
    SVector3 position{0.0f, 0.0f, 0.0f};
    uint32_t streamChannel = 0; ///< music: the index of its stream channel
    float fadeTarget = 0.0f;
    float fadeStart = 0.0f;
    float fadeDuration = 0.0f; ///< seconds
    float fadeElapsed = 0.0f;  ///< seconds
    uint32_t fading = 0;
    uint32_t fadeStopAtEnd = 0;
    int32_t key = 0; ///< the caller's tag (-1 none)
    uint32_t priority = 0;
};
