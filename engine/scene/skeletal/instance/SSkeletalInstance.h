#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/graphic/pipeline/SHWPassDesc.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/skeletal/SDynamicAttachInfo.h"
#include "engine/scene/skeletal/SMeshAnimChannel.h"
#include "engine/scene/skeletal/SSkelMeshMaterial.h"
#include "engine/scene/skeletal/SSkeletalMeshCFG.h"
#include "engine/scene/skeletal/STLAllocator16Aligned.h"
#include "engine/scene/skeletal/instance/attach/SSceneNodeAttachedInfo.h"
#include "engine/scene/skeletal/instance/face/SPoseTrackBlendChannel.h"
#include "engine/scene/skeletal/instance/face/SSkelFaceTracks.h"
#include "engine/scene/skeletal/instance/motion/SSkelRootMotion.h"
#include "engine/scene/skeletal/instance/play/SSequencePlayDesc.h"
#include "engine/scene/skeletal/instance/pose/SFrameThreadData.h"
#include "engine/scene/skeletal/instance/pose/SPoseMath.h"
#include "engine/scene/skeletal/instance/pose/SPoseTransition.h"
#include "engine/scene/skeletal/instance/pose/SSkelScaleChange.h"
#include "engine/scene/skeletal/instance/render/SSectionMaterialOverride.h"
#include "engine/scene/skeletal/instance/render/SSkelCorrosion.h"
#include "engine/scene/skeletal/instance/render/SSkelDrawLights.h"
#include "engine/scene/skeletal/instance/render/SSkelHighlight.h"
#include "engine/scene/skeletal/instance/requests/SSkelDelayedRequests.h"
#include "engine/scene/skeletal/instance/turn/SSkelUpperBodyTurn.h"
#include "engine/sceneapi/ISkeletalInstance.h"

class SAnimSequence;
struct SAnimMoveChunk;
struct SNotifyCallbackRequest;
struct SNotifyPropertyRequest;
struct SSeekFrameRequest;
class SMeshAnimTrigger;
class IClientNotifyTrigger;
class ICamera;
class SEffect;
class SLight;
class SSkelAnimation;
class SSkeletalMesh;
class SMaterial;
class SSkelAttached;
class STexture;

/// A skinned, animated model standing in the world: it binds a skeletal mesh with its
/// configuration and an animation set, plays sequences on three channels, maps the logic's
/// action names onto sequences, keeps a uniform scale and turns its upper body on its own.
///
/// Registered as "SSkeletalInstance". It holds one reference on its mesh, its animation set and
/// its simple figure. Render thread only: the logic reaches it through the graphics facade's
/// commands.
class SSkeletalInstance : public SSceneNode, public ISkeletalInstance
{
    S_DECLARE_CLASS(SSkeletalInstance)

public:
    using SDelayAttachedDesc = SSkelDelayedRequests::SDelayAttachedDesc;
    using SDelayAttachSelfDesc = SSkelDelayedRequests::SDelayAttachSelfDesc;
    using SAutoAttachedDesc = SSkelDelayedRequests::SAutoAttachedDesc;
    using SAutoAttachedEffectDesc = SSkelDelayedRequests::SAutoAttachedEffectDesc;
    using SSleepTriggerDelayDesc = SSkelDelayedRequests::SSleepTriggerDelayDesc;

    /// More carrier levels than any real tree has: a walk up the carriers stops there, so a
    /// damaged chain or a cycle ends it.
    static constexpr int32_t MAX_CARRIER_CHAIN = 64;

    /// Bits of `flags`.
    static constexpr uint64_t FLAG_OWNER_STATIC_DONE = 1ull << 0;
    static constexpr uint64_t FLAG_LOCAL_BOX_DONE = 1ull << 1;
    static constexpr uint64_t FLAG_SHARED_SKELETON = 1ull << 3;
    static constexpr uint64_t FLAG_ACTION_MAP_FILLED = 1ull << 6;
    static constexpr uint64_t FLAG_RIDING = 1ull << 13;
    static constexpr uint64_t FLAG_FACADE_PLAY = 1ull << 17;
    /// `standHeight` holds the height of the standing pose (until the next reset).
    static constexpr uint64_t FLAG_STAND_HEIGHT_DONE = 1ull << 18;
    static constexpr uint64_t FLAG_FORCED_TRANSPARENT = 1ull << 19;
    static constexpr uint64_t FLAG_PENDING_RATE_ANY = 1ull << 20;
    static constexpr uint64_t FLAG_PENDING_RATE = 1ull << 21;
    /// Effects unlinked from this instance stop emitting.
    static constexpr uint64_t FLAG_STOP_DETACHED_EFFECTS = 1ull << 22;
    static constexpr uint64_t FLAG_PENDING_SEEK = 1ull << 23;
    static constexpr uint64_t FLAG_DEFAULT_FACE = 1ull << 24;
    static constexpr uint64_t FLAG_UP_ROTATION = 1ull << 26;
    static constexpr uint64_t FLAG_TRANSPARENT_LAYER = 1ull << 27;
    static constexpr uint64_t FLAG_VISIBLE_ALPHA = 1ull << 29;
    static constexpr uint64_t FLAG_FIXED_HEAD_INFO = 1ull << 30;
    static constexpr uint64_t FLAG_REPLAYING = 1ull << 31;
    static constexpr uint64_t FLAG_SEEKING = 1ull << 35;
    /// The default action was started (once per Reset).
    static constexpr uint64_t FLAG_DEFAULT_ACTION_STARTED = 1ull << 2;
    /// Marks of one frame, cleared by every full frame update: the skinning matrices are built;
    /// the attachments are prepared.
    static constexpr uint64_t FLAG_SKINNING_BUILT = 1ull << 7;
    static constexpr uint64_t FLAG_ATTACHMENTS_PREPARED = 1ull << 8;
    /// Covered by an emitter in this frame (drawn covered in the next, FLAG_COVERED).
    static constexpr uint64_t FLAG_COVERED_NOW = 1ull << 11;
    /// The instance takes the scene's dynamic lights (in a UI draw: the UI light).
    static constexpr uint64_t FLAG_DYNAMIC_LIGHTING = 1ull << 12;
    /// Shown: the sections are drawn; cleared when a fade-out ends.
    static constexpr uint64_t FLAG_SHOWN = 1ull << 16;
    /// The translucent-material check is done.
    static constexpr uint64_t FLAG_BLEND_CHECKED = 1ull << 28;
    /// The corrosion pass is on (such an instance never takes the two-pass see-through draw).
    static constexpr uint64_t FLAG_CORROSION = 1ull << 32;
    /// Rim light allowed; normal-mapped chunks draw with their own vertex type.
    static constexpr uint64_t FLAG_RIM_LIGHT = 1ull << 33;
    static constexpr uint64_t FLAG_NORMAL_MAP_VERTICES = 1ull << 34;
    /// The renderable answer of the frame in `renderableFrame`.
    static constexpr uint64_t FLAG_RENDERABLE = 1ull << 36;
    /// What Reset sets and clears among bits 0 to 36 (the higher bits stay).
    static constexpr uint64_t RESET_SET = (1ull << 9) | (1ull << 12) | (1ull << 15) | (1ull << 16) |
                                          (1ull << 24) | (1ull << 33) | (1ull << 34);
    static constexpr uint64_t RESET_MASK = (1ull << 37) - 1;
    /// Bit 1 of the second flag byte: the instance is drawn mirrored.
    static constexpr uint8_t FLAG_BYTE_MIRRORED = 0x02;
    /// Render buckets.
    static constexpr uint32_t LAYER_OPAQUE = 2;
    static constexpr uint32_t LAYER_TRANSPARENT = 7;
    static constexpr uint32_t LAYER_FORCED = 8;
    /// Kinds of the action-rotation commands.
    static constexpr int32_t ROTATE_NODE = 1;
    static constexpr int32_t ROTATE_NODE_AND_UPPER_BODY = 2;
    /// Flags of the rotation commands.
    static constexpr int32_t ROTATE_PITCH = 1;
    static constexpr int32_t ROTATE_YAW = 2;

    /// Empty (no mesh), with every default set.
    SSkeletalInstance();

