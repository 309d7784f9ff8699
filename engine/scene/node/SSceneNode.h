#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/math/SBox.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/scene/core/SQuadraticInterpolation.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/SSceneHost.h"

class IRenderInterface;
class ISkeletalInstance;
class SOctreeCell;
class SViewport;
struct SCheckResult;

/// The base of everything that stands in the world: its transform and the matrices built from
/// it, a local and a world box, the links to other nodes (the node it follows, the nodes that
/// follow it, the skeletal instance it is attached to), its time-driven state (pause, shake,
/// fade of the visible alpha, auto-rotation, blends), the materials of its sections, its corona
/// settings and the callback through which it reports to the game client. Every node class
/// writes and reads the common fields first (Serialize), then its own.
///
/// Registered as "SSceneNode". The node holds a reference on each material and on its corona
/// material; the owner, scene manager, octree cell and camera action links are not counted.
/// Render thread only.
class SSceneNode : public SGraphicObject, public ISceneNode
{
    S_DECLARE_CLASS(SSceneNode)

public:
    /// File versions from which the versioned groups of the common fields are stored.
    static constexpr uint32_t AUTO_ROTATE_VERSION = 302;
    static constexpr uint32_t EXT_VALUES_VERSION = 308;
    static constexpr uint32_t INSTANCE_PARAMS_VERSION = 338;
    static constexpr uint32_t BOUND_RADIUS_VERSION = 341;
    static constexpr uint32_t EXT_VALUE_COUNT = 15;
    /// The file order of the extended values (indices into `extValues`).
    static constexpr uint32_t EXT_VALUE_ORDER[EXT_VALUE_COUNT] = {5, 6, 7, 9,  10, 8,  0, 1,
                                                                  2, 4, 3, 11, 12, 13, 14};

    /// Bits of the render flags.
    static constexpr uint8_t RENDER_VISIBLE = 0x01;
    static constexpr uint8_t RENDER_DYNAMIC = 0x02;
    static constexpr uint8_t RENDER_SEEN_LAST_FRAME = 0x04;
    static constexpr uint8_t RENDER_FORCE_UPDATE = 0x08;
    /// Bits of the event flags.
    static constexpr uint8_t EVENT_LOGIC_POS_CHANGED = 0x01;
    static constexpr uint8_t EVENT_USE_INPUT_SPEED_BIT = 0x02;
    static constexpr uint8_t EVENT_FORCE_RELEASE_RESOURCE = 0x08;
    /// Bits of the node flags, pause flags and attach flags.
    static constexpr uint8_t NODE_DEAD = 0x01;
    static constexpr uint8_t PAUSE_PAUSED = 0x01;
    static constexpr uint8_t ATTACH_KEEP_OWN_ROTATION = 0x04;

    SSceneNode();

    /// Every field back to its default (the constructor runs it too).
    void Clear();
    /// The common fields of `node` when it is a scene node (the scene-node part of an embedded
    /// effect); marks the archive failed for another object. The program installs it at
    /// start-up (SSetSceneNodeSerializeFunc).
    static void SerializeNodePart(SGraphicObject* node, SArchive& archive);

    // The operations every node class may replace.

