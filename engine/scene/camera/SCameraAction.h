#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/ISceneHost.h"

class ICamera;
class SCameraKeyPoint;

/// A recorded camera track of a map: key points joined by cubic Bézier segments, sampled into
/// polylines when the track is built. Evaluating it at a fraction of its length gives a
/// position and an orientation; it has no clock of its own: the camera controller, the
/// facade's seek and the scene nodes it moves evaluate it at times they keep.
///
/// Registered as "SCameraAction"; the track files make it by name. Owns its key points (released
/// last first); the nodes it moves are not counted, and each is let go when the action goes.
/// Reading runs on the loader's thread before the track store publishes the action; binding,
/// building and every evaluation on the render thread.
class SCameraAction : public SGraphicObject, public ICameraAction
{
    S_DECLARE_CLASS(SCameraAction)

public:
    /// File versions from which the three trailing values are stored.
    static constexpr uint32_t VALUE_A_VERSION = 303;
    static constexpr uint32_t VALUE_B_VERSION = 304;
    static constexpr uint32_t VALUE_C_VERSION = 307;
    /// Lengths at or below this count as none.
    static constexpr float MIN_LENGTH = 1e-5f;

    SCameraAction();

    /// Gives `action` (an SCameraAction) the name of the map it was loaded for; the scene
    /// installs it with SSetCameraActionMapNameFunc.
    static void SetMapNameFunc(SGraphicObject* action, const char* mapName);

    /// The logic start position, the key points (embedded) and, by version, three values. A
    /// count of key points larger than the bytes left fails the archive; an embedded object that
    /// is not a key point is dropped. Writing first recomputes the logic start position from
    /// the first key point.
    void Serialize(SArchive& archive) override;
    /// Binds the camera the scene host names for camera actions.
    void PostLoad() override;
    uint32_t GetMemorySize() override;

    // Building.

    /// Builds the curves when not built, then the fractions and the eased turns.
    void BuildTiming();
    /// Back to the unbuilt state: no polylines, the current map's active action none.
    void Stop();
    int32_t IsBuilt() const { return m_built; }

    // Key points.

    /// The key point at min(index, count - 1), or null (none, a negative index).
    SCameraKeyPoint* GetKeyPoint(int32_t index) const;
    int32_t GetKeyPointCount() const { return static_cast<int32_t>(m_keyPoints.size()); }
    /// Appends a key point, taking over the caller's reference.
    void AddKeyPoint(SCameraKeyPoint* keyPoint);
    int32_t IndexOfKeyPoint(const SCameraKeyPoint* keyPoint) const;
    SCameraKeyPoint* GetPrevKeyPoint(const SCameraKeyPoint* keyPoint) const;
    SCameraKeyPoint* GetNextKeyPoint(const SCameraKeyPoint* keyPoint) const;
    /// The first key point from index 1 whose end fraction reaches `fraction`; null with fewer
    /// than two key points or past the end.
    SCameraKeyPoint* FindSegment(float fraction) const;

    // Evaluation (what is built; callers build first).

    /// The parameter in [0, 1] of `fraction` on the current key point's segment (found when
    /// there is none).
    float GetSegmentParam(float fraction);
    /// The point of the polyline at `fraction`; zero without points.
    SVector3 GetCurvePosition(const std::vector<SVector3>& points, float fraction);
    /// The orientation at `fraction` by the current key point's rotation mode; the identity
    /// without a current key point or a camera.
    SQuaternion GetCurveRotation(float fraction) override;
    /// Places the bound camera on the track at `fraction` and hands the pose to the controller.
    void Seek(float fraction);
    /// The pose `seconds` into a play of `length` seconds; with `relative`, placed by the
    /// rotation and the offset. Outputs untouched without key points or off the track.
    void Sample(float length, float seconds, int32_t relative, const SQuaternion& rotation,
                const SVector3& offset, SVector3* position, SQuaternion* orientation);
    /// The pose `seconds` into a play of `length` seconds from key point `a` to `b` (-1: the
    /// first, the last); backwards when b < a. Builds what is missing.
    void SampleKeys(int32_t a, int32_t b, float length, float seconds, SVector3* position,
                    SQuaternion* orientation);
    /// SampleKeys, then placed about key point a by the offset, the rotation and the scale.
    void SampleKeysPlaced(int32_t a, int32_t b, const SVector3& offset, const SQuaternion& rotation,
                          float scale, float length, float seconds, SVector3* position,
                          SQuaternion* orientation);
    /// Moves and turns a scene node to the track at `fraction`.
    void ApplyToNode(SGraphicObject* node, float fraction) override;
    void StartMoveNode(SGraphicObject* node);
    void StopMoveNode(SGraphicObject* node) override;
    const std::vector<SGraphicObject*>& GetMovedNodes() const { return m_movedNodes; }

