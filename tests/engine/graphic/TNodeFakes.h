/*
 * Gives tests two fake scene nodes and a fake mesh whose state is public, so a test presets what a
 * getter answers and reads back what a setter was given. Overrides with a body here only store or
 * return fields and leave no event, so they are checked through the field. The calls worth listing
 * go through Record or RecordSkeletal instead. The skeletal instance inherits the plain node's
 * fields, so one object carries both sets of state, and it reaches its mesh through a plain object
 * pointer.
 */
#pragma once

// Recording scene nodes: a plain node that keeps what the facade writes and records what it is
// asked, and the skeletal instance built on it. Every call goes to the event list as
// "node <call> <name> <values>" or "skeletal <call> <name> <values>"; a node made by the facade is
// named after the id it is given.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/ISkeletalMesh.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

class TRecordingNode : public SGraphicObject, public TSceneNodeDefaults
{
public:
    void Shake(const SVector3& frequency, const SVector3& power, float seconds,
               float damping) override;
    void ResetShakeStarted() override;
    void SetForceReleaseResource(int32_t on) override;
    void GetLogicPosition(float* logic) override;
    ICameraAction* GetCameraAction() override { return m_action; }
    void SetCameraAction(ICameraAction* action) override;
    void StartCameraActionMove(float seconds) override;

    void SetNodeId(uint32_t id) override;
    uint8_t GetStatusFlags() override { return m_status; }
    // Replaces the whole byte, as SetEventFlags does. A caller that wants to change one bit has to
    // read the flags first and write them back combined.
    void SetStatusFlags(uint8_t flags) override { m_status = flags; }
    uint8_t GetEventFlags() override { return m_eventFlags; }
    void SetEventFlags(uint8_t flags) override { m_eventFlags = flags; }
    int32_t HasParent() override { return m_parent; }
    // Null while the node is in no scene, so code under test meets the unlinked case by default.
    IOctreeSceneManager* GetSceneManager() override { return m_scene; }
    void NotifyMoved() override;

    void SetPosition(const SVector3& position, int32_t logic) override;
    SVector3 GetWorldPosition() override { return m_world; }
    SQuaternion GetOrientation() override { return m_orientation; }
    void SetOrientation(const SQuaternion& orientation) override;
    SClientRotBlend* GetClientRotBlend(int32_t create) override;
    void FreeClientRotBlend() override;
    void SetAutoRotation(int32_t enable, const SVector3& rates) override;
    int32_t HasAutoRotation() override { return m_autoRotation; }
    void SetScaleFactors(float scale) override;
    // One factor stands for all three axes: an m_scale of 2 is answered as (2, 2, 2). A
    // non-uniform scale cannot be expressed with this fake.
    SVector3 GetScaleFactors() override { return {m_scale, m_scale, m_scale}; }
    void SetKinematics(const SVector3& first, const SVector3& second) override;
    void SetKinematicsTimeK(float factor) override;

    // Points at a member, so the result is never null, even with no fade running, and writes
    // through it change the node's own state. The pointer is good only as long as the node lives.
    SNodeFade* GetFade() override { return &m_fade; }
    void UpdateVisibleAlpha(float seconds) override;
    void SetPickFlags(uint32_t flags) override { m_pickFlags = flags; }
    uint32_t GetPickFlags() override { return m_pickFlags; }
    SBox GetWorldBox() override { return m_box; }
    // Has no getter here, like the camera shake value and the sound volume; a test reads the field
    // itself.
    void SetOffsetHeight(float height) override { m_offsetHeight = height; }
    void SetCameraShakeValue(int32_t value) override { m_cameraShake = value; }
    uint32_t GetSoundFlags() override { return m_soundFlags; }
    void SetSoundFlags(uint32_t flags) override { m_soundFlags = flags; }
    void SetSoundVolume(float volume) override { m_soundVolume = volume; }

    void Pause(float seconds) override;
    void GoOn(int32_t value) override;
    void Update(float seconds) override;

    SClientLogicMoveBlend* GetClientLogicMoveBlend() override;
    void DisableClientLogicMoveBlend() override;
    // Always available because it is a member, unlike the client blends below, which are allocated
    // separately and may be absent.
    SAutoMoveBlend* GetAutoMoveBlend() override { return &m_autoMove; }
    void SetEndNotify(uint64_t callback, uint64_t userData) override;
    void AddMovement(const SVector3& offset, float seconds) override;
    void SetMoveDesc(const SNodeMoveTypeDesc& desc) override;
    // The record comes as bytes without a length, so the caller and the definition must agree on
    // its layout; the compiler cannot check it.
    void SetCollisionState(const uint8_t* record) override;
    void StopMove() override;

    void AddFollowNode(SGraphicObject* follower) override;
    void PlayCallBackEffect(const uint8_t* record) override;
    void SetBeatenEffectName(const char* name) override;

    // The fake scene's link (set by its AddSceneNode, cleared by its RemoveSceneNode).
    void SetSceneLink(IOctreeSceneManager* scene) { m_scene = scene; }
    // "node <call> <name>" followed by the values.
    void Record(const std::string& call, const std::string& values = std::string());

