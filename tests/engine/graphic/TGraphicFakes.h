#pragma once

// Recording fakes of what the graphics facade reaches: the device with its
// render interface, the host's log output, and the scene module's objects
// (a camera and the singletons from creators; the camera controller, the
// shadow projector and skeletal instances registered under their class
// names). Every call they see is appended to one event list, so that tests
// can check what happened and in which order.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/io/SOutput.h"
#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IAdapter.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SAdapterDisplayMode.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IImageUnit.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/IShadowProject.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/IViewController.h"
#include "engine/sceneapi/IVolume.h"
#include "tests/engine/graphic/TNodeFakes.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// The event list every fake writes to; any thread.
class TGraphicEvents
{
public:
    static void Add(const std::string& event);
    // The events so far, emptying the list.
    static std::vector<std::string> Take();
    static void Clear() { Take(); }

private:
    static std::mutex s_lock;
    static std::vector<std::string> s_events;
};

// A log output that keeps each ended line.
class TLineOutput : public SOutput
{
public:
    TLineOutput() : SOutput(0) {}
    uint32_t Write(const void* bytes, uint32_t count) override;
    SOutput& EndLine(uint32_t continuation) override;
    // The lines ended so far, emptying the list.
    std::vector<std::string> Take();

private:
    std::mutex m_lock;
    std::string m_line;
    std::vector<std::string> m_lines;
};

// A render interface that records the viewport and clear calls.
class TFakeRenderInterface : public IRenderInterface
{
public:
    void PushState() override {}
    void PopState() override {}
    void SetViewport(int32_t x, int32_t y, int32_t width, int32_t height) override;
    void Clear(uint32_t colorFlag, const uint32_t* color, uint32_t depthFlag, uint32_t stencilFlag,
               uint32_t stencilValue, float depth) override;
    int32_t SetRenderTarget(IMaterialSource*) override { return 0; }
    void SetCullMode(uint32_t) override {}
    void SetAmbientColor(const uint32_t*) override {}
    void SetLighting(uint32_t, uint32_t, uint32_t, uint32_t, IMaterialSource*, uint32_t) override {}
    void SetLight(uint32_t, const SRenderLight*) override {}
    void SetFog(uint32_t, const uint32_t*, float, float) override {}
    void Reserved1() override {}
    void SetTransform(uint32_t kind, const SMatrix4* matrix) override;
    void SetDepthBias(uint32_t, float, float) override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void SetGrayOutput(uint32_t) override {}
    int32_t SetVertexFormat(uint32_t, SVertexStream* const*) override { return 0; }
    int32_t SetVertexStream(uint32_t, SVertexStream*, uint32_t) override { return 0; }
    int32_t SetVertexStreams(uint32_t, SVertexStream* const*, uint32_t) override { return 0; }
    int32_t SetIndexStream(SIndexStream*) override { return 0; }
    int32_t SetDynamicIndexStream(SIndexStream*, uint32_t) override { return 0; }
    int32_t SetMaterial(IMaterialSource*) override { return 0; }
    int32_t DrawPrimitive(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override
    {
        return 0;
    }
    void SetBoneMatrices(int32_t, const SMatrix4*) override {}
    void SetDepthFuncOverride(uint32_t, int32_t) override {}
    int32_t SetScissor(uint32_t, int32_t, int32_t, int32_t, int32_t) override { return 1; }
    int32_t Reserved4() override { return 1; }
    int32_t Reserved5() override { return 0; }
    void SetDepthOfField(uint32_t, float, float, float) override {}
    void SetVertexStreamUsage(uint32_t, uint32_t) override {}
    void UpdateVertexStream(SVertexStream*, uint32_t) override {}
    void SetIndexStreamUsage(uint32_t, uint32_t) override {}
    void UpdateIndexStream(SIndexStream*, uint32_t) override {}
    void SetMirror(uint32_t) override {}
    void SetViewportMask(IMaterialSource*) override {}
};

// A device that records its calls. How it answers is set through the static
// switches before the facade makes it (TFakeAdapter::Create is the facade's
// creator). It deletes itself with its last reference.
class TFakeAdapter : public IAdapter
{
public:
    // What the next devices answer.
    static int32_t s_initResult;
    static int32_t s_displayResult;
    static int32_t s_giveRenderInterface;
    // Counts the devices alive.
    static int32_t s_alive;
    // Reports (done, total) through the progress record's counts during SetDisplayMode.
    static int32_t s_reportCounts;
    // What ResetDisplayMode answers.
    static int32_t s_resetResult;
    // The renderer name GetDeviceName reports ("fake_IOS" by default).
    static std::string s_deviceName;
    // The render interface BeginRender hands out instead of the device's own (null: its own).
    static IRenderInterface* s_renderInterface;