    // ICameraAction.

    /// The rotation and offset that replay at the end pose a track recorded at the start pose.
    void Play(const SCameraActionPose& start, const SCameraActionPose& end, SVector3* offset,
              SQuaternion* rotation) override;
    /// Builds the curves and the timing when the curves are not built.
    void Reset() override;
    /// The sum of the durations of the key points after the first.
    float GetDuration() override;
    /// The first key point of that name (byte comparison), or -1 (also for null).
    int32_t FindKeyPoint(const char* name) override;
    /// The end fraction of the key point at `index` (clamped); 0 without one.
    float GetKeyPointFraction(int32_t index) override;
    /// Prepares `record` for the controller to follow the track from key a to key b with the
    /// offsets of `angles` (yaw, pitch, roll) from key b's orientation; the points are not used.
    void FollowCurve(const SVector3& start, const SVector3& target, const SVector3& angles,
                     SCameraFollowRecord* record) override;
    /// Samples every segment into its key point's polyline and sets the built flag; the timing
    /// is built again when next asked for.
    void BuildCurves() override;
    /// Builds the timing, records the progress and the elapsed time, and seeks.
    void SeekTo(float fraction, float elapsed) override;
    void AddNode(SGraphicObject* node) override { StartMoveNode(node); }
    void RemoveNode(SGraphicObject* node) override { StopMoveNode(node); }
    /// 1 once the curves and the timing are built.
    int32_t IsPrepared() override;
    /// Builds what is missing.
    void Prepare() override { BuildTiming(); }

    // State.

    const SVector3& GetLogicStartPosition() const { return m_logicStart; }
    void SetLogicStartPosition(const SVector3& position) { m_logicStart = position; }
    const std::string& GetMapName() const { return m_mapName; }
    void SetMapName(const char* name) { m_mapName = name != nullptr ? name : ""; }
    ICamera* GetCamera() const { return m_camera; }
    /// Binds a camera (borrowed; the view that owns it outlives the binding).
    void SetCamera(ICamera* camera) { m_camera = camera; }
    float GetProgress() const { return m_progress; }
    float GetElapsed() const { return m_elapsed; }

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) override { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    ~SCameraAction() override;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    void ReadKeyPoints(SArchive& archive);
    void RecomputeLogicStart();
    // The pose at `fraction` on segment `k`, which becomes current.
    int32_t PoseAt(float fraction, SVector3* position, SQuaternion* orientation);
    // SampleKeys with key a clamped in place; 1 when the outputs were written.
    int32_t SampleKeysAt(int32_t& a, int32_t b, float length, float seconds, SVector3* position,
                         SQuaternion* orientation);
    SQuaternion RotationFollowingCurve(const SCameraKeyPoint* k, float p);
    SQuaternion RotationByEuler(const SCameraKeyPoint* k, float p);

    std::vector<SCameraKeyPoint*> m_keyPoints; // owned
    SVector3 m_logicStart = SVector3::ZERO;
    uint32_t m_valueA = 1;
    uint32_t m_valueB = 500;
    uint32_t m_valueC = 0;
    float m_totalDuration = 0.0f;
    SCameraKeyPoint* m_current = nullptr;
    float m_progress = 0.0f;
    float m_elapsed = 0.0f; // seconds
    int32_t m_built = 0;
    int32_t m_timed = 0; // the fractions and turns match the built segments
    ICamera* m_camera = nullptr;
    std::vector<SGraphicObject*> m_movedNodes; // not counted
    std::string m_mapName;
};
