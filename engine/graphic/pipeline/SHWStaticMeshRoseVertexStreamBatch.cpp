/*
 * Gathers the plant lists of bushes into one group per material, expands them to triangles in a
 * vertex buffer and draws each group with one call. AddRoseBush only counts vertices and stores
 * pointers; Submit picks the window of groups that fit this frame and hands the stream to the
 * device, which gets the vertices through GetData. Render works out the window again, draws its
 * groups at running offsets and empties the batch. The plant lists are borrowed, so they must stay
 * alive until GetData has read them. Counts, fill and draw must agree on where each group starts.
 */
#include "engine/graphic/pipeline/SHWStaticMeshRoseVertexStreamBatch.h"

#include <cstring>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/pipeline/IRoseBatchHost.h"
#include "engine/graphic/pipeline/SRoseVertex.h"

namespace
{

SRosePlant BillPlant(const SRoseBill& bill)
{
    SRosePlant plant{};
    plant.position[0] = bill.worldPosition.x;
    plant.position[1] = bill.worldPosition.y;
    plant.position[2] = bill.worldPosition.z;
    // Written in the order random value (the sway rate), tilt (amplitude), rotation (phase).
    plant.shape[0] = bill.swayRate;
    plant.shape[1] = bill.swayAmplitude;
    plant.shape[2] = bill.swayPhase;
    plant.color = bill.packedColor;
    plant.size[0] = bill.spriteSize[0];
    plant.size[1] = bill.spriteSize[1];
    plant.size[2] = bill.batchParameter;
    // Bush plants have no spring: their bend is fixed, with the remaining components left at zero
    // by the braces above.
    plant.bend[0] = 1.0f;
    return plant;
}
} // namespace

SHWStaticMeshRoseVertexStreamBatch::SHWStaticMeshRoseVertexStreamBatch(IRoseBatchHost* host)
    : m_host(host), m_resourceKey(SNewResourceKey(15))
{
    m_data.groups.reserve(MAX_GROUPS);
}

uint32_t SHWStaticMeshRoseVertexStreamBatch::GetStride()
{
    return SRoseVertexWriter::STRIDE;
}

// Covers the window, not all the bushes added. Submit and RenderRoseBush therefore call
// ComputeWindow before they give the stream to the device.
int32_t SHWStaticMeshRoseVertexStreamBatch::GetDataSize()
{
    return static_cast<int32_t>(m_data.window.byteSize);
}

int32_t SHWStaticMeshRoseVertexStreamBatch::GetVertexCount()
{
    return static_cast<int32_t>(m_data.window.byteSize / SRoseVertexWriter::STRIDE);
}

int32_t SHWStaticMeshRoseVertexStreamBatch::GetVertexDecl(SVertexElement* destination)
{
    return SRoseVertexWriter::WriteDecl(destination);
}

void SHWStaticMeshRoseVertexStreamBatch::AddRoseBush(const SRosebush& bush)
{
    // A null host counts as vegetation on; only a host that says otherwise stops the bush.
    if (m_host != nullptr && m_host->IsVegetationOn() == 0)
        return;
    // The limit is tested before the bush is added, so the last bush taken may carry the total
    // past MAX_BYTES.
    if (bush.plants == nullptr || bush.plants->empty() || m_totalBytes >= MAX_BYTES)
        return;
    SStaticMeshRoseBatch* group = FindOrAddGroup(bush);
    if (group == nullptr)
        return;
    group->plants.push_back(bush.plants);
    // Ten plants, for example, count 180 vertices. GetData relies on this count as the group's
    // room in the buffer.
    const uint32_t vertices =
        static_cast<uint32_t>(bush.plants->size()) * SRoseVertexWriter::PLANT_VERTICES;
    group->vertexCount += vertices;
    m_totalVertices += vertices;
    m_totalBytes += vertices * SRoseVertexWriter::STRIDE;
}

SStaticMeshRoseBatch* SHWStaticMeshRoseVertexStreamBatch::FindOrAddGroup(const SRosebush& bush)
{
    // Material alone decides the group, so the `value` of the first bush with a material serves
    // all later ones.
    for (SStaticMeshRoseBatch& group : m_data.groups)
        if (group.material == bush.material)
            return &group;
    if (m_data.groups.size() >= MAX_GROUPS)
        return nullptr;
    SStaticMeshRoseBatch group;
    group.material = bush.material;
    group.value = bush.value;
    m_data.groups.push_back(group);
    return &m_data.groups.back();
}

