#pragma once

// What the animation trigger kinds share: the scene manager an owner lives in, the facade's
// marks on a node, and the rotation the effect triggers build from three stored angles. Render
// thread only.
#include <cstdint>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/sceneapi/SSceneHost.h"

class SObject;
class SOctreeSceneManager;
class SSceneNode;

/// The scene manager of the node `owner` hangs on at the top of its carrier chain; with
/// `orCurrent` the host's current scene's manager when that node has none. Null when neither.
SOctreeSceneManager* STriggerSceneManager(SSceneNode* owner, int32_t orCurrent);
/// 1 when the facade created `node` (it then reports hiding and the sound switches), else 0.
int32_t STriggerIsFacadeNode(SSceneNode* node);
/// The rotation of three angles in degrees (a, b, c), each turned through its half angle.
SQuaternion STriggerRotation(float a, float b, float c);
/// `owner` as a scene node, or null.
SSceneNode* STriggerNode(SObject* owner);
/// The facade's parts the node `owner` works with; none for an owner that is no node.
SSceneHost STriggerSceneHost(SObject* owner);

/// `target` as a trigger of class T to copy into, or null when it is of another class or is
/// `self`.
template <class T> T* STriggerCopyTarget(SGraphicObject* target, const T* self)
{
    if (target == nullptr || target->IsKindOf(&T::s_runtime) == 0)
        return nullptr;
    T* copy = dynamic_cast<T*>(target);
    return copy != self ? copy : nullptr;
}