    float m_logic[3] = {0.0f, 0.0f, 0.0f};
    // GetWorldPosition answers from this field alone. The logic position has its own storage, so
    // assigning one of them in a test does not move the other.
    SVector3 m_world = SVector3::ZERO;
    SQuaternion m_orientation = SQuaternion::IDENTITY;
    ICameraAction* m_action = nullptr;
    // Plain pointer with no ownership: the node does not keep the scene alive. The link has to be
    // cleared before the scene is destroyed, or GetSceneManager would hand out a dangling pointer.
    IOctreeSceneManager* m_scene = nullptr;
    int32_t m_parent = 0;
    uint8_t m_status = 0;
    uint8_t m_eventFlags = 0;
    SNodeFade m_fade;
    // UpdateVisibleAlpha ends the fade when this many calls have passed (-1: never).
    int32_t m_fadeEndsAfter = 1;
    uint32_t m_pickFlags = 0;
    // Starts marked empty with both corners at the origin, so the node has no extent until a test
    // gives it a box.
    SBox m_box{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
    float m_offsetHeight = 0.0f;
    int32_t m_cameraShake = 0;
    uint32_t m_soundFlags = 0;
    float m_soundVolume = 1.0f;
    float m_scale = 1.0f;
    float m_kinematicsTimeK = 1.0f;
    int32_t m_autoRotation = 0;
    SVector3 m_autoRotationRates = SVector3::ZERO;
    // Null at the start and owned by the node, so a raw pointer to the blend is dead once it is
    // freed or the node goes.
    std::unique_ptr<SClientRotBlend> m_rotBlend;
    std::unique_ptr<SClientLogicMoveBlend> m_moveBlend;
    // Separate from the pointer above, so a blend that exists but is switched off can be told from
    // one that was never made.
    int32_t m_moveBlendEnabled = 0;
    SAutoMoveBlend m_autoMove;
    // Same 64-bit integer types that SetEndNotify takes, so any number can stand for a callback in
    // a test.
    uint64_t m_notifyCallback = 0;
    uint64_t m_notifyData = 0;

protected:
    // Protected, so outside code can neither place a node on the stack nor delete it through this
    // type.
    ~TRecordingNode() override;
};

// "SSkeletalMesh": a mesh with a readiness flag and one root-motion chunk.
class TStandInSkeletalMesh : public SGraphicObject, public ISkeletalMesh
{
    S_DECLARE_CLASS(TStandInSkeletalMesh)

public:
    // Set m_ready to 0 to take code under test down its path for a mesh that has not finished
    // loading.
    int32_t IsReady() override { return m_ready; }
    int32_t GetMoveChunkSpeed(const char* actionName, float* speed) override;

    int32_t m_ready = 1;
    // By default the chunk pairs "run" with a speed of 400. Both fields are public, so a test can
    // pick another action or speed.
    std::string m_chunkAction = "run";
    float m_chunkSpeed = 400.0f;

protected:
    ~TStandInSkeletalMesh() override = default;
};

// The skeletal part of the stand-in instance: every call recorded, the setters' results chosen by
// the test.
class TRecordingSkeletal : public TRecordingNode, public TSkeletalInstanceDefaults
{
public:
    void CreateTriggerEffect(const char* effectName, const char* secondName,
                             const SVector3& position, uint32_t value, float scale) override;
    void SetFlagBits(uint64_t bits, int32_t on) override;

    int32_t SetRotation(const SVector3& angles) override;
    int32_t Rotate(const SVector3& angles, float seconds) override;
    void SetScale(float scale) override;
    void ChangeScale(float scale, float seconds) override;
    void SeekAction(float seconds) override;
    void SetAttachedProperty(int32_t value) override;
    // Stored exactly as given, without a clamp to 0..1, so a test sees the very value the caller
    // computed.
    void SetVisibleAlpha(float alpha) override { m_visibleAlpha = alpha; }
    void SetFixedHeadInfoHeight(float height) override { m_headInfoHeight = height; }
    void SetShadowMode(int32_t mode) override { m_shadowMode = mode; }
    void SetProperty7Value(int32_t value) override { m_property7 = value; }
    SSkeletalPropertyBlend* GetPropertyBlend() override { return &m_propertyBlend; }

    // Hands out the pointer without adding a reference for the caller, who must not release it on
    // the strength of this call. Null until a mesh has been set.
    SGraphicObject* GetMesh() override { return m_mesh; }
    void ApplyMesh() override;
    void LoadMesh() override;
    void SetAnimationRes(SGraphicObject* mesh) override;
    void SetFigureSimpleRes(const char* name) override;
    int32_t HasSequence(uint32_t nameCrc, int32_t flag) override;

