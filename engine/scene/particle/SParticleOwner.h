#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/math/SQuaternion.h"
#include "engine/base/math/SVector3.h"
#include "engine/scene/node/SSceneNode.h"

class SParticleEmitter;

/// The scene node that plays particle emitters, as its emitters see it: its transform, box and
/// fade (the node's), its emitter list, its motion, how it is attached and shown, its light and
/// its camera shake. The effect (SEffect) is the one such node; it sets these fields as it plays
/// and every emitter it holds reads them through its owner. Render thread.
class SParticleOwner : public SSceneNode
{
public:
    /// The name of the effect resource the node plays, or null.
    virtual const char* GetEffectResName() = 0;

    uint32_t PlayMode = 0; ///< 1 without, 2 with a target node
    int32_t TargetId = -1;
    uint32_t UseAttachPoints = 0;
    float DilatedTime = 0.0f;
    float ShakeStrength = 0.0f;
    uint32_t PlayKind = 0; ///< 0, 1, 3, 6 (fixed UI effect) or 7 (launched UI effect)
    SVector3 AttachVectorA{0.0f, 1.0f, 0.0f}; ///< the first bone's direction
    SVector3 AttachVectorB{0.0f, 1.0f, 0.0f}; ///< the second bone's direction
    SVector3 AttachOffsetA{0.0f, 0.0f, 0.0f}; ///< the first bone's offset
    SVector3 AttachOffsetB{0.0f, 0.0f, 0.0f}; ///< the second bone's offset
    float LightColor[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t IsUiEffect = 0;
    /// Run time: the resource names of the effects whose effect emitters made this one, the
    /// outermost first (empty for an effect no emitter made).
    std::vector<std::string> AncestorNames;
    /// Run time: how many copies of this effect the effects that made it hold at most (1 for an
    /// effect no emitter made): the copies of its maker times the children its maker's effect
    /// emitters make. An instance whose copies would ask for more particles together than the
    /// effect's limit takes no emitters from its template.
    uint32_t NestedCopies = 1;
    int32_t OwnNodeId = -1;
    std::string AttachName;
    std::string AttachGroupName;
    SVector3 LastPosition{0.0f, 0.0f, 0.0f};
    SVector3 Velocity{0.0f, 0.0f, 0.0f};
    std::vector<SParticleEmitter*> Emitters; ///< one reference each; an entry may be null
    int32_t AttachedNodeId = -1;
    SGraphicObject* MeshSourceNode = nullptr; ///< not counted
    uint32_t IsMapEffect = 0;
    uint32_t CameraShakeAllowed = 1;
    SQuaternion UiRotation{0.0f, 0.0f, 0.0f, 1.0f};

protected:
    SParticleOwner() = default;
    ~SParticleOwner() override = default;
};
