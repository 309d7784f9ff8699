/*
 * Moves a scene node step by step, either tied to a followed node or along one of several paths,
 * and places hit effects at the edge of the node's box. UpdateLogic gives a follow precedence;
 * otherwise it runs the handler of the current mode and then FinishMove, which deals with arrival
 * and holds the node on its target. The handlers share m_moveBlend, whose fields change meaning
 * with the mode, and report through m_position and m_transformChanged. Effect and skeleton
 * features are found by dynamic_cast, so plain nodes run the same code.
 */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/world/SMotionCurve.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IEffect.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace
{
// The distance along a camera ray at which screen points are placed.
constexpr float MOVE_RAY_LENGTH = 1000.0f;
// A follow's camera and height offsets come in steps of this many units.
constexpr float FOLLOW_STEP = 50.0f;
// Type 2 and 3 anchors: the box top is raised by this much.
constexpr float ANCHOR_TOP_RAISE = 50.0f;
// A snapped effect floats this far over the ground.
constexpr float SNAP_RAISE = 5.0f;
// The hit effect sits this far before an entry or past an exit of the box.
constexpr float CALLBACK_MARGIN = 30.0f;
// Box heights are scaled to effects by this reference height.
constexpr float CALLBACK_REFERENCE_HEIGHT = 170.0f;
// The screen ray of a hit without attacker runs this many pixels above the centre.
constexpr float CALLBACK_SCREEN_RAISE = 50.0f;
// The part of the way between the drifted and the straight point taken.
constexpr float DRIFT_PULL = 0.65f;
constexpr float DRIFT_STEER = 0.2f;
// Offsets of the callback record: node id, logic source, height, attacker, effect name.
constexpr size_t CALLBACK_SOURCE = 4;
constexpr size_t CALLBACK_HEIGHT = 16;
constexpr size_t CALLBACK_ATTACKER = 20;
constexpr size_t CALLBACK_NAME = 24;
// The name fills the record from byte 24 to its end, which leaves 92 - 24 = 68 bytes for it.
constexpr size_t CALLBACK_RECORD_SIZE = 92;

// The axis treated as a node's forward direction: facing and stretching rotations are built as
// turns from it.
const SVector3 MOVE_UNIT_Z{0.0f, 0.0f, 1.0f};
const SVector3 MOVE_UNIT_X{1.0f, 0.0f, 0.0f};

// An id of -1 means no node. The result is also null when the slot lookup finds nothing or the
// found object is no SSceneNode, so callers need a single null test.
SSceneNode* FindMoveNode(ISceneMapSlots* maps, int32_t id)
{
    if (maps == nullptr || id == -1)
        return nullptr;
    return dynamic_cast<SSceneNode*>(maps->FindSceneNode(id));
}

float MoveWorldScale(ISceneSettings* settings)
{
    // Speeds are multiplied by this to get world units; 100 stands in when there are no settings.
    return settings != nullptr ? settings->GetWorldScale() : 100.0f;
}

SVector3 MoveBoxCentre(const SBox& box)
{
    return (box.minimum + box.maximum) * 0.5f;
}

// The point where a ray from `start` along `direction` enters the box (`exit` 0) or leaves it
// (`exit` 1): 1 with the distance along the ray, 0 when the ray misses or runs away from it.
int32_t MoveRayBox(const SVector3& start, const SVector3& direction, const SBox& box, int32_t exit,
                   float* distance)
{
    // Slab test: each axis gives the interval of distances in which the ray is between its two
    // planes, and the box is hit where all three intervals overlap. With x from 10 to 20 and a ray
    // from x = 0 along +X inside the other two slabs, near ends at 10 and far at 20.
    float near = -1.0e30f;
    float far = 1.0e30f;
    const float s[3] = {start.x, start.y, start.z};
    const float d[3] = {direction.x, direction.y, direction.z};
    const float lo[3] = {box.minimum.x, box.minimum.y, box.minimum.z};
    const float hi[3] = {box.maximum.x, box.maximum.y, box.maximum.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        // A ray parallel to this pair of planes can't be divided by its direction. It either
        // starts outside them and misses, or the axis sets no limit.
        if (std::fabs(d[axis]) < 1e-8f)
        {
            if (s[axis] < lo[axis] || s[axis] > hi[axis])
                return 0;
            continue;
        }
        float t0 = (lo[axis] - s[axis]) / d[axis];
        float t1 = (hi[axis] - s[axis]) / d[axis];
        // A negative direction component meets the upper plane first, so the pair is put in order.
        if (t0 > t1)
            std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
    }
    if (near > far)
        return 0;
    const float t = exit != 0 ? far : near;
    // A start inside the box has a negative near, so asking for the entry from there fails;
    // callers must ask for the exit instead.
    if (t < 0.0f)
        return 0;
    *distance = t;
    return 1;
}

// Points on the faces count as inside. An infinite box holds every point, so callers that go on to
// use the corners must still check for a finite box.
int32_t MoveBoxHolds(const SBox& box, const SVector3& p)
{
    if (box.state == SBox::INFINITE)
        return 1;
    return box.state == SBox::FINITE && p.x >= box.minimum.x && p.x <= box.maximum.x &&
                   p.y >= box.minimum.y && p.y <= box.maximum.y && p.z >= box.minimum.z &&
                   p.z <= box.maximum.z
               ? 1
               : 0;
}

// The Catmull-Rom point at t of the four points (the curve runs from p1 to p2).
SVector3 MoveCatmullRom(const SVector3& p0, const SVector3& p1, const SVector3& p2,
                        const SVector3& p3, float t)
{
    // The weights give p1 at t = 0 and p2 at t = 1; p0 and p3 only shape the tangents. At t = 0.5
    // the outer points weigh -0.0625 each and the inner ones 0.5625 each, which adds up to 1.
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p0 * (-t3 + 2.0f * t2 - t) + p1 * (3.0f * t3 - 5.0f * t2 + 2.0f) +
            p2 * (-3.0f * t3 + 4.0f * t2 + t) + p3 * (t3 - t2)) *
           0.5f;
}