    uint32_t GetMoveType(int32_t flag) override;
    void SetMoveType(uint32_t moveType) override;
    float GetActionRate() override { return m_actionRate; }
    const char* GetMovingAction() override
    {
        // An empty string stands for "no moving action" and is answered as null, so callers must
        // check before reading. Otherwise the pointer leads into m_movingAction and becomes
        // invalid when that string changes or the node is destroyed.
        return m_movingAction.empty() ? nullptr : m_movingAction.c_str();
    }
    // Answers from m_instanceScale, while the inherited GetScaleFactors answers from m_scale. A
    // test that presets one by hand must preset the other too if the code reads both.
    float GetInstanceScale() override { return m_instanceScale; }

    void PlayAction(const char* name, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5,
                    const SQuaternion& rotation, float f1, float f2, float blendSeconds) override;
    void PlaySequence(const SPlaySequenceDesc& desc) override;
    int32_t SetChannelRotation(int32_t channel, int32_t flags, float yaw, float pitch) override;
    void SetActionRotation(int32_t channel, int32_t flags, float yaw, float pitch) override;
    int32_t ChangeChannelRotation(int32_t channel, int32_t flags, float yaw, float pitch,
                                  float seconds) override;
    void ChangeActionRotation(int32_t channel, int32_t flags, float yaw, float pitch,
                              float seconds) override;
    void SetActionRate(const char* name, int32_t channel, float rate) override;
    void StopChannelAction(const char* name, int32_t value, int32_t flag) override;
    void EnableActionLoop(const char* name, int32_t flag) override;
    void EndActionLooping(const SNodeActionLoop& loop) override;
    void SeekActionByFrame(const uint8_t* descriptor) override;
    void SeekControlAction(const char* name, int32_t first, int32_t second, int32_t third) override;
    void PlayFacialAction(const char* name, int32_t first, int32_t second, float value) override;
    void StopFacialAction(const char* name) override;
    void SetDefaultFaceAction(const char* name) override;

    void WakeUpTrigger(const char* name, const char* secondName) override;
    void SleepTrigger(const char* name, const char* secondName) override;
    // This and the other callbacks that take a byte record get no length, so the layout is a
    // contract between caller and definition.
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
    void DetachSceneNode(SGraphicObject* node) override;
    void PlayAttachedEffect(const uint8_t* descriptor, int32_t flag) override;
    void StopAttachedEffect(uint32_t key) override;
    int32_t GetMeshBox(SBox* box, SMatrix4* meshMatrix) override;
    SMatrix4 GetRenderMatrix() override { return m_renderMatrix; }
    void SetUiModelFlag(int32_t on) override { m_uiModel = on; }
    void SetInheritedFlag(int32_t on) override { m_inherited = on; }
    void SetMirrorFlag(int32_t on) override { m_mirror = on; }
    void GetHeadInfoAnchor(const char* actionName, SBox* box, float* viewAngle,
                           SVector3* angleOffsets) override;
    // m_onRenderToUI starts empty, and calling an empty std::function throws, so it may be called
    // only after a check.
    void RenderToUI(IRenderInterface* renderInterface, SViewport* view, int32_t shadow,
                    float shadowPower) override;
    float GetHeadHeight() override { return m_headHeight; }
    int32_t GetRootOffset(SVector3* offset) override;
    void UpdateAttachedTransforms() override;

    // "skeletal <call> <name>" followed by the values.
    void RecordSkeletal(const std::string& call, const std::string& values = std::string());

    uint64_t m_flags = 0;
    // The flag word's bits while the last action call ran.
    uint64_t m_flagsDuringPlay = 0;
    // The two preset results start out different, 0 here and 1 for the channel result; a test that
    // depends on either should set it explicitly.
    int32_t m_rotationResult = 0;
    int32_t m_channelResult = 1;
    float m_visibleAlpha = 1.0f;
    float m_headInfoHeight = 0.0f;
    int32_t m_shadowMode = 0;
    int32_t m_property7 = 0;
    SSkeletalPropertyBlend m_propertyBlend;
    SGraphicObject* m_mesh = nullptr; // one reference
    uint32_t m_moveType = 0;
    float m_actionRate = 1.0f;
    std::string m_movingAction;
    float m_instanceScale = 1.0f;
    uint32_t m_sequenceCrc = 0;
    // What GetMeshBox answers: loaded, the local box and the mesh's matrix.
    int32_t m_meshLoaded = 0;
    SBox m_meshBox{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
    SMatrix4 m_meshMatrix = SMatrix4::IDENTITY;
    // Independent of m_meshMatrix: GetRenderMatrix answers this one. Both start as identity, so
    // nothing is transformed until a test sets them.
    SMatrix4 m_renderMatrix = SMatrix4::IDENTITY;
    int32_t m_uiModel = 0;
    // Starts at 1, unlike the two flags around it. A test that expects the code to pass 1 must
    // clear it first, or the field looks right even without the call.
    int32_t m_inherited = 1;
    int32_t m_mirror = 0;
    float m_headHeight = 0.0f;
    // What RenderToUI does besides recording (a test draws with it).
    std::function<void(IRenderInterface*, SViewport*)> m_onRenderToUI;

protected:
    // Not defaulted like the mesh's destructor: m_mesh is a raw pointer, and the reference it
    // holds is not given back by member destruction.
    ~TRecordingSkeletal() override;
};
