#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/skeletal/SMeshAnimChannel.h"

// The trigger requests the graphics facade hands a skeletal instance as fixed-size records, each
// read into its fields by its Read (the record's bytes are the facade's; nothing is kept of
// them).

/// The notify-callback request of the facade (320 bytes), read.
struct SNotifyCallbackRequest
{
    SAnimCallback callback;
    uint64_t secondFunction = 0;
    std::string actionName;
    int32_t targetId = -1;
    uint32_t value = 0;
    uint32_t effectFlags = 0; ///< bit 0: no hit effect
    int32_t notifyIndex = 0;  ///< negative: the notify has passed
    uint32_t flags = 0;       ///< bit 0: bound to the notify of the index; bit 2: keep on channel
    std::string effectName;
    std::string hitEffectName;
    std::string flyEffectName;

    /// The request of the 320 bytes at `bytes` (names of at most 63 characters).
    static SNotifyCallbackRequest Read(const uint8_t* bytes);
};

/// The notify-property request of the facade (148 bytes), read.
struct SNotifyPropertyRequest
{
    uint8_t property = 0; ///< 1 effect name, 2 callback-effect name, 3 beaten-effect name
    uint8_t flags = 0;    ///< bit 1: also the position
    std::string actionName;
    std::string value;
    int32_t logicPosition[3] = {0, 0, 0};
    uint32_t notifyIndex = 0xFFFFFFFFu; ///< all

    /// The request of the 148 bytes at `bytes` (names of at most 63 characters).
    static SNotifyPropertyRequest Read(const uint8_t* bytes);
};

/// The seek-by-frame request of the facade (76 bytes), read.
struct SSeekFrameRequest
{
    std::string actionName;
    uint32_t frame = 0; ///< 1/20 s
    int32_t mode = 0;   ///< 1 the key frames' end marker, 2 their seek marker
    int32_t transition = 0;

    /// The request of the 76 bytes at `bytes` (a name of up to 64 characters).
    static SSeekFrameRequest Read(const uint8_t* bytes);
};

/// The collision-state record of the facade: the action whose collision triggers fire.
struct SCollisionStateRequest
{
    std::string actionName;

    /// The request of the 64-byte name at `bytes` (up to 64 characters).
    static SCollisionStateRequest Read(const uint8_t* bytes);
};