    // The creator the facade calls: a new device with one reference.
    static IAdapter* Create();
    // Resets the switches to a device that comes up.
    static void ResetSwitches();

    uint32_t AddRef() override { return ++m_refCount; }
    uint32_t Release() override;
    uint32_t GetRefCount() override { return m_refCount; }
    int32_t Init(const SPreShaderConfigList* list) override;
    int32_t SetDisplayMode(const SAdapterDisplayMode* mode,
                           const SAdapterProgress* progress) override;
    int32_t QueryContext() override { return 0; }
    uint32_t* GetDeviceCaps() override { return m_caps; }
    int32_t ReleaseResource(uint64_t) override { return 0; }
    int32_t ReleaseAllObjects() override { return 1; }
    int32_t Reserved1() override { return 0; }
    void Present(const SGraphicViewport* viewport) override;
    void Finish() override;
    int32_t ResetDisplayMode(const SAdapterDisplayMode* mode, uint32_t flag) override;
    IRenderInterface* BeginRender(const SGraphicViewport* viewport) override;
    void EndRender(IRenderInterface* renderInterface) override;
    void Tick(float seconds) override;
    int32_t Reserved2() override { return 0; }
    void Reserved3() override {}
    int32_t Reserved4() override { return 0; }
    void Reserved5() override {}
    void Reserved6() override {}
    void FreeArray(void*, uint32_t) override {}
    void SetRenderSettings(const SEngineCapability* row) override;
    void GetDeviceName(char* name, char* vendorName) override;
    int32_t Reserved7() override { return 0; }
    void RestoreFrameBuffers() override;
    void ReleaseDevice() override;
    void SetLowMemState(uint32_t state, uint32_t flag) override;
    int32_t HasResource(uint64_t) override { return 0; }
    void ReleaseFrameBuffers() override;
    void SetGlobalParam(const float* values) override
    {
        for (int i = 0; i < 4; ++i)
            m_globalParam[i] = values[i];
    }
    void SetGlobalColor(uint32_t argb) override { m_globalColor = argb; }

    // The display-mode record of the last SetDisplayMode or ResetDisplayMode.
    SAdapterDisplayMode m_mode;
    // The last global colour and parameter.
    uint32_t m_globalColor = 0;
    float m_globalParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The row of the last SetRenderSettings.
    int32_t m_rowFpsLimit = -1;
    int32_t m_rowShadowMapSize = -1;

private:
    TFakeAdapter();
    ~TFakeAdapter() override;

    uint32_t m_refCount = 1;
    uint32_t m_caps[61] = {};
    TFakeRenderInterface m_renderInterface;
};

// A camera with a view-projection matrix a test sets.
class TFakeCamera : public SGraphicObject, public TCameraDefaults
{
public:
    // The scene creator of cameras: a new camera with one reference.
    static SGraphicObject* Create();
    static int32_t s_alive;

    void SetAspect(float aspect) override;
    int32_t GetProjectionType() override { return m_projectionType; }
    void SetRotation(const SQuaternion& rotation) override;
    void SetPosition(const SVector3& position) override;
    SVector3 GetPosition(int32_t) override { return m_position; }
    SVector3 GetDirection(int32_t) override { return m_direction; }
    void UpdateMatrices() override;
    const SMatrix4& GetViewProjMatrix() override { return m_viewProj; }
    const SMatrix4& GetViewMatrix() override { return m_view; }
    const SMatrix4& GetProjMatrix() override { return m_proj; }
    float GetFov() override { return m_fov; }
    float GetNearPlane() override { return m_near; }
    float GetFarPlane() override { return m_far; }
    void SetClipPlanes(float nearPlane, float farPlane) override;
    int32_t IsBoxVisible(const SBox& box) override;
    void SetProjection(int32_t orthographic, float fov, float height) override;
    SVector3 GetUp(int32_t) override { return m_up; }
    void CopyViewTo(ICamera* target) override;
    void Update(float seconds) override;
    void RenderAttachedEffect(IRenderInterface*) override;
    // It records its calls and draws nothing.
    int32_t HasAttachedEffect() override { return 0; }
    SQuaternion GetRotation() override { return m_rotation; }
    SVector3 GetRight(int32_t) override { return m_right; }
    void AddShake(const SVector3& frequency, const SVector3& second, const SVector3& power,
                  const SVector3& source, int32_t flag, float seconds, float fade) override;
    void StopShake() override;

