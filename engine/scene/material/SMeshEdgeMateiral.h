#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/pipeline/SPostRenderVertexStream.h"
#include "engine/scene/material/SExchangeFilter.h"
#include "engine/sceneapi/IMeshEdgePass.h"
#include "engine/sceneapi/ISceneHost.h"

class ISkeletalInstance;
class SGaussBlurMaterial;
class SViewport;

/// The soft outline of selected characters. While the scene is classified it
/// collects the ids of the nodes that want an outline; after the scene it
/// lays a full-screen quad over the frame with additive blending whose
/// texture is this material: when the device binds it, it draws the
/// silhouettes of the collected nodes into one of its targets and blurs them
/// horizontally and then vertically into a glow, the targets taking turns.
/// The characters are then drawn again on top, so that only the glow around
/// them shows. The facade makes the one pass object (CreatePass) and keeps
/// node ids only, never node pointers, across frames. Render thread only.
class SMeshEdgeMateiral : public SExchangeFilter, public IMeshEdgePass
{
    S_DECLARE_CLASS(SMeshEdgeMateiral)

public:
    /// How many entries the id array grows by when it is full.
    static constexpr uint32_t EDGE_NODE_GROWTH = 10;

    /// A pass working with the facade's parts `host` (borrowed, outliving it; null: none); its
    /// targets take the device's small-target format.
    explicit SMeshEdgeMateiral(const SSceneHost* host = nullptr);

    /// The facade's pass object, holding one reference for the caller (a scene creator).
    static ITolvek* CreatePass(const SSceneHost* host);

    /// Draws the silhouettes of DrawOwner's nodes into the write target and blurs them into the
    /// glow (horizontal, then vertical), exchanging the targets after each step; nothing
    /// without a view or an owner, or when a target cannot be bound.
    void RenderToTarget(IRenderInterface* renderInterface) override;

    // IMeshEdgePass.
    void SetViewport(const SViewport* view) override;
    void AddNode(uint32_t nodeId) override;
    void RenderEdgePass(IRenderInterface* renderInterface, SViewport* view) override;
    uint32_t GetEdgeNodeCount() const override { return EdgeNodeCount; }

    /// Has every collected node that is a skeletal instance draw its outline silhouette with
    /// the view's camera; ids whose node is gone are skipped.
    void DrawCollectedNodes(IRenderInterface* renderInterface, SViewport* view);

    // The material's draw state, set by RenderEdgePass for the device's bind.
    SViewport* DrawViewport = nullptr;
    SMeshEdgeMateiral* DrawOwner = nullptr;
    SPostRenderVertexStream QuadStream;

    // The pass object's fields.
    std::vector<uint32_t> EdgeNodes; ///< ids collected this frame; EdgeNodeCount are valid
    uint32_t EdgeNodeCount = 0;
    uint32_t EdgeAllowed = 1;
    uint32_t TargetWidth = 0; ///< the targets' size, taken from the view
    uint32_t TargetHeight = 0;
    uint32_t ViewportWidth = 0;
    uint32_t ViewportHeight = 0;
    uint32_t EdgeEnabled = 0;

    /// Hands the object the facade's parts it works with (borrowed, outliving it; null: none).
    void SetSceneHost(const SSceneHost* host) { m_sceneHost = host; }
    /// The facade's parts it was handed.
    SSceneHost SceneHost() const { return m_sceneHost != nullptr ? *m_sceneHost : SSceneHost(); }

protected:
    /// Disables the pass and releases both targets' GPU objects.
    ~SMeshEdgeMateiral() override;

private:
    const SSceneHost* m_sceneHost = nullptr; // borrowed
    void ReleaseTargetObjects();
    // One glow direction from the read target into the write target, then the exchange; 0 when
    // the write target cannot be bound.
    int32_t DrawGlow(IRenderInterface* renderInterface, uint32_t vertical);
    // The outline's last step for one collected node: its deferred pass again, then its
    // attachment groups with their section materials.
    void RedrawNode(ISkeletalInstance* instance, IRenderInterface* renderInterface,
                    SViewport* view);
    void RedrawAttachment(ISkeletalInstance* parent, ISkeletalInstance* attached,
                          SGraphicObject* material, uint32_t section,
                          IRenderInterface* renderInterface, SViewport* view);

    SGaussBlurMaterial* m_blur;
};