// The world point `distance` along the scene camera's ray through the screen point; 0 without
// a camera or view.
int32_t MoveScreenPoint(ISceneView* cameras, float x, float y, float distance, SVector3* point,
                        SVector3* direction)
{
    SViewport* view = cameras != nullptr ? cameras->GetSceneView() : nullptr;
    if (view == nullptr || cameras->GetSceneCamera() == nullptr)
        return 0;
    SVector3 origin = SVector3::ZERO;
    SVector3 ray = SVector3::ZERO;
    // The outputs are written only on success, so a caller's point keeps its old value when 0 is
    // returned.
    view->ScreenToWorldRay(x, y, &origin, &ray);
    *point = origin + ray * distance;
    if (direction != nullptr)
        *direction = ray;
    return 1;
}

// The stretched length of an effect's axis: a parameter of 0 or less keeps the axis at 1.
float MoveStretchScale(float length, float attachParam, float factor)
{
    // A length of 600 with a parameter of 200 gives 3 at factor 1 and 1.5 at factor 0.5.
    return attachParam > 0.0f ? length / attachParam * factor : 1.0f;
}
} // namespace

// Only stores the settings. UpdateFollow reads them on each step while m_followedId names a node,
// and that id has to be set separately. Negative step counts shift to the opposite side.
void SSceneNode::SetFollow(uint32_t mode, const SVector3& offset, const SQuaternion& rotation,
                           int32_t cameraSteps, int32_t heightSteps)
{
    m_followMode = mode;
    m_followOffset = offset;
    m_followRotation = rotation;
    m_followCameraOffset = cameraSteps;
    m_followHeightSteps = heightSteps;
}

// Derives the integer logic position from m_position, so it must run after the position is
// written. The change event is raised on each call, even if the logic cell stays the same; without
// map slots nothing is touched.
void SSceneNode::UpdateLogicFromWorld()
{
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (sceneMaps == nullptr)
        return;
    int32_t logic[3] = {0, 0, 0};
    sceneMaps->WorldToLogicPos(m_position, logic);
    m_logicPosition = SVector3{static_cast<float>(logic[0]), static_cast<float>(logic[1]),
                               static_cast<float>(logic[2])};
    m_eventFlags |= EVENT_LOGIC_POS_CHANGED;
}

void SSceneNode::FaceTowards(const SVector3& direction)
{
    const SVector3 unit = direction.Normalised();
    // A zero direction, as when the node already stands on its target, has no facing, so the last
    // rotation is kept.
    if (unit.LengthSquared() == 0.0f)
        return;
    m_rotation = MOVE_UNIT_Z.GetQuaternionTo(unit, SVector3::ZERO);
    m_transformChanged = 1;
}

// The mesh box supplies only the size: its transformed position is dropped and the box is rebuilt
// around the feet. A box 60 wide and deep and 180 high with feet at (100, 0, 100) runs from (70,
// 0, 70) to (130, 180, 130). Nodes without a finite mesh box fall back to the world box.
SBox SSceneNode::MoveBox()
{
    ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(this);
    SBox mesh;
    SMatrix4 meshMatrix;
    if (skeletal == nullptr || skeletal->GetMeshBox(&mesh, &meshMatrix) == 0 ||
        mesh.state != SBox::FINITE)
        return GetWorldBox();
    mesh.TransByMatrix(skeletal->GetRenderMatrix());
    mesh.TransByMatrix(GetLocalToWorld());
    // Same size, its bottom centre on the instance's feet.
    const SVector3 half = (mesh.maximum - mesh.minimum) * 0.5f;
    const SVector3& feet = m_logicWorldPosition;
    return SBox{SVector3{feet.x - half.x, feet.y, feet.z - half.z},
                SVector3{feet.x + half.x, feet.y + 2.0f * half.y, feet.z + half.z}, SBox::FINITE};
}

