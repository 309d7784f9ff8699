/*
 * Moves a camera or a scene node along a track of key points. Each key after the first owns the
 * segment that leads to it: building samples that segment's curve into points, and timing then
 * gives it a share of the track from 0 to 1 and the turns of its three angles. Evaluation goes the
 * other way, from a fraction to its segment, to a parameter within it, and to a position and an
 * orientation. The segment found is kept in m_current, which the evaluation methods share, so it
 * has to be set for the fraction at hand before they are called. Adding keys or stopping discards
 * the preparation.
 */
#include "engine/scene/camera/SCameraAction.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/io/SArchive.h"
#include "engine/base/io/SVectorIO.h"
#include "engine/base/math/SMath.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "engine/scene/camera/SBezier.h"
#include "engine/scene/camera/SCameraKeyPoint.h"
#include "engine/scene/camera/SCameraSubKeyAction.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISceneNode.h"

S_IMPLEMENT_CLASS(SCameraAction, SGraphicObject);

namespace
{
// The fewest bytes one embedded key point takes (its present flag).
constexpr uint32_t ACTION_MIN_KEY_POINT_BYTES = 4;
} // namespace

SCameraAction::SCameraAction() = default;

SCameraAction::~SCameraAction()
{
    // The nodes still moved by the action must not keep pointing at it.
    std::vector<SGraphicObject*> moved;
    // The list is emptied before the walk, so a StopMoveNode call reached while a node is unbound
    // cannot change the list being walked.
    moved.swap(m_movedNodes);
    for (SGraphicObject* object : moved)
    {
        if (ISceneNode* node = dynamic_cast<ISceneNode*>(object))
        {
            // A node that has since been bound to another action keeps that binding.
            if (node->GetCameraAction() == this)
                node->SetCameraAction(nullptr);
        }
    }
    // The action holds one reference to each key point and gives them back from last to first.
    for (auto it = m_keyPoints.rbegin(); it != m_keyPoints.rend(); ++it)
        (*it)->Release();
}

void SCameraAction::SetMapNameFunc(SGraphicObject* action, const char* mapName)
{
    if (SCameraAction* cameraAction = dynamic_cast<SCameraAction*>(action))
        cameraAction->SetMapName(mapName);
}

void SCameraAction::Serialize(SArchive& archive)
{
    if (archive.IsSaving())
    {
        // The start is derived from the first key on every save, so moved keys cannot leave an
        // outdated value in the archive. The order written here must match the reading below.
        RecomputeLogicStart();
        SWriteVector3(archive, m_logicStart);
        archive.WriteUInt32(static_cast<uint32_t>(m_keyPoints.size()));
        for (SCameraKeyPoint* keyPoint : m_keyPoints)
            SWriteEmbeddedObject(archive, keyPoint);
        archive.WriteUInt32(m_valueA);
        archive.WriteUInt32(m_valueB);
        archive.WriteUInt32(m_valueC);
        return;
    }
    SReadVector3(archive, m_logicStart);
    ReadKeyPoints(archive);
    // After a failed read the position in the archive means nothing, so the three values keep what
    // they had.
    if (archive.HasFailed())
        return;
    // Each value exists only from its own archive version on; for an older archive the member
    // stays as it was.
    const uint32_t version = archive.GetVersion();
    if (version >= VALUE_A_VERSION)
        archive.ReadUInt32(m_valueA);
    if (version >= VALUE_B_VERSION)
        archive.ReadUInt32(m_valueB);
    if (version >= VALUE_C_VERSION)
        archive.ReadUInt32(m_valueC);
}

// AddKeyPoint takes over the reference of each object read, and the class name passed to the
// reader is what the cast relies on.
void SCameraAction::ReadKeyPoints(SArchive& archive)
{
    SReadEmbeddedObjects(archive, ACTION_MIN_KEY_POINT_BYTES, "SCameraKeyPoint",
                         [this](SGraphicObject* object)
                         { AddKeyPoint(static_cast<SCameraKeyPoint*>(object)); });
}