    /// Sets every field of the defaults back (before a new mesh is bound).
    void Reset();
    /// Drops the mesh, the animation set, the attachments, the pending lists and the channel
    /// state.
    void ReleaseMesh();
    /// Binds `mesh` (null allowed): the old one is released, the new one referenced; the local
    /// box follows a loaded mesh's bounds. Nothing when it is bound already.
    void SetAnimationRes(SSkeletalMesh* mesh);
    /// Binds an animation set (null allowed); nothing when it is bound already.
    void SetAnimation(SSkelAnimation* animationSet);
    /// 1 when mesh and configuration are loaded and a set is bound (the mesh's own is bound
    /// once it has loaded); else asks for the mesh's set and answers 0.
    int32_t IsAnimationReady();
    /// The sequence of the name in the bound set, or in the mesh's own once loaded; or null.
    SAnimSequence* FindSequence(const char* name);
    /// 1 when mesh and configuration are loaded, a set is bound and it holds the name.
    int32_t HasSequence(const char* name);
    /// The sequence name the action maps to, or null (the map is filled on demand).
    const char* GetActionSequenceName(const char* actionName);
    /// The index of the mesh bone of the name, or -1.
    int32_t FindBoneIndex(const char* boneName) override;
    /// The (custom) sequence of the first active main channel, or null.
    SAnimSequence* GetCurrentMoveData();
    /// Channel 0's rate while a main channel is active, else 0.
    float GetMoveSpeed();
    /// Lets the mesh configuration's triggers of the sequence's name forget this instance when
    /// a main channel holds a sequence of that name.
    void RemoveTriggerOwner(SAnimSequence* sequence);
    /// Unlinks every linked node (DetachSceneNode) and empties the map.
    void DetachAllLinkedNodes();

    // Linked nodes, riding and sequence groups.

    /// Display-state bits a linked instance takes from its carrier, and the LOD bit handed down
    /// attachment trees.
    static constexpr uint64_t FLAG_DRAW_STATE = 1ull << 4;
    static constexpr uint64_t FLAG_ATTACHED_PROPERTY = 1ull << 5;
    static constexpr uint64_t FLAG_COVERED = 1ull << 10;
    static constexpr uint64_t FLAG_INHERITED_LOD = 1ull << 15;

    /// Links `node` at a point of the bone (null: the origin), placing it there unless
    /// `deferred`; a linked instance takes this one's display state and, with `ride`, rides it
    /// in its "Ride" sequence group. Refused for this instance itself and for every node it
    /// hangs on (the link would close a cycle).
    void LinkNode(SSceneNode* node, const char* boneName, const SQuaternion& rotation,
                  const SVector3& offset, const SVector3& scale, SMeshAnimTrigger* trigger,
                  uint32_t followMode, uint32_t deferred, const char* extraName, uint32_t ride);
    /// Runs every AttachTo kept before load, in order, and empties the list.
    void ProcessDelayedAttachments();
    /// The mount: `carrier` takes this instance (the rider) at the rider's "AttachedTo" point of
    /// the name, resized to the point's scale. Nothing when the point is missing.
    void AttachAtPoint(SGraphicObject* carrier, const char* pointName);
    /// 1 when this instance's mesh, configuration and bound animation set are loaded.
    int32_t IsReadyToRide();
    /// A new effect node placed in `scene` (held by the scene), or null.
    static SEffect* CreateEffectNode(IOctreeSceneManager* scene);
    /// A trigger's effect of the resource name, linked at a point of the bone.
    void CreateTriggerEffect(const char* effectName, const char* boneName, const SVector3& offset,
                             const SQuaternion& rotation, float scale);
    /// Unlinks every node `trigger` linked (stopping an effect's emission with `stop` and
    /// restarting its emitters with `reset`).
    void DetachTriggerNodes(SMeshAnimTrigger* trigger, int32_t stop, int32_t reset);
    /// 1 when a node linked by `trigger` is still linked.
    int32_t HasTriggerNode(SMeshAnimTrigger* trigger);
    /// Maps the group's actions onto its sequences and replays the channels they change.
    void ApplySequenceGroup(const char* groupName);
    /// Maps the group's actions back onto the default group's sequences and replays.
    void LeaveSequenceGroup(const char* groupName);
    /// Plays again, with the mapped sequence, every main channel whose action now maps to
    /// another sequence than the one playing.
    void ReplayWithSequenceGroup();
    /// 1 when `node` is this instance or one it hangs on (linked or attached, to the top).
    int32_t IsSelfOrCarrier(const SGraphicObject* node);
    /// An attach point's angles (degrees) as a quaternion, from the engine's sine table.
    static SQuaternion AttachPointRotation(const SVector3& degrees);
    /// Takes the local box from the mesh once after load.
    void UpdateLocalBox();

    // Animation channels.

    /// Starts `sequence` on `channel` (`other` the other main channel): 1, or 0 with the channel
    /// unchanged when the sequence has no frames. `rate` is already limited to 0..100.
    int32_t StartChannel(SMeshAnimChannel& channel, SMeshAnimChannel& other, const char* actionName,
                         SAnimSequence* sequence, int32_t bodyPart, int32_t loop,
                         SAnimSequence* customSequence, float rate, uint32_t entryIndex);
    /// Moves the three channels on by `seconds` (at most 8 sub-steps each): loops, custom
    /// entries, holds and ends with their end callbacks.
    void AdvanceChannels(uint32_t muted, float seconds);
    /// 1 when the channel is within a tenth of a frame of its end (on its last entry).
    int32_t IsChannelAtEnd(const SMeshAnimChannel& channel);
    /// Starts the pose transition from the channel's current pose for `bodyPart`.
    void StartBlend(const SMeshAnimChannel& channel, int32_t bodyPart);
    int32_t IsCustomEntryLooping(const SMeshAnimChannel& channel);
    /// At the end of a looping channel: back to its start or on to the next entry; the time
    /// left for the step.
    float LoopCustomEntry(SMeshAnimChannel& channel, float remaining, float startTime);
    /// At the end of a non-looping channel: 1 when it went on (the entry loops or a next entry
    /// played) with `remaining` updated, 0 when the channel ends.
    int32_t NextCustomEntry(SMeshAnimChannel& channel, float* remaining, float startTime);
    /// Plays entry `index` of the channel's custom sequence (nothing beyond its entries).
    void PlayCustomEntry(SMeshAnimChannel& channel, uint32_t index);
    void UpdateCustomFrames();
    /// The frames of a sequence, or of all the entries of a custom one; 0 for null.
    static uint32_t GetSequenceFrameCount(const SAnimSequence* sequence);
    void UpdateMoveType();
    /// One bone's local rotation and position of `tracks` row `row` at normalised time `time`:
    /// zero rotation and position for a row without a track.
    static void SampleTrack(const SAnimMoveChunk& tracks, uint32_t row, SQuaternion* rotation,
                            SVector3* position, float time);
    /// The first main channel that is active and plays a custom sequence, or null.
    SMeshAnimChannel* FindCustomSequenceChannel();
    /// The root-translation and root-pin flags of the first active main channel's (custom)
    /// sequence (1 and 0 without one); the root pin recorded in the frame data (always 0).
    uint32_t GetActiveSequenceValueA();
    uint32_t GetActiveSequenceValueB() override;
    uint32_t GetCurrentSequenceValueB() override;

    // Root motion.

    /// The root offset of `sequence` at normalised time `time` into `out`: the configuration's
    /// samples (60 per second of play) interpolated, times the instance scale unless that is
    /// within 0.01 of 1; zero without a loaded mesh and configuration, a sequence or samples.
    void GetMoveOffset(SAnimSequence* sequence, SVector3* out, float time);
    /// The root-motion offset of the first active main channel's time and its change since the
    /// channel's previous time (across a wrap as well); with the root kept in place (root
    /// translation or root pin), no change and the offset held at the start position.
    void UpdateRootMotion();
    /// With the root pinned (GetActiveSequenceValueB) and a pose: the node stands at its placed
    /// position minus the root offset, turned and scaled like the node, so that the animated
    /// root stays put. The frame update calls it for a self-moving node outside a UI view.
    void ApplyRootPin();
    /// Bone 0's pose position through the mesh placement (the render matrix when scaled), with
    /// y 0, while channel 0 plays a sequence that moves its root; else zero.
    SVector3 GetRootBonePosition();
    /// The root-motion delta, handed to the movement step once (zero until the next update).
    SVector3 GetRootMotion(float seconds) override;

    // Playing, stopping and seeking.

