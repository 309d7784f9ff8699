/*
 * Starts and steers the movement of scene nodes that are named by id. The public move methods pack
 * their arguments into a small record and hand it to PostCommand with a runner, and a runner that
 * finds no fitting node does nothing. The runners for straight and automatic moves do not step the
 * node: they fill its move blend with a velocity and duration, or with a target, control points
 * and a mode. Those runners skip a node that has a parent, while added offsets, forced positions
 * and move types also reach attached nodes. The random draws for move type 3 and NextRandom share
 * one replaceable source.
 */
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/world/SAutoMoveBlend.h"
#include "engine/graphic/world/SLogicAngles.h"
#include "engine/graphic/world/SWorldRecord.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/ISkeletalInstance.h"
#include "engine/sceneapi/ISkeletalMesh.h"

namespace
{
// Positions closer than this on every axis are the same.
constexpr float MOVE_SAME_POSITION = 1e-4f;
// Shorter vectors have no direction.
constexpr float MOVE_MIN_LENGTH = 1e-8f;
// A move takes at least one millisecond.
constexpr int32_t MOVE_MIN_TIME = 1;
// A moving action drives a node a little slower than its root motion.
constexpr float MOVE_CHUNK_FACTOR = 0.95f;
// Move type 2 runs its curve in this many seconds.
constexpr float MOVE_CURVE_SECONDS = 0.05f;
// Move type 3: the distance of the points on the camera rays, and the control points' spreads.
constexpr float MOVE_RAY_DISTANCE = 1000.0f;
constexpr float MOVE_FIRST_SPREAD = 4000.0f;
constexpr float MOVE_SECOND_SPREAD = 3000.0f;

// Null means std::rand. The pointer is atomic, so SetRandomSource may swap it while another thread
// draws; readers load it once into a local so that the null test and the call see the same
// function.
std::atomic<int (*)()> g_moveRandomSource{nullptr};

struct MoveArgs
{
    int32_t id;
    SPosParameter target;
    int32_t time;
};
struct MoveFlagArgs
{
    int32_t id;
    int32_t flag;
};
struct MoveDesc0Args
{
    int32_t id;
    SNodeMoveDesc0 desc;
};
struct MoveDesc1Args
{
    int32_t id;
    SNodeMoveDesc1 desc;
};
struct MoveDesc2Args
{
    int32_t id;
    SNodeMoveDesc2 desc;
};
struct MoveDesc3Args
{
    int32_t id;
    // Set to 0 when the record is built and not read by MoveRunDesc3.
    int32_t fill;
    SNodeMoveDesc3 desc;
};
struct MoveOffsetArgs
{
    int32_t id;
    int32_t offset[3];
    int32_t time;
};
struct MoveTypeArgs
{
    int32_t id;
    SNodeMoveTypeDesc desc;
};
struct MoveRotationArgs
{
    int32_t id;
    SRotParameter rotation;
    int32_t time;
    int32_t channel;
};
struct MoveCollisionArgs
{
    int32_t id;
    // Copied from the caller as raw bytes and passed to SetCollisionState unchanged. The size sets
    // how much of the caller's memory is read, so a change here changes what the caller has to
    // supply.
    uint8_t record[84];
};
struct MoveResetCollisionArgs
{
    int32_t values[3];
    int32_t fill[3];
};
struct MoveLogicCollisionArgs
{
    int32_t values[3];
};
struct MoveCollisionFlagArgs
{
    int32_t id;
    int32_t kind;
    uint8_t record[64];
};

SVector3 MoveSub(const SVector3& a, const SVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
SVector3 MoveAdd(const SVector3& a, const SVector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
SVector3 MoveScale(const SVector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}
float MoveLength(const SVector3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}
// The unit vector, or zero when too short to have a direction.
SVector3 MoveUnit(const SVector3& v)
{
    const float length = MoveLength(v);
    return length < MOVE_MIN_LENGTH ? SVector3::ZERO : MoveScale(v, 1.0f / length);
}
// The Hamilton product. Used for rotation, the result applies b first and then a, so the order of
// the arguments matters.
SQuaternion MoveMultiply(const SQuaternion& a, const SQuaternion& b)
{
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
            a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
// Dividing the conjugate by the squared norm keeps this correct for quaternions that are not of
// unit length. A zero quaternion has no inverse and yields the identity instead of a division by
// zero.
SQuaternion MoveInverse(const SQuaternion& q)
{
    const float norm = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (norm <= 0.0f)
        return SQuaternion::IDENTITY;
    return {-q.x / norm, -q.y / norm, -q.z / norm, q.w / norm};
}
// Computes q * v * q^-1 with v as a quaternion whose w is 0. Because the true inverse is used, a q
// that is not normalized still leaves the length of v unchanged.
SVector3 MoveRotate(const SQuaternion& q, const SVector3& v)
{
    const SQuaternion p{v.x, v.y, v.z, 0.0f};
    const SQuaternion r = MoveMultiply(MoveMultiply(q, p), MoveInverse(q));
    return {r.x, r.y, r.z};
}

// One draw in [0, 1) of the C library's generator (or the test's).
float MoveRandom()
{
    int (*source)() = g_moveRandomSource.load();
    const int value = source != nullptr ? source() : std::rand();
    return static_cast<float>(static_cast<double>(value) / 2147483648.0);
}

// A node the move operations may move: present and not attached.
ISceneNode* MoveNode(SGraphic* g, int32_t id)
{
    ISceneNode* node = dynamic_cast<ISceneNode*>(g->FindNode(id));
    return node != nullptr && node->HasParent() == 0 ? node : nullptr;
}

// Null when the current map slot has no navigation. MoveRun then goes straight to the target,
// while a position target in MoveAim and move type 2 give up.
INavigation* MoveNavigation(SGraphic* g)
{
    return g->GetMapSlot(g->GetCurrentSlot()).navigation;
}

// The mesh of a skeletal instance when it is loaded, else null.
ISkeletalMesh* MoveLoadedMesh(ISkeletalInstance* instance)
{
    ISkeletalMesh* mesh = dynamic_cast<ISkeletalMesh*>(instance->GetMesh());
    return mesh != nullptr && mesh->IsReady() != 0 ? mesh : nullptr;
}

// Fills the blend at the speed of the moving action the instance plays; 0 when it plays none.
int32_t MoveByAction(ISceneNode* node, SClientLogicMoveBlend* blend, const SVector3& distance)
{
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(node);
    // Nodes flagged by EnableUseInputSpeed keep the time the caller gave; returning 0 makes
    // MoveRun derive the velocity from it. The blend is not written until all the checks here have
    // passed, so a 0 leaves it untouched.
    if (instance == nullptr || (node->GetEventFlags() & ISceneNode::EVENT_USE_INPUT_SPEED) != 0)
        return 0;
    ISkeletalMesh* mesh = MoveLoadedMesh(instance);
    const char* action = instance->GetMovingAction();
    float chunkSpeed = 0.0f;
    if (mesh == nullptr || action == nullptr || mesh->GetMoveChunkSpeed(action, &chunkSpeed) == 0)
        return 0;
    // A rate of zero or less would stop or reverse the move, so it counts as normal speed.
    float rate = instance->GetActionRate();
    if (rate <= 0.0f)
        rate = 1.0f;
    // For example, rate 1, chunk speed 200 and scale 1 give 200 * 0.95 = 190 units per second. The
    // absolute value keeps a negative factor from turning the node away from its target.
    const float speed =
        std::fabs(rate * chunkSpeed * MOVE_CHUNK_FACTOR * instance->GetInstanceScale());
    blend->rate = rate;
    blend->velocity = MoveScale(MoveUnit(distance), speed);
    const float velocity = MoveLength(blend->velocity);
    // The duration follows from the speed and replaces the requested time: a distance of 380 at
    // 190 per second takes 2 seconds. A zero velocity gets duration 0, which avoids the division.
    blend->duration = velocity != 0.0f ? MoveLength(distance) / velocity : 0.0f;
    SCopyRecordText(blend->actionName, action);
    return 1;
}

// Cancels the running move, shortens the way where navigation blocks it, then sets velocity and
// duration from the moving action if one is playing, else from the time.
void MoveRun(SGraphic* g, const MoveArgs& a)
{
    ISceneNode* node = MoveNode(g, a.id);
    if (node == nullptr)
        return;
    // This comes before the same-position test, so a request to move to where the node already
    // stands still stops a move in progress.
    node->DisableClientLogicMoveBlend();
    float current[3] = {0.0f, 0.0f, 0.0f};
    node->GetLogicPosition(current);
    float target[3] = {static_cast<float>(a.target.nX), static_cast<float>(a.target.nY),
                       static_cast<float>(a.target.nZ)};
    if (std::fabs(target[0] - current[0]) < MOVE_SAME_POSITION &&
        std::fabs(target[1] - current[1]) < MOVE_SAME_POSITION &&
        std::fabs(target[2] - current[2]) < MOVE_SAME_POSITION)
        return;
    // A time of 0 would divide by zero: a move takes at least a millisecond.
    int32_t time = a.time < MOVE_MIN_TIME ? MOVE_MIN_TIME : a.time;
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(node);
    INavigation* navigation = MoveNavigation(g);
    float hit[3] = {0.0f, 0.0f, 0.0f};
    // A skeletal instance whose move type is 1 skips the navigation check and may go through what
    // would stop other nodes. A nonzero result of CheckMoveF means the way is cut short at hit.
    if (navigation != nullptr && (instance == nullptr || instance->GetMoveType(0) != 1) &&
        navigation->CheckMoveF(current, target, hit) != 0)
    {
        const SVector3 requested{target[0] - current[0], target[1] - current[1],
                                 target[2] - current[2]};
        // The requested speed is kept when the way gets shorter, so the time shrinks with it. With
        // 1000 units in 2000 ms the speed is 500 per second; a hit after 250 units gives 0.5
        // seconds, which is 500 ms. The speed must be taken before target is overwritten with hit.
        const float speed = MoveLength(requested) / (static_cast<float>(time) * 0.001f);
        std::memcpy(target, hit, sizeof(target));
        if (speed > 0.0f)
        {
            const SVector3 reached{hit[0] - current[0], hit[1] - current[1], hit[2] - current[2]};
            time = static_cast<int32_t>(MoveLength(reached) / speed * 1000.0f + 0.5f);
            if (time < MOVE_MIN_TIME)
                time = MOVE_MIN_TIME;
        }
    }
    const SVector3 distance{target[0] - current[0], target[1] - current[1], target[2] - current[2]};
    SClientLogicMoveBlend* blend = node->GetClientLogicMoveBlend();
    // MoveByAction returning 1 has already filled velocity, duration and action name; the lines
    // below would overwrite them with the timed values.
    if (blend == nullptr || MoveByAction(node, blend, distance))
        return;
    const float seconds = static_cast<float>(time) * 0.001f;
    blend->velocity = MoveScale(distance, 1.0f / seconds);
    blend->duration = seconds;
    // An empty name marks a move that is not tied to an action, and clears what an earlier move
    // may have left there.
    blend->actionName[0] = '\0';
}

void MoveRunInputSpeed(SGraphic* g, const MoveFlagArgs& a)
{
    // Looks the node up directly instead of through MoveNode, because the flag may also be set on
    // an attached node. It takes effect the next time MoveByAction looks at the node.
    ISceneNode* node = dynamic_cast<ISceneNode*>(g->FindNode(a.id));
    if (node == nullptr)
        return;
    const uint8_t events = node->GetEventFlags();
    node->SetEventFlags(static_cast<uint8_t>((a.flag & 1) != 0
                                                 ? events | ISceneNode::EVENT_USE_INPUT_SPEED
                                                 : events & ~ISceneNode::EVENT_USE_INPUT_SPEED));
}

// Types 0 and 1: the target, the timing and the speed; 0 when a position target has no
// navigation to be placed by.
int32_t MoveAim(SGraphic* g, ISceneNode* node, const SNodeMoveDesc0& d, SAutoMoveBlend* blend)
{
    // A target id of -1 means the target is a position; any other id means the blend names a node
    // to go to.
    blend->hasTargetNode = d.targetId != -1 ? 1 : 0;
    blend->targetNodeId = d.targetId;
    if (d.targetId == -1)
    {
        if (MoveNavigation(g) == nullptr)
        {
            SGraphicOutputLine(" Move SceneNode Failure , Navmesh is null");
            return 0;
        }
        const int32_t logic[3] = {d.target.nX, d.target.nY, d.target.nZ};
        g->LogicToWorldPos(logic, &blend->target);
    }
    else
    {
        // The logic counts the target's points the other way round.
        const int32_t code = d.targetPointCode;
        // Codes 0 and 2 change places and other codes pass through: 2 becomes 0, 0 becomes 2, 1
        // stays 1.
        blend->targetPointCode = static_cast<uint32_t>(code == 2 ? 0 : code == 0 ? 2 : code);
    }
    // The descriptor gives either a time in milliseconds or a speed. With a time, a position
    // target remains a point in world space.
    if (d.timed != 0)
        blend->time = static_cast<float>(d.time) / 1000.0f;
    else
    {
        // The speed arrives in logic units and is divided by WORLD_FACTOR to suit the world-space
        // target.
        blend->speed = static_cast<float>(d.speed) / SGraphic::WORLD_FACTOR;
        // With a speed, a position target stops being a point and becomes a unit direction from
        // the node. A node that already stands on the point gets a zero direction.
        blend->target = MoveUnit(MoveSub(blend->target, node->GetWorldPosition()));
    }
    blend->reserved0 = static_cast<uint32_t>(d.value);
    return 1;
}

void MoveRunDesc0(SGraphic* g, const MoveDesc0Args& a)
{
    ISceneNode* node = MoveNode(g, a.id);
    SAutoMoveBlend* blend = node != nullptr ? node->GetAutoMoveBlend() : nullptr;
    if (blend == nullptr)
        return;
    *blend = SAutoMoveBlend();
    // The blend was reset just before, so a failed aim ends the previous move and leaves the
    // defaults in place; the active flag and the mode are set after a successful aim.
    if (MoveAim(g, node, a.desc, blend) == 0)
        return;
    blend->startPoint = node->GetWorldPosition();
    blend->active = 1;
    blend->mode = 2;
}

void MoveRunDesc1(SGraphic* g, const MoveDesc1Args& a)
{
    ISceneNode* node = MoveNode(g, a.id);
    SAutoMoveBlend* blend = node != nullptr ? node->GetAutoMoveBlend() : nullptr;
    if (blend == nullptr)
        return;
    *blend = SAutoMoveBlend();
    if (MoveAim(g, node, a.desc.base, blend) == 0)
        return;
    // MoveAim has already returned 0 for a position target without navigation, so the current map
    // has one when this conversion runs.
    if (a.desc.base.targetId == -1)
    {
        float logic[3] = {0.0f, 0.0f, 0.0f};
        node->GetLogicPosition(logic);
        g->LogicToWorldPosF(logic, &blend->startPoint);
    }
    blend->arc = static_cast<float>(a.desc.extra);
    blend->active = 1;
    blend->mode = 3;
}

void MoveRunDesc2(SGraphic* g, const MoveDesc2Args& a)
{
    ISceneNode* node = MoveNode(g, a.id);
    SAutoMoveBlend* blend = node != nullptr ? node->GetAutoMoveBlend() : nullptr;
    if (blend == nullptr)
        return;
    *blend = SAutoMoveBlend();
    blend->hasTargetNode = 0;
    // The blend has been reset by now, so a missing navigation also drops the move that was
    // running.
    if (MoveNavigation(g) == nullptr)
    {
        SGraphicOutputLine(" Move SceneNode Failure , Navmesh Is Null");
        return;
    }
    // The three points of the descriptor fill controls 0 to 2 in their given order, and the node's
    // own position goes into control3. Reordering this array would change the shape of the curve.
    SVector3* points[3] = {&blend->control0, &blend->control1, &blend->control2};
    for (size_t index = 0; index < 3; ++index)
    {
        const SPosParameter& p = a.desc.points[index];
        const int32_t logic[3] = {p.nX, p.nY, p.nZ};
        g->LogicToWorldPos(logic, points[index]);
    }
    blend->control3 = node->GetWorldPosition();
    blend->time = MOVE_CURVE_SECONDS;
    blend->active = 1;
    blend->mode = 5;
}

// The point `distance` along the camera ray through the screen point.
SVector3 MoveRayPoint(const SViewport* view, float x, float y)
{
    SVector3 origin = SVector3::ZERO;
    SVector3 direction = SVector3::ZERO;
    view->ScreenToWorldRay(x, y, &origin, &direction);
    // The result lies MOVE_RAY_DISTANCE times the direction's length from the ray's origin, so it
    // is a point at a set depth and not a hit with the scene.
    return MoveAdd(origin, MoveScale(direction, MOVE_RAY_DISTANCE));
}

// Type 3's curve: its length on screen, the node's orientation to the camera and two control
// points drawn at random around the way to the screen point.
void MoveFlightCurve(ISceneNode* node, const SNodeMoveDesc3& d, ICamera* camera,
                     const SViewport* view, SAutoMoveBlend* blend)
{
    // The rays through the top left and bottom left corners, taken at the same distance, measure
    // how much world length the screen height covers there. The result travels in control2.x,
    // which for this mode is a plain number and not part of a point.
    const SVector3 top = MoveRayPoint(view, 0.0f, 0.0f);
    const SVector3 bottom = MoveRayPoint(view, 0.0f, static_cast<float>(d.screenHeight));
    const float worldLength = MoveLength(MoveSub(top, bottom));
    blend->control2.x = worldLength;
    // Stores the node's orientation as seen from the camera: multiplying the camera's rotation by
    // this value gives the node's world orientation back.
    blend->relativeOrientation =
        MoveMultiply(MoveInverse(camera->GetRotation()), node->GetOrientation());
    const SVector3 point =
        MoveRayPoint(view, static_cast<float>(d.screenX), static_cast<float>(d.screenY));
    const SVector3 way = MoveSub(point, blend->startPoint);
    const float length = MoveLength(way);
    const SVector3 unit = MoveUnit(way);
    // The angles are measured from the negative z axis: a way along -z has yaw 0, and a way along
    // -x has a yaw of a quarter turn. The turn built from them carries offsets in the xy plane
    // over to the plane across the way.
    const float yaw = std::atan2(-unit.x, -unit.z);
    const float pitch = std::atan2(-unit.y, std::sqrt(unit.x * unit.x + unit.z * unit.z));
    const SQuaternion turn = SLogicAngles::ToOrientation(SVector3{yaw, -pitch, 0.0f});
    // The draws go into locals one by one because C++ does not fix the order in which function
    // arguments are evaluated. A source set through SetRandomSource therefore yields the same
    // curve for the same sequence of numbers.
    const float r1 = MoveRandom();
    const float r2 = MoveRandom();
    const float r3 = MoveRandom();
    const float r4 = MoveRandom();
    const float r5 = MoveRandom();
    const float r6 = MoveRandom();
    const float r7 = MoveRandom();
    const float r8 = MoveRandom();
    // Normalized before it is turned, so the length comes from r4 alone: 2000 to 4000 units. With
    // r1 = 1 and r2 = 0.5 the offset points along +x before the turn.
    const SVector3 firstOffset =
        MoveRotate(turn, MoveUnit({2.0f * r1 - 1.0f, 2.0f * r2 - 1.0f, 0.0f}));
    // Lies against the direction of the way, by 2 to 5 times its length: r3 = 0 gives 2 and r3 =
    // 0.5 gives 3.5.
    const SVector3 first = MoveAdd(MoveScale(unit, -length * (3.0f * r3 + 2.0f)),
                                   MoveScale(firstOffset, MOVE_FIRST_SPREAD * (0.5f * r4 + 0.5f)));
    // Unlike the first offset this one is not normalized, so r5 and r6 affect its length as well
    // as its direction.
    const SVector3 secondOffset = MoveRotate(turn, {2.0f * r5 - 1.0f, 2.0f * r6 - 1.0f, 0.0f});
    const SVector3 second =
        MoveAdd(MoveScale(unit, length * (r7 + 2.0f)),
                MoveScale(secondOffset, MOVE_SECOND_SPREAD * (0.5f * r8 + 0.5f)));
    // Both values are offsets built around the way; the start point is not added to them. Together
    // with control2.x this uses the fields differently from move type 2.
    blend->control0 = first;
    blend->control3 = second;
}

void MoveRunDesc3(SGraphic* g, const MoveDesc3Args& a)
{
    ISceneNode* node = MoveNode(g, a.id);
    SAutoMoveBlend* blend = node != nullptr ? node->GetAutoMoveBlend() : nullptr;
    if (blend == nullptr)
        return;
    blend->Clear();
    const SNodeMoveDesc3& d = a.desc;
    // For this mode target holds screen coordinates in x and y, not a world position.
    blend->target.x = static_cast<float>(d.screenX);
    blend->target.y = static_cast<float>(d.screenY);
    blend->time = static_cast<float>(d.time) / 1000.0f;
    blend->mode = 6;
    blend->reserved0 = static_cast<uint32_t>(d.value);
    blend->active = 1;
    // Registered before the camera is looked up, so the callback is in place even when no curve
    // can be computed.
    node->SetEndNotify(d.callback, d.userData);
    float logic[3] = {0.0f, 0.0f, 0.0f};
    node->GetLogicPosition(logic);
    g->LogicToWorldPosF(logic, &blend->startPoint);
    ICamera* camera = g->ActiveCamera();
    SViewport* view = g->GetOffscreenView();
    // The offscreen view counts when it shows the active camera; otherwise the rays are cast
    // through the main view, since the screen point has to belong to the camera used for the
    // orientation.
    if (view == nullptr || view->GetCamera() != camera)
        view = g->GetMainView();
    if (camera != nullptr && view != nullptr)
        MoveFlightCurve(node, d, camera, view, blend);
}

void MoveRunAddMovement(SGraphic* g, const MoveOffsetArgs& a)
{
    // Logic offsets have their height in the third value, world offsets in y, and the logic y axis
    // runs against the world z axis: {10, 20, 30} becomes (10, 30, -20). The time goes from
    // milliseconds to seconds.
    if (ISceneNode* node = dynamic_cast<ISceneNode*>(g->FindNode(a.id)))
        node->AddMovement({static_cast<float>(a.offset[0]), static_cast<float>(a.offset[2]),
                           -static_cast<float>(a.offset[1])},
                          static_cast<float>(a.time) * 0.001f);
}

void MoveRunForcePosition(SGraphic* g, const MoveTypeArgs& a)
{
    if (ISceneNode* node = dynamic_cast<ISceneNode*>(g->FindNode(a.id)))
        node->SetMoveDesc(a.desc);
}

void MoveRunMoveType(SGraphic* g, const MoveTypeArgs& a)
{
    SGraphicObject* object = g->FindNode(a.id);
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(object);
    ISceneNode* node = dynamic_cast<ISceneNode*>(object);
    if (instance == nullptr || node == nullptr)
        return;
    // The move type is stored for every value, but the descriptor goes on to the node for type 1
    // alone, the type MoveRun exempts from the navigation check.
    instance->SetMoveType(a.desc.MoveType);
    if (a.desc.MoveType != 1)
        return;
    // The record is const, so the text is terminated in a copy. An action name that fills the
    // whole array would otherwise be read past its end.
    SNodeMoveTypeDesc desc = a.desc;
    desc.ActionName[sizeof(desc.ActionName) - 1] = '\0';
    node->SetMoveDesc(desc);
}

void MoveRunForceRotation(SGraphic* g, const MoveRotationArgs& a)
{
    // Channels 1 and 2 turn the whole node over the given time. Other channels go to the action
    // rotation, which receives the channel but not the time.
    if (a.channel == 1 || a.channel == 2)
        g->_RotateSceneNode(a.id, a.rotation, a.time);
    else
        g->_SetSceneNodeActionRotation(a.id, a.rotation, a.channel, 7);
}

void MoveRunCollisionState(SGraphic* g, const MoveCollisionArgs& a)
{
    if (ISceneNode* node = dynamic_cast<ISceneNode*>(g->FindNode(a.id)))
        node->SetCollisionState(a.record);
}

// The runner for commands that are accepted but change no node; the template lets it match any
// argument record.
template <class Args> void MoveRunIgnored(SGraphic*, const Args&)
{
}
} // namespace

void SGraphic::SetRandomSource(int (*source)())
{
    g_moveRandomSource.store(source);
}

// Returns the raw integer, unlike MoveRandom, which scales it. Both draw from one source, so a
// call here shifts the numbers the next type 3 curve gets.
int SGraphic::NextRandom()
{
    int (*source)() = g_moveRandomSource.load();
    return source != nullptr ? source() : std::rand();
}

void SGraphic::MoveSceneNode(int32_t id, const SPosParameter& target, int32_t time)
{
    PostCommand(&SWorldExec<MoveArgs, &MoveRun>, MoveArgs{id, target, time}, 0, "MoveSceneNode");
}

void SGraphic::EnableUseInputSpeed(int32_t id, int32_t flag)
{
    PostCommand(&SWorldExec<MoveFlagArgs, &MoveRunInputSpeed>, MoveFlagArgs{id, flag}, 0,
                "EnableUseInputSpeed");
}

void SGraphic::MoveSceneNodeByDesc(int32_t id, int32_t type, const void* descriptor)
{
    // A null descriptor or an unknown type is dropped without a message. The caller must supply as
    // many bytes as the descriptor of the chosen type has; they are copied here, so the command
    // does not hold the caller's pointer.
    if (descriptor == nullptr)
        return;
    // Only the bytes of the type's descriptor are read from the caller.
    switch (type)
    {
    case 0:
    {
        MoveDesc0Args args{id, {}};
        std::memcpy(&args.desc, descriptor, sizeof(args.desc));
        PostCommand(&SWorldExec<MoveDesc0Args, &MoveRunDesc0>, args, 0, "MoveSceneNode");
        return;
    }
    case 1:
    {
        MoveDesc1Args args{id, {}};
        std::memcpy(&args.desc, descriptor, sizeof(args.desc));
        PostCommand(&SWorldExec<MoveDesc1Args, &MoveRunDesc1>, args, 0, "MoveSceneNode");
        return;
    }
    case 2:
    {
        MoveDesc2Args args{id, {}};
        std::memcpy(&args.desc, descriptor, sizeof(args.desc));
        PostCommand(&SWorldExec<MoveDesc2Args, &MoveRunDesc2>, args, 0, "MoveSceneNode");
        return;
    }
    case 3:
    {
        MoveDesc3Args args{id, 0, {}};
        std::memcpy(&args.desc, descriptor, sizeof(args.desc));
        PostCommand(&SWorldExec<MoveDesc3Args, &MoveRunDesc3>, args, 0, "MoveSceneNode");
        return;
    }
    default:
        return;
    }
}

void SGraphic::AddMovement(int32_t id, const int32_t* offset, int32_t time)
{
    // A zero offset would move nothing, so no command is posted for it.
    if (offset == nullptr || (offset[0] == 0 && offset[1] == 0 && offset[2] == 0))
        return;
    const MoveOffsetArgs args{id, {offset[0], offset[1], offset[2]}, time};
    PostCommand(&SWorldExec<MoveOffsetArgs, &MoveRunAddMovement>, args, 0, "AddMovement");
}

void SGraphic::ForceNodePosition(int32_t id, const SNodeMoveTypeDesc& desc)
{
    PostCommand(&SWorldExec<MoveTypeArgs, &MoveRunForcePosition>, MoveTypeArgs{id, desc}, 0,
                "ForceNodePosition");
}

void SGraphic::SetSceneNodeMoveType(int32_t id, const SNodeMoveTypeDesc& desc)
{
    PostCommand(&SWorldExec<MoveTypeArgs, &MoveRunMoveType>, MoveTypeArgs{id, desc}, 0,
                "SetSceneNodeMoveType");
}

void SGraphic::ForceNodeRotation(int32_t id, int32_t channel, const SRotParameter& rotation,
                                 int32_t time)
{
    PostCommand(&SWorldExec<MoveRotationArgs, &MoveRunForceRotation>,
                MoveRotationArgs{id, rotation, time, channel}, 0, "ForceNodeRotation");
}

void SGraphic::SetSceneNodeCollisionState(int32_t id, const void* record)
{
    if (record == nullptr)
        return;
    MoveCollisionArgs args{id, {}};
    std::memcpy(args.record, record, sizeof(args.record));
    PostCommand(&SWorldExec<MoveCollisionArgs, &MoveRunCollisionState>, args, 0,
                "SetSceneNodeCollisionState");
}

void SGraphic::ResetSceneNodeCollision(int32_t first, int32_t second, int32_t third)
{
    // Without threading nothing is posted at all. With threading the record is posted and its
    // runner leaves the nodes as they are.
    if (!m_threaded.load())
        return;
    const MoveResetCollisionArgs args{{first, second, third}, {0, 0, 0}};
    PostCommand(&SWorldExec<MoveResetCollisionArgs, &MoveRunIgnored<MoveResetCollisionArgs>>, args,
                0, "ResetSceneNodeCollision");
}

void SGraphic::SetSceneNodeLogicCollsion(int32_t first, int32_t second, int32_t third)
{
    if (!m_threaded.load())
        return;
    const MoveLogicCollisionArgs args{{first, second, third}};
    PostCommand(&SWorldExec<MoveLogicCollisionArgs, &MoveRunIgnored<MoveLogicCollisionArgs>>, args,
                0, "SetSceneNodeLogicCollsion");
}

void SGraphic::SetSceneNodeCollisionFlag(int32_t id, const void* record)
{
    if (!m_threaded.load() || record == nullptr)
        return;
    // The second field is fixed at 2 for this command; the 64 bytes of the record are copied as
    // they come.
    MoveCollisionFlagArgs args{id, 2, {}};
    std::memcpy(args.record, record, sizeof(args.record));
    PostCommand(&SWorldExec<MoveCollisionFlagArgs, &MoveRunIgnored<MoveCollisionFlagArgs>>, args, 0,
                "SetSceneNodeCollisionFlag");
}
