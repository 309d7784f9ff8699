#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

class SAnimSequence;

/// A client callback of the logic side: the function word and its two user words (null
/// function: none).
struct SAnimCallback
{
    uint64_t function = 0;
    uint64_t user0 = 0;
    uint64_t user1 = 0;
};

/// A client callback bound to the notify triggers of one name while an action plays.
struct SNotifyCallbackRecord
{
    std::string triggerName;
    SAnimCallback callback;
    int32_t notifyIndex = 0; ///< the notify the callback waits for
    // What a notify-callback request binds for the notification trigger.
    int32_t targetId = -1;       ///< the node the hit lands on; -1 none
    uint32_t hitValue = 0;       ///< handed to the hit effect
    uint32_t effectFlags = 0;    ///< bit 0: no hit effect on the target
    std::string effectName{};    ///< overrides the attacker effect (at most 63 characters)
    std::string hitEffectName{}; ///< overrides the target's hit effect
    std::string flyEffectName{}; ///< overrides the flying effect
};

/// One of the three animation channels of a skeletal instance: the sequence it plays, where it
/// is in it (times normalised: 0 the first frame, 1 the sequence's length), its blend weight and
/// what the play request bound to it (callbacks, action rotation, root offset). The sequence is
/// borrowed from the bound animation set. Render thread only.
class SMeshAnimChannel
{
public:
    /// Idle, with an empty action name, identity rotation and no callbacks.
    SMeshAnimChannel();

    /// Back to idle; the callback words, `useRootOffset` and `holdElapsed` stay.
    void Init();
    /// Clears what a play request binds (callbacks, hold, action flags and rotation, root
    /// offset use); `endNotified` stays.
    void ResetTrigger();
    /// Copies the callbacks and the hold into `target` (not `endNotified`, not
    /// `notifyCallback`).
    void CopyCallbacks(SMeshAnimChannel& target) const;
    /// Takes the whole playing state of `source`, its callbacks included.
    void CopyBlend(const SMeshAnimChannel& source);

    uint32_t startFrame = 0;
    SAnimSequence* sequence = nullptr;
    float speed = 0.0f;
    float rate = 1.0f;
    float time = 0.0f;
    float prevTime = 0.0f;
    int32_t ended = 0;
    float holdElapsed = 0.0f;
    float holdTime = 0.2f;
    int32_t holding = 0;
    float endTime = 0.0f;
    float baseSpeed = 0.0f;
    int32_t loop = 0;
    int32_t blendingIn = 0;
    int32_t active = 0;
    int32_t triggersMuted = 0;
    float weight = 0.0f;
    float blendInTime = 0.0f;
    float weightTarget = 0.0f;
    float weightStep = 0.0f;
    uint32_t actionCrc = 0;
    uint32_t sequenceCrc = 0;
    std::string actionName;
    int32_t bodyPart = 2;
    int32_t requestValue = 0;
    uint32_t actionFlags = 0;
    SQuaternion actionRotation = SQuaternion::IDENTITY;
    int32_t useRootOffset = 0;
    SVector3 rootOffset = SVector3::ZERO;
    SAnimCallback endCallback;
    int32_t endNotified = 0;
    SAnimCallback channelCallback; ///< only the function and the first user word are used
    uint64_t channelWord = 0;
    SAnimCallback keyFrameCallback;
    std::vector<SNotifyCallbackRecord> notifyCallbacks;
    uint32_t notifyCount = 0;
    SAnimCallback notifyCallback;
    SAnimCallback channelEndCallback;
    SAnimSequence* customSequence = nullptr;
    uint32_t customIndex = 0;
    float customFrame = 0.0f;
    float prevCustomFrame = 0.0f;
};