void SCameraAction::RecomputeLogicStart()
{
    m_logicStart = SVector3::ZERO;
    if (m_keyPoints.empty())
        return;
    const SVector3& world = m_keyPoints.front()->GetPosition();
    // The world position is the starting value, so without a map's conversion it stands in for the
    // logic position.
    float logic[3] = {world.x, world.y, world.z};
    if (ISceneMapSlots* sceneMaps = SceneHost().Maps)
        sceneMaps->WorldToLogicPosF(world, logic);
    m_logicStart = SVector3{logic[0], logic[1], logic[2]};
}

// The camera is borrowed from the view. Without one Seek moves nothing and GetCurveRotation
// returns the identity.
void SCameraAction::PostLoad()
{
    ISceneView* sceneView = SceneHost().View;
    m_camera = sceneView != nullptr ? sceneView->GetCameraActionCamera() : nullptr;
}

uint32_t SCameraAction::GetMemorySize()
{
    return static_cast<uint32_t>(sizeof(*this) + m_keyPoints.capacity() * sizeof(void*) +
                                 m_movedNodes.capacity() * sizeof(void*) + m_mapName.capacity());
}

// Takes over the caller's reference, which the destructor releases. A new last key changes the
// total length and thereby every fraction, so curves and timing both become stale.
void SCameraAction::AddKeyPoint(SCameraKeyPoint* keyPoint)
{
    if (keyPoint == nullptr)
        return;
    keyPoint->SetAction(this);
    m_keyPoints.push_back(keyPoint);
    m_built = 0;
    m_timed = 0;
}

// Key points.

SCameraKeyPoint* SCameraAction::GetKeyPoint(int32_t index) const
{
    if (m_keyPoints.empty() || index < 0)
        return nullptr;
    // An index past the end gives the last key: with 4 keys, 9 gives key 3. A negative index has
    // already returned null.
    const size_t at = std::min(static_cast<size_t>(index), m_keyPoints.size() - 1);
    return m_keyPoints[at];
}

int32_t SCameraAction::IndexOfKeyPoint(const SCameraKeyPoint* keyPoint) const
{
    auto found = std::find(m_keyPoints.begin(), m_keyPoints.end(), keyPoint);
    return found != m_keyPoints.end() ? static_cast<int32_t>(found - m_keyPoints.begin()) : -1;
}

SCameraKeyPoint* SCameraAction::GetPrevKeyPoint(const SCameraKeyPoint* keyPoint) const
{
    const int32_t index = IndexOfKeyPoint(keyPoint);
    return index > 0 ? m_keyPoints[static_cast<size_t>(index) - 1] : nullptr;
}

SCameraKeyPoint* SCameraAction::GetNextKeyPoint(const SCameraKeyPoint* keyPoint) const
{
    const int32_t index = IndexOfKeyPoint(keyPoint);
    if (index < 0 || static_cast<size_t>(index) + 1 >= m_keyPoints.size())
        return nullptr;
    return m_keyPoints[static_cast<size_t>(index) + 1];
}