    /// Plays an action by name (queued while the animation is not ready).
    void PlayActionByName(const char* actionName, uint32_t kind, uint32_t loop, uint32_t bodyPart,
                          int32_t requestValue, uint32_t actionFlags,
                          const SQuaternion& actionRotation, float overlayWeight, float rate,
                          float holdTime);
    /// Plays a sequence: the channel it went to, or null (queued, refreshed or refused).
    SMeshAnimChannel* PlaySequence(SSequencePlayDesc& request);
    /// A kind-3 play on channel 2 with a fixed weight: channel 2, or null.
    SMeshAnimChannel* PlayOverlaySequence(const char* sequenceName, uint32_t loop,
                                          const char* actionName, uint32_t bodyPart, float weight,
                                          float rate);
    /// Stops channel 0 or 1, or all three for -1 (`transition`: with a pose transition;
    /// `clearCustom`: drops the custom sequence).
    void StopIndexChannel(int32_t index, int32_t transition, int32_t clearCustom);
    /// Stops the main channels playing the name (a sequence name with `bySequence`); every
    /// channel without a name.
    void StopChannelByName(const char* name, int32_t bySequence, int32_t transition);
    /// Sets the rate of the channels playing the name (every one with `anyName` or no name).
    void SetActionRateByName(const char* name, int32_t anyName, float rate);
    /// A logic move driven by the sequence `channel` plays follows the channel's new rate: its
    /// velocity scaled by the rates' ratio, the rest of its way taken at the new speed.
    void RescaleLogicMove(const SMeshAnimChannel& channel);
    /// Moves everything on by `seconds` at once (kept while the animation is not ready).
    void SeekBy(float seconds);
    /// 1 unless the name plays and moves on channel 0 or 1.
    int32_t CheckAction(const char* name, int32_t bySequence);
    /// 0 only while the name of the CRC-32 plays, moving and looping, on channel 0 or 1.
    int32_t CheckActionCrc(uint32_t nameCrc, int32_t bySequence);
    /// The sequence's triggers that wake on play take this instance as owner.
    void AddSequenceTriggerOwner(SAnimSequence* sequence);
    /// The root's first key position through the mesh matrix, as (x, 0, z); zero without one.
    SVector3 GetSequenceRootOffset(SAnimSequence* sequence);
    /// After load: the kept plays with their end triggers, the kept seek and the kept rate.
    void ApplyPendingRequests();

    // Poses. The blend members take pose buffers of one entry per mesh bone (local values on
    // entry, worked in place), write one matrix per bone into frame record 0 and grow the bone
    // box; the caller has checked the mesh, the buffers and the transition's stored pose.

    /// The pose of the frame when it is not current yet (`flags` bit 2: frame and time not
    /// recorded), and the local box around it; the bind box without an animation set.
    void ComputePose(uint32_t flags);
    /// Samples the playing channels into A, B, C and combines them into the bone matrices.
    void EvaluatePose(SQuaternion* rotationsA, SVector3* positionsA, SQuaternion* rotationsB,
                      SVector3* positionsB, SQuaternion* rotationsC, SVector3* positionsC);
    /// The transition's cross-fade of the whole body, in local space (no matrices).
    void BlendFullPose(SQuaternion* rotations, SVector3* positions,
                       const SMeshAnimChannel& channel);
    void BlendSingleSequence(SQuaternion* rotations, SVector3* positions);
    void BlendSingleSequenceAlphaBlend(SQuaternion* rotations, SVector3* positions,
                                       SQuaternion* alphaRotations, SVector3* alphaPositions,
                                       const SMeshAnimChannel& alphaChannel);
    /// The upper body fades from the stored pose, the lower body shows the sampled one.
    void BlendUpPose(SQuaternion* rotations, SVector3* positions, SQuaternion* scratchRotations,
                     SVector3* scratchPositions, const SMeshAnimChannel& channel);
    /// The lower body and the root fade, the upper body shows the sampled pose.
    void BlendDownPose(SQuaternion* rotations, SVector3* positions, SQuaternion* scratchRotations,
                       SVector3* scratchPositions, const SMeshAnimChannel& channel);
    void BlendUpPosAlphaBlend(SQuaternion* rotations, SVector3* positions,
                              SQuaternion* scratchRotations, SVector3* scratchPositions,
                              SQuaternion* alphaRotations, SVector3* alphaPositions,
                              const SMeshAnimChannel& channel,
                              const SMeshAnimChannel& alphaChannel);
    void BlendDownPosAlphaBlend(SQuaternion* rotations, SVector3* positions,
                                SQuaternion* scratchRotations, SVector3* scratchPositions,
                                SQuaternion* alphaRotations, SVector3* alphaPositions,
                                const SMeshAnimChannel& channel,
                                const SMeshAnimChannel& alphaChannel);
    // The same with the upper body turned by `upperBodyTurn` about the root.
    void BlendSingleSequenceUpRot(SQuaternion* rotations, SVector3* positions);
    void BlendSingleSequenceAlphaBlendUpRot(SQuaternion* rotations, SVector3* positions,
                                            SQuaternion* alphaRotations, SVector3* alphaPositions,
                                            const SMeshAnimChannel& alphaChannel);
    void BlendUpPoseUpRot(SQuaternion* rotations, SVector3* positions,
                          SQuaternion* scratchRotations, SVector3* scratchPositions,
                          const SMeshAnimChannel& channel);
    void BlendDownPoseUpRot(SQuaternion* rotations, SVector3* positions,
                            SQuaternion* scratchRotations, SVector3* scratchPositions,
                            const SMeshAnimChannel& channel);
    void BlendUpPosAlphaBlendUpRot(SQuaternion* rotations, SVector3* positions,
                                   SQuaternion* scratchRotations, SVector3* scratchPositions,
                                   SQuaternion* alphaRotations, SVector3* alphaPositions,
                                   const SMeshAnimChannel& channel,
                                   const SMeshAnimChannel& alphaChannel);
    void BlendDownPosAlphaBlendUpRot(SQuaternion* rotations, SVector3* positions,
                                     SQuaternion* scratchRotations, SVector3* scratchPositions,
                                     SQuaternion* alphaRotations, SVector3* alphaPositions,
                                     const SMeshAnimChannel& channel,
                                     const SMeshAnimChannel& alphaChannel);
    /// The bone property of `bone`; a bone the configuration lists no property for is lower
    /// body with share 0 and aim weight 1.
    const SBoneProperty& GetBoneProperty(uint32_t bone) const;

    // Bone and skinning matrices.

    /// The pose of the instance that owns the skeleton (this one, or up the shared-skeleton
    /// chain), or null.
    const SMatrix4* GetPoseBoneMatrices();
    /// The skeleton owner's world render matrix with its mirror, or null without an owner.
    const SMatrix4* GetSkeletonWorldMatrix();
    /// The bone count of the skeleton owner's mesh; 0 without one.
    uint32_t GetSkeletonBoneCount();
    /// This mesh's bones mapped onto the skeleton owner's mesh (shared skeleton) or onto the
    /// animation set, 0xFFFF for none; null while either side is not loaded.
    const uint16_t* GetBoneIndexMap(uint32_t* count, int32_t lookupOnly);
    /// The mesh placement (or the scaled render matrix) times the node's world matrix, with the
    /// mirror of a mirrored chain when `mirror` is set; the node's world matrix while the mesh
    /// is not ready.
    const SMatrix4& GetWorldRenderMatrix(int32_t mirror);
    /// 1 when this instance or one it hangs on (shared skeleton, else attachment) is mirrored.
    int32_t IsMirrored();
    /// One transposed skinning matrix per mesh bone into `out`: `out`, or null without a loaded
    /// mesh (or a shared skeleton without a bone map).
    SMatrix4* BuildSkinningMatrices(SMatrix4* out);
    /// The mesh placement with the instance scale (the identity while the mesh is not loaded).
    void GetRenderMatrix(SMatrix4* out);

    // Persistence and bone queries.

    /// The scene node's fields, then the instance's (defaultActionRate from version 316).
    void Serialize(SArchive& archive) override;
    /// The world position of the named bone; the world box centre for a bone the mesh does not
    /// have or without a pose; the node's position without a loaded mesh.
    SVector3 GetBonePosition(const char* boneName);
    /// The named bone's world matrix into `out`; the node's world matrix when there is none.
    void GetBoneWorldMatrix(const char* boneName, SMatrix4* out);
    SQuaternion GetRotationValue() { return m_rotation; }
    /// 1 when the mesh is loaded and has fewer than 8 bones.
    int32_t HasFewBones() override;
    /// The root bone's bind height through the mesh placement; 90 without a loaded mesh with
    /// bones.
    float GetRootHeight();
    /// The root height of the "stand" action's first frame, worked out once until the next
    /// reset; GetRootHeight when the action or its sequence is missing.
    float GetStandHeight() override;
    /// Every linked effect stops emitting at once (SEffect::StopEmit).
    void StopAttachedEffects() override;
    /// 1 when a main channel plays the sequence its frame snapshot recorded.
    int32_t IsPoseOfPlayingSequence();

