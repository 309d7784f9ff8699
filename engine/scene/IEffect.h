#pragma once

#include <cstdint>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

class SGraphicObject;

/// What the graphics facade reads and sets of an effect (`SEffect`, a scene node and an effect
/// resource): its emitters' textures when it loads one at once, its scale, and what the effect
/// operations start, steer and stop. Render thread only.
class IEffect
{
public:
    /// Bit of the state byte: the progress is driven from outside.
    static constexpr uint8_t STATE_EXTERNAL_PROGRESS = 0x04;
    /// The kinds of effect node.
    static constexpr int32_t KIND_FREE = 1;
    static constexpr int32_t KIND_BOUND = 2;

    virtual int32_t GetEmitterCount() = 0;
    /// The texture of the emitter's material (borrowed) and its device key, or null.
    virtual SGraphicObject* GetEmitterTexture(int32_t index, uint64_t* deviceKey) = 0;
    /// The effect node's scale (clamped to the effect's limits); `mode` 0.
    virtual void SetScale(int32_t mode, float scale) = 0;
    /// Changes the scale over `seconds`.
    virtual void ChangeScale(float scale, float seconds) = 0;

    // What the effect operations set when they start an effect.

    /// Loads the effect resource of the name.
    virtual void SetEffectRes(const char* name) = 0;
    /// 1 plays in place, 2 flies to its target.
    virtual void SetPlayMode(int32_t mode) = 0;
    /// The play-count slot, which carries the target node id.
    virtual void SetPlayCount(int32_t value) = 0;
    /// A marked effect is updated even while it does not play.
    virtual void SetMarked(int32_t marked) = 0;
    /// The node that owns the effect and the node it follows (-1: none).
    virtual void SetOwnerId(int32_t id) = 0;
    virtual void SetFollowNodeId(int32_t id) = 0;
    /// 0 to 3: how it sits on the node it follows, with its local offset and rotation.
    virtual void SetAttachMode(int32_t mode, const SVector3& offset,
                               const SQuaternion& rotation) = 0;
    virtual void SetSize(float size) = 0;
    /// The float and the two integers the descriptor hands over; their roles are the effect's.
    virtual void SetStoredFloat(float value) = 0;
    virtual void SetStoredIntegers(int32_t first, int32_t second) = 0;
    virtual void SetKind(int32_t kind) = 0;
    /// Rebuilds the local transform from the local offset and rotation (`flag` 1).
    virtual void ResetLocalTransform(int32_t flag) = 0;

    // Steering and stopping.

    /// Seconds the effect fades out over when stopped.
    virtual float GetFadeTime() = 0;
    /// Fades the effect out (at once when its fade time is 0).
    virtual void Stop() = 0;
    virtual uint8_t GetStateFlags() = 0;
    virtual void SetStateFlags(uint8_t flags) = 0;
    virtual void SetProgress(int32_t value, float progress) = 0;

protected:
    ~IEffect() = default;
};