void SSceneNode::UpdateLogic(float seconds)
{
    // A follow takes over the position completely, so neither the move nor its arrival handling
    // advances while one is set.
    if (UpdateFollow() != 0)
        return;
    if (m_moveBlend.mode == 0)
        return;
    if (m_moveBlend.active != 0)
    {
        switch (m_moveBlend.mode)
        {
        case 1:
        case 6:
            // Only these two modes take their pause state from the linked node. FinishMove below
            // still gets the unchanged step.
            MoveToTarget(SyncPause(seconds));
            break;
        case 2:
            MoveLinear(seconds);
            break;
        case 3:
            MoveArc(seconds);
            break;
        case 4:
            MoveDrift(seconds);
            break;
        case 5:
            MoveSpline(seconds);
            break;
        case 9:
            StretchToPoint();
            break;
        case 10:
            StretchBetweenNodes();
            break;
        default:
            break;
        }
    }
    // Runs for inactive moves too, because a finished move with a target node must keep sticking
    // to that node as it travels.
    FinishMove(seconds);
}

int32_t SSceneNode::UpdateFollow()
{
    // All bits set is the unsigned form of the -1 that FindMoveNode treats as no node.
    if (m_followedId == 0xFFFFFFFFu)
        return 0;
    SSceneNode* followed = FindMoveNode(SceneHost().Maps, static_cast<int32_t>(m_followedId));
    if (followed == nullptr)
        return 1; // frozen until the link is cleared
    SBox box = followed->GetWorldBox();
    SVector3 c = MoveBoxCentre(box);
    if ((m_attachFlags & ATTACH_KEEP_OWN_ROTATION) == 0)
        m_rotation = followed->m_rotation;
    ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(followed);
    SQuaternion followedRotation = followed->m_rotation;
    if (skeletal != nullptr && skeletal->IsSkeletalDataLoaded() != 0)
    {
        box = followed->MoveBox();
        // Bone 0 replaces the box centre and the node's rotation as the reference, so the follower
        // goes along with the skeleton's animation rather than just its box.
        skeletal->GetBonePositionByIndex(0, &c);
        skeletal->GetBoneRotationByIndex(0, &followedRotation);
    }
    else
    {
        // Without loaded skeletal data the instance counts as a plain node from here on; mode 3
        // tests this pointer to choose its height.
        skeletal = nullptr;
    }
    // The result for modes without a case of their own: the reference point plus the offset.
    SVector3 result = c + m_followOffset;
    switch (m_followMode)
    {
    case 0:
        result = SVector3{c.x + m_followOffset.x, box.maximum.y + m_followOffset.y,
                          c.z + m_followOffset.z};
        break;
    case 2:
    {
        const SVector3& w = followed->m_logicWorldPosition;
        // Mode 2 sits at the feet and takes only the height of the offset; its x and z are
        // ignored.
        result = SVector3{w.x, w.y + m_followOffset.y, w.z};
        break;
    }
    case 3:
        // This overwrites the rotation chosen above, so ATTACH_KEEP_OWN_ROTATION has no effect in
        // mode 3.
        m_rotation = followedRotation * m_followRotation;
        // The height comes from the feet of a skeletal node or the box top of a plain one, while x
        // and z stay with the reference point.
        c.y = skeletal != nullptr ? followed->m_logicWorldPosition.y : box.maximum.y;
        result = c + m_followOffset;
        break;
    default:
        break;
    }
    const SSceneHost host = SceneHost();
    ICamera* camera = host.View != nullptr ? host.View->GetSceneCamera() : nullptr;
    // The sideways shift is along the camera's right vector, so it keeps its place on screen as
    // the view turns. Two steps give 100 units.
    if (m_followCameraOffset != 0 && camera != nullptr)
        result += camera->GetRight(0) * (FOLLOW_STEP * static_cast<float>(m_followCameraOffset));
    if (m_followHeightSteps != 0)
        result.y += FOLLOW_STEP * static_cast<float>(m_followHeightSteps);
    IEffect* effect = dynamic_cast<IEffect*>(this);
    INavigation* navigation =
        host.Maps != nullptr ? host.Maps->GetCurrentSceneNavigation() : nullptr;
    // Comes after the height steps because it replaces the height outright, dropping whatever the
    // mode and the steps gave.
    if (effect != nullptr && effect->IsSnapToGround() != 0 && navigation != nullptr)
        result.y = navigation->GetLogicOrigin().y + SNAP_RAISE;
    m_position = result;
    m_transformChanged = 1;
    UpdateLogicFromWorld();
    return 1;
}

// Returns the time the move may use: 0 while the linked node is paused, otherwise the step as
// given. The pause is copied once, on the first step that finds this node unpaused, so
// m_pauseElapsed isn't reset on each step. When the linked node runs again, this node is released
// and takes over its scene time setting.
float SSceneNode::SyncPause(float seconds)
{
    SSceneNode* sync = FindMoveNode(SceneHost().Maps, m_moveBlend.linkedNodeId);
    if (sync == nullptr || sync == this)
        return seconds;
    if (sync->IsPaused() != 0)
    {
        if (IsPaused() == 0)
        {
            m_pauseFlags |= PAUSE_PAUSED;
            m_pauseElapsed = 0.0f;
            m_pauseDuration = sync->m_pauseDuration;
        }
        return 0.0f;
    }
    if (IsPaused() != 0)
    {
        m_pauseFlags = static_cast<uint8_t>(m_pauseFlags & ~PAUSE_PAUSED);
        m_ignoreSceneTime = sync->m_ignoreSceneTime;
    }
    return seconds;
}