    // Attachment objects made from the mesh's attach points, and the requests kept until the
    // mesh is ready.

    /// The object of `point` (one reference), or null: its node is made by the class the point
    /// names (static mesh, effect, skeletal mesh); `oneShot` matters for effects only.
    SSkelAttached* CreateAttachment(SSkelMeshAttachedInfo* point, int32_t oneShot);
    /// 1 when the point's attachment is present or was made, else 0.
    int32_t CreateGroupAttachment(const char* groupName, const char* pointName);
    /// The CRC-32 of the name once the "Effect" point's attachment is present, or -1.
    uint32_t CreateAttachedEffect(const char* pointName, int32_t oneShot);
    /// The attach group of the name (by CRC-32; borrowed), or null for a null or empty name or
    /// an absent group.
    std::map<uint32_t, SGraphicObject*>* FindAttachGroup(const char* groupName);
    /// The attachment of the point (borrowed), or null.
    SSkelAttached* FindAttachment(const char* groupName, const char* pointName);
    /// Removes the point's attachment, or every attachment of the group without a point name
    /// (the group stays, empty): 0, or 1 while the mesh is not loaded.
    int32_t RemoveAttachments(const char* groupName, const char* pointName);
    /// Removes the first "Effect" attachment whose point name has the CRC-32 `id`.
    void RemoveAttachedEffect(uint32_t id);
    /// Drops the group's pending request, or else removes attachments (RemoveAttachments).
    void DetachObject(const char* groupName, const char* pointName);
    /// Keeps an attached-effect request until the mesh is ready: the CRC-32 of the name, or -1.
    uint32_t PlayAttachedEffect(const char* pointName, int32_t oneShot);
    void SetAttachVisible(const char* groupName, const char* pointName, int32_t visible);
    void SetAttachGroupVisible(const char* groupName, int32_t visible);
    /// `kind` 1 group "Effect", 0 "OwnerStatic"; `match` 1 names starting with `text`, 2 ending
    /// with it.
    void SetAttachVisibleByName(int32_t kind, const char* text, int32_t match, int32_t visible);
    /// The skin of `section` becomes `skin` (its references taken, the old ones released).
    void SetSkin(const SSkelMeshMaterial& skin, uint32_t section);
    /// Once the mesh is ready: every pending group request, then at most three effects.
    void ProcessAutoAttachments();
    /// Rebuilds the "OwnerStatic" attachments after load.
    void RefreshOwnerStaticAttachments();
    /// The attached skeletal object plays the action linked to the channel it follows.
    void PlayLinkedAttachmentAction(SSkelAttached* attachment);
    void SyncLinkedAttachmentActions();
    /// `part` 1 lower body, 0 upper body.
    void StopLinkedAttachmentActions(const char* sequenceName, int32_t transition, int32_t part);
    /// The "OwnerStatic" attachments bound to sequences follow what plays.
    void SwitchOwnerStaticAttachments();

    // Bone and socket transforms. Matrices are row vectors with the translation in the last row.

    /// The bone index in the skeleton owner's mesh, or -1.
    int32_t GetSkeletonBoneIndex(const char* boneName);
    /// The skeleton owner's pose matrix of the bone, or null.
    const SMatrix4* GetPoseBoneMatrix(int32_t index);
    /// The box of the posed bones.
    const SBox& GetBoundBox() const { return boneBox; }
    /// The world matrix of a point on the bone (rotation, offset and scale in the bone's frame).
    void GetBoneTransform(const char* boneName, const SQuaternion& rotation, const SVector3& offset,
                          const SVector3& pointScale, SMatrix4* out);
    /// The same point in the instance's render space.
    void GetBoneOffsetMatrix(const char* boneName, const SQuaternion& rotation,
                             const SVector3& offset, const SVector3& pointScale, SMatrix4* out);
    /// The world matrix of the bone turned by three angles (radians).
    SMatrix4 GetBoneEulerMatrix(const char* boneName, const SVector3& offset,
                                const SVector3& pointScale, float a, float b, float c);
    /// 1 with the world transform of the "Effect" point of the name, else 0.
    int32_t GetEffectPointTransform(const char* pointName, SVector3* position,
                                    SQuaternion* rotation, SVector3* outScale);
    /// 1 with the transform of the first point found where `searchFlags` says, else 0.
    int32_t GetSocketTransform(uint32_t searchFlags, const char* pointName, SVector3* position,
                               SQuaternion* rotation, SVector3* outScale);
    /// Scale rows, then the rotation, then the offset as the last row.
    static SMatrix4 BonePointMatrix(const SQuaternion& rotation, const SVector3& offset,
                                    const SVector3& pointScale);
    /// The point's rotation from its angles (degrees, the engine's sine table) and its offset
    /// and scale triple (scale times uniform scale), as GetBoneTransform takes them.
    static void GetAttachPointFrame(const SSkelMeshAttachedInfo& point, SQuaternion* rotation,
                                    SVector3* pointScale);

    // Attachments per frame and the display state pushed down the tree of dependants.

    /// Places and updates every attachment (step `step`) and linked node (`realStep` for
    /// effects on real time).
    void UpdateAttachments(float step, float realStep);
    void PlaceAttachment(SSkelAttached* attachment);
    /// Places every attachment and tells the scene; with `clearSkinning` a skeletal attachment
    /// builds its skinning matrices again.
    void UpdateAttachedTransforms(int32_t clearSkinning);
    /// 1 when the attachment took the carrier's channel times this frame.
    int32_t SyncAttachmentChannels(SSkelAttached* attachment);
    /// Places a linked node at its bone point (or, deferred, at this node's logic position).
    void PlaceLinkedNode(SSceneNode* node, const SSceneNodeAttachedInfo& link);
    void SetTintColorRecursive(uint32_t color);
    /// Bit 4 on this instance and every skeletal dependant.
    void SetDrawFlagRecursive(int32_t value);
    /// The visible-alpha fade of every attached or linked effect.
    void SetAttachedVisibleAlpha(int32_t start, int32_t fadeIn, float rate, float alpha);
    void SetCoveredRecursive(int32_t covered) override;
    void SetCoverColorRecursive(uint32_t argb) override;
    void SetCorrosionMaterial(uint32_t on, const SCorrosionRecord& record,
                              SGraphicObject* material) override;
    void SetAttachedVisibleAlpha(float alpha) override;
    int32_t GetBonePositionByIndex(int32_t index, SVector3* position) override;
    int32_t GetSocketTransform(uint32_t kind, const char* name, SVector3* position,
                               SQuaternion* rotation) override;

    // Callbacks to the logic.

    /// Posts the channel's end callback (`early`: ahead of the end, always on the ring).
    void ProcessAnimEnd(SMeshAnimChannel& channel, int32_t early);
    /// Binds an end callback to the playing action, or to the waiting play of the name; an
    /// action that is not playing is answered at once.
    void SetAnimEndTrigger(const SAnimCallback& callback, const char* actionName);
    void SetChannelEndTrigger(const char* actionName, const SAnimCallback& callback);
    /// Delivers and clears the pending notify callbacks of channels 0 and 1.
    void ForceCallBackAllClientObject();

    // Trigger firing and notify callbacks.

    /// Most pending notify records of one channel.
    static constexpr size_t MAX_PENDING_NOTIFIES = 500;
    /// Squared distance from the camera beyond which plain triggers stay silent.
    static constexpr float FAR_TRIGGER_DISTANCE_SQ = 25000000.0f;

