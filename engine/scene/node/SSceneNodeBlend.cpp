/*
 * Moves and turns a scene node over time, on two paths that share the node's logic position.
 * UpdateTransformBlends runs either a camera action or the rotation, position and timed blends.
 * UpdateMove gathers the step that velocities, client movements and root motion ask for, lets the
 * navigation limit it, applies the motion key's response to contact, then converts the logic
 * position to the world and places the node. Code that changes the logic position or what depends
 * on it raises EVENT_LOGIC_POS_CHANGED, and ApplyLogicWorldPosition clears it once the node is
 * placed. The logic position is z-up, world and model space y-up.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "engine/graphic/facade/SWorldParameters.h"
#include "engine/scene/node/ISceneQueries.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICameraAction.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace
{
// A position command is shown over this many seconds.
constexpr float MOVE_DESC_SECONDS = 0.1f;
// A client movement of no time takes this long.
constexpr float MOVEMENT_MIN_SECONDS = 0.0001f;
// Rotation blends closer than this are blended linearly.
constexpr float ROTATION_LINEAR_DOT = 0.999f;
// The ground pick of move mode 1: its half length, check flags and the largest step kept.
constexpr float GROUND_PICK_REACH = 1000.0f;
constexpr uint32_t GROUND_PICK_FLAGS = 0x203;
constexpr float GROUND_PICK_MAX_STEP = 80.0f;
// The render layer of terrain.
constexpr uint32_t TERRAIN_LAYER = 1;
// The collision callback's contact values are hundredths.
constexpr float CONTACT_SCALE = 100.0f;
// The vertical speed below which a motion key's rest condition holds.
constexpr float MOTION_REST_SPEED = 1e-5f;
// Size of the name field that opens a collision record, terminator included; the four integers
// start at this byte offset.
constexpr size_t MOVE_DESC_NAME = 64;

// Exact comparison without tolerance, so even a tiny step still goes through navigation in
// UpdateMove.
int32_t BlendIsZero(const SVector3& v)
{
    return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f ? 1 : 0;
}

// A skeletal instance whose skeletal data is loaded, else null.
ISkeletalInstance* BlendLoadedSkeletal(SSceneNode* node)
{
    ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(node);
    return skeletal != nullptr && skeletal->IsSkeletalDataLoaded() != 0 ? skeletal : nullptr;
}

SVector3 BlendMultiply(const SVector3& a, const SVector3& b)
{
    return SVector3{a.x * b.x, a.y * b.y, a.z * b.z};
}
} // namespace

// The vectors are in the node's own axes: GatherMoveDelta scales and rotates them before use. It
// also adds the acceleration into the stored velocity on each update, so the velocity given here
// is only the starting one.
void SSceneNode::SetMotion(const SVector3& velocity, const SVector3& acceleration, uint32_t active)
{
    m_motionVelocity = velocity;
    m_motionAcceleration = acceleration;
    m_motionActive = active;
}

// Starts from the transform held now, so a restart midway goes on from there. Only the x scale is
// read and the blend writes one value to all three axes, so an uneven scale becomes uniform at the
// first update.
void SSceneNode::StartTimedBlend(const SVector3& position, float scale, float seconds)
{
    m_timedBlendStart = m_position;
    m_timedBlendTarget = position;
    m_timedScaleStart = m_scale.x;
    m_timedScaleTarget = scale;
    m_timedBlendDuration = seconds;
    m_timedBlendElapsed = 0.0f;
    m_timedBlendActive = 1;
}

// Controller 0 runs the blends and 1 the camera action; with other values neither advances, and
// the blends keep their elapsed time until the controller returns to 0.
void SSceneNode::UpdateTransformBlends(float seconds)
{
    if (m_blendController == 1)
    {
        UpdateCameraAction(seconds);
        return;
    }
    if (m_blendController != 0)
        return;
    UpdateRotationBlend(seconds);
    UpdatePositionBlend(seconds);
    UpdateTimedBlend(seconds);
}

void SSceneNode::UpdateCameraAction(float seconds)
{
    ICameraAction* action = m_cameraAction;
    if (action == nullptr)
    {
        // With no action to run, control goes back to the blends, which resume at the next update.
        m_blendController = 0;
        return;
    }
    if (action->IsPrepared() == 0)
        action->Prepare();
    m_cameraActionElapsed += seconds;
    // A positive duration set on the node overrides the action's own: 1.5 s elapsed of a set 3 s
    // gives t = 0.5, however long the action itself is.
    const float length =
        m_cameraActionDuration > 0.0f ? m_cameraActionDuration : action->GetDuration();
    // An action of no length ends at once.
    const float t = length > 0.0f ? m_cameraActionElapsed / length : 2.0f;
    // Strictly greater: an update that lands exactly on t = 1 still counts as running, and the
    // next one that adds time ends the action.
    if (t > 1.0f)
    {
        m_blendController = 0;
        // The end pose is taken at exactly 1, not at the overshot t. The rotation is assigned
        // after ApplyToNode so that the curve's rotation is the one that stands.
        action->ApplyToNode(this, 1.0f);
        m_rotation = action->GetCurveRotation(1.0f);
        m_transformChanged = 1;
        action->StopMoveNode(this);
        m_cameraAction = nullptr;
        return;
    }
    action->ApplyToNode(this, t);
    m_rotation = action->GetCurveRotation(t);
    m_transformChanged = 1;
}

// Spherical blend from start to target, written straight to m_rotation. The blend object is
// deleted when its time has run out.
void SSceneNode::UpdateRotationBlend(float seconds)
{
    SClientRotBlend* blend = m_rotationBlend.get();
    if (blend == nullptr)
        return;
    // The unclamped time is kept for the end test below. With a duration of 1 s, reaching exactly
    // 1.0 shows the target but keeps the blend; the next update that adds time deletes it.
    const float reached = blend->elapsed + seconds;
    blend->elapsed = std::min(reached, blend->duration);
    const float f = blend->duration > 0.0f ? blend->elapsed / blend->duration : 1.0f;
    SQuaternion target = blend->target;
    const SQuaternion& start = blend->start;
    // Cosine of the angle between the two quaternions. A quaternion and its negative are the same
    // rotation, so a negative cosine means that the negated target is nearer.
    float k = target.x * start.x + target.y * start.y + target.z * start.z + target.w * start.w;
    if (k < 0.0f)
    {
        // The short way round.
        target = -target;
        k = -k;
    }
    // Near 1 the sine below tends to zero and the division would blow up. This branch also catches
    // a k that rounding has pushed above 1, which acos could not take. The linear mix is shorter
    // than unit length, hence the normalising.
    if (k >= ROTATION_LINEAR_DOT)
    {
        m_rotation = (target * f + start * (1.0f - f)).Normalised();
    }
    else
    {
        // The weights keep the turning speed even. With k = 0 theta is 90 degrees, and at f = 0.5
        // both weights are sin 45 / sin 90, about 0.707.
        const float theta = std::acos(k);
        const float sine = std::sin(theta);
        m_rotation =
            (target * std::sin(f * theta) + start * std::sin((1.0f - f) * theta)) * (1.0f / sine);
    }
    m_transformChanged = 1;
    // The model offset is turned by m_rotation when the node is placed, so the flag makes the next
    // UpdateMove place it again.
    if (blend->done != 0)
        m_eventFlags |= EVENT_LOGIC_POS_CHANGED;
    if (reached > blend->duration)
        m_rotationBlend.reset();
}

// Moves the logic position directly, without asking the navigation. An inactive blend object is
// one that waits for m_logicMoveRequest to be filled.
void SSceneNode::UpdatePositionBlend(float seconds)
{
    SQuadraticInterpolation<SVector3>* blend = m_positionBlend.get();
    if (blend == nullptr)
        return;
    if (blend->active == 0)
    {
        // A move request the facade filled starts the blend: a straight move at its velocity.
        if (!(m_logicMoveRequest.duration > 0.0f))
        {
            // A request with a velocity but no duration yet keeps the blend waiting; one with
            // neither drops it.
            if (m_logicMoveRequest.velocity.LengthSquared() == 0.0f)
                m_positionBlend.reset();
            return;
        }
        blend->speed = m_logicMoveRequest.velocity;
        blend->acceleration = SVector3::ZERO;
        blend->step = SVector3::ZERO;
        blend->total = m_logicMoveRequest.velocity * m_logicMoveRequest.duration;
        blend->travelled = SVector3::ZERO;
        blend->eased = 0;
        blend->duration = m_logicMoveRequest.duration;
        blend->elapsed = 0.0;
        blend->name = m_logicMoveRequest.actionName;
        blend->active = 1;
        // Marks the request as taken, so that it can't start a second time.
        m_logicMoveRequest.duration = 0.0f;
    }
    // A character with its skeleton loaded walks the request at the speed it was given unless it
    // takes its speed from the input: the advance must not change that speed.
    const bool keepSpeed =
        BlendLoadedSkeletal(this) != nullptr && (m_eventFlags & EVENT_USE_INPUT_SPEED_BIT) == 0;
    const SVector3 speed = blend->speed;
    // The request is in logic units: its steps add to the logic position as they are.
    if (blend->Interpolation(seconds) != 0)
        m_logicPosition += blend->step;
    if (keepSpeed)
        blend->speed = speed;
    if (blend->active == 0)
    {
        if (keepSpeed)
            blend->name.clear();
        // The last update adds what the steps left out, so that the move covers its whole total:
        // with 100 to go and 98 travelled, 2 more are added.
        m_logicPosition += blend->total - blend->travelled;
        // The local blend pointer dangles from here on and must not be used below.
        m_positionBlend.reset();
        m_logicMoveRequest = SClientLogicMoveBlend();
    }
    m_eventFlags |= EVENT_LOGIC_POS_CHANGED;
}

// Writes the shown position and scale directly and leaves the logic position alone, so a later
// ApplyLogicWorldPosition can overwrite the position.
void SSceneNode::UpdateTimedBlend(float seconds)
{
    if (m_timedBlendActive == 0)
        return;
    m_timedBlendElapsed += seconds;
    if (m_timedBlendElapsed > m_timedBlendDuration)
    {
        // Clamped so that f ends at exactly 1. The active flag is cleared before NotifyClient, and
        // the lines below read the members again, so a blend started from within that call would
        // stay active.
        m_timedBlendElapsed = m_timedBlendDuration;
        m_timedBlendActive = 0;
        NotifyClient();
    }
    const float f = m_timedBlendDuration > 0.0f ? m_timedBlendElapsed / m_timedBlendDuration : 1.0f;
    m_position = m_timedBlendStart * (1.0f - f) + m_timedBlendTarget * f;
    const float scale = m_timedScaleStart + f * (m_timedScaleTarget - m_timedScaleStart);
    m_scale = SVector3{scale, scale, scale};
    m_transformChanged = 1;
}

// Returns this update's step in logic axes. It also advances the velocities and the client
// movements, so it must run once per update. Without loaded skeletal data it returns zero and
// leaves them as they are.
SVector3 SSceneNode::GatherMoveDelta(float seconds)
{
    ISkeletalInstance* skeletal = BlendLoadedSkeletal(this);
    if (skeletal == nullptr)
        return SVector3::ZERO;
    // The time scale applies to the kinematic part only; client movements, root motion and the
    // motion velocity use plain seconds.
    const float k = m_kinematicTimeScale * seconds;
    // The step uses the velocity from before the update, and the velocity is advanced afterwards;
    // swapping the two would count the acceleration twice. With velocity 10, acceleration -20 and
    // k = 0.5 the step is 5 - 2.5 = 2.5 and the velocity becomes 0.
    SVector3 delta = m_kinematicVelocity * k + m_kinematicAcceleration * (0.5f * k * k);
    m_kinematicVelocity += m_kinematicAcceleration * k;
    SVector3 world = SVector3::ZERO;
    for (auto it = m_clientMoveBlends.begin(); it != m_clientMoveBlends.end();)
    {
        if (it->Interpolation(seconds) != 0)
            world += it->step;
        // A movement that has just finished has already given its last step above, so it can be
        // erased.
        it = it->active == 0 ? m_clientMoveBlends.erase(it) : it + 1;
    }
    SVector3 own = skeletal->GetRootMotion(seconds);
    if (m_motionActive != 0)
    {
        own += m_motionVelocity * seconds + m_motionAcceleration * (0.5f * seconds * seconds);
        m_motionVelocity += m_motionAcceleration * seconds;
    }
    // Root motion and motion velocity are in model axes, so they are scaled first and rotated
    // after. Client movement steps are already in world axes and are added as they are.
    world += m_rotation.Rotate(BlendMultiply(own, m_scale));
    // World y-up to logic z-up: a world step of (1, 2, 3) becomes (1, -3, 2).
    return delta + SVector3{world.x, -world.z, world.y};
}

// Returns 1 when the navigation supplied the end point, which the callers treat as contact. On 0
// the caller adds the delta itself, and verticalHit keeps the caller's value. Move mode 0 skips
// the navigation.
int32_t SSceneNode::NavigateMove(const SVector3& delta, uint32_t moveMode, SVector3* reached,
                                 SVector3* normal, int32_t* verticalHit)
{
    *reached = m_logicPosition + delta;
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    INavigation* navigation = nullptr;
    if (sceneMaps != nullptr && moveMode != 0 && m_sceneManager != nullptr)
    {
        // Only the navigation of the map that holds the node may move it.
        const uint32_t slots = sceneMaps->GetSceneMapSlotCount();
        // A matching slot without navigation doesn't end the search; a later slot with the same
        // scene manager may still supply one.
        for (uint32_t index = 0; index < slots && navigation == nullptr; ++index)
            if (sceneMaps->GetSlotSceneManager(index) == m_sceneManager)
                navigation = sceneMaps->GetSlotNavigation(index);
    }
    if (navigation == nullptr)
        return 0;
    const float from[3] = {m_logicPosition.x, m_logicPosition.y, m_logicPosition.z};
    float to[3] = {reached->x, reached->y, reached->z};
    float point[3] = {0.0f, 0.0f, 0.0f};
    int32_t ground = 0;
    int32_t moved = 0;
    if (moveMode == 1)
    {
        // Mode 1 follows the ground, so the vertical part of the step is dropped here and
        // LogicWorldTarget sets the height.
        to[2] = m_logicPosition.z;
        moved = navigation->CheckNodeMoveGround(from, to, point, normal, &ground);
    }
    else
    {
        moved = navigation->CheckNodeMove(from, to, point, normal, &ground);
    }
    if (moved == 0)
        return 0;
    *reached = SVector3{point[0], point[1], point[2]};
    *verticalHit = ground;
    return 1;
}

// Applies the current motion key's response to a contact, then its jump, and only if no jump was
// made tests the key's end condition.
void SSceneNode::CheckMotionEvents(int32_t moved, int32_t verticalHit)
{
    ISkeletalInstance* skeletal = BlendLoadedSkeletal(this);
    SSkeletalMotionKey key;
    if (skeletal == nullptr || m_motionActive == 0 || skeletal->GetCurrentMotionKey(&key) == 0)
        return;
    // Logic z is the kinematics' vertical axis, logic x and y its horizontal ones.
    if (moved != 0)
    {
        const int32_t vertical = verticalHit != 0 ? 1 : 0;
        if (vertical != 0)
        {
            if (key.verticalResponse == SSkeletalMotionKey::RESPONSE_BOUNCE)
            {
                // The key's bounce factor damps the motion velocity only: with a factor of 0.5,
                // -10 becomes 5, while a kinematic velocity of -4 turns into a full 4.
                m_motionVelocity.y = -(key.verticalBounce * m_motionVelocity.y);
                m_kinematicVelocity.z = -m_kinematicVelocity.z;
            }
            else if (key.verticalResponse == SSkeletalMotionKey::RESPONSE_STOP)
            {
                m_motionVelocity.y = 0.0f;
                m_kinematicVelocity.z = 0.0f;
            }
            // Landing can also stop sideways movement. A horizontal bounce response has no effect
            // on a vertical hit.
            if (key.horizontalResponse == SSkeletalMotionKey::RESPONSE_STOP)
            {
                m_motionVelocity.x = 0.0f;
                m_motionVelocity.z = 0.0f;
                m_kinematicVelocity.x = 0.0f;
                m_kinematicVelocity.y = 0.0f;
            }
        }
        else if (key.horizontalResponse == SSkeletalMotionKey::RESPONSE_BOUNCE)
        {
            // Both horizontal components are reversed, so the node goes back the way it came
            // instead of reflecting about the surface normal.
            m_motionVelocity.x = -(key.horizontalBounce * m_motionVelocity.x);
            m_motionVelocity.z = -(key.horizontalBounce * m_motionVelocity.z);
            m_kinematicVelocity.x = -m_kinematicVelocity.x;
            m_kinematicVelocity.y = -m_kinematicVelocity.y;
        }
        else if (key.horizontalResponse == SSkeletalMotionKey::RESPONSE_STOP)
        {
            m_motionVelocity.x = 0.0f;
            m_motionVelocity.z = 0.0f;
            m_kinematicVelocity.x = 0.0f;
            m_kinematicVelocity.y = 0.0f;
        }
        const int32_t jump = vertical != 0 ? key.jumpOnVerticalHit : key.jumpOnHorizontalHit;
        if (jump == 1)
        {
            skeletal->GoToMotionKey(vertical != 0 ? key.verticalJumpTarget
                                                  : key.horizontalJumpTarget);
            // The key has changed, so the old key's end condition must not be tested any more; it
            // could switch keys a second time.
            return;
        }
    }
    // Read after the responses above, so a vertical stop that zeroes both speeds meets END_AT_REST
    // in the same update.
    const float speed = m_motionVelocity.y + m_kinematicVelocity.z;
    const float acceleration = m_motionAcceleration.y + m_kinematicAcceleration.z;
    int32_t next = 0;
    switch (key.endCondition)
    {
    case SSkeletalMotionKey::END_AT_REST:
        next = std::fabs(speed) <= MOTION_REST_SPEED ? 1 : 0;
        break;
    case SSkeletalMotionKey::END_AT_TURN:
        // Opposite signs mean the speed is falling towards zero, and also rule out a division by
        // zero. The switch comes half of nextKeyTime before the turn: speed 10 and acceleration
        // -20 leave 0.5 s, which is within half of a nextKeyTime of 1.2.
        next = key.hasNextKey != 0 && speed * acceleration < 0.0f &&
                       std::fabs(speed / acceleration) <= key.nextKeyTime * 0.5f
                   ? 1
                   : 0;
        break;
    case SSkeletalMotionKey::END_ON_VERTICAL_HIT:
        next = moved != 0 && verticalHit != 0 ? 1 : 0;
        break;
    default:
        break;
    }
    if (next != 0)
        skeletal->GoToMotionKey(-1);
}

// A node with an owner or without a scene manager is left alone.
void SSceneNode::UpdateMove(float seconds)
{
    if (m_owner != nullptr || m_sceneManager == nullptr)
        return;
    ISceneEvents* sceneEvents = SceneHost().Events;
    ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(this);
    const uint32_t moveMode = skeletal != nullptr ? skeletal->GetMoveType(0) : 0;
    const SVector3 delta = GatherMoveDelta(seconds);
    int32_t moved = 0;
    int32_t verticalHit = 0;
    if (BlendIsZero(delta) == 0)
    {
        // The node's own movement cancels a running position blend, since both would write the
        // logic position.
        m_positionBlend.reset();
        SVector3 reached = SVector3::ZERO;
        SVector3 normal = SVector3::ZERO;
        moved = NavigateMove(delta, moveMode, &reached, &normal, &verticalHit);
        if (moved != 0)
        {
            m_logicPosition = reached;
            if (sceneEvents != nullptr && sceneEvents->IsSceneThreaded() == 0)
            {
                // Object id, then the contact normal turned to logic axes in whole hundredths: a
                // normal of (0, 1, 0) is sent as 0, 0, 100. The casts cut towards zero.
                const int32_t record[4] = {static_cast<int32_t>(m_objectId),
                                           static_cast<int32_t>(normal.x * CONTACT_SCALE),
                                           -static_cast<int32_t>(normal.z * CONTACT_SCALE),
                                           static_cast<int32_t>(normal.y * CONTACT_SCALE)};
                sceneEvents->CallCollisionCallback(record);
            }
        }
        else
        {
            m_logicPosition.x += delta.x;
            m_logicPosition.y += delta.y;
            // Mode 1 takes its height from the ground, so a vertical step must not build up in the
            // logic position.
            if (moveMode != 1)
                m_logicPosition.z += delta.z;
        }
        m_eventFlags |= EVENT_LOGIC_POS_CHANGED;
    }
    // Called without a step too, since a key can end by rest or by its turn while the node stands
    // still.
    CheckMotionEvents(moved, verticalHit);
    // Must come before the flag test and run on each update: it advances the logic move blend, may
    // raise the flag and records the move mode.
    const SVector3 world = LogicWorldTarget(seconds, moveMode);
    if ((m_eventFlags & EVENT_LOGIC_POS_CHANGED) != 0)
        ApplyLogicWorldPosition(world, moveMode);
}

// Finds the world position to show for the logic position. In move mode 1 the height comes from
// the navigation's origin or the terrain, not from logic z.
SVector3 SSceneNode::LogicWorldTarget(float seconds, uint32_t moveMode)
{
    SVector3 shown = m_logicPosition;
    if (m_logicMoveBlend.active != 0)
    {
        // The blend delays the shown position only.
        if (m_logicMoveBlend.Interpolation(seconds) != 0)
            shown -= m_logicMoveBlend.total - m_logicMoveBlend.travelled;
        m_eventFlags |= EVENT_LOGIC_POS_CHANGED;
    }
    ISceneMapSlots* sceneMaps = SceneHost().Maps;
    SVector3 world = shown;
    if (sceneMaps != nullptr)
    {
        const float logic[3] = {shown.x, shown.y, shown.z};
        sceneMaps->LogicToWorldPosF(logic, &world);
    }
    // Read before it is overwritten, as the change of mode is tested below.
    const uint32_t previousMode = m_lastMoveMode;
    m_lastMoveMode = moveMode;
    INavigation* navigation =
        sceneMaps != nullptr ? sceneMaps->GetCurrentSceneNavigation() : nullptr;
    if (moveMode != 1 || navigation == nullptr)
        return world;
    world.y = navigation->GetLogicOrigin().y;
    // Coming from a mode above 1, logic z still holds that mode's height; it is replaced by the
    // origin's height, while x and y stay.
    if (previousMode > 1)
    {
        float logic[3] = {m_logicPosition.x, m_logicPosition.y, m_logicPosition.z};
        sceneMaps->WorldToLogicPosF(world, logic);
        m_logicPosition.z = logic[2];
    }
    ISceneQueries* scene = dynamic_cast<ISceneQueries*>(m_sceneManager);
    if (scene == nullptr)
        return world;
    const SVector3 up{0.0f, GROUND_PICK_REACH, 0.0f};
    std::unique_ptr<SCheckResult> hits(
        scene->Pick(world + up, world - up, GROUND_PICK_FLAGS, nullptr));
    SSceneNode* hitNode = hits ? dynamic_cast<SSceneNode*>(hits->node) : nullptr;
    // The hit is compared with the navigation origin's height, not with the node's last one. From
    // an origin at 0, terrain at 60 is taken, while terrain at 95 leaves the node at 0.
    if (hitNode != nullptr && hitNode->GetRenderLayer() == TERRAIN_LAYER &&
        std::fabs(hits->point.y - world.y) <= GROUND_PICK_MAX_STEP)
        world.y = hits->point.y;
    return world;
}

// Places the node so that the model's offset point, not the node's origin, lands on the given
// world position. A skeletal instance that controls its own position keeps it, but the logic world
// position is stored all the same.
void SSceneNode::ApplyLogicWorldPosition(const SVector3& world, uint32_t /*moveMode*/)
{
    m_logicWorldPosition = world;
    ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(this);
    if (skeletal == nullptr)
    {
        m_position = world;
    }
    else if (skeletal->ControlsOwnPosition() == 0)
    {
        SVector3 offset = m_rotation.Rotate(BlendMultiply(skeletal->GetModelOffset(), m_scale));
        if (skeletal->IsRidingKeepUp() != 0)
        {
            // Takes out the offset's part along the node's up axis, so only the sideways part
            // shifts the node: (1, 5, 0) with up (0, 1, 0) leaves (1, 0, 0).
            const SVector3 up = m_rotation.Rotate(SVector3{0.0f, 1.0f, 0.0f});
            offset -= up * offset.Dot(up);
        }
        m_position = world - offset;
    }
    m_transformChanged = 1;
    m_boxDirty = 1;
    NotifyMoved();
    m_eventFlags = static_cast<uint8_t>(m_eventFlags & ~EVENT_LOGIC_POS_CHANGED);
}

