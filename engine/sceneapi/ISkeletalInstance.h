#pragma once

#include <cstdint>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"

class IRenderInterface;
class SGraphicObject;
class SViewport;
struct SNodeActionLoop;

/// The corrosion record handed to a skeletal instance, in its order. The neutral record (the
/// defaults) leaves the instance as it is.
struct SCorrosionRecord
{
    uint32_t mode = 2;
    uint32_t wordA = 2;
    uint32_t wordB = 2;
    float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float alpha = 0.0f;
    float offsetU = 0.0f;
    float offsetV = 0.0f;
    float valueA = 1.0f;
    float valueB = 1.0f;
    float valueC = 1.0f;
};

/// The blend of a skeletal instance's attached-property value (property type 5 of the facade):
/// 0.3 s in or out.
struct SSkeletalPropertyBlend
{
    static constexpr uint32_t IDLE = 0;
    static constexpr uint32_t BLENDING_IN = 1;
    static constexpr uint32_t BLENDING_OUT = 2;
    static constexpr uint32_t HELD = 3;

    int32_t value = 0; ///< the property value the logic gave
    uint32_t state = IDLE;
    float current = 0.0f; ///< 0 (off) to 1 (on)
    float change = 0.0f;  ///< what the blend adds to `current` over its length
    float rate = 0.0f;    ///< per second
    double length = 0.0;  ///< seconds
    int32_t active = 0;
    float elapsed = 0.0f;
    uint32_t counter = 0;
};

/// What `PlaySequence` is handed: the facade fills every field from the action descriptor.
struct SPlaySequenceDesc
{
    int32_t p1 = 0;
    char name[64] = {};
    int32_t p2 = 0;
    char text[64] = {}; ///< empty
    int32_t p3 = 0;
    float f2 = 0.0f;
    float f1 = 0.0f;
    int32_t p4 = 0;
    float blendSeconds = 0.0f;
    int32_t p5 = 0;
    SQuaternion rotation = SQuaternion::IDENTITY;
    int32_t reserved0 = 0;
    int32_t reserved1 = 0;
};

/// The current motion key of a skeletal instance's animation channel: how the animation-driven
/// motion answers a navigation hit and when the channel goes on to its next key.
struct SSkeletalMotionKey
{
    /// Responses to a hit: none, stop, bounce.
    static constexpr int32_t RESPONSE_STOP = 1;
    static constexpr int32_t RESPONSE_BOUNCE = 2;
    /// End conditions: the vertical speed at rest, the vertical turning point, a vertical hit.
    static constexpr int32_t END_AT_REST = 2;
    static constexpr int32_t END_AT_TURN = 3;
    static constexpr int32_t END_ON_VERTICAL_HIT = 4;

    int32_t verticalResponse = 0;
    int32_t horizontalResponse = 0;
    float verticalBounce = 0.0f;
    float horizontalBounce = 0.0f;
    int32_t jumpOnVerticalHit = 0;   ///< 1: a vertical hit jumps to `verticalJumpTarget`
    int32_t jumpOnHorizontalHit = 0; ///< 1: a horizontal hit jumps to `horizontalJumpTarget`
    int32_t verticalJumpTarget = -1; ///< -1: the next key
    int32_t horizontalJumpTarget = -1;
    int32_t endCondition = 0;
    int32_t hasNextKey = 0;
    float nextKeyTime = 0.0f; ///< seconds of the next key
};

/// A per-section skin of a skeletal instance: a material reference and two further words.
struct SSkinRecord
{
    SGraphicObject* material = nullptr;
    uint32_t word0 = 0;
    uint32_t word1 = 0;
};

/// What the outline pass reads of an attachment group: its section material (class and name,
/// null: none) and the skin section that material stands in for.
struct SAttachGroupSkin
{
    const char* materialClass = nullptr;
    const char* materialName = nullptr;
    uint32_t section = 0;
};

/// What the graphics facade calls on a skeletal instance (`SSkeletalInstance`,
/// a scene node the facade tells apart by its class). Render thread only.
class ISkeletalInstance
{
public:
    /// The answers of GetModelState.
    static constexpr int32_t MODEL_LOADING = 0;
    static constexpr int32_t MODEL_LOADED = 1;
    static constexpr int32_t MODEL_FAILED = -1;