    SQuaternion m_rotation = SQuaternion::IDENTITY;
    SVector3 m_right = {1.0f, 0.0f, 0.0f};
    SMatrix4 m_viewProj = SMatrix4::IDENTITY;
    SMatrix4 m_view = SMatrix4::IDENTITY;
    float m_fov = 0.7853982f;
    float m_near = 1.0f;
    float m_far = 1000.0f;
    // IsBoxVisible answers 0 for every box while this is 0.
    int32_t m_boxesVisible = 1;
    SMatrix4 m_proj = SMatrix4::IDENTITY;
    SVector3 m_up = {0.0f, 1.0f, 0.0f};
    int32_t m_projectionType = 0;
    SVector3 m_position = {0.0f, 0.0f, 0.0f};
    SVector3 m_direction = {0.0f, 0.0f, 1.0f};
    float m_aspect = 0.0f;

protected:
    TFakeCamera() { ++s_alive; }
    ~TFakeCamera() override { --s_alive; }
};

// A singleton of the scene module made by a creator: records its destruction
// under its name; as the image units it records its updates and passes.
class TFakeSingleton : public ITolvek, public IImageUnit
{
public:
    explicit TFakeSingleton(const char* name) : m_name(name) {}
    void Update(float seconds) override;
    void Render(IRenderInterface*, SViewport*, int32_t pass) override;
    void Create(int32_t id, const char* materialName) override;
    void Destroy(int32_t id) override;
    void SetType(int32_t id, int32_t type) override;
    void SetPos(int32_t id, int32_t x, int32_t y, int32_t layer) override;
    void ChangePos(int32_t id, int32_t x, int32_t y, int32_t third, int32_t time,
                   int32_t eased) override;
    void SetRot(int32_t id, float angle) override;
    void ChangeRot(int32_t id, int32_t time, float angle) override;
    void SetAlpha(int32_t id, float alpha) override;
    void ChangeAlpha(int32_t id, int32_t time, float alpha) override;
    void SetScale(int32_t id, float x, float y) override;
    void ChangeScale(int32_t id, int32_t time, float x, float y) override;
    void SetPivot(int32_t id, int32_t pivot) override;
    void SeekImage(int32_t id, int32_t time) override;
    void Pause(int32_t id, int32_t flag) override;
    void SetBaseCoordinate(int32_t x, int32_t y) override;
    uint32_t AddRef() override { return ++m_refCount; }
    uint32_t Release() override;
    uint32_t GetRefCount() override { return m_refCount; }

private:
    ~TFakeSingleton() override = default;

    std::string m_name;
    uint32_t m_refCount = 1;
};

// The creators of the fakes above, each recording "create <name>".
SSceneCreators TFakeSceneCreators();

// "SViewController": records the camera it is given, every call of the view operations (with
// their values) and its destruction; what it answers is in its public fields.
class TStandInViewController : public SGraphicObject, public TViewControllerDefaults
{
    S_DECLARE_CLASS(TStandInViewController)

public:
    void SetCamera(ICamera* camera) override;
    void Update(float seconds) override;
    void PostUpdate(float seconds) override;
    static ICamera* s_lastCamera;

