#pragma once

#include <cstdint>

class IRenderInterface;
class SViewport;

/// The soft outline pass of selected characters (`SMeshEdgeMateiral`, made through the scene
/// creators): the facade sizes it for its view, the scene adds the ids of the outlined nodes it
/// classifies and draws the pass once after the scene. Render thread only.
class IMeshEdgePass
{
public:
    /// Takes the view's size for the pass and its two targets, drops the targets' GPU objects
    /// and the collected ids, and enables the pass.
    virtual void SetViewport(const SViewport* view) = 0;
    /// Collects the id of a node to outline this frame; ignored while the pass is disabled.
    virtual void AddNode(uint32_t nodeId) = 0;
    /// Draws the glow of the collected nodes over the frame and the nodes again on top, then
    /// empties the list (also when nothing may be drawn).
    virtual void RenderEdgePass(IRenderInterface* renderInterface, SViewport* view) = 0;
    /// The number of ids collected so far this frame.
    virtual uint32_t GetEdgeNodeCount() const = 0;

protected:
    ~IMeshEdgePass() = default;
};