    /// The common fields (the file body every node class starts with).
    void Serialize(SArchive& archive) override;
    /// Copies nothing; 1.
    int32_t CopyFrom(SGraphicObject* source) override;
    /// The bytes of the node's materials, lists, blends and name (not the node itself).
    uint32_t GetMemorySize() override;
    /// The node's draws: nothing here.
    virtual void Render(IRenderInterface* renderInterface, SViewport* view);
    virtual void RenderLate(IRenderInterface* renderInterface, SViewport* view);
    virtual void RenderPrePass(IRenderInterface* renderInterface, SViewport* view);
    /// The render bucket the node goes into: 3 here.
    virtual uint32_t GetRenderLayer();
    virtual const SBox& GetLocalBox();
    /// 1 when the segment from `start` to `end` meets the node, with `result` filled; 0 here.
    virtual int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result);
    /// The seen-last-frame render bit.
    virtual uint32_t IsAlwaysUpdate();
    /// The part of a pick's check flags the node takes part in: none here.
    virtual uint32_t AcceptCheckFlags(uint32_t flags);
    /// The follow step; when the node follows nothing, its move type's step and FinishMove.
    virtual void UpdateLogic(float seconds);
    /// Nothing here.
    virtual void UpdateAnimation(uint32_t flags, float seconds);

    // Transform and bounds.

    /// Built from position, scale and rotation when dirty, the offset height added to the
    /// translation; while a shake runs, the shaken copy.
    const SMatrix4& GetLocalToWorld();
    /// The inverse affine transform of position, scale and rotation (no offset height).
    const SMatrix4& GetWorldToLocal();
    /// Stores the logic position and marks it changed (the movement step places the node).
    void SetPosition(const SVector3& logicPosition);
    /// Sets the logic-position-changed bit.
    void InvalidateLogicPosition() { m_eventFlags |= EVENT_LOGIC_POS_CHANGED; }

    // Links and settings.

    /// Stores `material` (referenced; null allowed) for `section`, growing the list with empty
    /// sections; the old one is released. A negative section does nothing.
    void SetMaterial(int32_t section, SGraphicObject* material);
    /// The material of `section` (borrowed), or null.
    SGraphicObject* GetMaterial(int32_t section) const;
    size_t GetMaterialCount() const { return m_materials.size(); }
    /// Replaces the corona material (referenced; null allowed).
    void SetCoronaMaterial(SGraphicObject* material);
    SGraphicObject* GetCoronaMaterial() const { return m_coronaMaterial; }
    // The corona settings (the scene's coronas and the sky's sun read and set them).
    uint32_t GetCoronaEnabled() const { return m_coronaEnabled; }
    void SetCoronaEnabled(uint32_t enabled) { m_coronaEnabled = enabled; }
    float GetCoronaFadeSpeed() const { return m_coronaFadeSpeed; }
    void SetCoronaFadeSpeed(float speed) { m_coronaFadeSpeed = speed; }
    float GetCoronaSize() const { return m_coronaSize; }
    float GetCoronaMinSize() const { return m_coronaMinSize; }
    float GetCoronaMaxSize() const { return m_coronaMaxSize; }
    void SetCoronaSizes(float size, float minimum, float maximum)
    {
        m_coronaSize = size;
        m_coronaMinSize = minimum;
        m_coronaMaxSize = maximum;
    }
    float GetCoronaDistance() const { return m_coronaDistance; }
    void SetCoronaDistance(float distance) { m_coronaDistance = distance; }
    const SVector3& GetCoronaOffset() const { return m_coronaOffset; }
    void SetCoronaOffset(const SVector3& offset) { m_coronaOffset = offset; }
    /// How far before the glow the occlusion ray ends.
    float GetCoronaStopDistance() const { return m_coronaOcclusionMargin; }
    /// Nonzero: the occlusion ray runs 100,000 units instead of to the glow.
    uint32_t GetCoronaAtInfinity() const { return m_coronaAtInfinity; }
    void SetCoronaAtInfinity(uint32_t on) { m_coronaAtInfinity = on; }
    /// The facing test: its flag and its angle in degrees.
    uint32_t GetCoronaOneSided() const { return m_coronaOneSided; }
    float GetCoronaConeAngle() const { return m_coronaConeAngle; }
    void SetCoronaFacing(uint32_t oneSided, float angle)
    {
        m_coronaOneSided = oneSided;
        m_coronaConeAngle = angle;
    }
    /// Marks the transform changed (the matrices and the world box follow it).
    void MarkTransformChanged() { m_transformChanged = 1; }
    /// Places the world box as given (it stays until the box is marked dirty again).
    void SetWorldBox(const SBox& box)
    {
        m_worldBox = box;
        m_boxDirty = 0;
    }
    /// Shakes with the damping the node has.
    void Shake(const SVector3& frequency, const SVector3& amplitude, float seconds);
    /// One step of a running shake.
    void BreathShake(float seconds);
    /// Appends `id` to the followers unless it is there.
    void AddFollowNode(uint32_t id);
    /// Removes the first occurrence of `id`, keeping the order of the others.
    void DeleteFollowedNode(uint32_t id);
    /// Reports the end of the node's work to its client callback, through the scene host.
    void NotifyClient();
    /// Lets go of everything the node is linked with (run by the destructor).
    void ReleaseLinks();

    // ISceneNode.

    void Shake(const SVector3& frequency, const SVector3& power, float seconds,
               float damping) override;
    void ResetShakeStarted() override {}
    void SetForceReleaseResource(int32_t on) override;
    void GetLogicPosition(float* logic) override;
    ICameraAction* GetCameraAction() override { return m_cameraAction; }
    /// Stores the action; null also ends the control of a camera action.
    void SetCameraAction(ICameraAction* action) override;
    void StartCameraActionMove(float seconds) override;
    void SetNodeId(uint32_t id) override { m_objectId = id; }
    /// Bit 0 visible, bit 1 dynamic, bit 3 force update.
    uint8_t GetStatusFlags() override;
    void SetStatusFlags(uint8_t flags) override;
    /// Bit 0 transform changed, bit 1 use input speed, bit 2 report destruction.
    uint8_t GetEventFlags() override;
    void SetEventFlags(uint8_t flags) override;
    int32_t HasParent() override { return m_owner != nullptr ? 1 : 0; }
    IOctreeSceneManager* GetSceneManager() override { return m_sceneManager; }
    void SetSceneHost(const SSceneHost* host) override { m_sceneHost = host; }
    /// The facade's parts the node works with: its own when it was handed them, else those of
    /// the scene it is filed in, else those of the node that carries it (see GetCarrier); no
    /// part without any.
    SSceneHost SceneHost() const;
    /// The parts SceneHost copies (borrowed, outliving the node's use of them), or null: for a
    /// node to hand on to what it makes before that is filed or carried.
    const SSceneHost* FindSceneHost() const;
    /// The node this one hangs on (the instance it is attached or linked to), or null.
    virtual SSceneNode* GetCarrier() const;
    /// Has the scene re-place a node whose transform changed or that asks for it.
    void NotifyMoved() override;
    /// With `logic` set, the logic position (as SetPosition); else the world position.
    void SetPosition(const SVector3& position, int32_t logic) override;
    SVector3 GetWorldPosition() override { return m_position; }
    /// The translation of GetLocalToWorld.
    SVector3 GetWorldTranslation() override;
    SQuaternion GetOrientation() override { return m_rotation; }
    void SetOrientation(const SQuaternion& orientation) override;
    SClientRotBlend* GetClientRotBlend(int32_t create) override;
    void FreeClientRotBlend() override { m_rotationBlend.reset(); }
    void SetAutoRotation(int32_t enable, const SVector3& rates) override;
    int32_t HasAutoRotation() override { return m_autoRotate != 0 ? 1 : 0; }
    void SetScaleFactors(float scale) override;
    SVector3 GetScaleFactors() override { return m_scale; }
    void SetKinematics(const SVector3& velocity, const SVector3& acceleration) override;
    void SetKinematicsTimeK(float factor) override { m_kinematicTimeScale = factor; }
    /// The fade word: its flags (fading, in, out; bit 3 the facade's own), the visible alpha
    /// and the fade speed.
    SNodeFade* GetFade() override { return &m_fade; }
    void UpdateVisibleAlpha(float seconds) override;
    void SetPickFlags(uint32_t flags) override { m_pickFlags = flags; }
    uint32_t GetPickFlags() override { return m_pickFlags; }
    /// Recomputed from the local box when dirty.
    SBox GetWorldBox() override;
    void SetOffsetHeight(float height) override;
    void SetCameraShakeValue(int32_t value) override { m_cameraShakeValue = value; }
    /// The camera-shake factor the facade stored (the float whose bits the value holds).
    float GetCameraShakeFactor() const;
    uint32_t GetSoundFlags() override { return m_soundFlags; }
    void SetSoundFlags(uint32_t flags) override { m_soundFlags = static_cast<uint8_t>(flags); }
    void SetSoundVolume(float volume) override;
    void Pause(float seconds) override;
    void GoOn(int32_t ignoreSceneTime) override;
    void Update(float seconds) override;
    /// A move request on the position blend (made when absent); the movement step runs it.
    SClientLogicMoveBlend* GetClientLogicMoveBlend() override;
    void DisableClientLogicMoveBlend() override;
    SAutoMoveBlend* GetAutoMoveBlend() override { return &m_moveBlend; }
    void SetEndNotify(uint64_t callback, uint64_t userData) override;
    /// Adds a client movement of `offset` over `seconds` (more than 0).
    void AddMovement(const SVector3& offset, float seconds) override;
    void SetMoveDesc(const SNodeMoveTypeDesc& desc) override;
    void SetCollisionState(const uint8_t* record) override;
    void StopMove() override;
    void AddFollowNode(SGraphicObject* follower) override;
    void PlayCallBackEffect(const uint8_t* record) override;
    void SetBeatenEffectName(const char* name) override;

    // Movement (run by Update for dynamic nodes; skeletal instances run UpdateMove themselves).

    /// The camera action that drives the node, else the rotation, position and timed blends.
    void UpdateTransformBlends(float seconds);
    /// The logic movement step: the node's own displacements through the navigation, the
    /// smoothing of the last position command, then the world position from the logic one.
    void UpdateMove(float seconds);
    /// Starts a timed blend of the world position and the scale to `position` and `scale`.
    void StartTimedBlend(const SVector3& position, float scale, float seconds);

    // The fields other classes and tests read.

    const SVector3& GetScale() const { return m_scale; }
    /// Sets the scale per axis and marks the transform changed.
    void SetScaleVector(const SVector3& scale);
    const SVector3& GetPosition() const { return m_position; }
    const SVector3& GetLogicPositionValue() const { return m_logicPosition; }
    void SetLocalBox(const SBox& box);
    /// Sets the local box; with the box following the transform, the world box is marked for
    /// recomputation and the node for re-placement.
    void ReplaceLocalBox(const SBox& box);
    void SetBoundRadius(float radius);
    float GetBoundRadius() const { return m_boundRadius; }
    void SetBoxFollowsTransform(uint32_t follows) { m_boxFollowsTransform = follows; }
    /// Marks the world box for recomputation.
    void InvalidateWorldBox() { m_boxDirty = 1; }
    /// Grows a valid local box by `extent` on every side (minimum - extent, maximum + extent);
    /// an empty one becomes -extent to extent. With the box following the transform, the world
    /// box is marked for recomputation and the node for re-placement.
    void LocalBoxExpand(const SVector3& extent);
    /// The sound volume factor (0 to 1) the node's sounds are played with.
    float GetSoundVolume() const { return m_soundVolume; }
    uint32_t IsWorldBoxDirty() const { return m_boxDirty; }
    uint32_t IsReplaceNeeded() const { return m_needsReplace; }
    uint32_t IsPaused() const { return (m_pauseFlags & PAUSE_PAUSED) != 0 ? 1 : 0; }
    uint32_t IsShaking() const { return m_shakeActive; }
    const SVector3& GetShakeOffset() const { return m_shakeOffset; }
    void SetAlphaFrozen(uint32_t frozen) { m_alphaFrozen = frozen; }
    uint32_t IsAlphaFrozen() const { return m_alphaFrozen; }
    uint8_t GetRenderFlags() const { return m_renderFlags; }
    void SetRenderFlags(uint8_t flags) { m_renderFlags = flags; }
    uint8_t GetRawEventFlags() const { return m_eventFlags; }
    uint8_t GetNodeFlags() const { return m_nodeFlags; }
    void SetNodeFlags(uint8_t flags) { m_nodeFlags = flags; }
    const std::vector<uint32_t>& GetFollowers() const { return m_followers; }
    uint32_t GetFollowedId() const { return m_followedId; }
    void SetFollowedId(uint32_t id) { m_followedId = id; }
    void SetOwner(ISkeletalInstance* owner) { m_owner = owner; }
    /// The skeletal instance the node is attached to (borrowed), or null.
    ISkeletalInstance* GetOwner() const { return m_owner; }
    /// 1 while the node is marked dead (the scene drops it at its next update).
    uint32_t IsDead() const { return (m_nodeFlags & NODE_DEAD) != 0 ? 1 : 0; }
    /// Whether the scene's culling walk considers the node at all.
    uint32_t IsCullEnabled() const { return m_cullEnabled; }
    void SetCullEnabled(uint32_t enabled) { m_cullEnabled = enabled; }
    /// The number of the last pick that tested the node (each pick tests a node once).
    uint32_t GetPickStamp() const { return m_lastPickId; }
    void SetPickStamp(uint32_t stamp) { m_lastPickId = stamp; }
    /// Placement by the scene manager (not counted).
    void SetPlacement(IOctreeSceneManager* manager, SOctreeCell* cell);
    SOctreeCell* GetOctreeCell() const { return m_octreeCell; }
    const std::string& GetBeatenEffectName() const { return m_beatenEffectName; }
    float GetKinematicTimeScale() const { return m_kinematicTimeScale; }
    uint32_t GetIgnoreSceneTime() const { return m_ignoreSceneTime; }
    uint32_t GetBlendController() const { return m_blendController; }
    const float* GetExtValues() const { return m_extValues; }
    uint32_t GetExtFlag() const { return m_extFlag; }
    float GetInstanceParam(int32_t index) const
    {
        return index == 0 ? m_instanceParam0 : m_instanceParam1;
    }
    const SVector3& GetRotateSpeed() const { return m_rotateSpeed; }
    const std::vector<SQuadraticInterpolation<SVector3>>& GetClientMoveBlends() const
    {
        return m_clientMoveBlends;
    }
    SQuadraticInterpolation<SVector3>* GetPositionBlend() const { return m_positionBlend.get(); }
    const SVector3& GetLogicWorldPosition() const { return m_logicWorldPosition; }
    const SQuadraticInterpolation<SVector3>& GetLogicMoveBlend() const { return m_logicMoveBlend; }
    uint32_t IsTimedBlendActive() const { return m_timedBlendActive; }
    void SetFollow(uint32_t mode, const SVector3& offset, const SQuaternion& rotation,
                   int32_t cameraSteps, int32_t heightSteps);
    void SetMotion(const SVector3& velocity, const SVector3& acceleration, uint32_t active);
    const SVector3& GetMotionVelocity() const { return m_motionVelocity; }

