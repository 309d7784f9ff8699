#pragma once

#include <cstdint>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

class IEmitter;
class IRenderInterface;
class SGraphicObject;
class SViewport;

/// What an effect shown over the user interface carries besides its node state: the UI effect
/// manager writes and reads these fields; the effect takes its play kind, its target and its
/// launch from them when it takes its resource over, and its own update carries out the timed
/// move.
struct SUiEffectFields
{
    /// Render flags of a UI effect.
    static constexpr uint32_t RENDER_UI = 0x2 | 0x8;
    /// Effect types: fixed, launched.
    static constexpr int32_t TYPE_FIXED = 6;
    static constexpr int32_t TYPE_LAUNCHED = 7;

    uint32_t renderFlags = 0;
    int32_t uiFlag = 0;
    int32_t variant = 0; ///< set for descriptions of type 2
    int32_t paramA = 0;
    int32_t paramB = 0;
    int32_t paramC = 0;
    SVector3 startPoint = SVector3::ZERO;  ///< where the effect's move towards its target starts
    SVector3 targetPoint = SVector3::ZERO; ///< the target point (a line effect's far end)
    int32_t hasTarget = 0;
    SVector3 launchDirection = SVector3::ZERO; ///< a launched effect's first direction (unit)
    uint64_t callback = 0; ///< the {callback, user data} pair notified when it finishes
    uint64_t userData = 0;
    float speedFactor = 1.0f;        ///< the rate the timed move's clock runs at
    int32_t effectType = TYPE_FIXED; ///< the effect's play kind
    uint32_t scalePercent = 100;
    int32_t layer = 0;
    int32_t screenSpace = 0;
    int32_t attachNode = -1;
    /// Where a screen-space effect's own space lies in the manager's view (the effect stays at
    /// its origin): the start point, moved by SetUiEffectPos, turned by the played rotation.
    SVector3 spaceOrigin = SVector3::ZERO;
    SQuaternion spaceRotation = SQuaternion::IDENTITY;
    int32_t oriented = 0;   ///< 1 once a UI element's draw gave the effect its UI rotation
    int32_t exactScale = 0; ///< SetUiEffectExactScale applies only while set
    int32_t hidden = 0;
    int32_t scaledTime = 0;         ///< the effect asks for the scaled frame time
    float timeScaleOverride = 0.0f; ///< cleared while the manager updates or draws it
    int32_t finished = 0;           ///< the finished bit
    int32_t done[2] = {0, 0};       ///< both set when the timed move ends: finished too
    // The timed move: from its start to its end (a screen-space effect moves its space) over
    // the duration, the elapsed time counted at the speed factor and eased by the curve type of
    // the node's automatic move.
    int32_t moving = 0;
    SVector3 moveStart = SVector3::ZERO;
    SVector3 moveEnd = SVector3::ZERO;
    float moveDuration = 0.0f;
    float moveElapsed = 0.0f;
    float moveSize = 1.0f; ///< the mean of the node's three scales when the move began
};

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
    /// The emitter of the index (borrowed), or null.
    virtual IEmitter* GetEmitter(int32_t index) = 0;
    /// The texture of the emitter's material (borrowed) and its device key, or null.
    virtual SGraphicObject* GetEmitterTexture(int32_t index, uint64_t* deviceKey) = 0;
    /// The effect node's scale (clamped to the effect's limits); `mode` 0.
    virtual void SetScale(int32_t mode, float scale) = 0;
    /// Changes the scale over `seconds`.
    virtual void ChangeScale(float scale, float seconds) = 0;

    // What the effect operations set when they start an effect.

    /// Loads the effect resource of the name.
    virtual void SetEffectRes(const char* name) = 0;
    /// The effect resource's name, or null.
    virtual const char* GetEffectResName() = 0;
    /// 1 plays in place, 2 flies to its target.
    virtual void SetPlayMode(int32_t mode) = 0;
    /// The play-count slot, which carries the target node id.
    virtual void SetPlayCount(int32_t value) = 0;
    /// A marked effect is updated even while it does not play.
    virtual void SetUpdateMark(int32_t marked) = 0;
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
    /// Makes the effect wind down: its emitters stop emitting and it finishes on its own.
    virtual void ResetEmitters() = 0;
    /// Non-zero once the effect has finished.
    virtual int32_t IsFinished() = 0;
    /// Non-zero once the effect died without finishing (its resource failed to load, or came
    /// after the effect's whole lifetime had passed): it never plays.
    virtual int32_t HasDied() = 0;
    virtual uint8_t GetStateFlags() = 0;
    virtual void SetStateFlags(uint8_t flags) = 0;
    virtual void SetProgress(int32_t value, float progress) = 0;

    // Effects over the user interface.

    /// The UI fields (borrowed; they live as long as the effect).
    virtual SUiEffectFields* GetUiEffectFields() = 0;
    /// Prepares the effect as a screen-space UI effect: from now on it stays at the origin of its
    /// own space, with no rotation of its own, and the UI effect layer places that space.
    virtual void PlayAsUiEffect() = 0;
    /// Non-zero while the effect plays; a marked effect is updated even while it does not.
    virtual int32_t IsPlaying() = 0;
    virtual int32_t HasUpdateMark() = 0;
    /// Draws the effect with the matrices set on the interface.
    virtual void Render(IRenderInterface* renderInterface, SViewport* view) = 0;
    /// Draws the effect as the UI effect layer does, with the matrices set on the interface: a
    /// screen-space effect draws its emitters here instead of being handed to the layer again.
    virtual void RenderInUiLayer(IRenderInterface* renderInterface, SViewport* view) = 0;
    /// The effect's rotation inside the UI effect layer's view, which its emitters apply while
    /// the layer draws effects with orientations of their own.
    virtual void SetUiRotation(const SQuaternion& rotation) = 0;
    /// From now on the effect stands over the screen point of the scene node `nodeId` at every
    /// update (-1: it follows none), and it is put there at once; a node that is gone leaves it
    /// where it stands.
    virtual void SetFollowUiNode(int32_t nodeId) = 0;
    /// Has each of its emitters draw its geometry from the shared dynamic buffers of the slots
    /// `value1` (vertices) and `value2` (indices), where it handed it before.
    virtual void SubmitEmitters(IRenderInterface* renderInterface, SViewport* view, int32_t value1,
                                int32_t value2) = 0;

    // What the scene's render walk reads.

    /// Nonzero for an effect the map placed (the map marks its effects when it adds them).
    virtual int32_t IsPlacedByMap() = 0;
    /// Nonzero while the effect fades out after a stop.
    virtual int32_t IsStopping() = 0;

    // What a moving node asks of its effect.

    /// Plays the effect again from its start.
    virtual void Replay() = 0;
    /// Whether the effect still waits at the notify key `kind` (0 after arriving, 1 when the
    /// target went) after `seconds`; 0 when it has nothing more to wait for.
    virtual int32_t NotifyKeyTimes(int32_t /*kind*/, float /*seconds*/) = 0;
    /// The winding-down mark: the effect stops emitting and finishes on its own.
    virtual void SetStopping(uint32_t /*stopping*/) = 0;
    /// Nonzero when the effect keeps to the ground of the navigation.
    virtual int32_t IsSnapToGround() = 0;
    /// The world length a stretched effect is made for (a file value; may be 0 or less).
    virtual float GetAttachParam() = 0;
    /// The attach point names and kinds of the effect's source and target (`target` 1) on a
    /// skeletal instance; the name is empty when none is set.
    virtual const char* GetAttachBone(int32_t /*target*/) = 0;
    virtual uint32_t GetAttachKind(int32_t /*target*/) = 0;
    /// Nonzero once the effect's resource has loaded and been taken over.
    virtual int32_t IsEffectLoaded() = 0;

protected:
    ~IEffect() = default;
};
