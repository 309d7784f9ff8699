/*
 * Helpers the trigger kinds share for getting from an owner to its scene and for turning stored
 * angles into a rotation. They keep no state, and the owner lookups accept null.
 */
#include "engine/scene/trigger/STriggerServices.h"

#include <cmath>

#include "engine/scene/node/SSceneNode.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
// Carrier chains are short; a longer walk means a loop and stops.
constexpr int32_t TRIGGER_MAX_CARRIER_DEPTH = 64;
// Degrees to half an angle in radians: 90 degrees becomes about 0.785, a quarter of pi.
constexpr float TRIGGER_HALF_DEGREE = 3.14159265f / 360.0f;
} // namespace

SOctreeSceneManager* STriggerSceneManager(SSceneNode* owner, int32_t orCurrent)
{
    SSceneNode* top = owner;
    for (int32_t depth = 0; top != nullptr && depth < TRIGGER_MAX_CARRIER_DEPTH; ++depth)
    {
        SSceneNode* carrier = top->GetCarrier();
        if (carrier == nullptr)
            break;
        top = carrier;
    }
    // A null owner leaves `top` null; with `orCurrent` set, a default host is then asked for the
    // current scene.
    IOctreeSceneManager* manager = top != nullptr ? top->GetSceneManager() : nullptr;
    if (manager == nullptr && orCurrent != 0)
        if (ISceneMapSlots* maps = (top != nullptr ? top->SceneHost() : SSceneHost()).Maps)
            manager = maps->GetCurrentSceneManager();
    // A manager of another class also comes back as null, so callers have to check the result.
    return dynamic_cast<SOctreeSceneManager*>(manager);
}

int32_t STriggerIsFacadeNode(SSceneNode* node)
{
    return node != nullptr && (node->GetStatusFlags() & ISceneNode::STATUS_CREATED_BY_FACADE) != 0
               ? 1
               : 0;
}

// The product of three single-axis turns, written out. With a = 90 and b = c = 0 it gives {0,
// 0.707, 0, 0.707}; three zero angles give {0, 0, 0, 1}.
SQuaternion STriggerRotation(float a, float b, float c)
{
    const float sa = std::sin(a * TRIGGER_HALF_DEGREE);
    const float ca = std::cos(a * TRIGGER_HALF_DEGREE);
    const float sb = std::sin(b * TRIGGER_HALF_DEGREE);
    const float cb = std::cos(b * TRIGGER_HALF_DEGREE);
    const float sc = std::sin(c * TRIGGER_HALF_DEGREE);
    const float cc = std::cos(c * TRIGGER_HALF_DEGREE);
    return SQuaternion{ca * sb * cc + sa * cb * sc, sa * cb * cc - ca * sb * sc,
                       ca * cb * sc - sa * sb * cc, ca * cb * cc + sa * sb * sc};
}

SSceneNode* STriggerNode(SObject* owner)
{
    return dynamic_cast<SSceneNode*>(owner);
}

SSceneHost STriggerSceneHost(SObject* owner)
{
    SSceneNode* node = STriggerNode(owner);
    return node != nullptr ? node->SceneHost() : SSceneHost();
}