// Works out the current goal anew on each call, so a moving target node or camera is tracked.
// Returns 0 only when a mode 6 screen point can't be projected. If the target node is gone, the
// goal is the node's own position, and a move driven by speed arrives where it stands.
int32_t SSceneNode::MoveTarget(SVector3* target)
{
    SAutoMoveBlend& m = m_moveBlend;
    SVector3 t = m_position;
    if (m.mode == 6)
    {
        if (MoveScreenPoint(SceneHost().View, m.target.x, m.target.y, MOVE_RAY_LENGTH, &t,
                            nullptr) == 0)
            return 0;
    }
    else if (m.hasTargetNode == 0)
    {
        t = m.target;
    }
    else if (SSceneNode* node = m_sceneManager != nullptr
                                    ? FindMoveNode(SceneHost().Maps, m.targetNodeId)
                                    : nullptr)
    {
        ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(node);
        // The named bone is preferred; the box centre serves when there is no skeleton, no name or
        // no such bone.
        if (skeletal == nullptr || m.targetPoint.empty() ||
            skeletal->GetBonePosition(m.targetPoint.c_str(), &t) == 0)
            t = MoveBoxCentre(node->GetWorldBox());
        IEffect* effect = dynamic_cast<IEffect*>(this);
        // An aiming effect that is loaded overrides the bone with the socket of its second
        // attachment, index 1, if the target has it.
        if (m.aimFlag != 0 && effect != nullptr && effect->IsEffectLoaded() != 0 &&
            skeletal != nullptr)
        {
            SVector3 socket = SVector3::ZERO;
            SQuaternion rotation = SQuaternion::IDENTITY;
            if (skeletal->GetSocketTransform(effect->GetAttachKind(1), effect->GetAttachBone(1),
                                             &socket, &rotation) != 0)
                t = socket;
        }
    }
    if (m.keepHeight != 0)
        t.y = m.startPoint.y;
    *target = t;
    return 1;
}

void SSceneNode::ScaleFlight(float fraction)
{
    SAutoMoveBlend& m = m_moveBlend;
    const float t = std::min(std::max(fraction, 0.0f), 1.0f);
    // control2.y doubles as the "not measured yet" mark. The first call stores the box diagonal
    // there and the starting scale in control1; control2.x holds the diagonal to end with. A mode
    // 6 move must therefore not use these two as curve points. A box that isn't finite leaves the
    // mark at 0, so measuring is tried again next time.
    if (m.control2.y == 0.0f)
    {
        const SBox box = MoveBox();
        m.control2.y = box.state == SBox::FINITE ? (box.maximum - box.minimum).Length() : 0.0f;
        m.control1 = m_scale;
    }
    const float initial = m.control2.y;
    if (initial == 0.0f)
        return;
    // The diagonal is blended linearly and turned into a ratio. From 200 to 50 at t = 0.5 it is
    // 125, so the scale is 0.625 of the starting one.
    m_scale = m.control1 * ((initial + t * (m.control2.x - initial)) / initial);
    ISceneView* sceneView = SceneHost().View;
    if (ICamera* camera = sceneView != nullptr ? sceneView->GetSceneCamera() : nullptr)
        m_rotation = camera->GetRotation() * m.relativeOrientation;
    m_transformChanged = 1;
}