// The logic position jumps to the target at once and only the shown position lags behind, through
// LogicWorldTarget. Of the description, only the position is used here.
void SSceneNode::SetMoveDesc(const SNodeMoveTypeDesc& desc)
{
    const SVector3 target{static_cast<float>(desc.Position.nX),
                          static_cast<float>(desc.Position.nY),
                          static_cast<float>(desc.Position.nZ)};
    const SVector3 jump = target - m_logicPosition;
    m_logicPosition = target;
    // Eased from rest over 0.1 s: acceleration 4 d / t^2 = 400 d.
    m_logicMoveBlend.InitAccModel(jump, MOVE_DESC_SECONDS);
    // A running position blend would go on adding its steps to the new position.
    m_positionBlend.reset();
    m_eventFlags |= EVENT_LOGIC_POS_CHANGED;
}

// The record must hold at least 80 bytes: 64 of name and four 32-bit integers. Null is ignored.
void SSceneNode::SetCollisionState(const uint8_t* record)
{
    if (record == nullptr)
        return;
    // The name (at most 63 characters), the logic position and the frame.
    SNodeMoveTypeDesc desc{};
    std::memcpy(desc.ActionName, record, MOVE_DESC_NAME);
    desc.ActionName[MOVE_DESC_NAME - 1] = '\0';
    int32_t values[4] = {0, 0, 0, 0};
    // Copied instead of cast, since a byte pointer carries no promise of integer alignment.
    std::memcpy(values, record + MOVE_DESC_NAME, sizeof(values));
    desc.Position.nX = values[0];
    desc.Position.nY = values[1];
    desc.Position.nZ = values[2];
    desc.Frame = static_cast<uint32_t>(values[3]);
    SetMoveDesc(desc);
    if (ISkeletalInstance* skeletal = dynamic_cast<ISkeletalInstance*>(this))
        skeletal->SetCollisionStateRecord(record);
}

// Replaces any client movement still running, despite its name. The offset is in world axes, and
// GatherMoveDelta uses it up only while the skeletal data is loaded.
void SSceneNode::AddMovement(const SVector3& offset, float seconds)
{
    const float time = seconds > 0.0f ? seconds : MOVEMENT_MIN_SECONDS;
    SQuadraticInterpolation<SVector3> movement;
    // Constant speed that covers the offset in the given time: 10 units over 0.5 s gives 20 per
    // second.
    movement.speed = offset * (1.0f / time);
    movement.total = offset;
    movement.duration = time;
    movement.eased = 0;
    movement.active = 1;
    m_clientMoveBlends.clear();
    m_clientMoveBlends.push_back(movement);
}

// Places the node again with a zero time step. It clears neither velocities nor blends, so
// movement under way goes on at the next timed update.
void SSceneNode::StopMove()
{
    // Without the flag, an update with no step would skip placing the node.
    m_eventFlags |= EVENT_LOGIC_POS_CHANGED;
    UpdateMove(0.0f);
    // Repeated here because UpdateMove returns early for an owned node or one without a scene
    // manager, and the change must be announced then too.
    m_transformChanged = 1;
    m_boxDirty = 1;
    NotifyMoved();
}
