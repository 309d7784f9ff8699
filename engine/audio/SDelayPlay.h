#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"

class SGraphicObject;

/// A music request whose file is still loading; one per file.
struct SDelayPlay
{
    float fadeTarget = 0.0f; ///< pending fade: target volume
    int32_t fadeMs = 0;      ///< pending fade: duration in milliseconds
    int32_t loopPause = 0;   ///< milliseconds of silence between two loop passes
    uint32_t fadeStopAtEnd = 0;
    uint32_t fadePending = 0;
    uint32_t fileId = 0;             ///< the file's CRC key
    SGraphicObject* owner = nullptr; ///< not owned
    uint32_t flags = 0;
    float referenceDistance = 0.0f;
    float volume = 0.0f;
    float volumeScale = 1.0f; ///< extra factor of the music's gain at its start
    SVector3 position{0.0f, 0.0f, 0.0f};
    int32_t key = -1;
    float rolloff = 0.0f;
    float maxDistance = 0.0f;
    uint32_t timeQueued = 0; ///< milliseconds
    uint32_t priority = 0;
};

/// A sound request whose file is still loading; one per request.
struct SDelayPlaySound
{
    SGraphicObject* owner = nullptr; ///< not owned
    uint32_t fileId = 0;             ///< the file's CRC key
    uint32_t flags = 0;
    float referenceDistance = 0.0f;
    float volume = 0.0f;
    SVector3 position{0.0f, 0.0f, 0.0f};
    int32_t key = -1;
    float rolloff = 0.0f;
    float maxDistance = 0.0f;
    uint32_t timeQueued = 0; ///< milliseconds
    uint32_t priority = 0;
};