// A time of 0 selects movement by speed, anything else movement by elapsed time. Arrival is only
// flagged here; FinishMove reacts to it in the same step and clears the active state unless the
// move continues.
void SSceneNode::MoveToTarget(float seconds)
{
    SAutoMoveBlend& m = m_moveBlend;
    SVector3 target = SVector3::ZERO;
    if (MoveTarget(&target) == 0)
        return;
    IEffect* effect = dynamic_cast<IEffect*>(this);
    if (m.time == 0.0f)
    {
        // A speed of 3 over 0.1 s at a world scale of 100 covers 30 units.
        const float step = m.speed * seconds * MoveWorldScale(SceneHost().Settings);
        const SVector3 way = target - m_position;
        // The node steps only while more than one step remains, so it can't overshoot. A negative
        // speed skips the walk and jumps straight to the target.
        if (m.speed >= 0.0f && way.Length() > step)
        {
            const SVector3 direction = way.Normalised();
            SVector3 next = m_position + direction * step;
            if (m.keepHeight != 0)
                next.y = m_position.y;
            m_position = next;
            m_transformChanged = 1;
            UpdateLogicFromWorld();
            if (m.faceMovement != 0)
                FaceTowards(direction);
            return;
        }
        m_position = target;
        m_transformChanged = 1;
        UpdateLogicFromWorld();
        m.arrived = 1;
        if (effect != nullptr)
            effect->Stop();
        return;
    }
    const float before = m.elapsed;
    m.elapsed += seconds;
    if (m.elapsed >= m.time)
    {
        // The elapsed time before this step tells the arrival step from later ones, so the effect
        // is stopped and the client notified once.
        if (before < m.time)
        {
            // The first step at the end: onto the target.
            m_position = target;
            m_transformChanged = 1;
            UpdateLogicFromWorld();
            m.arrived = 1;
            if (effect != nullptr && m.continueAfterArrival == 0)
                effect->Stop();
            if (m.mode == 6)
            {
                ScaleFlight(1.0f);
                NotifyClient();
            }
            return;
        }
        if (m.continueAfterArrival == 0)
            return;
        // Going on with the move's mean velocity for the extra time, the last step cut to end
        // exactly there.
        const float end = m.time + m.extraTime;
        // Only the part of the step between the arrival time and the end counts. With time 2 and
        // extra time 1, a step from 2.95 to 3.05 moves for 0.05 s.
        const float step = std::min(m.elapsed, end) - std::max(before, m.time);
        if (step > 0.0f)
        {
            m_position += m.continuationVelocity * step;
            m_transformChanged = 1;
            UpdateLogicFromWorld();
        }
        if (m.elapsed >= end)
        {
            if (effect != nullptr)
                effect->Stop();
            m.active = 0;
        }
        return;
    }
    float t = m.elapsed / m.time;
    if (m.curveType != 0)
        t = SGetCurvePercent(t, m.curveType);
    const SVector3 previous = m_position;
    SVector3 p = SVector3::ZERO;
    if (m.mode == 6)
    {
        // In mode 6 control0 and control3 are offsets from the start and the target, not points,
        // so the outer curve points shift along with a moving target.
        p = MoveCatmullRom(m.startPoint + m.control0, m.startPoint, target, target + m.control3, t);
    }
    else
    {
        p = m.startPoint + (target - m.startPoint) * t;
        if (m.keepHeight != 0)
            p.y = m.startPoint.y;
    }
    m_position = p;
    m_transformChanged = 1;
    // Refreshed on each step before arrival, so the continuation uses the target as last seen on
    // the way.
    if (m.continueAfterArrival != 0)
        m.continuationVelocity = (target - m.startPoint) * (1.0f / m.time);
    UpdateLogicFromWorld();
    // The facing runs from the old position to the target, not along the path just travelled.
    if (m.faceMovement != 0)
        FaceTowards(target - previous);
    if (m.mode == 6)
        ScaleFlight(t);
}

// The goal for linear and arcing moves: a point on the target node's box chosen by
// targetPointCode, where 0 is above the top, 2 the bottom centre and other codes the centre.
// Without a node the stored target is used.
SVector3 SSceneNode::AnchorTarget()
{
    SAutoMoveBlend& m = m_moveBlend;
    SSceneNode* node =
        m.hasTargetNode != 0 ? FindMoveNode(SceneHost().Maps, m.targetNodeId) : nullptr;
    if (node == nullptr)
        return m.target;
    const SBox box = node->MoveBox();
    const SVector3 c = MoveBoxCentre(box);
    switch (m.targetPointCode)
    {
    case 0:
        return SVector3{c.x, box.maximum.y + ANCHOR_TOP_RAISE, c.z};
    case 2:
        return SVector3{c.x, box.minimum.y, c.z};
    default:
        return c;
    }
}

void SSceneNode::MoveLinear(float seconds)
{
    SAutoMoveBlend& m = m_moveBlend;
    // With no time set, m.target is a direction instead of a point. It isn't normalised here, so
    // its length scales the speed, and this branch never ends the move by itself.
    if (m.time == 0.0f)
    {
        if (m.speed <= 0.0f)
            return;
        m_position += m.target * (m.speed * seconds * MoveWorldScale(SceneHost().Settings));
        m_transformChanged = 1;
        UpdateLogicFromWorld();
        if (m.faceMovement != 0)
            FaceTowards(m.target);
        return;
    }
    const SVector3 target = AnchorTarget();
    m.elapsed += seconds;
    if (m.elapsed >= m.time)
    {
        m_position = target;
        m_transformChanged = 1;
        UpdateLogicFromWorld();
        // Unlike a target chase, this ends the move directly without raising the arrived flag, so
        // FinishMove neither replays the effect nor sends key times for it.
        m.active = 0;
        return;
    }
    const SVector3 previous = m_position;
    m_position = m.startPoint + (target - m.startPoint) * (m.elapsed / m.time);
    m_transformChanged = 1;
    UpdateLogicFromWorld();
    if (m.faceMovement != 0)
        FaceTowards(target - previous);
}