    /// The triggers the configuration lists for the sequence's name (null, 0 without).
    SMeshAnimTrigger** GetSequenceTriggers(const SAnimSequence* sequence, uint32_t* count);
    /// 1 while the facade's camera is more than 5000 units from the instance.
    int32_t IsFarFromCamera();
    /// Hands each trigger of the sequence its chance for the step (normalised times, p < c).
    void FireChannelTriggers(SMeshAnimChannel& channel, SAnimSequence* sequence, float prevTime,
                             float curTime);
    /// The same for the custom sequence's own triggers (frames of it, p < c).
    void FireCustomSequenceTriggers(SMeshAnimChannel& channel, float prevFrame, float curFrame);
    /// At the end of the channel's sequence: the pending notify callbacks are delivered and the
    /// list emptied.
    void ProcessSequenceTriggerEnd(SMeshAnimChannel& channel);
    void ProcessSequenceTriggerEndCustomSeq(SMeshAnimChannel& channel);
    /// `Fire` on the collision triggers of the action that plays by the name.
    void FireCollisionTriggers(const char* actionName);
    void SeekActionByFrame(const SSeekFrameRequest& request);
    /// Removes the instance from the owners of the triggers of the name now.
    void SleepTriggerNow(const char* triggerName, const char* actionName);
    void EndActionLooping(const char* actionName, uint32_t index);
    void SetCallBackTrigger(const SNotifyCallbackRequest& request);
    /// Answers a request that cannot be bound at once (with flag bit 0 only).
    void ForceCallBack(const SNotifyCallbackRequest& request);
    void SetTriggerPropertyByName(const SNotifyPropertyRequest& request);
    /// Raises the notify count of the first active main channel playing the sequence.
    void AddNotifyCount(const char* sequenceName, uint32_t count);
    /// Places a hit effect on the target node from this attacker (`rotation` and `scale` are
    /// worked out here; the hit value is the effect's fly value).
    void AttachEffect(const char* effectName, const char* boneName, const SVector3& offset,
                      const SQuaternion& rotation, int32_t targetId, const SVector3& direction,
                      int32_t pullBack, float scale, uint32_t hitValue);
    /// Posts the notify record {found, asked, second user word} of the callback.
    void PostTriggerNotify(const SAnimCallback& callback, uint32_t found, uint32_t asked,
                           const char* postName);
    /// The channel's current frame and the one before (the custom sequence's frames when it
    /// plays one).
    void GetChannelFrames(const SMeshAnimChannel& channel, float* prevFrame, float* curFrame);
    void RaiseChannelNotifyCount(const char* sequence) override;
    void SetCollisionStateRecord(const uint8_t* record) override;
    /// SetCallBackTrigger's case of a notify that has passed: handled at once.
    void BindPassedNotify(IClientNotifyTrigger& trigger, SMeshAnimChannel& channel,
                          SAnimSequence* sequence, const SNotifyCallbackRequest& request);

    /// Sets the scale at once and stops a running change.
    void SetScale(float value) override;
    /// Moves the scale to `target` over `seconds` (at once below 0.00001 s).
    void ChangeScale(float target, float seconds) override;
    /// Loads the simple figure texture of the name (null: nothing).
    void SetFigureSimpleRes(const char* name) override;

    // The simple figure, shown while the mesh cannot be drawn.

    /// While on-demand download is on, adds this instance's simple-figure point to the facade's
    /// list (SCasualDrawAddInstancePoints): the render passes call it when the current level of
    /// detail cannot be drawn.
    void AddSimpleFigurePoints(SViewport* view);
    /// Sets the loop value of the pending play or of the channels playing the name.
    void EnableActionLoop(const char* name, int32_t loop) override;

    /// Sets the node's and the upper body's rotation at once (`kind` 1 node, 2 both, else the
    /// upper body); `flags` bit 1 yaw, bit 0 pitch.
    void SetActionRotation(int32_t kind, int32_t flags, float yaw, float pitch) override;
    /// Starts timed turns of the node or the upper body over `seconds`.
    void ChangeActionRotation(int32_t kind, int32_t flags, float yaw, float pitch,
                              float seconds) override;
    /// Queues timed upper-body turns toward the angles.
    void ChangeUpRotation(int32_t flags, float yaw, float pitch, float seconds);

    // ISkeletalInstance: what the graphics facade calls (most forward to the instance's own
    // operations above).

    void CreateTriggerEffect(const char* effectName, const char* secondName,
                             const SVector3& position, uint32_t value, float scale) override;
    void SetFlagBits(uint64_t bits, int32_t on) override;
    /// 1 (ignored) while the instance hangs on a carrier, else 0: the node's rotation serves.
    int32_t SetRotation(const SVector3& angles) override;
    int32_t Rotate(const SVector3& angles, float seconds) override;
    void SeekAction(float seconds) override;
    void SetAttachedProperty(int32_t value) override;
    void SetVisibleAlpha(float alpha) override;
    void SetFixedHeadInfoHeight(float height) override;
    void SetShadowMode(int32_t mode) override;
    void SetProperty7Value(int32_t value) override;
    SSkeletalPropertyBlend* GetPropertyBlend() override { return &propertyBlend; }
    SGraphicObject* GetMesh() override;
    /// Drops the mesh (ReleaseMesh).
    void ApplyMesh() override;
    /// Sets the defaults back (Reset).
    void LoadMesh() override;
    /// Binds `object` when it is a skeletal mesh or null; anything else is refused.
    void SetAnimationRes(SGraphicObject* object) override;
    int32_t HasSequence(uint32_t nameCrc, int32_t flag) override;
    uint32_t GetMoveType(int32_t flag) override;
    void SetMoveType(uint32_t value) override;
    float GetActionRate() override;
    const char* GetMovingAction() override;
    float GetInstanceScale() override { return scale.Value(); }
    void PlayAction(const char* name, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
                    const SQuaternion& rotation, float f1, float f2, float blendSeconds) override;
    void PlaySequence(const SPlaySequenceDesc& desc) override;
    /// SetActionRotation with the channel as the kind; always taken (1).
    int32_t SetChannelRotation(int32_t channel, int32_t flags, float yaw, float pitch) override;
    /// ChangeActionRotation with the channel as the kind; always taken (1).
    int32_t ChangeChannelRotation(int32_t channel, int32_t flags, float yaw, float pitch,
                                  float seconds) override;
    void SetActionRate(const char* name, int32_t channel, float rate) override;
    void StopChannelAction(const char* name, int32_t value, int32_t flag) override;
    void EndActionLooping(const SNodeActionLoop& loop) override;
    void SeekActionByFrame(const uint8_t* descriptor) override;
    void SeekControlAction(const char* name, int32_t first, int32_t second, int32_t third) override;
    void PlayFacialAction(const char* name, int32_t first, int32_t second, float value) override;
    void StopFacialAction(const char* name) override;
    void SetDefaultFaceAction(const char* name) override;
    void WakeUpTrigger(const char* name, const char* secondName) override;
    void SleepTrigger(const char* name, const char* secondName) override;
    void SetCallBackTrigger(const uint8_t* record) override;
    void SetAnimEndTrigger(const uint8_t* record) override;
    void SetChannelCallBack(const uint8_t* record) override;
    void SetTriggerPropertyByName(const uint8_t* record) override;
    void SetChannelEndTrigger(const char* name, uint64_t value, const uint8_t* extra) override;
    void AttachObject(const char* groupName, const char* attachName) override;
    void DetachObject(const char* name) override;
    void AttachSceneNode(SGraphicObject* node, const char* pointName) override;
    void AttachTo(SGraphicObject* target, const char* pointName,
                  const char* secondPointName) override;
    /// Unlinks `node`: its pending links at this instance and this instance's at it go, a linked
    /// node loses its link (a rider its upper-body turn and riding, facing this instance's
    /// heading) and its owner when that is this instance.
    void DetachSceneNode(SGraphicObject* node) override;
    void PlayAttachedEffect(const uint8_t* descriptor, int32_t flag) override;
    void StopAttachedEffect(uint32_t key) override;
    /// 1 with the mesh's bounds and placement once the mesh has loaded, else 0.
    int32_t GetMeshBox(SBox* box, SMatrix4* meshMatrix) override;
    int32_t GetModelState() override;
    SMatrix4 GetRenderMatrix() override { return renderMatrix; }
    void SetUiModelFlag(int32_t on) override;
    void SetInheritedFlag(int32_t on) override;
    void SetMirrorFlag(int32_t on) override;
    void GetHeadInfoAnchor(const char* actionName, SBox* box, float* viewAngle,
                           SVector3* angleOffsets) override;
    void RenderToUI(IRenderInterface* renderInterface, SViewport* view, int32_t shadow,
                    float shadowPower) override;
    /// The fixed head-info height with bit 30; else the loaded mesh's height times the scale
    /// (0 without one).
    float GetHeadHeight() override;
    int32_t GetRootOffset(SVector3* offset) override;
    void UpdateAttachedTransforms() override;

    int32_t IsSkeletalDataLoaded() override;
    int32_t GetBonePosition(const char* name, SVector3* position) override;
    int32_t GetBoneCount() override;
    /// The named bone's world matrix with `offset` and `scale` applied in the bone's frame.
    int32_t GetBoneTransform(const char* name, SMatrix4* transform, const SVector3& offset,
                             const SVector3& scale) override;

