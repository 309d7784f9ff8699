#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/base/core/ITolvek.h"
#include "engine/scene/overlay/SCasualDrawVertexStream.h"
#include "engine/scene/overlay/SCasualPoint.h"

class IRenderInterface;
class SMaterial;
class SSceneNode;
class SViewport;

/// The placeholder billboards of on-demand loading: characters whose mesh cannot be drawn yet
/// stand as camera-facing pictures of their placeholder material. Filled during the scene walk,
/// uploaded while the dynamic buffers collect, drawn while they draw and emptied after the draw.
/// The facade makes one at start-up while on-demand download is on. Render thread only.
class SCasualDrawList : public ITolvek
{
public:
    /// The device's vertex type of the billboards.
    static constexpr uint32_t VERTEX_TYPE = 4;
    /// The load priority of placeholder materials.
    static constexpr int32_t MATERIAL_LOAD_PRIORITY = 1;

    SCasualDrawList();
    SCasualDrawList(const SCasualDrawList&) = delete;
    SCasualDrawList& operator=(const SCasualDrawList&) = delete;

    /// A new list holding one reference for the caller (the facade's creator).
    static ITolvek* Create();

    std::vector<SCasualPoint>& GetPoints() { return m_points; }
    SCasualDrawVertexStream& GetStream() { return m_stream; }

    // ITolvek.
    uint32_t AddRef() override;
    uint32_t Release() override;
    uint32_t GetRefCount() override;

protected:
    /// Releases the stream's device copy.
    ~SCasualDrawList() override;

private:
    std::vector<SCasualPoint> m_points;
    SCasualDrawVertexStream m_stream;
    std::atomic<uint32_t> m_refCount{1};
};

/// Adds the point of an instance that cannot be drawn yet: nothing without an instance, without
/// its placeholder material or while the current map has no navigation. The point stands at the
/// instance's logic position turned into the world when it keeps one, else at its world
/// position; a material whose load has failed adds nothing.
void SCasualDrawAddInstancePoints(SCasualDrawList* list, SViewport* view, SSceneNode* instance,
                                  SMaterial* placeholder);
/// The collect phase: the points sorted farthest first and their vertices handed to dynamic
/// buffer `buffer`.
void SCasualDrawSubmit(SCasualDrawList* list, IRenderInterface* renderInterface, SViewport* view,
                       uint32_t buffer);
/// The draw phase: runs of consecutive points of one ready material drawn from their own
/// vertices; a point whose material is not ready asks for its load and is skipped. The list is
/// emptied.
void SCasualDrawRender(SCasualDrawList* list, IRenderInterface* renderInterface, SViewport* view,
                       uint32_t buffer);