void SSceneNode::MoveArc(float seconds)
{
    SAutoMoveBlend& m = m_moveBlend;
    const SVector3 previous = m_position;
    if (m.time == 0.0f)
    {
        if (m.speed <= 0.0f)
            return;
        m_position +=
            m.target.Normalised() * (m.speed * seconds * MoveWorldScale(SceneHost().Settings));
        m_position.y -= 0.5f * m.arc * m.elapsed * m.elapsed;
        m_transformChanged = 1;
        UpdateLogicFromWorld();
        if (m.faceMovement != 0)
            FaceTowards(m_position - previous);
        return;
    }
    const SVector3 target = AnchorTarget();
    m.elapsed += seconds;
    if (m.elapsed >= m.time)
    {
        m_position = target;
        m_transformChanged = 1;
        UpdateLogicFromWorld();
        m.active = 0;
        return;
    }
    const float e = m.elapsed;
    const float d = m.time;
    SVector3 p = m.startPoint + (target - m.startPoint) * (e / d);
    // Replaces the blended height with a parabola that is 0 at both ends and peaks halfway at arc
    // * d * d / 8. With d = 2 and arc = 10 the peak, at e = 1, is 5.
    p.y = m.startPoint.y + e * m.arc * (d - e) * 0.5f;
    // The height difference to the target is added over the second half only, growing from 0 at
    // the middle to its full size at the end. At e = 1.5 of 2 half of it is in.
    if (e >= d * 0.5f)
        p.y += (target.y - m.startPoint.y) * (2.0f * e / d - 1.0f);
    m_position = p;
    m_transformChanged = 1;
    UpdateLogicFromWorld();
    if (m.faceMovement != 0)
        FaceTowards(target - previous);
}

void SSceneNode::MoveDrift(float seconds)
{
    SAutoMoveBlend& m = m_moveBlend;
    // Tested before time is advanced, so the arrival is handled on the step after the one that
    // used up the time. That step already put the node on the target, since t is clamped to 1.
    if (m.elapsed >= m.time)
    {
        m_position = m.target;
        m_transformChanged = 1;
        m.arrived = 1;
        if (IEffect* effect = dynamic_cast<IEffect*>(this))
            effect->SetStopping(1);
        return;
    }
    const float scale = MoveWorldScale(SceneHost().Settings);
    m.elapsed += seconds;
    m.auxiliary += m.driftVelocity * (scale * seconds);
    const float t = m.time > 0.0f ? std::min(std::max(m.elapsed / m.time, 0.0f), 1.0f) : 1.0f;
    const SVector3 drifted = m.startPoint + m.auxiliary;
    // Blends a path from the drifted start with the straight path, leaning towards the straight
    // one as t grows. What remains of the drift is (1 - t) * (1 - 0.65 * t): all of it at t = 0,
    // about 0.34 at t = 0.5 and none at t = 1, so the node lands on the target however far it
    // drifted.
    const SVector3 a = drifted + (m.target - drifted) * t;
    const SVector3 b = m.startPoint + (m.target - m.startPoint) * t;
    m_position = a + (b - a) * (DRIFT_PULL * t);
    m_transformChanged = 1;
    ISceneView* sceneView = SceneHost().View;
    if (ICamera* camera = sceneView != nullptr ? sceneView->GetSceneCamera() : nullptr)
    {
        SVector3 v = camera->GetViewMotion();
        v.z = 0.0f;
        // Changed after the position is set, so the camera's motion takes effect from the next
        // step.
        m.driftVelocity += v.Normalised() * (scale * seconds * DRIFT_STEER);
    }
}

void SSceneNode::MoveSpline(float seconds)
{
    SAutoMoveBlend& m = m_moveBlend;
    if (m.elapsed >= m.time)
    {
        m_position = m.control2;
        m_transformChanged = 1;
        UpdateLogicFromWorld();
        m.active = 0;
        return;
    }
    m.elapsed += seconds;
    const float t = m.time > 0.0f ? std::min(std::max(m.elapsed / m.time, 0.0f), 1.0f) : 1.0f;
    // In this mode the four controls are the curve points themselves. The node travels from
    // control1 to control2, which is why the end above snaps to control2.
    m_position = MoveCatmullRom(m.control0, m.control1, m.control2, m.control3, t);
    m_transformChanged = 1;
    UpdateLogicFromWorld();
}

void SSceneNode::StretchToPoint()
{
    IEffect* effect = dynamic_cast<IEffect*>(this);
    if (effect == nullptr)
        return;
    SAutoMoveBlend& m = m_moveBlend;
    SSceneNode* source = FindMoveNode(SceneHost().Maps, m.linkedNodeId);
    // The effect starts at the linked node's box centre, or stays where it is when that node can't
    // be found.
    const SVector3 start = source != nullptr ? MoveBoxCentre(source->GetWorldBox()) : m_position;
    const SVector3 d = m.target - start;
    const float length = MoveStretchScale(d.Length(), effect->GetAttachParam(), 0.5f);
    m_position = start;
    // Just the stretched axis is written and the other two keep their scale. The rotation has to
    // turn that same axis towards the target, or the stretch would point elsewhere.
    if (m.stretchAlongX != 0)
    {
        m_scale.x = length;
        m_rotation = MOVE_UNIT_X.GetQuaternionTo(d.Normalised(), SVector3::ZERO);
    }
    else
    {
        m_scale.z = length;
        m_rotation = MOVE_UNIT_Z.GetQuaternionTo(d.Normalised(), SVector3::ZERO);
    }
    m_transformChanged = 1;
    UpdateLogicFromWorld();
}

