#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/scene/core/SQuadraticInterpolation.h"
#include "engine/scene/node/SSceneNode.h"

class SCameraAction;
class SCameraSubKeyAction;

/// One key point of a camera track: a scene node whose position and orientation the track
/// passes, the time it takes to come from the previous key point, the tangents of the Bézier
/// segment that ends here and, once the track is built, that segment sampled into a polyline,
/// its place in the track as fractions of the whole duration and the eased turn from the
/// previous key point. Its box (100 units on every side) lets picks find it in the world.
/// Registered as "SCameraKeyPoint". Owns its sub-actions. Render thread only.
class SCameraKeyPoint : public SSceneNode
{
    S_DECLARE_CLASS(SCameraKeyPoint)

public:
    /// The node's orientation (the track reads it through key points it does not change).
    SQuaternion GetKeyOrientation() const { return m_rotation; }
    /// Rotation modes: keep the camera's orientation, follow the curve, turn by Euler angles.
    static constexpr uint32_t ROTATION_KEEP = 1;
    static constexpr uint32_t ROTATION_FOLLOW_CURVE = 2;
    static constexpr uint32_t ROTATION_EULER = 3;
    /// The most points a segment is sampled into: a file's count above it is read as it.
    static constexpr uint32_t MAX_SAMPLE_COUNT = 10000;
    /// Segments shorter than this have no direction.
    static constexpr float MIN_SEGMENT_LENGTH = 1e-8f;

    SCameraKeyPoint();

    /// The common fields, then the duration, three stored values, the two tangent offsets, the
    /// sub-actions (each a present flag, then class, name and body), the use-tangents flag, the
    /// sample count, the rotation mode and the linear-rotation flag. A sub-action count larger
    /// than the bytes left, or a sub-action that cannot be made, fails the archive.
    void Serialize(SArchive& archive) override;
    /// Nothing.
    void PostLoad() override;
    /// 1 when the segment from `start` to `end` meets the world box within its length, with the
    /// key point and the entry point in `result`.
    int32_t LineCheck(const SVector3& start, const SVector3& end, SCheckResult* result) override;
    uint32_t GetMemorySize() override;

    // Settings (stored in the file).

    float GetDuration() const { return m_duration; }
    void SetDuration(float seconds) { m_duration = seconds; }
    const SVector3& GetOutTangent() const { return m_outTangent; }
    const SVector3& GetInTangent() const { return m_inTangent; }
    uint32_t GetUseTangents() const { return m_useTangents; }
    void SetUseTangents(uint32_t use) { m_useTangents = use; }
    uint32_t GetSampleCount() const { return m_sampleCount; }
    /// The count, at most MAX_SAMPLE_COUNT.
    void SetSampleCount(uint32_t count);
    uint32_t GetRotationMode() const { return m_rotationMode; }
    void SetRotationMode(uint32_t mode) { m_rotationMode = mode; }
    uint32_t GetLinearRotation() const { return m_linearRotation; }
    void SetLinearRotation(uint32_t linear) { m_linearRotation = linear; }
    /// The sub-actions (owned).
    const std::vector<SCameraSubKeyAction*>& GetSubActions() const { return m_subActions; }
    /// Appends a sub-action, taking over the caller's reference.
    void AddSubAction(SCameraSubKeyAction* subAction);

    // What the track's build computes.

    float GetSegmentLength() const { return m_segmentLength; }
    float GetStartFraction() const { return m_startFraction; }
    float GetEndFraction() const { return m_endFraction; }
    float GetSpan() const { return m_span; }
    const std::vector<SVector3>& GetPoints() const { return m_points; }
    const SQuadraticInterpolation<float>& GetPitchTurn() const { return m_pitchTurn; }
    const SQuadraticInterpolation<float>& GetRollTurn() const { return m_rollTurn; }
    const SQuadraticInterpolation<float>& GetYawTurn() const { return m_yawTurn; }
    SCameraAction* GetAction() const { return m_action; }
    void SetAction(SCameraAction* action) { m_action = action; }

protected:
    ~SCameraKeyPoint() override;

private:
    friend class SCameraAction;

    void ReadSubActions(SArchive& archive);
    void WriteSubActions(SArchive& archive);
    void ClearSubActions();

    float m_duration = 1.0f; // seconds from the previous key point; the first one's is not used
    uint32_t m_storedA = 1;
    uint32_t m_storedB = 0;
    float m_storedC = 0.0f;
    float m_segmentLength = 0.0f;
    float m_startFraction = 0.0f;
    float m_endFraction = 0.0f;
    float m_span = 0.0f;
    SVector3 m_outTangent{800.0f, 0.0f, 800.0f};
    SVector3 m_inTangent{-800.0f, 0.0f, -800.0f};
    std::vector<SVector3> m_points; // the segment ending here
    std::vector<SCameraSubKeyAction*> m_subActions;
    uint32_t m_useTangents = 1;
    SCameraAction* m_action = nullptr; // the owner, not counted
    uint32_t m_sampleCount = 100;
    uint32_t m_rotationMode = ROTATION_EULER;
    uint32_t m_linearRotation = 0;
    SQuadraticInterpolation<float> m_pitchTurn;
    SQuadraticInterpolation<float> m_rollTurn;
    SQuadraticInterpolation<float> m_yawTurn;
};
