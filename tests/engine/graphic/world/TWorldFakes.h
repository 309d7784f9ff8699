#pragma once

// Recording fakes of the scene module's world objects that the facade's world operations
// reach: maps ("SMap", registered by class name), navigations, scenes made by the creators,
// environment volumes, camera actions and scene nodes. They write to TGraphicEvents.
#include <cstdint>
#include <map>
#include <string>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/IVolume.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// Programs that link the scene module hold the real map under "SMap": the stand-in takes its
// test name there.
#ifdef TOLVEK_TEST_REAL_MAP
#define TSTAND_IN_MAP_NAME "TStandInMap"
#else
#define TSTAND_IN_MAP_NAME "SMap"
#endif

// TSTAND_IN_MAP_NAME: a map whose load a test completes; by default LoadOverlapped only
// records.
struct SSceneHost;
class TStandInMap : public SGraphicObject, public TMapDefaults
{
    S_DECLARE_CLASS(TStandInMap)

public:
    // LoadOverlapped goes to the real loader while set.
    static int32_t s_realLoad;
    // LoadOverlapped completes the load at once while set.
    static int32_t s_loadAtOnce;

    int32_t LoadOverlapped(int32_t priority) override;
    // Completes the load as the loader would.
    void MarkLoaded() { FileOverlapAsynComplete(nullptr, 1); }

    int32_t IsResourcesReady() override { return m_resourcesReady; }
    ILightMap* GetLightMap(int32_t) override { return nullptr; }
    void GetPostRenderValues(SMapPostRenderValues* values) override { *values = m_postValues; }
    int32_t IsCameraActionPlayerBusy() override { return m_busy; }
    void StopCameraActionPlayer() override;
    ICameraAction* GetRunningCameraAction() override { return m_running; }
    void UpdateCameraActions(float seconds) override;
    void LoadMapCurve(const char* curveName) override;
    void UnLoadMapCurve(const char* curveName) override;
    void Unload() override;

    int32_t m_resourcesReady = 0;
    int32_t m_busy = 0;
    ICameraAction* m_running = nullptr;
    SMapPostRenderValues m_postValues;

protected:
    ~TStandInMap() override;
};

// A navigation whose logic-to-world conversion is world = (x + 10, z + 20, 30 - y).
class TFakeNavigation : public TNavigationDefaults
{
public:
    explicit TFakeNavigation(const std::string& path) : m_path(path) {}
    // The creator the facade calls: a new navigation of the path with one reference.
    static INavigation* Load(const char* path);

    uint32_t AddRef() override { return ++m_refCount; }
    uint32_t Release() override;
    uint32_t GetRefCount() override { return m_refCount; }
    int32_t GetLogicHeight(int32_t, int32_t, SNavQuery*, SNavHit*, int32_t*, int32_t, int32_t,
                           int32_t) override
    {
        return 0;
    }
    int32_t FindPath(const SLogicVectorBase&, const SLogicVectorBase&, SLogicVectorBase*, int32_t,
                     int32_t*, int32_t, SNavQuery*, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t GetGroundHeights(float*, float*, float*, float, float, float, float, float, float,
                             float, SNavQuery*, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t GetGroundPoint(float*, float*, float*, float, float, float, float, float, float, float,
                           float, SNavQuery*, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckMove(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, int32_t,
                      SNavHit*, int32_t, int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckLogicLine(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, SNavHit*,
                           int32_t, int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckLine(const SLogicVectorBase&, const SLogicVectorBase&, SNavQuery*, SNavHit*,
                      int32_t, int32_t) override
    {
        return 0;
    }
    int32_t CheckPoint(const SLogicVectorBase&, SNavQuery*, SNavHit*, int32_t, int32_t) override
    {
        return 0;
    }
    SVector3 LogicToWorld(const int32_t* logic) override;
    SVector3 LogicToWorldF(const float* logic) override;
    void WorldToLogic(const SVector3& world, int32_t* logic) override;
    void WorldToLogicF(const SVector3& world, float* logic) override;
    SVector3 GetLogicOrigin() override { return {10.0f, 20.0f, 30.0f}; }
    void PrepareLoad() override;
    // Stops a move at `m_hit` while `m_blocks` is set; records the question.
    int32_t CheckMoveF(const float* from, const float* to, float* hit) override;

    int32_t IsNavigationLoaded() override { return m_loaded; }
    SBox GetNavigationBox() override { return m_box; }
    // The ground is hit at the first point of the segment whose y is m_groundY or lower, while
    // m_ground is set; the question is recorded.
    int32_t CheckVertical(const SVector3& start, const SVector3& end, int32_t checkType,
                          int32_t mask, int32_t value, SVector3* hit) override;

    int32_t m_blocks = 0;
    float m_hit[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_loaded = 1;
    SBox m_box{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
    int32_t m_ground = 0;
    float m_groundY = 0.0f;

private:
    ~TFakeNavigation() override = default;

    std::string m_path;
    uint32_t m_refCount = 1;
};

// A new scene for a map slot (records "create scene").
IOctreeSceneManager* TCreateFakeScene(const SSceneHost* host);

// The fake creators with the navigation and scene creators added.
SSceneCreators TWorldSceneCreators();

class TFakeVolume : public IVolume
{
public:
    SVector3 GetPosition() override { return m_position; }
    float GetCameraYaw() override { return m_yaw; }
    float GetCameraPitch() override { return m_pitch; }

    SVector3 m_position = {1.0f, 2.0f, 3.0f};
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
};

// A camera action with a duration and named key points; it records what it is asked.
class TFakeCameraAction : public SGraphicObject, public TCameraActionDefaults
{
public:
    TFakeCameraAction() = default;
    void Play(const SCameraActionPose& start, const SCameraActionPose& end, SVector3* point,
              SQuaternion* orientation) override;
    void Reset() override;
    float GetDuration() override { return m_duration; }
    int32_t FindKeyPoint(const char* name) override;
    float GetKeyPointFraction(int32_t index) override;
    void FollowCurve(const SVector3& start, const SVector3& target, const SVector3& angles,
                     SCameraFollowRecord* record) override;
    void BuildCurves() override;
    void SeekTo(float fraction, float elapsed) override;
    void AddNode(SGraphicObject* node) override;
    void RemoveNode(SGraphicObject* node) override;

    float m_duration = 4.0f;
    std::map<std::string, float> m_keys; // name -> fraction, in index order of the names

protected:
    ~TFakeCameraAction() override = default;
};

// A scene node with a name; records what it is asked (TNodeFakes.h).
class TFakeNode : public TRecordingNode
{
public:
    explicit TFakeNode(const char* name) { SetName(name); }

protected:
    ~TFakeNode() override;
};
