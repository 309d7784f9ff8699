#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

class ICameraAction;
class SGraphicObject;
class IOctreeSceneManager;
struct SSceneHost;
struct SAutoMoveBlend;
struct SClientLogicMoveBlend;
struct SClientRotBlend;
struct SNodeMoveTypeDesc;

/// A scene node's fade word: what the facade's visibility operations start and the node's
/// visible-alpha update carries out.
struct SNodeFade
{
    static constexpr uint8_t FADING = 0x01;
    static constexpr uint8_t FADING_IN = 0x02;
    static constexpr uint8_t FADING_OUT = 0x04;
    static constexpr uint8_t DESTROY_WHEN_FADED = 0x08;

    uint8_t flags = 0;
    float value = 1.0f; ///< 0 at the start of a fade-in, 1 at the start of a fade-out
    float rate = 0.0f;  ///< per second
};

/// What the graphics facade calls on a scene node (`SSceneNode`, the base of every object
/// placed in the world). Render thread only.
class ISceneNode
{
public:
    /// Bits of the status byte.
    static constexpr uint8_t STATUS_VISIBLE = 0x01;
    static constexpr uint8_t STATUS_LOGIC_POSITION = 0x02;
    static constexpr uint8_t STATUS_CREATED_BY_FACADE = 0x08;
    /// Bits of the event byte.
    static constexpr uint8_t EVENT_TRANSFORM_CHANGED = 0x01;
    static constexpr uint8_t EVENT_USE_INPUT_SPEED = 0x02;
    static constexpr uint8_t EVENT_REPORT_DESTRUCTION = 0x04;
    /// Bits of the sound flags.
    static constexpr uint32_t SOUND_ON = 0x01;
    static constexpr uint32_t SOUND_ROLL_OFF = 0x02;

    /// Shakes the node: frequency and power vectors, seconds and the damping value.
    virtual void Shake(const SVector3& frequency, const SVector3& power, float seconds,
                       float damping) = 0;
    /// Effects only: forgets that the node's camera shake was started; others do nothing.
    virtual void ResetShakeStarted() = 0;
    /// Bit 3 of the node's resource flags: its resources are released with it.
    virtual void SetForceReleaseResource(int32_t on) = 0;
    /// The node's logic position (three floats in logic units).
    virtual void GetLogicPosition(float* logic) = 0;
    /// The camera action that moves the node (borrowed), or null.
    virtual ICameraAction* GetCameraAction() = 0;
    /// Binds the node to `action` (null unbinds).
    virtual void SetCameraAction(ICameraAction* action) = 0;
    /// Starts the node's move along its camera action: moving, elapsed 0, `seconds` long.
    virtual void StartCameraActionMove(float seconds) = 0;

    // Identity, state bytes and placement.

    /// The node's object id becomes `id` (the id the logic drew for it).
    virtual void SetNodeId(uint32_t id) = 0;
    virtual uint8_t GetStatusFlags() = 0;
    virtual void SetStatusFlags(uint8_t flags) = 0;
    virtual uint8_t GetEventFlags() = 0;
    virtual void SetEventFlags(uint8_t flags) = 0;
    /// Non-zero while the node is attached to a skeletal instance (its parent link is set).
    virtual int32_t HasParent() = 0;
    /// The scene that holds the node (borrowed), or null.
    virtual IOctreeSceneManager* GetSceneManager() = 0;
    /// Hands the node the facade's parts it works with (borrowed, outliving the node; null:
    /// none of its own, it then works with those of its scene or of what carries it).
    virtual void SetSceneHost(const SSceneHost* host) = 0;
    /// Marks the transform changed and has the scene re-place the node.
    virtual void NotifyMoved() = 0;

    // Transform.

