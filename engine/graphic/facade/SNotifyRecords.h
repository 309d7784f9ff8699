#pragma once

#include <cstdint>

#include "engine/graphic/ui/SGraphicRecord.h"

// The notifications that the render side (skeletal instances, animation
// triggers, effects) raises for the game logic: records of the facade's
// callback ring, or copies on its pending lists when it runs unthreaded.
// Each record carries the logic's callback and its 64-bit user word, captured
// when the logic asked to be told; the payloads belong to the posting code.

/// The logic's notification callback: event kind, user word, payload, value. What it answers is
/// read only by the damage notification (nonzero: show the hit).
using SClientCallBack = int32_t (*)(uint32_t kind, uint64_t userWord, const void* payload,
                                    uint32_t value);
/// A trigger's text notification: kind, payload (the text), user word, second user word.
using STriggerTextCallBack = int32_t (*)(uint32_t kind, const void* payload, uint64_t userWord,
                                         uint64_t value);
/// A trigger's passed notification: kind, argument, user word, second user word.
using STriggerPassCallBack = int32_t (*)(uint32_t kind, uint32_t argument, uint64_t userWord,
                                         uint64_t value);

/// The notification kinds the executors fix.
constexpr uint32_t SNOTIFY_KIND_TRIGGER = 1;
constexpr uint32_t SNOTIFY_KIND_DAMAGE = 4;
constexpr uint32_t SNOTIFY_KIND_EFFECT_END = 5;
constexpr uint32_t SNOTIFY_KIND_PLAIN = 8;

/// The end of an animation ("SetAnimEndTrigger", "StopIndexChannel", "ProcessAnimEnd"):
/// callback(kind, user word, payload, 1).
struct SAnimEndRecord
{
    SRecordHeader header;
    SClientCallBack callback;
    uint64_t userWord;
    uint8_t payload[72];
    uint32_t kind;
    uint32_t zero;
};
static_assert(sizeof(SAnimEndRecord) == 112, "animation-end record");

/// A client notification ("NotifyClient", "NotifyClientCall"): callback(1, user word, payload,
/// value).
struct SClientNotifyRecord
{
    SRecordHeader header;
    SClientCallBack callback;
    uint64_t userWord;
    uint32_t value;
    uint32_t zero;
    uint8_t payload[16];
};
static_assert(sizeof(SClientNotifyRecord) == 56, "client notification record");

/// A plain notification ("UINotifyCall"): callback(8, user word, null, 0).
struct SPlainNotifyRecord
{
    SRecordHeader header;
    SClientCallBack callback;
    uint64_t userWord;
};
static_assert(sizeof(SPlainNotifyRecord) == 32, "plain notification record");

/// The triple a trigger notification hands over.
struct STriggerTriple
{
    uint32_t a;
    uint32_t b;
    uint64_t c;
};

/// A trigger notification ("ForceCallBack", "SetCallBackTrigger", "ProcessTriggerNotify" and
/// the like): callback(1, user word, pointer to {a, b, c}, value).
struct STriggerNotifyRecord
{
    SRecordHeader header;
    uint32_t a;
    uint32_t b;
    SClientCallBack callback;
    uint64_t userWord;
    uint64_t c;
    uint32_t value;
    uint32_t zero;
};
static_assert(sizeof(STriggerNotifyRecord) == 56, "trigger notification record");

/// A trigger's text notification ("Triggered", 112 bytes): callback(kind, payload, user word,
/// value).
struct STriggerTextRecord
{
    SRecordHeader header;
    uint32_t kind;
    uint32_t zero;
    uint64_t userWord;
    uint64_t value;
    STriggerTextCallBack callback;
    uint8_t payload[64];
};
static_assert(sizeof(STriggerTextRecord) == 112, "trigger text record");

/// A trigger's passed notification ("Triggered", 48 bytes): callback(kind, argument, user word,
/// value).
struct STriggerPassRecord
{
    SRecordHeader header;
    STriggerPassCallBack callback;
    uint64_t userWord;
    uint64_t value;
    uint32_t kind;
    uint32_t argument;
};
static_assert(sizeof(STriggerPassRecord) == 48, "trigger passed record");

/// The end of a trigger's effect frames ("Triggered", 48 bytes): callback(5, user word,
/// payload, 0).
struct SEffectEndRecord
{
    SRecordHeader header;
    SClientCallBack callback;
    uint64_t userWord;
    uint64_t reserved;
    uint8_t payload[8];
};
static_assert(sizeof(SEffectEndRecord) == 48, "effect end record");

/// The effect a damage notification shows on its owner: what the trigger effect is made of.
struct SDamageEffectData
{
    char effectName[256]; ///< the effect resource
    char secondName[256];
    float position[3];
    uint32_t value;
    float scale;
    uint32_t reserved[3];
};
static_assert(sizeof(SDamageEffectData) == 544, "damage effect data");

/// A damage notification of the effect code: callback(4, user word, payload, value); a nonzero
/// answer for an owner other than -1 posts the effect back to the render thread
/// ("ThreadDmgRepresentCallBackWhenPlayEffect").
struct SDamageNotifyRecord
{
    SRecordHeader header;
    SDamageEffectData effect;
    SClientCallBack callback;
    uint64_t userWord;
    uint8_t payload[16];
    uint32_t value;
    int32_t ownerId; ///< the scene node that shows the effect; -1 none
};
static_assert(sizeof(SDamageNotifyRecord) == 600, "damage notification record");

/// The render-thread half of a damage notification (568 bytes): the owner's id and the effect.
struct SDamageRepresentRecord
{
    SRecordHeader header;
    int32_t ownerId;
    SDamageEffectData effect;
};
static_assert(sizeof(SDamageRepresentRecord) == 568, "damage command record");