    /// Flag-word bits the facade writes.
    static constexpr uint64_t FLAG_FOCUS = 0x4000;
    static constexpr uint64_t FLAG_FACADE_ACTION = 0x20000;
    static constexpr uint64_t FLAG_PROPERTY7 = 0x80000;
    static constexpr uint64_t FLAG_VISIBLE_ALPHA = 0x20000000;
    static constexpr uint64_t FLAG_FIXED_HEAD_INFO = 0x40000000;

    /// Creates an effect node of the effect resource `effectName` for a trigger, with the second
    /// name, at `position`, with `value`, scaled by `scale`; nothing when the name is null or
    /// the instance is in no scene.
    virtual void CreateTriggerEffect(const char* effectName, const char* secondName,
                                     const SVector3& position, uint32_t value, float scale) = 0;
    /// Sets (`on` 1) or clears the bits of the instance's flag word.
    virtual void SetFlagBits(uint64_t bits, int32_t on) = 0;

    // Transform and per-instance settings.

    /// 0 when the instance cannot take the angles (radians); the caller then falls back.
    virtual int32_t SetRotation(const SVector3& angles) = 0;
    virtual int32_t Rotate(const SVector3& angles, float seconds) = 0;
    virtual void SetScale(float scale) = 0;
    virtual void ChangeScale(float scale, float seconds) = 0;
    virtual void SeekAction(float seconds) = 0;
    virtual void SetAttachedProperty(int32_t value) = 0;
    virtual void SetVisibleAlpha(float alpha) = 0;
    virtual void SetFixedHeadInfoHeight(float height) = 0;
    /// 0 none, 1 static, 2 dynamic.
    virtual void SetShadowMode(int32_t mode) = 0;
    /// The value stored beside flag bit 0x80000.
    virtual void SetProperty7Value(int32_t value) = 0;
    /// The attached-property blend (borrowed; it lives as long as the instance).
    virtual SSkeletalPropertyBlend* GetPropertyBlend() = 0;

    // Mesh.

    /// The mesh (borrowed), or null.
    virtual SGraphicObject* GetMesh() = 0;
    virtual void ApplyMesh() = 0;
    virtual void LoadMesh() = 0;
    /// Installs the mesh (the instance takes its own reference).
    virtual void SetAnimationRes(SGraphicObject* mesh) = 0;
    virtual void SetFigureSimpleRes(const char* name) = 0;
    /// 1 when a sequence whose name has the CRC-32 plays or can play on the two channels.
    virtual int32_t HasSequence(uint32_t nameCrc, int32_t flag) = 0;

    // Movement.

    /// The move type of the sequence on the first active channel (flag 1), or the stored one.
    virtual uint32_t GetMoveType(int32_t flag) = 0;
    virtual void SetMoveType(uint32_t moveType) = 0;
    /// The rate of the current action.
    virtual float GetActionRate() = 0;
    /// The name of the action the first channel plays when that action moves the instance, else
    /// null.
    virtual const char* GetMovingAction() = 0;
    /// The instance's uniform scale.
    virtual float GetInstanceScale() = 0;

    // Actions (names terminated; values passed through).

    virtual void PlayAction(const char* name, int32_t p1, int32_t p2, int32_t p3, int32_t p4,
                            int32_t p5, const SQuaternion& rotation, float f1, float f2,
                            float blendSeconds) = 0;
    virtual void PlaySequence(const SPlaySequenceDesc& desc) = 0;
    /// 0 when the channel cannot take the angles; the caller then uses the action setter.
    virtual int32_t SetChannelRotation(int32_t channel, int32_t flags, float yaw, float pitch) = 0;
    virtual void SetActionRotation(int32_t channel, int32_t flags, float yaw, float pitch) = 0;
    virtual int32_t ChangeChannelRotation(int32_t channel, int32_t flags, float yaw, float pitch,
                                          float seconds) = 0;
    virtual void ChangeActionRotation(int32_t channel, int32_t flags, float yaw, float pitch,
                                      float seconds) = 0;
    virtual void SetActionRate(const char* name, int32_t channel, float rate) = 0;
    virtual void StopChannelAction(const char* name, int32_t value, int32_t flag) = 0;
    virtual void EnableActionLoop(const char* name, int32_t flag) = 0;
    virtual void EndActionLooping(const SNodeActionLoop& loop) = 0;
    /// The 76-byte seek descriptor, beginning with the action name.
    virtual void SeekActionByFrame(const uint8_t* descriptor) = 0;
    virtual void SeekControlAction(const char* name, int32_t first, int32_t second,
                                   int32_t third) = 0;
    virtual void PlayFacialAction(const char* name, int32_t first, int32_t second, float value) = 0;
    /// Null stops every face action.
    virtual void StopFacialAction(const char* name) = 0;
    virtual void SetDefaultFaceAction(const char* name) = 0;