    // Facial actions (what the face triggers call).

    /// Bit 24 of `flags` (the default face keeps playing) = bit 0 of `flag`.
    void EnableDefaultFaceAction(int32_t flag);
    /// Starts the configuration's vertex track `name` as a face track of this instance: nothing
    /// for a null or unknown name, before mesh and configuration are loaded, while an active track
    /// of the name plays, or for the default face within its length of its last removal.
    void AddFaceTrack(const char* name, int32_t loop, float rate);
    /// Removes the first face track of the name, or every one for null; removing the default
    /// face stamps its stop time. Nothing without a loaded mesh.
    void RemoveFaceTrack(const char* name);

    // The frame update.

    /// The instance's frame: the node's own update, loads while not ready, the pose, root
    /// motion, the trigger pass, the level of detail, the attachments and the end-of-frame marks.
    void Update(float seconds) override;
    /// Shows or hides the instance, with `faded` over `duration` seconds (2 per second for no
    /// positive duration); nothing while the node's fade is locked. The frame update ends it.
    void SetVisibleFade(int32_t show, int32_t faded, float duration);
    /// Sets bits 27 and 28 (up the owner chain) once a material of the mesh is found translucent;
    /// bit 28 alone once none is.
    void CheckMaterialBlend();

    // Level of detail and drawing support.

    /// Chooses `lodLevel` from the instance's size on screen through `camera` (null: level 0).
    void UpdateLOD(ICamera* camera);
    /// CheckRenderable, answered once per graphics frame.
    int32_t IsLODRenderable() override;
    /// 1 when the instance can be drawn now; requests what is missing.
    int32_t CheckRenderable();
    /// Once per frame: the attachments' renderable answers (and the focus node's loads).
    void PrepareAttachments();
    void PrepareAttachments(IRenderInterface* renderInterface, SViewport* view) override;
    void RenderLinkedNodes(IRenderInterface* renderInterface, SViewport* view) override;

    // Shadow casters, outlines, the UI draw, the section overrides and the memory count.

    /// The overrides by the CRC-32 of the attach-group name.
    std::map<uint32_t, SSectionMaterialOverride> sectionMaterials;
    /// The outline colour without a highlight: bytes 106, 56, 18, 255 in memory order.
    static constexpr uint32_t OUTLINE_COLOR = 0xFF12386Au;
    /// Visible alphas at or below this cast no shadow.
    static constexpr float SHADOW_MIN_ALPHA = 0.001f;

    /// The override of the attach group of the key (borrowed), or null.
    const SSectionMaterialOverride* FindSectionMaterial(uint32_t socketKey) const;
    /// The visibility record of the attach group of the key (borrowed), or null.
    SDynamicAttachInfo* FindAttachVisibility(uint32_t groupKey);
    /// When renderable: the attachments prepared, the black silhouette of the instance and its
    /// attachments through `projection`, then the linked instances.
    void RenderShadowPass(IRenderInterface* renderInterface, SViewport* view,
                          const SMatrix4& projection);
    /// RenderShadowPass on every linked instance; links whose node is gone are dropped.
    void RenderLinkedShadowPass(IRenderInterface* renderInterface, SViewport* view,
                                const SMatrix4& projection);
    int32_t PassesShadowCasterTests() override;
    void RenderShadowMap(IRenderInterface* renderInterface, SViewport* view,
                         const SMatrix4& projection) override;
    /// When renderable: the silhouette in the outline colour (or the highlight colour while a
    /// highlight runs) for the instance, its attachments and its linked instances.
    void RenderOutline(IRenderInterface* renderInterface, SViewport* view);
    void RenderLinkedOutline(IRenderInterface* renderInterface, SViewport* view, uint32_t color);
    void DrawOutlineSilhouette(IRenderInterface* renderInterface, SViewport* view) override;
    /// The occluded-outline pass, then the material pass with the same arguments.
    void RenderEdgeAndMaterial(IRenderInterface* renderInterface, SViewport* view, int32_t lighting,
                               const SHWPassDesc& pass);
    /// The light every UI draw shares (made on first use, kept for the program's life).
    static SLight* GetUiLight();
    /// The node, the instance record and what its containers hold.
    uint32_t GetMemorySize() override;

    // The skinned draw passes.

    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    void RenderLate(IRenderInterface* renderInterface, SViewport* view) override;
    void RenderPrePass(IRenderInterface* renderInterface, SViewport* view) override;
    /// The instance's sections (or the request kept for the outline pass) and its attachments.
    void DrawHWMaterialPass(IRenderInterface* renderInterface, SViewport* view, int32_t lighting,
                            const SHWPassDesc& pass);
    /// The body of RenderLate.
    void DrawHWLatePass(IRenderInterface* renderInterface, SViewport* view, int32_t lighting,
                        const SHWPassDesc& pass);
    /// 1 when the instance needs the two-pass transparent draw.
    int32_t IsFading();

    // The light gathering of the skinned draw passes.

    /// The frame's lights (at most 8 of the instance's scene, spot lights left out, each with
    /// its intensity) and ambient colour for every draw of the instance, stamped with the
    /// facade's frame; the lighting value of the draws (the quality row's dynamic lighting).
    int32_t GatherDrawLights();

    // The section draws.

    /// The skinning matrices of this frame (one per mesh bone, in `skinningMatrices`), built at
    /// most once per frame (bit 7); null without a mesh.
    const SMatrix4* UpdateSkinningMatrices();
    /// The plain or normal-mapped sections of level of detail `lod`.
    void DrawHWSections(IRenderInterface* renderInterface, SViewport* view, int32_t lighting,
                        const SHWPassDesc& pass, int32_t lod);
    void DrawHWNormalMapSections(IRenderInterface* renderInterface, SViewport* view,
                                 int32_t lighting, const SHWPassDesc& pass, int32_t lod);
    /// The occluded-outline pass of the instance and its attached instances.
    void DrawHWEdgePass(IRenderInterface* renderInterface, SViewport* view, int32_t lighting,
                        const SHWPassDesc& pass);
    /// Flat-colour silhouette (0xAARRGGBB) of the instance and its attached instances.
    void DrawHWPassWithAttached(IRenderInterface* renderInterface, SViewport* view, uint32_t color);
    /// Black silhouette into the bound shadow map with `projection`.
    void DrawHWShadowMapPass(IRenderInterface* renderInterface, SViewport* view,
                             const SMatrix4& projection);
    /// Every plain section with `material`.
    void DrawHWWithMaterial(IRenderInterface* renderInterface, SViewport* view,
                            SGraphicObject* material);

    // The section materials and the outline pass's calls.

    /// The material section `section` draws with (borrowed): the skin's, else the mesh's
    /// material-table entry's; null when neither holds one. Apart from SSceneNode::GetMaterial,
    /// the node's own material list, which the skinned sections never read.
    SMaterial* GetSectionMaterial(uint32_t section);
    /// Nonzero while the selection highlight shows (`highlight` not off).
    int32_t HasOutline() override;
    /// Every mesh is skinned on the GPU: 1.
    int32_t IsGPUSkinned() override;
    /// The material pass kept for the outline pass (`outlineLighting`, `outlinePass`), drawn
    /// now through the sections of the current level of detail.
    void DrawGPUSkinnedPass(IRenderInterface* renderInterface, SViewport* view) override;
    /// The attach groups in key order; a group's skin is its section override's skin (class,
    /// name and section, borrowed until the overrides change), or none: its instances then draw
    /// with their own skins.
    uint32_t GetAttachGroupCount() override;
    int32_t GetAttachGroupSkin(uint32_t group, SAttachGroupSkin* skin) override;
    /// The group's attachments whose node is a skeletal instance, in key order.
    uint32_t GetAttachedInstanceCount(uint32_t group) override;
    ISkeletalInstance* GetAttachedInstance(uint32_t group, uint32_t index) override;
    /// Nonzero when this instance hangs on a carrier whose attachment record shows it and
    /// found it drawable this frame, its mesh is loaded and its sections are shown.
    int32_t IsAttachmentDrawn() override;
    /// The skin's material (the record's words are 0), and its replacement (the skin's textures
    /// stay; a material that is not an SMaterial is taken as none).
    SSkinRecord GetSkin(uint32_t section) override;
    void SetSkin(const SSkinRecord& skin, uint32_t section) override;
    /// Takes what the carrier's kept material pass draws with: its lights and its kept pass. The
    /// palette itself needs no copy: an instance sharing the carrier's skeleton builds its
    /// matrices from the carrier's pose (UpdateSkinningMatrices), any other from its own.
    void CopyBonePalette(ISkeletalInstance* parent) override;
    /// The material pass with the kept lighting value and pass (`outlineLighting`,
    /// `outlinePass`).
    void DrawHWMaterialPass(IRenderInterface* renderInterface, SViewport* view) override;
    /// 0 while the kept pass draws depth only.
    int32_t DrawsLinkedNodes() override;
    /// DrawHWWithMaterial with the scene's view.
    void DrawMaterialPass(IRenderInterface* renderInterface, SGraphicObject* material) override;