void SSceneNode::StretchBetweenNodes()
{
    IEffect* effect = dynamic_cast<IEffect*>(this);
    if (effect == nullptr || effect->IsEffectLoaded() == 0)
        return;
    SAutoMoveBlend& m = m_moveBlend;
    SSceneNode* ends[2] = {FindMoveNode(SceneHost().Maps, m.linkedNodeId),
                           FindMoveNode(SceneHost().Maps, m.targetNodeId)};
    // Both ends must exist; if one is gone, the effect keeps its last stretch.
    if (ends[0] == nullptr || ends[1] == nullptr)
        return;
    SVector3 points[2];
    for (int32_t which = 0; which < 2; ++which)
    {
        points[which] = MoveBoxCentre(ends[which]->GetWorldBox());
        ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(ends[which]);
        const char* bone = effect->GetAttachBone(which);
        SQuaternion rotation = SQuaternion::IDENTITY;
        SVector3 socket = SVector3::ZERO;
        // Each end uses the effect's attachment of the same index, 0 for the linked node and 1 for
        // the target node. The box centre stays in place when the socket isn't found.
        if (skeletal != nullptr && bone != nullptr && bone[0] != '\0' &&
            skeletal->GetSocketTransform(effect->GetAttachKind(which), bone, &socket, &rotation) !=
                0)
            points[which] = socket;
    }
    const SVector3 d = points[1] - points[0];
    m_scale = SVector3{1.0f, 1.0f, MoveStretchScale(d.Length(), effect->GetAttachParam(), 1.0f)};
    m_position = points[0];
    m_rotation = MOVE_UNIT_Z.GetQuaternionTo(d.Normalised(), SVector3::ZERO);
    m_transformChanged = 1;
    UpdateLogicFromWorld();
}

// On arrival the effect is replayed once and the move becomes inactive, unless it continues. While
// the arrived flag stays set, time runs on for the effect's key times.
void SSceneNode::FinishMove(float seconds)
{
    SAutoMoveBlend& m = m_moveBlend;
    IEffect* effect = dynamic_cast<IEffect*>(this);
    if (m.arrived != 0)
    {
        if (m.active != 0)
        {
            if (effect != nullptr)
                effect->Replay();
            if (m.continueAfterArrival == 0)
                m.active = 0;
        }
        // A continued move advances its own time (counting the step twice would cut the
        // continuation short).
        if (m.continueAfterArrival == 0)
            m.elapsed += seconds;
        // The flag lasts as long as the effect returns nonzero for its key times. A node that is
        // no effect drops it at once.
        m.arrived = effect != nullptr ? (effect->NotifyKeyTimes(0, m.elapsed) != 0 ? 1u : 0u) : 0u;
    }
    if (m.active != 0)
        return;
    // A finished flight to a screen point is placed anew on each step, so it keeps its spot on
    // screen while the camera moves.
    if (m.mode == 6 && m.hasTargetNode == 0)
    {
        SVector3 target = SVector3::ZERO;
        if (MoveTarget(&target) != 0)
        {
            m_position = target;
            ISceneView* sceneView = SceneHost().View;
            if (ICamera* camera = sceneView != nullptr ? sceneView->GetSceneCamera() : nullptr)
                m_rotation = camera->GetRotation() * m.relativeOrientation;
            m_transformChanged = 1;
        }
    }
    else if (m.hasTargetNode != 0)
    {
        if (FindMoveNode(SceneHost().Maps, m.targetNodeId) != nullptr)
        {
            // The node stays on its target: the anchor of the box for the linear and arcing
            // moves, the aimed point for the others.
            SVector3 target = SVector3::ZERO;
            const int32_t anchored = m.mode == 2 || m.mode == 3 ? 1 : 0;
            if (anchored != 0)
                target = AnchorTarget();
            // A continued move has gone past its target, so it must not be pulled back onto it.
            if (m.continueAfterArrival == 0 && (anchored != 0 || MoveTarget(&target) != 0))
            {
                m_position = target;
                m_transformChanged = 1;
            }
        }
        else if (m.arrived != 0 && effect != nullptr && (m.mode == 1 || m.mode == 6))
        {
            // The target node vanished while key times were still running; the effect is told with
            // a first argument of 1 and the arrival is closed.
            effect->NotifyKeyTimes(1, 0.0f);
            m.arrived = 0;
        }
    }
    UpdateLogicFromWorld();
}