    // Triggers (the records carry the logic's callback and user data).

    virtual void WakeUpTrigger(const char* name, const char* secondName) = 0;
    virtual void SleepTrigger(const char* name, const char* secondName) = 0;
    /// The 320-byte record.
    virtual void SetCallBackTrigger(const uint8_t* record) = 0;
    /// The 88-byte records.
    virtual void SetAnimEndTrigger(const uint8_t* record) = 0;
    virtual void SetChannelCallBack(const uint8_t* record) = 0;
    /// The 148-byte record.
    virtual void SetTriggerPropertyByName(const uint8_t* record) = 0;
    /// The 64-bit value and the 16 bytes that follow it.
    virtual void SetChannelEndTrigger(const char* name, uint64_t value, const uint8_t* extra) = 0;

    // Attachments.

    virtual void AttachObject(const char* groupName, const char* attachName) = 0;
    virtual void DetachObject(const char* name) = 0;
    /// Attaches `node` at the point.
    virtual void AttachSceneNode(SGraphicObject* node, const char* pointName) = 0;
    /// Attaches the instance itself to `target` (null second point: none).
    virtual void AttachTo(SGraphicObject* target, const char* pointName,
                          const char* secondPointName) = 0;
    virtual void DetachSceneNode(SGraphicObject* node) = 0;
    /// Plays the effect of the 148-byte effect descriptor as its own attached effect, keyed by
    /// the CRC-32 of the effect name; `flag` is the descriptor's flag.
    virtual void PlayAttachedEffect(const uint8_t* descriptor, int32_t flag) = 0;
    /// Stops the attached effect of the key.
    virtual void StopAttachedEffect(uint32_t key) = 0;

    // Placement on the screen.

    /// 1 with the mesh's local box and the mesh's matrix when the mesh is loaded, else 0.
    virtual int32_t GetMeshBox(SBox* box, SMatrix4* meshMatrix) = 0;
    /// Whether the model can be drawn: MODEL_LOADED once the mesh, its configuration and the
    /// animation set it plays have loaded, MODEL_FAILED when one of them failed to load (the
    /// instance never draws), MODEL_LOADING before (also without a mesh). Asks for no load.
    virtual int32_t GetModelState() = 0;
    /// Raises the notify count of the animation channel whose sequence is named `sequence` (an
    /// effect's key notification); nothing when no channel plays it.
    virtual void RaiseChannelNotifyCount(const char* /*sequence*/) = 0;
    /// The instance's render matrix (the identity while the mesh is not loaded).
    virtual SMatrix4 GetRenderMatrix() = 0;

    // Shown inside the UI and under head infos.

    /// Marks the instance as a model drawn inside the UI (`on` 1) or not.
    virtual void SetUiModelFlag(int32_t on) = 0;
    /// Whether the instance takes its parent's transform.
    virtual void SetInheritedFlag(int32_t on) = 0;
    /// Draws the instance mirrored left to right (`on` 1).
    virtual void SetMirrorFlag(int32_t on) = 0;
    /// How the action `actionName` is framed in the UI: writes the model box, the view angle in
    /// degrees and three angle offsets (radians) where the action sets them, and leaves the
    /// caller's values otherwise.
    virtual void GetHeadInfoAnchor(const char* actionName, SBox* box, float* viewAngle,
                                   SVector3* angleOffsets) = 0;
    /// Draws the instance into the UI view `view`, with its shadow when `shadow` is set.
    virtual void RenderToUI(IRenderInterface* renderInterface, SViewport* view, int32_t shadow,
                            float shadowPower) = 0;
    /// The height of the head above the node's position: the fixed head-info height when one
    /// is set, else the mesh's head height times the instance's scale.
    virtual float GetHeadHeight() = 0;
    /// 1 with the root offset of the current pose (in the node's frame) when the active
    /// sequence moves the root, 0 when it keeps the root in place.
    virtual int32_t GetRootOffset(SVector3* offset) = 0;
    /// Places the attached objects after the node moved.
    virtual void UpdateAttachedTransforms() = 0;

    // What the scene's render walk reads.

