/*
 * Collects one point per character awaiting its mesh, then draws the points as billboards in
 * batches. SCasualDrawAddInstancePoints fills the list, SCasualDrawSubmit sorts it and uploads the
 * vertices, and SCasualDrawRender draws and empties it. The order matters because a point's index
 * in the sorted list also locates its vertices in the buffer, so the list must not change between
 * submit and render. The vertex stream reads the same vector through a pointer taken at
 * construction.
 */
#include "engine/scene/overlay/SCasualDrawList.h"

#include <algorithm>

#include "engine/base/math/SMatrix4.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/material/SMaterial.h"
#include "engine/scene/material/SMaterialServices.h"
#include "engine/scene/node/SSceneNode.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/ISceneHost.h"
#include "engine/sceneapi/ISceneNode.h"

namespace
{
constexpr uint32_t CASUAL_TRIANGLE_LIST = 3;
constexpr uint32_t CASUAL_TRIANGLES_PER_POINT = 2;
constexpr uint32_t CASUAL_VERTICES_PER_POINT = SCasualDrawVertexStream::VERTICES_PER_POINT;

// A placeholder that is not ready asks for it, unless its load has failed.
void CasualRequestLoad(SMaterial* material)
{
    // A failed load is not retried, so such a material does not start a new request on every
    // frame.
    if (material == nullptr || material->IsFailed() != 0)
        return;
    if (material->IsPending() != 0)
        material->UpdateDownLoadRevision();
    else
        material->LoadOverlapped(SCasualDrawList::MATERIAL_LOAD_PRIORITY);
}

int32_t CasualIsReady(SMaterial* material)
{
    return material != nullptr && material->IsLoaded() != 0 ? 1 : 0;
}

float CasualDistanceSquared(const SVector3& a, const SVector3& b)
{
    const SVector3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Draws the run of consecutive points of `material` from vertex `first`.
void CasualDrawRun(IRenderInterface* renderInterface, SMaterial* material, uint32_t first,
                   uint32_t points)
{
    renderInterface->SetLighting(0, 0, 0, 0, nullptr, 0);
    // When the material cannot be set, the run is not drawn, yet the caller still steps past its
    // points.
    if (renderInterface->SetMaterial(material) != 0)
        renderInterface->DrawPrimitive(CASUAL_TRIANGLE_LIST, first,
                                       CASUAL_TRIANGLES_PER_POINT * points, 0,
                                       CASUAL_VERTICES_PER_POINT * points, 0);
}
} // namespace

// The stream keeps the address of m_points, which is declared before it and therefore outlives it
// on destruction.
SCasualDrawList::SCasualDrawList() : m_stream(&m_points)
{
}

SCasualDrawList::~SCasualDrawList()
{
    // Runs in the destructor body, while m_stream still exists to supply its key.
    SMaterialReleaseResource(m_stream.GetResourceKey());
}

ITolvek* SCasualDrawList::Create()
{
    // The count starts at 1, so the caller owns this reference without calling AddRef and gives it
    // back with Release.
    return new SCasualDrawList();
}

uint32_t SCasualDrawList::AddRef()
{
    return ++m_refCount;
}

uint32_t SCasualDrawList::Release()
{
    // The result is kept in a local because m_refCount is gone once the object has deleted itself.
    const uint32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

uint32_t SCasualDrawList::GetRefCount()
{
    return m_refCount.load();
}

void SCasualDrawAddInstancePoints(SCasualDrawList* list, SViewport* view, SSceneNode* instance,
                                  SMaterial* placeholder)
{
    // The null test on the instance comes first here since its host is read before the combined
    // check below.
    ISceneMapSlots* sceneMaps = instance != nullptr ? instance->SceneHost().Maps : nullptr;
    if (list == nullptr || instance == nullptr || placeholder == nullptr || sceneMaps == nullptr ||
        sceneMaps->GetCurrentSceneNavigation() == nullptr)
        return;
    if (placeholder->IsFailed() != 0)
        return;
    SCasualPoint point;
    point.material = placeholder;
    point.position = instance->GetPosition();
    // With this flag the logic position replaces the world position set above, after conversion
    // through the current map.
    if ((instance->GetStatusFlags() & ISceneNode::STATUS_LOGIC_POSITION) != 0)
    {
        float logic[3] = {0.0f, 0.0f, 0.0f};
        instance->GetLogicPosition(logic);
        sceneMaps->LogicToWorldPosF(logic, &point.position);
    }
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    // Squared distance is enough, as it is used only for sorting and orders points the same way as
    // the true distance. Without a camera it is not set here.
    if (camera != nullptr)
        point.distanceSquared = CasualDistanceSquared(point.position, camera->GetPosition(0));
    list->GetPoints().push_back(point);
}

void SCasualDrawSubmit(SCasualDrawList* list, IRenderInterface* renderInterface, SViewport* view,
                       uint32_t buffer)
{
    if (list == nullptr || renderInterface == nullptr || list->GetPoints().empty())
        return;
    // Sorted in place before the upload, so the vertices follow the drawing order. Points at equal
    // distance may end up in either order.
    std::vector<SCasualPoint>& points = list->GetPoints();
    // Farthest first, so that nearer pictures cover farther ones.
    std::sort(points.begin(), points.end(),
              [](const SCasualPoint& a, const SCasualPoint& b)
              { return a.distanceSquared > b.distanceSquared; });
    // The stream needs its view before the update below; the render step takes it away again.
    list->GetStream().SetViewport(view);
    renderInterface->UpdateVertexStream(&list->GetStream(), buffer);
}

void SCasualDrawRender(SCasualDrawList* list, IRenderInterface* renderInterface,
                       SViewport* /*view*/, uint32_t buffer)
{
    if (list == nullptr || renderInterface == nullptr || list->GetPoints().empty())
        return;
    std::vector<SCasualPoint>& points = list->GetPoints();
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    // The runs are drawn straight from consecutive vertices, so no index stream is bound.
    renderInterface->SetIndexStream(nullptr);
    if (renderInterface->SetVertexStream(SCasualDrawList::VERTEX_TYPE, &list->GetStream(),
                                         buffer) != 0)
    {
        // Each point keeps its own six vertices, drawn or not: a run starts at its first point's.
        size_t i = 0;
        while (i < points.size())
        {
            SMaterial* material = points[i].material;
            // A point that is not ready advances the loop by one, so neighbours sharing its
            // material each make their own request.
            size_t run = 1;
            if (CasualIsReady(material) != 0)
            {
                // Only adjacent points are joined, which keeps the farthest-first order. For
                // materials A, A, B, all ready, A is drawn from vertex 0 with 4 triangles and 12
                // vertices, and B from vertex 12. If A were not ready, B would still start at 12.
                while (i + run < points.size() && points[i + run].material == material)
                    ++run;
                CasualDrawRun(renderInterface, material,
                              static_cast<uint32_t>(i) * CASUAL_VERTICES_PER_POINT,
                              static_cast<uint32_t>(run));
            }
            else
                CasualRequestLoad(material);
            i += run;
        }
    }
    // Emptied even when the vertex stream could not be set, so that old points do not carry over
    // into the next frame.
    points.clear();
    // Drops the view pointer so the stream does not hold it beyond this draw.
    list->GetStream().SetViewport(nullptr);
}