int32_t SCameraAction::FindKeyPoint(const char* name)
{
    if (name == nullptr)
        return -1;
    for (size_t i = 0; i < m_keyPoints.size(); ++i)
    {
        if (std::strcmp(m_keyPoints[i]->GetName(), name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

float SCameraAction::GetKeyPointFraction(int32_t index)
{
    const SCameraKeyPoint* keyPoint = GetKeyPoint(index);
    return keyPoint != nullptr ? keyPoint->GetEndFraction() : 0.0f;
}

// The search starts at key 1 because key 0 has no segment leading to it. With durations of 2, 3
// and 5 seconds the segments end at 0.2, 0.5 and 1, so 0.3 finds key 2; 0.5 finds it too, since an
// end belongs to its own segment. A track with fewer than two keys has nothing to find.
SCameraKeyPoint* SCameraAction::FindSegment(float fraction) const
{
    for (size_t i = 1; i < m_keyPoints.size(); ++i)
    {
        if (m_keyPoints[i]->GetEndFraction() >= fraction)
            return m_keyPoints[i];
    }
    return nullptr;
}

// The first key's own duration does not count, as no segment leads to it.
float SCameraAction::GetDuration()
{
    float total = 0.0f;
    for (size_t i = 1; i < m_keyPoints.size(); ++i)
        total += m_keyPoints[i]->GetDuration();
    return total;
}

// Building.

void SCameraAction::BuildCurves()
{
    for (size_t i = 0; i + 1 < m_keyPoints.size(); ++i)
    {
        const SCameraKeyPoint* a = m_keyPoints[i];
        SCameraKeyPoint* b = m_keyPoints[i + 1];
        // The sampler appends, so points of an earlier build must go first.
        b->m_points.clear();
        const SVector3& p0 = a->GetPosition();
        const SVector3& p3 = b->GetPosition();
        SVector3 p1;
        SVector3 p2;
        if (b->GetUseTangents() != 0)
        {
            p1 = p0 + a->GetOutTangent();
            p2 = p3 + b->GetInTangent();
        }
        else
        {
            // A straight segment: control points at a third and two thirds of the way.
            const SVector3 way = p3 - p0;
            // A way from x = 0 to x = 9 gets control points at 3 and 6, which spaces the samples
            // evenly. Below the minimum length the direction is zero, which avoids dividing by a
            // tiny distance and puts the control points on the ends.
            const float d = way.Length();
            const SVector3 u =
                d < SCameraKeyPoint::MIN_SEGMENT_LENGTH ? SVector3::ZERO : way * (1.0f / d);
            p1 = p0 + u * (d / 3.0f);
            p2 = p3 - u * (d / 3.0f);
        }
        b->m_segmentLength = SBezier::Calc(p0, p1, p2, p3, b->GetSampleCount(), b->m_points);
    }
    m_built = 1;
    // New curves do not carry their fractions with them; BuildTiming has to follow before a
    // fraction can be looked up.
    m_timed = 0;
}

namespace
{
constexpr float ACTION_TWO_PI = 6.2831855f;
constexpr float ACTION_PI = 3.1415927f;

// A difference into [-pi, pi].
float ActionWrapDifference(float angle)
{
    // One full turn is enough, because the callers pass values that lie less than a full turn from
    // zero. From 350 to 10 degrees the difference of -340 becomes 20, the short way round.
    if (angle > ACTION_PI)
        return angle - ACTION_TWO_PI;
    if (angle < -ACTION_PI)
        return angle + ACTION_TWO_PI;
    return angle;
}

// Yaw, pitch and roll of the normalised orientation, each wrapped into [0, 2 pi).
SVector3 ActionWrappedAngles(const SQuaternion& orientation)
{
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    orientation.Normalised().GetYawPitchRoll(&yaw, &pitch, &roll);
    return {SWrapAngle(yaw), SWrapAngle(pitch), SWrapAngle(roll)};
}

// Prepares one angle's turn of `change` radians. The eased form needs the acceleration that covers
// half the change in half the time, which is 4 x change / seconds squared: 1 radian in 2 seconds
// gives 1, and after 1 second 0.5 radian is done. The linear form uses the constant speed, here
// 0.5. With no time both are 0 instead of a division by zero.
void StartKeyTurn(SQuadraticInterpolation<float>& turn, float change, float seconds, int32_t linear)
{
    const float acceleration = seconds > 0.0f ? 4.0f * change / (seconds * seconds) : 0.0f;
    if (linear != 0)
    {
        turn.speed = seconds > 0.0f ? change / seconds : 0.0f;
        turn.acceleration = 0.0f;
        turn.eased = 0;
    }
    else
    {
        turn.speed = 0.0f;
        turn.acceleration = acceleration;
        turn.eased = 1;
    }
    turn.total = change;
    // The running values go back to zero, so a rebuild starts the turn from its beginning.
    turn.step = 0.0f;
    turn.travelled = 0.0f;
    turn.duration = seconds;
    turn.elapsed = 0.0;
    turn.active = 1;
}
} // namespace

void SCameraAction::BuildTiming()
{
    if (m_built == 0)
        BuildCurves();
    m_totalDuration = GetDuration();
    // A track of no length puts every segment at its start and the last one's end at 1.
    const float inverse = m_totalDuration > 0.0f ? 1.0f / m_totalDuration : 0.0f;
    // The seconds of the segments already passed, and so the start of the current one.
    float sum = 0.0f;
    for (size_t i = 1; i < m_keyPoints.size(); ++i)
    {
        SCameraKeyPoint* k = m_keyPoints[i];
        const float duration = k->GetDuration();
        k->m_startFraction = sum * inverse;
        // The last end is set to exactly 1, because a rounded sum slightly below it would leave
        // FindSegment without a segment for the fraction 1.
        k->m_endFraction = i + 1 == m_keyPoints.size() ? 1.0f : (sum + duration) * inverse;
        k->m_span = k->m_endFraction - k->m_startFraction;
        for (SCameraSubKeyAction* sub : k->GetSubActions())
        {
            // Sub-actions are placed on the whole track, not within their segment. In a track of
            // 10 seconds, an offset of 1 in a segment that starts at 2 seconds, lasting 2 seconds,
            // becomes 0.3 to 0.5.
            const float start = sum + sub->GetStartOffset();
            sub->SetFractions(start * inverse, (start + sub->GetDuration()) * inverse);
        }
        // The turns lead from the previous key's angles to this key's. Both sides are wrapped to
        // the same range first, so that the difference can be brought to the shorter way.
        const SVector3 e0 = ActionWrappedAngles(m_keyPoints[i - 1]->GetKeyOrientation());
        const SVector3 e1 = ActionWrappedAngles(k->GetKeyOrientation());
        StartKeyTurn(k->m_yawTurn, ActionWrapDifference(e1.x - e0.x), duration,
                     static_cast<int32_t>(k->GetLinearRotation() == 1));
        StartKeyTurn(k->m_pitchTurn, ActionWrapDifference(e1.y - e0.y), duration,
                     static_cast<int32_t>(k->GetLinearRotation() == 1));
        // Roll is eased whatever the key's linear setting says; that setting governs yaw and pitch
        // only.
        StartKeyTurn(k->m_rollTurn, ActionWrapDifference(e1.z - e0.z), duration, 0);
        sum += duration;
    }
    m_timed = 1;
}

// Does nothing for curves that are already built, so repeated calls are cheap.
void SCameraAction::Reset()
{
    if (m_built != 0)
        return;
    BuildCurves();
    BuildTiming();
}

int32_t SCameraAction::IsPrepared()
{
    return m_built != 0 && m_timed != 0 ? 1 : 0;
}

void SCameraAction::Stop()
{
    // The flags must fall together with the sampled points; otherwise Seek would take the track as
    // built and read empty lists.
    m_built = 0;
    m_timed = 0;
    for (SCameraKeyPoint* keyPoint : m_keyPoints)
        keyPoint->m_points.clear();
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    IMap* map =
        sceneMaps != nullptr ? dynamic_cast<IMap*>(sceneMaps->GetLoadedSceneMap()) : nullptr;
    if (map != nullptr)
        map->SetActiveCameraAction(nullptr);
}

// Evaluation.

float SCameraAction::GetSegmentParam(float fraction)
{
    // A segment that is already set is used as it is, without checking that it holds the fraction;
    // callers set it first.
    if (m_current == nullptr)
        m_current = FindSegment(fraction);
    const SCameraKeyPoint* k = m_current;
    if (k == nullptr)
        return 0.0f;
    // A segment without extent divides by 1 instead of 0. For a segment from 0.2 to 0.5 the
    // fraction 0.35 gives 0.5, halfway.
    const float span = k->GetSpan() != 0.0f ? k->GetSpan() : 1.0f;
    return std::min(1.0f, std::max(0.0f, (fraction - k->GetStartFraction()) / span));
}

// Reads the polyline between its samples. With 5 points and a parameter of 0.6, f is 2.4: the
// result lies 40 percent of the way from point 2 to point 3. At parameter 1 the index is the last
// point and the remainder is 0, so no point beyond the end is read.
SVector3 SCameraAction::GetCurvePosition(const std::vector<SVector3>& points, float fraction)
{
    if (points.empty())
        return SVector3::ZERO;
    const size_t m = points.size();
    const float f = GetSegmentParam(fraction) * static_cast<float>(m - 1);
    const size_t i = static_cast<size_t>(f);
    SVector3 position = i < m ? points[i] : SVector3::ZERO;
    const float t = f - static_cast<float>(i);
    if (t > 0.0f && m > 1 && i < m - 1)
        position += t * (points[i + 1] - position);
    return position;
}

namespace
{
// Ry(yaw) x Rx(pitch) x Rz(roll) with the C library's sine and cosine.
SQuaternion ActionOrientationFromAngles(float yaw, float pitch, float roll)
{
    const float sy = std::sin(yaw * 0.5f);
    const float cy = std::cos(yaw * 0.5f);
    const float sp = std::sin(pitch * 0.5f);
    const float cp = std::cos(pitch * 0.5f);
    const float sr = std::sin(roll * 0.5f);
    const float cr = std::cos(roll * 0.5f);
    return {cy * sp * cr + sy * cp * sr, sy * cp * cr - cy * sp * sr, cy * cp * sr - sy * sp * cr,
            cy * cp * cr + sy * sp * sr};
}

// The spherical blend from a to b along the shorter arc, from the engine's sine table.
SQuaternion ActionSlerp(const SQuaternion& a, SQuaternion b, float p)
{
    float d = a.Dot(b);
    // A quaternion and its negative are the same rotation, so turning the sign picks the shorter
    // of the two arcs.
    if (d < 0.0f)
    {
        b = -b;
        d = -d;
    }
    // For nearly equal orientations the sine s comes close to 0 and is a divisor below, so a
    // straight blend, normalised again, takes over.
    if (d >= 0.999f)
        return (a * (1.0f - p) + b * p).Normalised();
    const float theta = std::acos(std::min(1.0f, d));
    const float s = std::sqrt(1.0f - d * d);
    float sine = 0.0f;
    float cosine = 0.0f;
    SFastSinCos(p * theta, &sine, &cosine);
    // With s and d as sine and cosine of theta, the first weight equals sin((1 - p) theta) /
    // sin(theta). The weights are 1 and 0 at p = 0, and 0 and 1 at p = 1.
    return a * ((s * cosine - d * sine) / s) + b * (sine / s);
}
} // namespace

SQuaternion SCameraAction::GetCurveRotation(float fraction)
{
    if (m_current == nullptr || m_camera == nullptr)
        return SQuaternion::IDENTITY;
    // Seek writes the camera only after this read, so the modes that keep the orientation hand
    // back the one it already had.
    const SQuaternion q0 = m_camera->GetRotation();
    const float p = GetSegmentParam(fraction);
    const SCameraKeyPoint* k = m_current;
    switch (k->GetRotationMode())
    {
    case SCameraKeyPoint::ROTATION_EULER:
        return RotationByEuler(k, p);
    case SCameraKeyPoint::ROTATION_FOLLOW_CURVE:
        // The direction reads two points before the polyline's end: fewer than three keep
        // the camera's orientation.
        if (k->GetPoints().size() >= 3)
            return RotationFollowingCurve(k, p);
        return q0;
    default:
        return q0;
    }
}

// Starts from the previous key's angles and adds what each turn has covered by now. The turns run
// in seconds, so the parameter is scaled by the duration: 0.5 in a segment of 4 seconds asks for
// the value at 2 seconds.
SQuaternion SCameraAction::RotationByEuler(const SCameraKeyPoint* k, float p)
{
    const SCameraKeyPoint* previous = GetPrevKeyPoint(k);
    if (previous == nullptr)
        return k->GetKeyOrientation();
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    previous->GetKeyOrientation().Normalised().GetYawPitchRoll(&yaw, &pitch, &roll);
    const float t = p * k->GetDuration();
    yaw += k->GetYawTurn().GetValueByTime(t);
    pitch += k->GetPitchTurn().GetValueByTime(t);
    roll += k->GetRollTurn().GetValueByTime(t);
    return ActionOrientationFromAngles(yaw, pitch, roll);
}

// Looks along the curve. The caller guarantees at least three points, without which the unsigned n
// - 2 and the two legs read below would not hold.
SQuaternion SCameraAction::RotationFollowingCurve(const SCameraKeyPoint* k, float p)
{
    const std::vector<SVector3>& points = k->GetPoints();
    const size_t n = points.size();
    const float f = p * static_cast<float>(n - 1);
    const size_t u = static_cast<size_t>(f);
    SVector3 direction;
    // On the last leg there is no following one to blend with.
    if (u >= n - 2)
        direction = points[n - 1] - points[n - 2];
    else
    {
        const float t = f - static_cast<float>(u);
        // Blends this leg with the next, so the view turns gradually instead of jumping at each
        // sample. With 5 points and p = 0.375, f is 1.5 and legs 1 and 2 count half each.
        direction = (1.0f - t) * (points[u + 1] - points[u]) + t * (points[u + 2] - points[u + 1]);
    }
    const float yaw = std::atan2(direction.x, direction.z);
    const float pitch =
        std::atan2(direction.y, std::sqrt(direction.x * direction.x + direction.z * direction.z));
    // The pitch is negated because a positive turn about the x axis tips the forward axis down,
    // while a positive angle here means a climbing curve.
    const SQuaternion along = SQuaternion::FromYawPitchRoll(yaw, -pitch, 0.0f);
    const SCameraKeyPoint* previous = GetPrevKeyPoint(k);
    // Next to a segment turned by angles the orientations have to meet at the shared key. After
    // such a segment the view leaves that key's orientation and reaches the curve's direction at p
    // = 1; before one, it ends on this key's orientation, from which the next segment starts. If
    // both neighbours qualify, the previous one decides.
    if (previous != nullptr && previous->GetRotationMode() == SCameraKeyPoint::ROTATION_EULER)
        return ActionSlerp(previous->GetKeyOrientation(), along, p);
    const SCameraKeyPoint* next = GetNextKeyPoint(k);
    if (next != nullptr && next->GetRotationMode() == SCameraKeyPoint::ROTATION_EULER)
        return ActionSlerp(along, k->GetKeyOrientation(), p);
    return along;
}

// Returns 0 and leaves both outputs as they were when no segment holds the fraction, so callers
// can keep a default in them.
int32_t SCameraAction::PoseAt(float fraction, SVector3* position, SQuaternion* orientation)
{
    m_current = FindSegment(fraction);
    if (m_current == nullptr)
        return 0;
    *position = GetCurvePosition(m_current->GetPoints(), fraction);
    *orientation = GetCurveRotation(fraction);
    return 1;
}

void SCameraAction::Seek(float fraction)
{
    if (m_built == 0)
        BuildCurves();
    fraction = std::min(1.0f, std::max(0.0f, fraction));
    SVector3 position;
    SQuaternion orientation;
    if (PoseAt(fraction, &position, &orientation) == 0 || m_camera == nullptr)
        return;
    m_camera->SetRotation(orientation);
    m_camera->SetPosition(position);
    if (ISceneView* sceneView = SceneHost().View)
    {
        // The ground correction acts on the camera after its pose is set, and the matrices are
        // updated last so that they include it.
        sceneView->KeepSceneCameraAboveGround(m_camera);
        sceneView->HandCameraPoseToController(orientation, position);
    }
    m_camera->UpdateMatrices();
}

void SCameraAction::SeekTo(float fraction, float elapsed)
{
    // Runs on every call, also for a prepared track, so changed durations and orientations take
    // effect at once.
    BuildTiming();
    m_progress = fraction;
    m_elapsed = elapsed;
    Seek(fraction);
}

// Poses the track at `seconds` of a replay lasting `length`, without moving the camera. The curves
// and timing must already be built, as nothing here builds them. An empty track leaves the outputs
// unchanged, and a length close to zero gives the first key's pose.
void SCameraAction::Sample(float length, float seconds, int32_t relative,
                           const SQuaternion& rotation, const SVector3& offset, SVector3* position,
                           SQuaternion* orientation)
{
    if (m_keyPoints.empty())
        return;
    const SCameraKeyPoint* first = m_keyPoints.front();
    if (std::fabs(length) <= MIN_LENGTH)
    {
        *position = first->GetPosition();
        *orientation = first->GetKeyOrientation();
    }
    else
    {
        const float x = std::min(1.0f, std::max(0.0f, seconds / length));
        if (PoseAt(x, position, orientation) == 0)
            return;
    }
    // A relative replay turns the track about its first key and then shifts it. With that key at
    // (10, 0, 0), a pose at (12, 0, 0), a yaw of 90 degrees and an offset of (0, 1, 0), the result
    // is (10, 1, -2).
    if (relative == 0)
        return;
    *position = offset + first->GetPosition() + rotation.Rotate(*position - first->GetPosition());
    *orientation = rotation * *orientation;
}

void SCameraAction::SampleKeys(int32_t a, int32_t b, float length, float seconds,
                               SVector3* position, SQuaternion* orientation)
{
    // The index is this method's own copy, so the limited value written back to it does not reach
    // the caller.
    SampleKeysAt(a, b, length, seconds, position, orientation);
}

// Plays only the stretch between two keys, where -1 stands for the first key in `a` and the last
// in `b`. The limited `a` is written back because SampleKeysPlaced uses it as an index afterwards.
// Returns 0 without a pose.
int32_t SCameraAction::SampleKeysAt(int32_t& a, int32_t b, float length, float seconds,
                                    SVector3* position, SQuaternion* orientation)
{
    if (m_built == 0)
    {
        BuildCurves();
        BuildTiming();
    }
    if (m_keyPoints.empty())
        return 0;
    const int32_t last = GetKeyPointCount() - 1;
    a = std::max(0, std::min(a == -1 ? 0 : a, last));
    b = std::max(0, std::min(b == -1 ? last : b, last));
    const SCameraKeyPoint* keyA = m_keyPoints[static_cast<size_t>(a)];
    if (a == b || std::fabs(length) <= MIN_LENGTH)
    {
        *position = keyA->GetPosition();
        *orientation = keyA->GetKeyOrientation();
        return 1;
    }
    float f = std::min(1.0f, std::max(0.0f, seconds / length));
    // A second key before the first plays the stretch backwards. If keys 1 and 3 end at 0.2 and 1,
    // a quarter of the time gives 0.2 + 0.25 x 0.8 = 0.4 forwards, and 0.8 backwards.
    if (b < a)
        f = 1.0f - f;
    const float from = m_keyPoints[static_cast<size_t>(std::min(a, b))]->GetEndFraction();
    const float to = m_keyPoints[static_cast<size_t>(std::max(a, b))]->GetEndFraction();
    return PoseAt(from + f * (to - from), position, orientation);
}

void SCameraAction::SampleKeysPlaced(int32_t a, int32_t b, const SVector3& offset,
                                     const SQuaternion& rotation, float scale, float length,
                                     float seconds, SVector3* position, SQuaternion* orientation)
{
    SVector3 placed;
    SQuaternion turned;
    if (SampleKeysAt(a, b, length, seconds, &placed, &turned) == 0)
        return;
    // Scale and rotation act about the starting key, which therefore lands at its own position
    // plus the offset. With a scale of 2, a pose 3 units from that key ends up 6 units away.
    const SVector3& origin = m_keyPoints[static_cast<size_t>(a)]->GetPosition();
    *position = offset + origin + rotation.Rotate((placed - origin) * scale);
    *orientation = rotation * turned;
}

void SCameraAction::ApplyToNode(SGraphicObject* object, float fraction)
{
    ISceneNode* node = dynamic_cast<ISceneNode*>(object);
    if (node == nullptr)
        return;
    fraction = std::min(1.0f, std::max(0.0f, fraction));
    // Must precede the two evaluations below, which would otherwise work on the segment of an
    // earlier call.
    m_current = FindSegment(fraction);
    if (m_current == nullptr)
        return;
    node->SetOrientation(GetCurveRotation(fraction));
    const SVector3 world = GetCurvePosition(m_current->GetPoints(), fraction);
    float logic[3] = {world.x, world.y, world.z};
    if (ISceneMapSlots* sceneMaps = SceneHost().Maps)
        sceneMaps->WorldToLogicPosF(world, logic);
    // The node takes its position in logic units here, which the last argument tells it; without a
    // map the world values are passed unconverted.
    node->SetPosition(SVector3{logic[0], logic[1], logic[2]}, 1);
}

// Registers a node so that the destructor can unbind it. No reference is taken, and a node already
// listed is not added twice.
void SCameraAction::StartMoveNode(SGraphicObject* node)
{
    if (node == nullptr ||
        std::find(m_movedNodes.begin(), m_movedNodes.end(), node) != m_movedNodes.end())
        return;
    m_movedNodes.push_back(node);
}

void SCameraAction::StopMoveNode(SGraphicObject* node)
{
    m_movedNodes.erase(std::remove(m_movedNodes.begin(), m_movedNodes.end(), node),
                       m_movedNodes.end());
}

// Replays.

void SCameraAction::Play(const SCameraActionPose& start, const SCameraActionPose& end,
                         SVector3* offset, SQuaternion* rotation)
{
    const SVector3 a = SLogicAngles::ToRadians(
        SRotParameter{start.rotation[0], start.rotation[1], start.rotation[2]});
    const SVector3 b =
        SLogicAngles::ToRadians(SRotParameter{end.rotation[0], end.rotation[1], end.rotation[2]});
    const SQuaternion q = SQuaternion::FromYawPitchRoll(b.x - a.x, b.y - a.y, b.z - a.z);
    // How far the track's start lies from the start pose, in logic units.
    const float d[3] = {m_logicStart.x - static_cast<float>(start.position[0]),
                        m_logicStart.y - static_cast<float>(start.position[1]),
                        m_logicStart.z - static_cast<float>(start.position[2])};
    const float endLogic[3] = {static_cast<float>(end.position[0]),
                               static_cast<float>(end.position[1]),
                               static_cast<float>(end.position[2])};
    const int32_t zero[3] = {0, 0, 0};
    SVector3 moved{d[0], d[1], d[2]};
    SVector3 origin = SVector3::ZERO;
    SVector3 endWorld{endLogic[0], endLogic[1], endLogic[2]};
    if (ISceneMapSlots* sceneMaps = SceneHost().Maps)
    {
        sceneMaps->LogicToWorldPosF(d, &moved);
        sceneMaps->LogicToWorldPos(zero, &origin);
        sceneMaps->LogicToWorldPosF(endLogic, &endWorld);
    }
    const SVector3 first =
        m_keyPoints.empty() ? SVector3::ZERO : m_keyPoints.front()->GetPosition();
    *rotation = q;
    *offset = endWorld + q.Rotate(moved - origin) - first;
}

void SCameraAction::FollowCurve(const SVector3& /*start*/, const SVector3& /*target*/,
                                const SVector3& angles, SCameraFollowRecord* record)
{
    // A track without a segment cannot be followed, and the record stays untouched.
    if (record == nullptr || m_keyPoints.size() < 2)
        return;
    const int32_t last = GetKeyPointCount() - 1;
    record->firstKey = std::min(record->firstKey == -1 ? 0 : record->firstKey, last);
    record->secondKey = std::min(record->secondKey == -1 ? last : record->secondKey, last);
    // Only a stretch that runs forwards is set up; otherwise the record keeps its limited indices
    // and nothing else changes.
    if (record->firstKey >= record->secondKey)
        return;
    float yaw = 0.0f;
    float pitch = 0.0f;
    float roll = 0.0f;
    GetKeyPoint(record->secondKey)->GetKeyOrientation().GetYawPitchRoll(&yaw, &pitch, &roll);
    // Each offset is the short way from the second key's angle to the wanted one: 10 degrees
    // wanted against a key at 350 gives 20, not -340.
    record->angleOffsets[0] = ActionWrapDifference(SWrapAngle(angles.x - yaw));
    record->angleOffsets[1] = ActionWrapDifference(SWrapAngle(angles.y - pitch));
    record->angleOffsets[2] = ActionWrapDifference(SWrapAngle(angles.z - roll));
    // The placement starts neutral, with no shift, no turn and full size, and the time starts at
    // zero.
    record->offset = SVector3::ZERO;
    record->orientation = SQuaternion::IDENTITY;
    record->scale = 1.0f;
    record->length = GetDuration();
    record->time = 0.0f;
}