// Takes groups in order until the running total passes WINDOW_VERTICES, and includes the group
// that passes it. With groups of 50000, 30000, 20000 and 10000 vertices the totals run 50000,
// 80000, 100000: the window closes with lastGroup 3 and 100000 vertices, and the fourth group is
// not drawn.
void SHWStaticMeshRoseVertexStreamBatch::ComputeWindow()
{
    m_data.window = SRoseWindow();
    uint32_t running = 0;
    for (uint32_t i = 0; i < m_data.groups.size(); ++i)
    {
        running += m_data.groups[i].vertexCount;
        const bool last = i + 1 == m_data.groups.size();
        // The second half closes the window at the last group when the limit was never passed. If
        // no group has vertices, the window stays empty and the callers stop there.
        if (running > WINDOW_VERTICES || (last && running != 0))
        {
            // One window a frame: the device keeps one offset per stream object, so the groups
            // after it are dropped for this frame.
            m_data.window.byteSize = running * SRoseVertexWriter::STRIDE;
            m_data.window.lastGroup = i + 1;
            return;
        }
    }
}

void SHWStaticMeshRoseVertexStreamBatch::Submit(IRenderInterface* renderInterface, SViewport*,
                                                uint32_t slot)
{
    if (renderInterface == nullptr || m_totalVertices == 0 || m_totalBytes == 0)
        return;
    ComputeWindow();
    if (m_data.window.byteSize != 0)
        renderInterface->UpdateVertexStream(this, slot);
}

// Writes the window's groups back to back, each in exactly the number of vertices it was counted
// with, so the offsets RenderRoseBush adds up land on the right plants.
int32_t SHWStaticMeshRoseVertexStreamBatch::GetData(void* destination)
{
    if (destination == nullptr || m_data.window.byteSize == 0)
        return 0;
    SRoseVertex* out = static_cast<SRoseVertex*>(destination);
    const uint32_t capacity = m_data.window.byteSize / SRoseVertexWriter::STRIDE;
    uint32_t written = 0;
    for (uint32_t g = m_data.window.firstGroup; g < m_data.window.lastGroup; ++g)
    {
        SStaticMeshRoseBatch& group = m_data.groups[g];
        group.startVertex = written;
        // A group writes at most what it counted, even when a plant list grew since.
        const uint32_t end = group.startVertex + group.vertexCount;
        for (const std::vector<SRoseBill>* plants : group.plants)
            for (const SRoseBill& bill : *plants)
            {
                // The break leaves only the current plant list. Lists after it meet the same test
                // at their first plant, so nothing goes past the group's end.
                if (written + SRoseVertexWriter::PLANT_VERTICES > end ||
                    written + SRoseVertexWriter::PLANT_VERTICES > capacity)
                    break;
                // Three quads make up the whole plant, matching the PLANT_VERTICES counted for it.
                written += SRoseVertexWriter::WritePlant(out + written, 3, BillPlant(bill));
            }
        // Plants that went missing since they were counted leave degenerate vertices.
        const uint32_t groupEnd = end <= capacity ? end : capacity;
        // Zeroed vertices all lie at one point, so their triangles have no area and draw nothing.
        if (written < groupEnd)
            std::memset(out + written, 0, (groupEnd - written) * sizeof(SRoseVertex));
        // Moves to the counted end even when fewer plants were written, so the next group starts
        // where the draw expects it.
        written = groupEnd;
    }
    return 1;
}

void SHWStaticMeshRoseVertexStreamBatch::RenderRoseBush(IRenderInterface* renderInterface,
                                                        SViewport*, uint32_t slot)
{
    if (renderInterface == nullptr || m_totalVertices == 0 || m_totalBytes == 0)
        return;
    // Gives the same window as in Submit as long as no bush was added in between.
    ComputeWindow();
    if (m_data.window.byteSize == 0)
        return;
    // Plant positions are already in world space, so the world transform is the identity.
    renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
    // Without indices the vertices are read in sequence, three to a triangle; a plant of 18 gives
    // 6 triangles.
    renderInterface->SetIndexStream(nullptr);
    if (renderInterface->SetVertexStream(SRoseVertexWriter::VERTEX_TYPE, this, slot) == 0)
        return;
    uint32_t offset = 0;
    for (uint32_t g = m_data.window.firstGroup; g < m_data.window.lastGroup; ++g)
    {
        const SStaticMeshRoseBatch& group = m_data.groups[g];
        if (group.vertexCount == 0)
            continue;
        renderInterface->SetLighting(0, 0, 0, group.value, nullptr, 0);
        IMaterialSource* material = dynamic_cast<IMaterialSource*>(group.material);
        if (renderInterface->SetMaterial(material) != 0)
            renderInterface->DrawPrimitive(SRoseVertexWriter::PRIMITIVE_TRIANGLES, offset,
                                           group.vertexCount / 3, 0, group.vertexCount, 0);
        // A group that cannot draw still owns its vertices: the next group starts after them.
        offset += group.vertexCount;
    }
}

void SHWStaticMeshRoseVertexStreamBatch::Render(IRenderInterface* renderInterface, SViewport* view,
                                                uint32_t slot)
{
    // The batch is emptied even when the draw gave up early, so bushes never carry over into the
    // next frame.
    RenderRoseBush(renderInterface, view, slot);
    Clear();
}

void SHWStaticMeshRoseVertexStreamBatch::Clear()
{
    m_data.ClearAll();
    m_totalVertices = 0;
    m_totalBytes = 0;
}
