/*
 * Answers what lies under a screen pixel, where a node appears on screen and how far its model has
 * loaded. A pick builds one ray from the main view, tests the caller's candidate nodes and the
 * navigation ground along it, and turns the winner into logic coordinates. The screen query goes
 * the other way, projecting three world points of a node through the camera. The three SGraphic
 * methods take the scene lock first and look a raw node pointer up in the node maps before casting
 * it, so the lock must stay held while the pointer is in use.
 */
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "engine/base/core/SMutex.h"
#include "engine/base/math/SIntersection.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/INavigation.h"
#include "engine/sceneapi/ISceneNode.h"
#include "engine/sceneapi/ISkeletalInstance.h"

namespace
{
// The pick looks this far along the ray (the world factor times 200).
constexpr float PICK_LENGTH = SGraphic::WORLD_FACTOR * 200.0f;
// The ray starts this far in front of the camera.
constexpr float PICK_START_OFFSET = 10.0f;
// A ground hit closer than this to the start is ignored.
constexpr float PICK_MIN_GROUND_DISTANCE = 10.0f;
// The reference point is raised by this much before it is compared.
constexpr float PICK_REFERENCE_RAISE = 80.0f;
// At most this many node hits take part in the sorting.
constexpr size_t PICK_MAX_HITS = 256;
// The navigation's check of the ground.
constexpr int32_t PICK_GROUND_CHECK = 10;
// A skeletal mesh is drawn by the mesh's matrix while the instance's scale is this close to 1.
constexpr float SCREEN_UNIT_SCALE_TOLERANCE = 0.005f;

struct PickHit
{
    // Borrowed from the node maps, so it is good just while the scene lock is held.
    SGraphicObject* node;
    SVector3 point;
    // The ray parameter t, counted from the moved ray start; it is the sort key.
    float distance;
};

SVector3 PickAdd(const SVector3& a, const SVector3& b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}

SVector3 PickSub(const SVector3& a, const SVector3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

SVector3 PickScale(const SVector3& v, float s)
{
    return {v.x * s, v.y * s, v.z * s};
}

float PickDot(const SVector3& a, const SVector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float PickLength(const SVector3& v)
{
    return std::sqrt(PickDot(v, v));
}

// The nodes of both node maps: a candidate pointer outside them may already be freed.
std::unordered_set<const void*> PickHeldNodes(const std::map<uint32_t, SGraphicObject*>& nodes,
                                              const std::map<uint32_t, SGraphicObject*>& dying)
{
    // Entries are compared by address alone, so testing a stale pointer never dereferences it. The
    // addresses are those of SGraphicObject pointers, which is what makes the later cast from void
    // back to that type valid.
    std::unordered_set<const void*> held;
    held.reserve(nodes.size() + dying.size());
    for (const auto& entry : nodes)
        held.insert(entry.second);
    for (const auto& entry : dying)
        held.insert(entry.second);
    return held;
}

// The point p (a row vector with w 1) times column `c` of the matrix.
float ScreenColumn(const SMatrix4& m, const SVector3& p, int32_t c)
{
    // Translation sits in elements 12 to 14. Column 2, for example, reads elements 2, 6, 10 and 14
    // and gives the view depth.
    return p.x * m.m[c] + p.y * m.m[4 + c] + p.z * m.m[8 + c] + m.m[12 + c];
}

// A screen offset as an integer: values far off any screen are held at a bound an int carries.
int32_t ScreenTrunc(float value)
{
    constexpr float BOUND = 1.0e9f;
    // Truncation goes toward zero, so -3.7 becomes -3. The clamp must precede the cast, because
    // converting a float outside the int range is undefined. With this argument order a NaN ends
    // up as the positive bound.
    return static_cast<int32_t>(std::trunc(std::max(-BOUND, std::min(BOUND, value))));
}

// Bottom, top and middle of the node in the world, as the screen position measures them.
void ScreenPoints(ISceneNode* node, SGraphicObject* object, SVector3 points[3])
{
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(object);
    SBox box{SVector3::ZERO, SVector3::ZERO, SBox::EMPTY};
    SMatrix4 meshMatrix = SMatrix4::IDENTITY;
    // A skeletal instance without a mesh box falls through to the world box below.
    if (instance != nullptr && instance->GetMeshBox(&box, &meshMatrix) != 0)
    {
        // A scale of 1.004 still takes the mesh matrix, while 1.01 takes the render matrix.
        if (std::fabs(instance->GetInstanceScale() - 1.0f) <= SCREEN_UNIT_SCALE_TOLERANCE)
            box.TransByMatrix(meshMatrix);
        else
            box.TransByMatrix(instance->GetRenderMatrix());
        const SVector3 base = node->GetWorldPosition();
        // The box supplies just the height here; the position comes from the node. Without a
        // finite box the three points coincide and the screen size becomes 0.
        const float dy = box.state == SBox::FINITE ? box.maximum.y - box.minimum.y : 0.0f;
        points[0] = base;
        points[1] = {base.x, base.y + dy, base.z};
        points[2] = {base.x, base.y + dy * 0.5f, base.z};
        return;
    }
    box = node->GetWorldBox();
    // A box that is not finite has no usable corners, so the points collapse to the world origin.
    if (box.state != SBox::FINITE)
        box = SBox{SVector3::ZERO, SVector3::ZERO, SBox::FINITE};
    const float cx = (box.minimum.x + box.maximum.x) * 0.5f;
    const float cz = (box.minimum.z + box.maximum.z) * 0.5f;
    points[0] = {cx, box.minimum.y, cz};
    points[1] = {cx, box.maximum.y, cz};
    points[2] = {cx, (box.minimum.y + box.maximum.y) * 0.5f, cz};
}
} // namespace

// Ground and nodes compete for one result. Each early return hands back the result as it was
// constructed, and nodeId is written just for a node hit.
SPickResult SGraphic::PickSceneNodes(const char* mapName, int32_t x, int32_t y, uint32_t mask,
                                     uint32_t options, const SPosParameter* reference,
                                     const void* const* candidates, int32_t count)
{
    SPickResult result;
    SScopedLock lock(m_sceneLock);
    if (m_mainView == nullptr)
        return result;
    SVector3 origin;
    SVector3 direction;
    m_mainView->ScreenToWorldRay(static_cast<float>(x), static_cast<float>(y), &origin, &direction);
    // Distances below count from this moved start, not from the point the view returned.
    origin = PickAdd(origin, PickScale(direction, PICK_START_OFFSET));

    // A null or empty name means the current map. The mask keeps the index within 0 to 3, so 5
    // would select slot 1.
    const SGraphicMapSlot* slot = mapName != nullptr && mapName[0] != '\0'
                                      ? FindMapByName(mapName)
                                      : &m_mapSlots[m_currentSlot & 3];
    if (slot == nullptr || slot->map == nullptr || slot->map->IsLoaded() == 0)
        return result;
    // Navigation is needed even for a pure node hit, since it converts the result point to logic
    // coordinates.
    INavigation* navigation = slot->navigation;
    if (navigation == nullptr || navigation->IsNavigationLoaded() == 0)
        return result;

    const int32_t useReference = (options & 3u) != 0 && reference != nullptr ? 1 : 0;
    const int32_t beyondReference = (options & 1u) != 0 && reference != nullptr ? 1 : 0;
    float referenceDistance = 0.0f;
    if (useReference)
    {
        const int32_t logic[3] = {reference->nX, reference->nY, reference->nZ};
        SVector3 point = navigation->LogicToWorld(logic);
        point.y += PICK_REFERENCE_RAISE;
        // The reference is projected onto the ray so it can be compared with t. With the start at
        // zero, direction (0, 0, 1) and a raised point (5, 80, 300), the distance is 300: a node
        // at 250 is skipped and one at 320 kept.
        referenceDistance = PickDot(PickSub(point, origin), direction);
    }

    const SRay ray{origin, direction};
    SVector3 segmentStart = origin;
    SVector3 segmentEnd = PickAdd(origin, PickScale(direction, PICK_LENGTH));
    float entry = 0.0f;
    float exit = 0.0f;
    // When the ray misses the navigation box, the ground check runs over the full pick length
    // instead.
    if (SSegmentIntersectBox(ray, navigation->GetNavigationBox(), &entry, &exit) != 0 &&
        entry <= PICK_LENGTH)
    {
        segmentStart = PickAdd(origin, PickScale(direction, entry));
        segmentEnd = PickAdd(origin, PickScale(direction, exit));
    }

    std::vector<PickHit> hits;
    const std::unordered_set<const void*> held = PickHeldNodes(m_nodes, m_dyingNodes);
    // The cap counts accepted hits in candidate order, before sorting, so candidates after the
    // 256th hit are not examined.
    for (int32_t i = 0; candidates != nullptr && i < count && hits.size() < PICK_MAX_HITS; ++i)
    {
        // This test must come before the cast, because dynamic_cast reads the object.
        if (candidates[i] == nullptr || held.count(candidates[i]) == 0)
            continue;
        SGraphicObject* object = static_cast<SGraphicObject*>(const_cast<void*>(candidates[i]));
        ISceneNode* node = dynamic_cast<ISceneNode*>(object);
        // One shared bit with the mask is enough; a mask of 0 rejects every node and leaves just
        // the ground.
        if (node == nullptr || (node->GetPickFlags() & mask) == 0 ||
            (node->GetStatusFlags() & ISceneNode::STATUS_VISIBLE) == 0)
            continue;
        float t = 0.0f;
        if (SRayIntersectBox(ray, node->GetWorldBox(), &t) == 0 || t > PICK_LENGTH)
            continue;
        if (beyondReference && !(t > referenceDistance))
            continue;
        hits.push_back({object, PickAdd(origin, PickScale(direction, t)), t});
    }
    // Stable, so nodes at equal distance keep the caller's candidate order.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const PickHit& a, const PickHit& b) { return a.distance < b.distance; });
    // The fallback for an empty list equals the limit, so the strict comparison below also reports
    // no node hit.
    const float nearest = hits.empty() ? PICK_LENGTH : PickLength(PickSub(hits[0].point, origin));
    const int32_t nodeHit = !hits.empty() && nearest < PICK_LENGTH ? 1 : 0;

    SVector3 groundPoint;
    int32_t groundHit =
        navigation->CheckVertical(segmentStart, segmentEnd, PICK_GROUND_CHECK, -1, 0, &groundPoint);
    const float ground = groundHit != 0 ? PickLength(PickSub(groundPoint, segmentStart)) : 0.0f;
    if (groundHit != 0 && (ground >= PICK_LENGTH || ground < PICK_MIN_GROUND_DISTANCE))
        groundHit = 0;

    // With beyondReference, a ground hit past the reference wins even if a node was hit too;
    // otherwise the node, if there is one, is the result.
    int32_t takeGround = 0;
    if (groundHit != 0 && beyondReference)
    {
        const SVector3 point = PickAdd(origin, PickScale(direction, ground));
        takeGround = PickDot(PickSub(point, origin), direction) > referenceDistance ? 1 : 0;
    }
    else if (groundHit != 0)
        takeGround = nodeHit != 0 && nearest < ground ? 0 : 1;

    if (takeGround)
    {
        result.kind = SPickResult::KIND_GROUND;
        navigation->WorldToLogic(PickAdd(origin, PickScale(direction, ground)), result.point);
    }
    else if (nodeHit)
    {
        result.kind = SPickResult::KIND_NODE;
        navigation->WorldToLogic(hits[0].point, result.point);
        result.nodeId = hits[0].node->GetObjectId();
    }
    return result;
}

// Gives the pixel position of the node's middle and its extent on screen. Returns 0 on failure and
// leaves the three outputs untouched.
int32_t SGraphic::GetSceneNodeScreenPos(const void* node, int32_t* x, int32_t* y, int32_t* size)
{
    SScopedLock lock(m_sceneLock);
    if (node == nullptr || m_mainView == nullptr || x == nullptr || y == nullptr || size == nullptr)
        return 0;
    if (PickHeldNodes(m_nodes, m_dyingNodes).count(node) == 0)
        return 0;
    ICamera* camera = m_mainView->GetCamera();
    SGraphicObject* object = static_cast<SGraphicObject*>(const_cast<void*>(node));
    ISceneNode* sceneNode = dynamic_cast<ISceneNode*>(object);
    if (camera == nullptr || sceneNode == nullptr)
        return 0;
    SVector3 points[3];
    ScreenPoints(sceneNode, object, points);
    const SMatrix4& view = camera->GetViewMatrix();
    const float nearPlane = camera->GetNearPlane();
    // Pixels per unit of view slope, used for both axes. A height of 1080 and a field of view of
    // 90 degrees give 540, so a point 2 up at depth 4 lies 270 pixels above the centre.
    const float f =
        static_cast<float>(m_mainView->Height) * 0.5f / std::tan(camera->GetFov() * 0.5f);
    float sx[3];
    float sy[3];
    for (int32_t i = 0; i < 3; ++i)
    {
        // The view depth divides: a point at or behind the near plane has no screen position.
        const float depth = ScreenColumn(view, points[i], 2);
        // Written negated so that a NaN depth fails as well. One bad point out of three rejects
        // the whole node.
        if (!(depth > nearPlane))
            return 0;
        sx[i] = f * ScreenColumn(view, points[i], 0) / depth;
        sy[i] = f * ScreenColumn(view, points[i], 1) / depth;
    }
    // Offsets are truncated before the centre is added, so they shrink toward the centre on both
    // sides. Screen y grows downward, hence the subtraction; the size is the larger of the
    // bottom-to-top spans in x and y.
    const int32_t halfWidth = static_cast<int32_t>(m_mainView->Width / 2);
    const int32_t halfHeight = static_cast<int32_t>(m_mainView->Height / 2);
    *x = ScreenTrunc(sx[2]) + halfWidth;
    *y = halfHeight - ScreenTrunc(sy[2]);
    *size = ScreenTrunc(std::max(std::fabs(sy[1] - sy[0]), std::fabs(sx[1] - sx[0])));
    return 1;
}

// A null or unheld pointer counts as failed. A held object that is not a skeletal instance reports
// loaded, so a caller waiting on it does not wait forever.
int32_t SGraphic::GetSceneNodeModelState(const void* node)
{
    SScopedLock lock(m_sceneLock);
    if (node == nullptr || PickHeldNodes(m_nodes, m_dyingNodes).count(node) == 0)
        return ISkeletalInstance::MODEL_FAILED;
    SGraphicObject* object = static_cast<SGraphicObject*>(const_cast<void*>(node));
    ISkeletalInstance* instance = dynamic_cast<ISkeletalInstance*>(object);
    return instance != nullptr ? instance->GetModelState() : ISkeletalInstance::MODEL_LOADED;
}