    void SetFocusNode(SGraphicObject* node) override;
    void SetFocusFlag(int32_t flag) override;
    int32_t GetControlModel() override { return m_model; }
    void SetControlModel(int32_t model, int32_t valueA, int32_t valueB, float seconds) override;
    int32_t IsMoveToRunning() override { return m_moveToRunning; }
    int32_t IsPositionBlending() override { return m_positionBlending; }
    float GetDistance() override { return m_distance; }
    float GetPendingDistance() override { return m_pendingDistance; }
    float GetDesiredDistance() override { return m_desiredDistance; }
    void SetDesiredDistance(float distance) override;
    void AnimateDistance(float change, float seconds) override;
    void ClearDistanceAnimations() override;
    void SetDistanceModel(int32_t model) override;
    void QueuePitchTurn(const SViewTurnStep& step) override;
    void QueueYawTurn(const SViewTurnStep& step) override;
    void ClearTurnQueues() override;
    void RotatePitch(const SViewTurnStep& step) override;
    void RotateYaw(const SViewTurnStep& step) override;
    void SetPosition(const SVector3& position) override;
    void SetRotation(const SQuaternion& rotation) override;
    void SetYawPitch(float yaw, float pitch) override;
    void SetModelSwitchAngles(float yaw, float pitch, float roll) override;
    void MoveTo(const SVector3& position, float seconds) override;
    void RotateTo(float a0, float a1, float a2, float seconds) override;
    void StopMoveTo() override;
    void StopRotateTo() override;
    void SetMoveToPaused(int32_t paused) override;
    void SetRotateToPaused(int32_t paused) override;
    void SetCameraFocus(int32_t type, const uint8_t* descriptor, const SVector3& position,
                        int32_t value) override;
    void SeekFocusInterpolation(float seconds) override;
    void StopInterpolation() override;
    void ResetToPosition(const SVector3& position) override;
    void SetOrientation(const SQuaternion& orientation, int32_t flag) override;
    void KeepCameraAboveGround(ICamera* camera) override;
    void Seek(float seconds) override;
    void ResetControlState() override;
    void OnMapClose() override;
    void ResetForMapClose() override;
    void PlayCurve(const SViewCurvePlay& play) override;
    void StopCurve() override;
    ICameraAction* GetCurrentCurveAction() override { return m_curveAction; }
    void SetCurveLeftTime(float seconds) override;
    void SetCurveOffsetLimits(float c, float a, float b, float d) override;
    void SetCurveRelative(int32_t flag, const SVector3& point, const SQuaternion& orientation,
                          int32_t value, float seconds) override;
    void CacheFreeControlCurve() override;
    void RestoreFreeControlCurve(float seconds) override;
    void ClearFreeControlOffsetAngle(float angle) override;
    void ChangeFreeModeCurveScale(float scale, float seconds) override;
    void SetFollowCurve(ICameraAction* action, int32_t firstKey, int32_t secondKey, float time0,
                        float time1, int32_t flag) override;
    void FollowCurve(ICameraAction* action, const SCameraFollowRecord& record,
                     float blend) override;
    void ShortDistanceMove(const SViewShortMove& move) override;
    void ChangeRelativeRot(float a0, float a1, float a2, float seconds) override;
    void ChangeRelativePos(const SVector3& offset, float seconds) override;