// Finds where a hit on the box should show, trying rays in order of preference and falling back to
// the source point. The margin keeps the effect outside the box: an entry at distance 200 gives
// 170, an exit at 80 gives 110.
SVector3 SSceneNode::CallBackEffectPoint(const SVector3& source, const SBox& box,
                                         uint32_t attackerId)
{
    const SVector3 c = MoveBoxCentre(box);
    const SVector3 d = (c - source).Normalised();
    const int32_t inside = MoveBoxHolds(box, source);
    float distance = 0.0f;
    SSceneNode* attacker = FindMoveNode(SceneHost().Maps, static_cast<int32_t>(attackerId));
    if (attacker != nullptr && box.state == SBox::FINITE)
    {
        const SVector3 f = attacker->m_rotation.Rotate(MOVE_UNIT_Z);
        if (inside != 0)
        {
            // From inside the box the point lies against the attacker's facing, where the ray
            // leaves the box, which is the side the attacker looks in from.
            if (MoveRayBox(source, -f, box, 1, &distance) != 0)
                return source - f * (distance + CALLBACK_MARGIN);
        }
        else if (MoveRayBox(source, f, box, 0, &distance) != 0)
        {
            return source + f * (distance - CALLBACK_MARGIN);
        }
        else if (MoveRayBox(source, d, box, 0, &distance) != 0)
        {
            return source + d * (distance - CALLBACK_MARGIN);
        }
    }
    ISceneView* sceneView = SceneHost().View;
    ICamera* camera = sceneView != nullptr ? sceneView->GetSceneCamera() : nullptr;
    SViewport* view = sceneView != nullptr ? sceneView->GetSceneView() : nullptr;
    // Reached with an attacker only when the rays above gave nothing. The camera ray further down
    // is for hits without an attacker.
    if (attacker != nullptr || camera == nullptr || view == nullptr)
    {
        if (inside == 0 || box.state != SBox::FINITE)
            return source;
        // Pushes out horizontally, away from the box centre, so the effect leaves through a side
        // and not through the top or bottom.
        const SVector3 away = (SVector3{d.x, 0.0f, d.z}.Normalised()) * -1.0f;
        if (MoveRayBox(source, away, box, 1, &distance) != 0)
            return source + away * (distance + CALLBACK_MARGIN);
        return source;
    }
    SVector3 origin = SVector3::ZERO;
    SVector3 ray = SVector3::ZERO;
    view->ScreenToWorldRay(static_cast<float>(view->Width) * 0.5f,
                           static_cast<float>(view->Height) * 0.5f - CALLBACK_SCREEN_RAISE, &origin,
                           &ray);
    if (box.state == SBox::FINITE && MoveRayBox(origin, ray, box, 0, &distance) != 0)
        return origin + ray * (distance - CALLBACK_MARGIN);
    return source;
}

void SSceneNode::PlayCallBackEffect(const uint8_t* record)
{
    ISceneQueries* scene = dynamic_cast<ISceneQueries*>(m_sceneManager);
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    if (record == nullptr || scene == nullptr || sceneMaps == nullptr)
        return;
    // One byte more than the field and zeroed, so a name that fills all 68 bytes still ends in a
    // terminator.
    char name[CALLBACK_RECORD_SIZE - CALLBACK_NAME + 1] = {};
    std::memcpy(name, record + CALLBACK_NAME, CALLBACK_RECORD_SIZE - CALLBACK_NAME);
    if (name[0] == '\0')
        return;
    int32_t logic[3] = {0, 0, 0};
    int32_t height = 0;
    uint32_t attacker = 0;
    // The fields are copied out because a byte pointer gives no promise of alignment. The record
    // must hold at least CALLBACK_RECORD_SIZE bytes, as no length is passed in.
    std::memcpy(logic, record + CALLBACK_SOURCE, sizeof(logic));
    std::memcpy(&height, record + CALLBACK_HEIGHT, sizeof(height));
    std::memcpy(&attacker, record + CALLBACK_ATTACKER, sizeof(attacker));
    SVector3 source = SVector3::ZERO;
    sceneMaps->LogicToWorldPos(logic, &source);
    // Raises the source to half the given height, so the hit direction starts mid-body rather than
    // at the ground.
    source.y += static_cast<float>(height) * 0.5f;
    const SBox box = GetWorldBox();
    const SVector3 d = (MoveBoxCentre(box) - source).Normalised();
    const SVector3 point = CallBackEffectPoint(source, box, attacker);
    SSceneNode* node = scene->CreateSceneNode("SEffect");
    IEffect* effect = dynamic_cast<IEffect*>(node);
    if (effect == nullptr)
        return;
    effect->SetEffectRes(name);
    effect->SetStopping(1);
    effect->ResetEmitters();
    node->m_renderFlags |= RENDER_FORCE_UPDATE;
    const float boxHeight = box.state == SBox::FINITE ? box.maximum.y - box.minimum.y : 0.0f;
    // A box 340 high gives a uniform scale of 2.
    node->m_scale = SVector3{1.0f, 1.0f, 1.0f} * (boxHeight / CALLBACK_REFERENCE_HEIGHT);
    const float yaw = std::atan2(d.x, d.z);
    // The sign is flipped because a positive turn about X tips +Z downwards, while a positive d.y
    // should tip it up. A direction of (1, 0, 0) gives a yaw of 90 degrees and no pitch.
    const float pitch = -std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z));
    const SQuaternion qy{0.0f, std::sin(yaw * 0.5f), 0.0f, std::cos(yaw * 0.5f)};
    const SQuaternion qx{std::sin(pitch * 0.5f), 0.0f, 0.0f, std::cos(pitch * 0.5f)};
    node->m_rotation = qy * qx;
    node->m_position = point;
    node->m_transformChanged = 1;
    effect->ResetLocalTransform(1);
    node->NotifyMoved();
}