    /// Nonzero while the instance is hidden (it is then put in no render bucket).
    virtual int32_t IsHidden() = 0;
    /// Nonzero while the nodes attached to the instance are hidden with it.
    virtual int32_t IsAttachmentHidden() = 0;
    /// Nonzero when the instance passes its own tests as a shadow caster this frame (not
    /// dynamic or casting by flag, its level of detail drawable, a visible alpha above 0.001
    /// where alpha applies); the scene tests the distance and the quality switch.
    virtual int32_t PassesShadowCasterTests() = 0;
    /// Draws the black silhouette into the bound shadow map with the view's camera and
    /// `projection` (the shadow camera's projection and warp), then the attached instances.
    virtual void RenderShadowMap(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                                 const SMatrix4& /*projection*/) = 0;

    // What the outline (edge) pass reads and calls.

    /// Nonzero while the instance asks for the soft outline (the scene collects its id).
    virtual int32_t HasOutline() = 0;
    /// Nonzero while the current level of detail can be drawn this frame.
    virtual int32_t IsLODRenderable() = 0;
    /// Nonzero when the mesh is skinned on the GPU.
    virtual int32_t IsGPUSkinned() = 0;
    /// Draws the outline silhouette into the bound target with the view's camera: the sections
    /// in the silhouette colour (DrawHWPassWithAttached), then the linked instances.
    virtual void DrawOutlineSilhouette(IRenderInterface* /*renderInterface*/,
                                       SViewport* /*view*/) = 0;
    /// Draws the pass the instance deferred to the outline pass again: the routine of CPU- or of
    /// GPU-skinned meshes.
    virtual void DrawCPUSkinnedPass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) = 0;
    virtual void DrawGPUSkinnedPass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) = 0;
    /// The number of attachment groups; `GetAttachGroupSkin` writes a group's section material
    /// (class and name, null: none) and the skin section it stands in for, 1, or 0 without one.
    virtual uint32_t GetAttachGroupCount() = 0;
    virtual int32_t GetAttachGroupSkin(uint32_t /*group*/, SAttachGroupSkin* /*skin*/) = 0;
    /// The attached skeletal instances of a group (borrowed), or null past the end.
    virtual uint32_t GetAttachedInstanceCount(uint32_t /*group*/) = 0;
    virtual ISkeletalInstance* GetAttachedInstance(uint32_t /*group*/, uint32_t /*index*/) = 0;
    /// Nonzero while the attached instance is visible and wants drawing.
    virtual int32_t IsAttachmentDrawn() = 0;
    /// Hands the instance the frame's time step (seconds).
    virtual void SetFrameTime(float /*seconds*/) = 0;
    /// The skin of a section (an empty record past the list's end), and its replacement: the
    /// list grows with empty records up to the section, the material held there is released,
    /// the record copied in and its material gets one more reference.
    virtual SSkinRecord GetSkin(uint32_t /*section*/) = 0;
    virtual void SetSkin(const SSkinRecord& /*skin*/, uint32_t /*section*/) = 0;
    /// Prepares the attached objects once for this draw.
    virtual void PrepareAttachments(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) = 0;
    /// Takes the bone palette (count and matrices) of `parent`.
    virtual void CopyBonePalette(ISkeletalInstance* /*parent*/) = 0;
    /// Draws the instance in its material pass with its own skins (the outline pass's attached
    /// instances, after their skin was swapped).
    virtual void DrawHWMaterialPass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) = 0;
    /// Nonzero unless the draw flags keep the linked nodes from being drawn.
    virtual int32_t DrawsLinkedNodes() = 0;
    /// Draws the visible scene nodes linked to the instance.
    virtual void RenderLinkedNodes(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) = 0;

    // What the scene node's follow and movement steps read and call.

    /// Nonzero once the instance's skeletal data (its mesh) is loaded.
    virtual int32_t IsSkeletalDataLoaded() = 0;
    /// 1 with the world position of the named bone (or of the bone of the index), else 0.
    virtual int32_t GetBonePosition(const char* /*name*/, SVector3* /*position*/) = 0;
    virtual int32_t GetBonePositionByIndex(int32_t /*index*/, SVector3* /*position*/) = 0;
    /// 1 with the world rotation of the bone of the index, else 0.
    virtual int32_t GetBoneRotationByIndex(int32_t /*index*/, SQuaternion* /*rotation*/) = 0;
    /// 1 with the world position (and rotation) of the attach point of the kind and name, else 0.
    virtual int32_t GetSocketTransform(uint32_t /*kind*/, const char* /*name*/,
                                       SVector3* /*position*/, SQuaternion* /*rotation*/) = 0;
    // Bones of the mesh, as the attached effects read them.

    /// The index of the mesh bone whose name has the same CRC-32, or -1 when the mesh is missing
    /// or not loaded or no bone matches.
    virtual int32_t FindBoneIndex(const char* /*name*/) = 0;
    /// The number of bones of the loaded mesh (0 without one); an index is valid below it.
    virtual int32_t GetBoneCount() = 0;
    /// 1 with `transform` (filled in place) made the named bone's world transform with `offset`
    /// and `scale` applied: its translation is the attachment point, its 3 x 3 part turns an
    /// attachment's direction. 0, with `transform` untouched, when there is no such bone.
    virtual int32_t GetBoneTransform(const char* /*name*/, SMatrix4* /*transform*/,
                                     const SVector3& /*offset*/, const SVector3& /*scale*/) = 0;
    /// The root motion of the current animation over `seconds` (node axes, world units).
    virtual SVector3 GetRootMotion(float /*seconds*/) = 0;
    /// The model offset (node axes) subtracted from the logic position when the node is placed.
    virtual SVector3 GetModelOffset() = 0;
    /// Nonzero while the instance rides in a state that keeps the up part of its model offset.
    virtual int32_t IsRidingKeepUp() = 0;
    /// Nonzero while the instance controls its own position (it is not placed by the node).
    virtual int32_t ControlsOwnPosition() = 0;
    /// 1 with the current motion key of the current animation channel, 0 when there is none.
    virtual int32_t GetCurrentMotionKey(SSkeletalMotionKey* /*key*/) = 0;
    /// Moves the current channel to the key of the index (-1: the next key).
    virtual void GoToMotionKey(int32_t /*index*/) = 0;
    /// Takes the collision state the record (84 bytes) names.
    virtual void SetCollisionStateRecord(const uint8_t* /*record*/) = 0;

    // What the cover and corrosion emitters drive.

    /// The attachment flag word; bit 0: a cover replaces the model's own look.
    virtual uint32_t GetAttachFlags() = 0;
    virtual void SetAttachFlags(uint32_t /*flags*/) = 0;
    /// Switches the colour cover on or off on the instance and every attached instance.
    virtual void SetCoveredRecursive(int32_t /*covered*/) = 0;
    /// The cover colour (alpha in the top byte, then red, green, blue) of the instance and every
    /// attached instance.
    virtual void SetCoverColorRecursive(uint32_t /*argb*/) = 0;
    /// The cover-mode bit of the instance's draw flags.
    virtual void SetCoverMode(uint32_t /*on*/) = 0;
    /// The corrosion (dissolve) pass: on or off, its record and its material (null: none).
    virtual void SetCorrosionMaterial(uint32_t /*on*/, const SCorrosionRecord& /*record*/,
                                      SGraphicObject* /*material*/) = 0;
    /// Draws the instance again with `material` in the frame's skeletal material pass.
    virtual void DrawMaterialPass(IRenderInterface* /*renderInterface*/,
                                  SGraphicObject* /*material*/) = 0;

    // What the ribbon emitter samples.

    /// The current model-space bone matrices, one per bone, with their number in `count`;
    /// null with 0 before the first pose.
    virtual const SMatrix4* GetBoneMatrices(int32_t* count) = 0;
    /// The instance's model-to-world matrix of this frame.
    virtual SMatrix4 GetModelToWorld() = 0;
    // What the camera controller reads of its focus instance.
    /// The height of the standing pose above the node (90 while the mesh is absent or not
    /// loaded, or has no bones).
    virtual float GetStandHeight() = 0;
    /// 1 when the mesh is loaded and has fewer than 8 bones.
    virtual int32_t HasFewBones() = 0;
    /// Setting B of the sequence on the first active channel, or of the current sequence-set
    /// entry's sequence; 0 without a mesh.
    virtual uint32_t GetActiveSequenceValueB() = 0;
    virtual uint32_t GetCurrentSequenceValueB() = 0;
    /// 1 while a channel plays its sequence of the current sequence-set entry (the first
    /// channel the entry's first sequence, or the second channel its second).
    virtual int32_t IsLODSequencePlaying() = 0;

    // What the skeletal-mesh emitter drives.

    /// Hands a visible alpha to every object attached to the instance.
    virtual void SetAttachedVisibleAlpha(float /*alpha*/) = 0;
    /// Stops the emitting of every effect attached to the instance.
    virtual void StopAttachedEffects() = 0;

protected:
    ~ISkeletalInstance() = default;
};