    int32_t m_model = 1;
    int32_t m_moveToRunning = 0;
    int32_t m_positionBlending = 0;
    float m_distance = 300.0f;
    float m_pendingDistance = 0.0f;
    float m_desiredDistance = 300.0f;
    SGraphicObject* m_focusNode = nullptr;
    ICameraAction* m_curveAction = nullptr;
    // The last curve played.
    SViewCurvePlay m_play;

protected:
    ~TStandInViewController() override;
};

// "SShadowProject": a shadow map of the side a test sets.
class TStandInShadowProject : public SGraphicObject, public TShadowProjectDefaults
{
    S_DECLARE_CLASS(TStandInShadowProject)

public:
    uint32_t GetShadowMapSize() override { return s_mapSize; }
    void SetShadowMapSize(int32_t size) override;
    void ResetForMap() override;
    static uint32_t s_mapSize;

protected:
    ~TStandInShadowProject() override;
};

// "SSkeletalInstance": a recording skeletal instance (TNodeFakes.h).
class TStandInSkeletalInstance : public TRecordingSkeletal
{
    S_DECLARE_CLASS(TStandInSkeletalInstance)

protected:
    ~TStandInSkeletalInstance() override = default;
};

// Makes the class registry create the stand-in for "SSkeletalInstance" even where the scene
// module registers its own (call it before the first creation).
void TPreferSkeletalStandIn();

// "SEffect": a recording scene node that also scales as an effect.
class TStandInEffect : public TRecordingNode, public TEffectDefaults
{
    S_DECLARE_CLASS(TStandInEffect)

public:
    int32_t GetEmitterCount() override { return 0; }
    IEmitter* GetEmitter(int32_t) override { return nullptr; }
    SGraphicObject* GetEmitterTexture(int32_t, uint64_t*) override { return nullptr; }
    void SetScale(int32_t mode, float scale) override;
    void ChangeScale(float scale, float seconds) override;
    void SetEffectRes(const char* name) override;
    const char* GetEffectResName() override { return m_resName.c_str(); }
    void SetPlayMode(int32_t mode) override;
    void SetPlayCount(int32_t value) override;
    void SetUpdateMark(int32_t marked) override;
    void Update(float seconds) override;
    void SetOwnerId(int32_t id) override;
    void SetFollowNodeId(int32_t id) override;
    void SetAttachMode(int32_t mode, const SVector3& offset, const SQuaternion& rotation) override;
    void SetSize(float size) override;
    void SetStoredFloat(float value) override;
    void SetStoredIntegers(int32_t first, int32_t second) override;
    void SetKind(int32_t kind) override;
    void ResetLocalTransform(int32_t flag) override;
    float GetFadeTime() override { return m_fadeTime; }
    void Stop() override;
    void ResetEmitters() override { m_windingDown = 1; }
    int32_t IsFinished() override { return m_finished; }
    uint8_t GetStateFlags() override { return m_state; }
    void SetStateFlags(uint8_t flags) override { m_state = flags; }
    void SetProgress(int32_t value, float progress) override;
    SUiEffectFields* GetUiEffectFields() override { return &m_ui; }
    /// What the preparation does is the real effect's to show.
    void PlayAsUiEffect() override {}
    int32_t IsPlaying() override { return m_playing; }
    int32_t HasUpdateMark() override { return m_marked; }
    void Render(IRenderInterface* renderInterface, SViewport* view) override;
    void RenderInUiLayer(IRenderInterface* renderInterface, SViewport* view) override;
    void SubmitEmitters(IRenderInterface* renderInterface, SViewport* view, int32_t value1,
                        int32_t value2) override;

    float m_fadeTime = 0.0f;
    uint8_t m_state = 0;
    SUiEffectFields m_ui;
    std::string m_resName;
    int32_t m_playing = 1;
    int32_t m_marked = 0;
    int32_t m_windingDown = 0;
    int32_t m_finished = 0;
    // The time-scale override while the last update ran.
    float m_overrideDuringUpdate = -1.0f;
    // Runs inside Update (a test's change made while the UI effects are walked).
    std::function<void()> m_onUpdate;

protected:
    ~TStandInEffect() override = default;
};

// A map's scene that records its frame's steps, its nodes and settings, being emptied and
// destroyed. The volume it finds is the one a test sets.
class TFakeScene final : public IOctreeSceneManager
{
public:
    const SSceneHost* GetSceneHost() const override { return nullptr; }
    static IVolume* s_volume;
    // AddSceneNode refuses every node while set.
    static int32_t s_refuse;
    // A node being destroyed leaves the scene's list.
    void Forget(SGraphicObject* node);
    int32_t AddSceneNode(SGraphicObject* node) override;
    void RemoveSceneNode(SGraphicObject* node) override;
    void ReplaceNode(SGraphicObject*) override {}
    IVolume* UpdateVolumeAt(const SVector3& point) override;
    void UseVolumeFogImmediately() override;
    void SetAmbientWeather(const char* effectName) override;
    void SetWeathEffect(const char* effectName) override;
    void PlayMapMusic(int32_t value, float fadeSeconds) override;
    void StopMapMusic(int32_t value, float fadeSeconds) override;
    SRosePusherGrid* GetPusherGrid() override { return nullptr; }
    void Update(float seconds) override;
    void Render(IRenderInterface*, SViewport*) override;
    void Clear() override
    {
        TGraphicEvents::Add("scene Clear");
        UnlinkAll();
    }
    void Destroy() override
    {
        TGraphicEvents::Add("scene Destroy");
        UnlinkAll();
        delete this;
    }

private:
    // The nodes lose their link to the scene and its reference, as with the octree's removal
    // of every node.
    void UnlinkAll();
    std::vector<SGraphicObject*> m_linked;
};
