#pragma once

#include <cstdint>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"

class IRenderInterface;
class SEffect;
class SSceneNode;
class SSkeletalInstance;
class SViewport;
struct SSkelMeshAttachedInfo;

/// An object hung on a bone of a skeletal instance from one attach point of the instance's mesh
/// configuration: a weapon, a saddle, an effect or another skeletal model. Its object name is the
/// point name. Registered as "SSkelAttached". Render thread only.
class SSkelAttached : public SGraphicObject
{
    S_DECLARE_CLASS(SSkelAttached)

public:
    SSkelAttached();

    /// The object's own size.
    uint32_t GetMemorySize() override;
    /// The node's own draw with the same arguments; an effect whose point carries effect
    /// parameters takes them from the point again first (a changed point applies).
    virtual void Render(IRenderInterface* renderInterface, SViewport* view);

    /// Sets every material of the point on a skeletal node (material index = list position).
    void ApplySkins();
    /// Stores `value` as the point's skeleton sharing. A skeletal node then draws with its
    /// owner's pose (nonzero, with an owner) or its own, playing the point's default action
    /// when the point asks for it (0).
    void SetShareSkeleton(uint32_t value);
    /// The point's effect settings on `effect`: bone and group names, both offsets, the owner and
    /// both directions.
    static void SetEffectAttachParams(SEffect* effect, const SSkelMeshAttachedInfo& point,
                                      SSkeletalInstance* carrier);

    /// The node made for the attachment (one reference), or null.
    SGraphicObject* node = nullptr;
    /// The carrying instance (not counted).
    SSkeletalInstance* owner = nullptr;
    /// Whether a skeletal node can be drawn this frame (the draw passes skip it at 0).
    uint32_t renderable = 0;
    /// 0 hides the attachment.
    uint32_t visible = 1;
    /// The point it was made from (owned by the mesh configuration).
    SSkelMeshAttachedInfo* desc = nullptr;
    /// The world matrix of the last placement.
    SMatrix4 worldMatrix;

protected:
    /// Releases the node.
    ~SSkelAttached() override;
};