protected:
    ~SSceneNode() override;

    // The world box from the local box and the bound radius, moved by the node's matrix.
    void RebuildWorldBox();
    // The segment from `start` to `end` against the world box: 1 with `result` (when given)
    // filled with this node, the entry point and its distance from `start`; else 0.
    int32_t LineCheckWorldBox(const SVector3& start, const SVector3& end, SCheckResult* result);
    // The node's own dt, or the host's scaled frame time.
    float StepTime(float seconds);
    void StepAutoRotation(float seconds);
    // The versioned groups and the links of the file body.
    void SerializeVersioned(SArchive& archive);
    int32_t SerializeLinks(SArchive& archive);
    void ReleaseMaterials();
    void ReleaseCorona();

    // The follow and move steps (SSceneNodeMove.cpp).
    int32_t UpdateFollow();
    void MoveToTarget(float seconds);
    void MoveLinear(float seconds);
    void MoveArc(float seconds);
    void MoveDrift(float seconds);
    void MoveSpline(float seconds);
    void StretchToPoint();
    void StretchBetweenNodes();
    void FinishMove(float seconds);
    // Pauses a move of type 1 or 6 with its linked node; the step's seconds (0 while paused).
    float SyncPause(float seconds);
    // The target of types 1 and 6; 0 when there is none (type 6 without a camera).
    int32_t MoveTarget(SVector3* target);
    // The target of types 2 and 3: a target node's box point by the anchor mode, or the point.
    SVector3 AnchorTarget();
    // Type 6's scale and turn at the eased fraction.
    void ScaleFlight(float fraction);
    // The logic position from the world position (integral), marked changed.
    void UpdateLogicFromWorld();
    // The world box of the node, or of a skeletal instance its mesh box placed on its feet.
    SBox MoveBox();
    // Turns +z onto `direction` (nothing for a zero direction).
    void FaceTowards(const SVector3& direction);
    // Where the hit effect of PlayCallBackEffect goes.
    SVector3 CallBackEffectPoint(const SVector3& source, const SBox& box, uint32_t attackerId);

    // The logic movement (SSceneNodeBlend.cpp).
    void UpdateCameraAction(float seconds);
    void UpdateRotationBlend(float seconds);
    void UpdatePositionBlend(float seconds);
    void UpdateTimedBlend(float seconds);
    // The sum of the node's own displacements this step, in logic axes.
    SVector3 GatherMoveDelta(float seconds);
    // Moves from the logic position by `delta` through the navigation of the node's map slot:
    // 1 when the navigation stopped it (reached point, contact normal, vertical hit), else 0
    // with the plain sum.
    int32_t NavigateMove(const SVector3& delta, uint32_t moveMode, SVector3* reached,
                         SVector3* normal, int32_t* verticalHit);
    void CheckMotionEvents(int32_t moved, int32_t verticalHit);
    // The world position from the logic one, in move mode 1 on the ground.
    SVector3 LogicWorldTarget(float seconds, uint32_t moveMode);
    void ApplyLogicWorldPosition(const SVector3& world, uint32_t moveMode);

    // Transform and bounds.
    SVector3 m_position;
    SVector3 m_scale;
    SQuaternion m_rotation;
    SBox m_localBox;
    SBox m_worldBox;
    SMatrix4 m_localToWorld;
    SMatrix4 m_worldToLocal;
    uint32_t m_inverseDirty;
    uint32_t m_matrixDirty;
    uint32_t m_transformChanged;
    uint32_t m_boxDirty;
    uint32_t m_needsReplace;
    uint32_t m_boxFollowsTransform;

    // Light map and placement settings.
    uint32_t m_lightMapped;
    uint32_t m_lightMapSetting;
    uint32_t m_lightMapIndex;
    float m_placeValue0;
    float m_placeValue1;
    uint32_t m_placeFlag0;
    uint32_t m_placeFlag1;
    uint32_t m_placeFlag2;
    uint32_t m_cullEnabled;

    // Follow link.
    uint32_t m_followedId;
    uint32_t m_followMode;
    int32_t m_followCameraOffset;
    int32_t m_followHeightSteps;
    SVector3 m_followOffset;
    SQuaternion m_followRotation;

    // Shake.
    uint32_t m_shakeActive;
    float m_shakeElapsed;
    float m_shakeDuration;
    float m_shakeDamping;
    SVector3 m_shakeAmplitude;
    SVector3 m_shakeFrequency;
    SVector3 m_shakeOffset;
    SMatrix4 m_shakenMatrix;

    // Auto-rotation.
    uint32_t m_autoRotate;
    SVector3 m_rotateSpeed;

    // Corona.
    uint32_t m_coronaEnabled;
    float m_coronaFadeSpeed;
    float m_coronaSize;
    SGraphicObject* m_coronaMaterial; // one reference
    float m_coronaDistance;
    float m_coronaMinSize;
    float m_coronaMaxSize;
    SVector3 m_coronaOffset;
    float m_coronaOcclusionMargin;
    uint32_t m_coronaAtInfinity;
    uint32_t m_coronaOneSided;
    float m_coronaConeAngle;
    uint32_t m_coronaReserved;

    // Extended settings.
    uint32_t m_extFlag;
    float m_extValues[EXT_VALUE_COUNT];

    // Links and lists.
    uint8_t m_nodeFlags;
    uint32_t m_lastPickId;
    SOctreeCell* m_octreeCell;
    IOctreeSceneManager* m_sceneManager;
    std::vector<SGraphicObject*> m_materials; // one reference each (null entries allowed)
    std::vector<uint32_t> m_followers;

    // Time control.
    uint8_t m_pauseFlags;
    float m_pauseDuration;
    float m_pauseElapsed;
    uint32_t m_ignoreSceneTime;

    // Sound and render flags.
    uint8_t m_soundFlags;
    float m_soundVolume;
    uint8_t m_renderFlags;
    uint32_t m_propertyValue;
    uint8_t m_eventFlags;
    SVector3 m_logicPosition;
    SVector3 m_logicWorldPosition;

    // Transform blends.
    uint32_t m_blendController;
    std::unique_ptr<SClientRotBlend> m_rotationBlend;
    std::unique_ptr<SQuadraticInterpolation<SVector3>> m_positionBlend;
    SAutoMoveBlend m_moveBlend;
    SVector3 m_timedBlendTarget;
    SVector3 m_timedBlendStart;
    float m_timedBlendDuration;
    float m_timedBlendElapsed;
    uint32_t m_timedBlendActive;
    float m_timedScaleTarget;
    float m_timedScaleStart;
    SQuadraticInterpolation<SVector3> m_logicMoveBlend;
    ISkeletalInstance* m_owner;
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    ICameraAction* m_cameraAction;
    float m_cameraActionElapsed;
    float m_cameraActionDuration;
    SVector3 m_kinematicVelocity;
    SVector3 m_kinematicAcceleration;
    float m_kinematicTimeScale;
    uint32_t m_pickFlags;
    float m_offsetHeight;
    std::string m_beatenEffectName;
    float m_instanceParam0;
    float m_instanceParam1;
    std::vector<SQuadraticInterpolation<SVector3>> m_clientMoveBlends;

    // Visible alpha: the fade word (flags, visible alpha, fade speed) and the freeze apart from
    // it, so that the facade's destroy-when-faded bit never freezes a fade.
    SNodeFade m_fade;
    uint32_t m_alphaFrozen;
    uint8_t m_attachFlags;
    float m_boundRadius;

    // Client callback and animation motion.
    uint64_t m_clientCallback;
    uint64_t m_clientData;
    SVector3 m_motionVelocity;
    SVector3 m_motionAcceleration;
    uint32_t m_motionActive;
    uint32_t m_lastMoveMode;

    // What the facade sets besides the fields above: the destruction report of the event
    // byte, the camera-shake value and the move request of the position blend.
    uint32_t m_reportDestruction;
    int32_t m_cameraShakeValue;
    SClientLogicMoveBlend m_logicMoveRequest;
};