    /// Places the node; with `logic` set the position is a logic position that the node converts
    /// through the current navigation.
    virtual void SetPosition(const SVector3& position, int32_t logic) = 0;
    /// The node's world position.
    virtual SVector3 GetWorldPosition() = 0;
    /// Where the node stands as drawn: the translation of its local-to-world matrix (the
    /// position raised by its offset height and moved by a running shake). A node without a
    /// matrix answers its world position.
    virtual SVector3 GetWorldTranslation() = 0;
    virtual SQuaternion GetOrientation() = 0;
    /// Sets the quaternion and marks the world transform changed.
    virtual void SetOrientation(const SQuaternion& orientation) = 0;
    /// The client rotation blend (borrowed); created when `create` is set, else null when absent.
    virtual SClientRotBlend* GetClientRotBlend(int32_t create) = 0;
    /// Frees a rotation blend the node runs.
    virtual void FreeClientRotBlend() = 0;
    /// Turns the node by itself (`enable` 1) at `rates` radians per second about x, y and z;
    /// 0 stops it and keeps the rates.
    virtual void SetAutoRotation(int32_t enable, const SVector3& rates) = 0;
    virtual int32_t HasAutoRotation() = 0;
    /// The three scale factors become `scale`; the transform is marked changed.
    virtual void SetScaleFactors(float scale) = 0;
    virtual SVector3 GetScaleFactors() = 0;
    virtual void SetKinematics(const SVector3& first, const SVector3& second) = 0;
    virtual void SetKinematicsTimeK(float factor) = 0;

    // Visibility and per-node settings.

    /// The fade word (borrowed; it lives as long as the node).
    virtual SNodeFade* GetFade() = 0;
    /// Advances the visible alpha of a fade by `seconds`.
    virtual void UpdateVisibleAlpha(float seconds) = 0;
    virtual void SetPickFlags(uint32_t flags) = 0;
    virtual uint32_t GetPickFlags() = 0;
    /// The node's box in world space (its state says empty, finite or infinite).
    virtual SBox GetWorldBox() = 0;
    virtual void SetOffsetHeight(float height) = 0;
    /// The camera-shake value of mesh units.
    virtual void SetCameraShakeValue(int32_t value) = 0;
    virtual uint32_t GetSoundFlags() = 0;
    virtual void SetSoundFlags(uint32_t flags) = 0;
    /// 0 to 1.
    virtual void SetSoundVolume(float volume) = 0;

    // Time.

    virtual void Pause(float seconds) = 0;
    virtual void GoOn(int32_t value) = 0;
    /// One step of the node: movement, follow links, effects.
    virtual void Update(float seconds) = 0;

    // Movement.

    /// The client logic move blend (borrowed), created when absent.
    virtual SClientLogicMoveBlend* GetClientLogicMoveBlend() = 0;
    virtual void DisableClientLogicMoveBlend() = 0;
    /// The automatic-move record (borrowed; it lives as long as the node).
    virtual SAutoMoveBlend* GetAutoMoveBlend() = 0;
    /// The {callback, user data} pair the node notifies when a move or an effect ends.
    virtual void SetEndNotify(uint64_t callback, uint64_t userData) = 0;
    /// Adds a world offset, spread over `seconds`.
    virtual void AddMovement(const SVector3& offset, float seconds) = 0;
    /// The move description: the descriptor's first 80 bytes (action name, position, frame).
    virtual void SetMoveDesc(const SNodeMoveTypeDesc& desc) = 0;
    /// The 84-byte collision-state record, passed through.
    virtual void SetCollisionState(const uint8_t* record) = 0;
    /// Ends the current movement.
    virtual void StopMove() = 0;

    // Effects.

    /// `follower` (an effect) follows the node from now on.
    virtual void AddFollowNode(SGraphicObject* follower) = 0;
    /// Plays the effect the 92-byte record describes (it begins with the node id).
    virtual void PlayCallBackEffect(const uint8_t* record) = 0;
    /// The effect played when the node is hit; null: none.
    virtual void SetBeatenEffectName(const char* name) = 0;

protected:
    ~ISceneNode() = default;
};