    // SSceneNode and SGraphicObject.

    uint32_t GetRenderLayer() override;
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    uint32_t AcceptCheckFlags(uint32_t flags) override;
    void UpdateAnimation(uint32_t flags, float seconds) override;
    void PostLoad() override;

    // Fields.

    SVector3 customRootOffset = SVector3::ZERO;
    SVector3 customSequenceRootOffset = SVector3::ZERO;
    uint32_t rootMoveEnabled = 0;
    SSkeletalMesh* mesh = nullptr;       ///< one reference, or null
    SSkelAnimation* animation = nullptr; ///< one reference, or null
    int32_t lodLevel = 0;
    SMeshAnimChannel channels[3];
    uint32_t poseFrame = 0;
    SSkeletalInstance* skeletonOwner = nullptr;
    float poseTime = 0.0f;
    SFrameThreadData frameData[2];
    uint32_t frameDataIndex = 0;
    uint32_t frameDataWriteIndex = 0;
    std::vector<SSkelMeshMaterial> skins; ///< three references each
    /// Attachments by group key, then by attachment key (one reference each).
    std::map<uint32_t, std::map<uint32_t, SGraphicObject*>> attachGroups;
    uint32_t isAttachment = 0;
    uint32_t autoPlay = 0;
    uint32_t randomStart = 0;
    uint32_t shadowOverride = 0;
    uint32_t tintColor = 0xFFFFFF00u;
    uint32_t coverColor = 0;
    uint32_t drawnCoverColor = 0;
    /// The requests kept until the mesh is ready or for a later step.
    SSkelDelayedRequests delayedRequests;
    /// Linked scene nodes and how each hangs on this instance. No reference: the node's owner
    /// keeps it alive, and a dying node unlinks itself (its attached-to link is this instance).
    std::map<SSceneNode*, SSceneNodeAttachedInfo> linkedNodes;
    SMatrix4 renderMatrix = SMatrix4::IDENTITY;
    std::string actionGroupName;
    std::map<uint32_t, SSequenceInfo> actionMap;
    float lightFactor = 1.0f;
    float ambientFactor = 1.0f;
    SBox boneBox{{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, SBox::EMPTY};
    /// The root motion of the playing sequence, kept for the movement step.
    SSkelRootMotion rootMotion;
    uint32_t moveType = 0;
    std::map<uint32_t, int32_t> customLoopOverrides;
    SPoseTransition transition;
    uint32_t fadeState = 0;
    SSceneNode* attachOwner = nullptr;
    /// The upper body's own turn (on while FLAG_UP_ROTATION is set).
    SSkelUpperBodyTurn upperBodyTurn;
    std::map<uint32_t, SDynamicAttachInfo> attachVisibility;
    /// The face tracks playing on this instance and its default face.
    SSkelFaceTracks faceTracks;
    std::string defaultAction;
    float defaultActionRate = 1.0f;
    STexture* simpleFigure = nullptr; ///< one reference, or null
    /// The uniform scale and its change.
    SSkelScaleChange scale;
    float standHeight = 70.0f;
    float pendingSeekTime = 0.0f;
    std::string pendingRateAction;
    float pendingRate = 1.0f;
    /// The outline's highlight.
    SSkelHighlight highlight;
    float fixedAlpha = 1.0f;
    uint64_t flags = 0;
    uint32_t renderableFrame = 0;
    /// The dissolve settings (drawn while FLAG_CORROSION is set).
    SSkelCorrosion corrosion;
    float fixedHeadInfoHeight = 120.0f;
    uint8_t flagBytes[2] = {0x40, 0};
    std::vector<SMatrix4, STLAllocator16Aligned<SMatrix4>> skinningMatrices;
    SSkeletalPropertyBlend propertyBlend;
    // What the facade's node properties store beside the flag word.
    /// Flag bit 22: the instance is a model drawn inside the UI (SetUiModelFlag).
    static constexpr uint64_t FLAG_UI_MODEL = 1ull << 22;
    /// Flag bit 9: the cover mode a covering emitter gives (SetCoverMode; passed to the
    /// attachments).
    static constexpr uint64_t FLAG_COVER_MODE = 1ull << 9;
    /// The value of node property 7, kept beside flag bit 19.
    int32_t property7Value = 0;
    /// The lights and ambient colour gathered for the frame's draws; attached instances get a
    /// copy before they are drawn.
    SSkelDrawLights drawLights;
    /// The material pass kept for the outline pass to draw (lighting value and pass).
    int32_t outlineLighting = 0;
    SHWPassDesc outlinePass;

    /// The instance it is attached to, else the node's carrier.
    SSceneNode* GetCarrier() const override
    {
        return attachOwner != nullptr ? attachOwner : SSceneNode::GetCarrier();
    }

    /// 1 while the instance is a model of the UI: the scene's walk then puts it in no render
    /// bucket and its scene passes draw nothing (the UI draws it through RenderToUI).
    int32_t IsHidden() override { return (flags & FLAG_UI_MODEL) != 0 ? 1 : 0; }

    // Operations of the instance interface this instance answers with fixed values: it keeps no
    // hidden-attachment bit or motion keys, takes its frame time from its update, and is always
    // placed by its node.

    /// 0.
    int32_t IsAttachmentHidden() override { return 0; }
    /// Nothing: the instance draws its deferred pass through DrawGPUSkinnedPass.
    void DrawCPUSkinnedPass(IRenderInterface* /*renderInterface*/, SViewport* /*view*/) override {}
    /// Nothing: the update hands the instance its time step.
    void SetFrameTime(float /*seconds*/) override {}
    /// 1 with the world rotation of the mesh bone of `index` (its pose, or the node's without
    /// one), else 0: no loaded mesh or no such bone.
    int32_t GetBoneRotationByIndex(int32_t index, SQuaternion* rotation) override;
    /// Zero.
    SVector3 GetModelOffset() override { return SVector3::ZERO; }
    /// 0.
    int32_t IsRidingKeepUp() override { return 0; }
    /// 0: the node places the instance.
    int32_t ControlsOwnPosition() override { return 0; }
    /// 0: no motion keys.
    int32_t GetCurrentMotionKey(SSkeletalMotionKey* /*key*/) override { return 0; }
    /// Nothing: no motion keys.
    void GoToMotionKey(int32_t /*index*/) override {}
    /// The node's attach flags (bit 0 the covering emitter's "cover replaces the model", bit 2
    /// the follower's own rotation).
    uint32_t GetAttachFlags() override { return m_attachFlags; }
    void SetAttachFlags(uint32_t flags) override { m_attachFlags = static_cast<uint8_t>(flags); }
    /// Flag bit 9.
    void SetCoverMode(uint32_t on) override { SetFlagBits(FLAG_COVER_MODE, on != 0 ? 1 : 0); }
    /// The model-space pose of this frame, one matrix per mesh bone (count in `count`); null
    /// with 0 before the first pose.
    const SMatrix4* GetBoneMatrices(int32_t* count) override;
    /// The mesh placement times the node's world matrix (without a mirror).
    SMatrix4 GetModelToWorld() override { return GetWorldRenderMatrix(0); }
    /// 1.
    int32_t IsLODSequencePlaying() override { return 1; }

protected:
    /// Runs ReleaseMesh first.
    ~SSkeletalInstance() override;

private:
    // Animation-step pieces.
    void StepUpRotation(float seconds);
    // 1 when the step may go on with a bound, loaded set.
    int32_t BindMeshAnimation();
    void FollowRideHost();
    // The default face kept playing or stopped.
    void StepDefaultFace();
    // The face targets: the skeletal instances of the "face" group, else this instance.
    std::vector<SSkeletalInstance*> FaceTargets();
    // The action map from the configuration's default group (nothing when it has none).
    void FillActionMap();
    // The local box from the mesh bounds placed by `placement`.
    void TakeMeshBox(const SMatrix4& placement);
    // 1 when mesh and configuration are present and loaded.
    int32_t IsMeshReady() const;
    void ReleaseResources();
    void ReleaseAttachments();
    // Level-of-detail and draw-support helpers: the share of the view the projected mesh box
    // covers; the loads CheckRenderable asks for (1 once mesh and configuration, or the
    // animation set, can be used); the first play of the default action; the shared UI light set
    // up for this instance; a visit of the linked nodes still linked (dropping the gone ones).
    float ProjectedArea(ICamera* camera, uint32_t width, uint32_t height);
    int32_t RequestMeshResources();
    int32_t RequestAnimationSet();
    void PlayDefaultAction();
    void SetUpUiLight(SViewport* view, int32_t fade, float fadeValue);
    template <class Visit> void ForEachLiveLink(Visit visit);
    // Link helpers: the pending links of `node` at this instance and of this instance at
    // `node` go; a rider dismounts facing the carrier's heading.
    void DropPendingLinks(SGraphicObject* node);
    void Dismount(SSkeletalInstance* rider, uint32_t rode);
    // Link helpers: the carrier's display state handed to a linked instance; an effect let go
    // by this instance.
    void PassDisplayState(SSkeletalInstance* linked);
    // DetachSceneNode's unlinking of a node of the map (or of one only its owner link names).
    void UnlinkSceneNode(SSceneNode* sceneNode);
    // The sequence group named by the first point (groups and points in key order) of this
    // instance's attachments that names one; empty when none does.
    std::string FirstAttachmentSequenceGroup();
    void ReleaseLinkedEffect(SSceneNode* node, int32_t stop, int32_t reset);
    // Pending mounts on a carrier happen once both are ready; those whose
    // carrier is gone are dropped.
    void ProcessPendingSelfAttachments();
    // Attachment helpers: 1 when mesh and configuration are loaded; the node of each kind of
    // point; the group's visibility entry set (made when missing); 1 when a channel plays a
    // sequence of the bound list.
    int32_t IsAttachReady() const;
    SGraphicObject* CreateStaticAttachment(const SSkelMeshAttachedInfo& point);
    SGraphicObject* CreateEffectAttachment(const SSkelMeshAttachedInfo& point, int32_t oneShot);
    SGraphicObject* CreateSkeletalAttachment(const SSkelMeshAttachedInfo& point);
    const SDynamicAttachInfo& SetGroupVisibility(const char* groupName, uint32_t groupKey,
                                                 int32_t visible);
    int32_t PlaysBoundSequence(const std::map<uint32_t, std::string>& bound);
    // A removed attachment's sequence group is left (the default group for a point naming
    // none), unless the instance rides.
    void LeaveAttachmentSequenceGroup(SSkelAttached* attachment);
    // The per-frame pass over the attachment objects (UpdateAttachments' first half).
    void UpdateAttachmentObjects(float step);
    // Where this instance's "Effect" point of the name stands in it, turned by the rotation rows
    // of `carrier`; zero without the point.
    SVector3 ExtraPointOffset(const char* pointName, const SMatrix4& carrier);
    // Calls `visit` on every attachment node and linked node that is a skeletal instance.
    template <class Visit> void ForEachSkeletalDependant(Visit visit);
    // Rotation helpers.
    void NodeYawPitch(float* yaw, float* pitch);
    void SetNodeRotation(float yaw, float pitch, float third);
    void ClearUpRotationWhenSettled();
    // Frame update steps: the regimes that end the frame early (1 when they did), the root
    // placement, the trigger pass (the attachments' time step back), the one-frame state.
    void PlaceAtOrigin();
    int32_t IsSelfMovingNode() const;
    int32_t UpdateNotReady(float seconds);
    int32_t UpdateWithoutBoneMap(float seconds);
    void UpdateRootPlacement(float seconds);
    float FireFrameTriggers(float seconds);
    void FireChannelWindow(SMeshAnimChannel& channel);
    void FinishFrame(float seconds);
    void FinishVisibleFade();
    void MarkTranslucentChain();
    // Pose helpers.
    uint32_t PoseBoneCount() const;
    float TransitionWeight() const;
    // 1 root fade, 2 height fade, 0 none, of `sequence` against the transition's sequence.
    uint32_t RootRule(const SAnimSequence* sequence) const;
    // The cross-fade of bones `first` to the last from the stored pose.
    void FadeBones(SQuaternion* rotations, SVector3* positions, uint32_t first);
    // The matrix of bone `bone` and the box grown by its position.
    void WriteBone(uint32_t bone, const SQuaternion& rotation, const SVector3& position);
    void BlendSingleImpl(SQuaternion* rotations, SVector3* positions, SQuaternion* alphaRotations,
                         SVector3* alphaPositions, const SMeshAnimChannel* alphaChannel,
                         const SPoseAim* aim);
    void BlendUpImpl(SQuaternion* rotations, SVector3* positions, SQuaternion* scratchRotations,
                     SVector3* scratchPositions, SQuaternion* alphaRotations,
                     SVector3* alphaPositions, const SMeshAnimChannel& channel,
                     const SMeshAnimChannel* alphaChannel, const SPoseAim* aim);
    void BlendDownImpl(SQuaternion* rotations, SVector3* positions, SQuaternion* scratchRotations,
                       SVector3* scratchPositions, SQuaternion* alphaRotations,
                       SVector3* alphaPositions, const SMeshAnimChannel& channel,
                       const SMeshAnimChannel* alphaChannel, const SPoseAim* aim);
    void WriteSplitBodyBones(SQuaternion* rotations, SVector3* positions,
                             SQuaternion* scratchRotations, SVector3* scratchPositions,
                             SQuaternion* alphaRotations, SVector3* alphaPositions,
                             const SMeshAnimChannel* alphaChannel, const SPoseAim* aim);
    // Pose evaluation pieces.
    void TakeBindBox();
    void FinishPoseBox();
    void WriteBindPose();
    void BlendOneChannel(int32_t mainIndex, SQuaternion* rotations, SVector3* positions,
                         SQuaternion* scratchRotations, SVector3* scratchPositions,
                         SQuaternion* alphaRotations, SVector3* alphaPositions, int32_t overlay);
    void ComposeTwoChannels(SQuaternion* rotationsA, SVector3* positionsA, SQuaternion* rotationsB,
                            SVector3* positionsB, SQuaternion* rotationsC, SVector3* positionsC,
                            int32_t overlay);
    void FadeTwoChannels(SQuaternion* rotationsA, SVector3* positionsA, SQuaternion* rotationsB,
                         SVector3* positionsB);
    // The instance whose pose and placement the skin follows, or null.
    SSkeletalInstance* FindSkeletonOwner();
    // Play helpers.
    uint32_t FrameCounter() const;
    int32_t IsRenderThreaded() const;
    int32_t ChannelIndex(const SMeshAnimChannel& channel) const;
    void AdvanceChannel(int32_t index, float seconds);
    void EndHold(int32_t index);
    void PlayEntry(SMeshAnimChannel& channel, uint32_t index);
    void QueueDelayedPlay(const SSequencePlayDesc& request, int32_t bySequence);
    // Ends a channel: the pose transition for `bodyPart`.
    void EndChannel(SMeshAnimChannel& channel, int32_t bodyPart);
    void MakeFadeOutCopy(const SMeshAnimChannel& source, int32_t bodyPart);
    // The body-part rules of PlaySequence: the chosen channel, or null when the request only
    // refreshed what plays.
    int32_t KeepSameLoopingAction(const SSequencePlayDesc& request, const SAnimSequence* sequence,
                                  SMeshAnimChannel& chosen, int32_t chosenBodyPart,
                                  SMeshAnimChannel& other, int32_t otherBodyPart);
    SMeshAnimChannel* ChooseLowerChannel(const SSequencePlayDesc& request,
                                         const SAnimSequence* sequence, int32_t both);
    SMeshAnimChannel* ChooseUpperChannel(const SSequencePlayDesc& request,
                                         const SAnimSequence* sequence, int32_t both);
    SMeshAnimChannel* StartChosenChannel(SMeshAnimChannel& channel, SSequencePlayDesc& request,
                                         SAnimSequence* sequence, int32_t channel0WasActive,
                                         SAnimSequence* channel1Before);
    void SetChannelRate(SMeshAnimChannel& channel, float rate);
    void PostAnimEvent(const SAnimCallback& callback, const char* name, const char* postName,
                       int32_t early);
    // 1 when the channel plays the name as its custom sequence, else as its sequence.
    static int32_t PlaysSequenceNamed(const SMeshAnimChannel& channel, const char* name);
};
