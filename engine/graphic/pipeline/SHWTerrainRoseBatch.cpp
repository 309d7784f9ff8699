/*
 * Collects runs of terrain blades by material and value, thins them by density, bends them with a
 * spring and draws each group from one vertex buffer. BeginGroup selects the group that the
 * following AddBlades calls extend; AddBlades counts the vertices but keeps only a pointer to the
 * blades. Submit stores the camera position and hands the stream to the device, and GetData then
 * expands the runs through FillRun. Render draws the groups and clears them. The blade memory must
 * stay valid until the fill is done, and the counting and the filling must pick the same blades.
 */
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/math/SMatrix4.h"
#include "engine/base/resource/SGraphicObject.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/IRoseBatchHost.h"
#include "engine/graphic/pipeline/SRoseBladeSpring.h"
#include "engine/graphic/pipeline/SRoseVertex.h"
#include "engine/sceneapi/ICamera.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "engine/sceneapi/SRoseBill.h"

namespace
{
constexpr uint32_t BLADE_BYTES = sizeof(STerrainBlade);
// From this density up a blade is drawn as a whole plant; below it, as a single quad.
constexpr uint32_t WHOLE_PLANT_DENSITY = 6;
// Closer to a sphere's centre than this, the direction away from it is undefined and dividing by
// the distance would blow up.
constexpr float PUSH_TINY = 1e-8f;

// Here the bend comes from the blade's spring, so it is passed in rather than read from the blade.
SRosePlant BladePlant(const STerrainBlade& blade, const float* bend)
{
    SRosePlant plant{};
    plant.position[0] = blade.position.x;
    plant.position[1] = blade.position.y;
    plant.position[2] = blade.position.z;
    plant.shape[0] = blade.random;
    plant.shape[1] = blade.tilt;
    plant.shape[2] = blade.rotation;
    plant.color = blade.color;
    plant.size[0] = blade.width;
    plant.size[1] = blade.height;
    plant.size[2] = blade.extra;
    for (int32_t i = 0; i < 4; ++i)
        plant.bend[i] = bend[i];
    return plant;
}

float SquaredDistance(const SVector3& a, const SVector3& b)
{
    const float x = a.x - b.x;
    const float y = a.y - b.y;
    const float z = a.z - b.z;
    return x * x + y * y + z * z;
}
} // namespace

SHWTerrainRoseBatch::SHWTerrainRoseBatch(IRoseBatchHost* host)
    : m_host(host), m_resourceKey(SNewResourceKey(15))
{
    m_data.groups.reserve(MAX_GROUPS);
}

uint32_t SHWTerrainRoseBatch::GetStride()
{
    return SRoseVertexWriter::STRIDE;
}

int32_t SHWTerrainRoseBatch::GetDataSize()
{
    return static_cast<int32_t>(m_totalBytes);
}

int32_t SHWTerrainRoseBatch::GetVertexCount()
{
    return static_cast<int32_t>(m_totalVertices);
}

int32_t SHWTerrainRoseBatch::GetVertexDecl(SVertexElement* destination)
{
    return SRoseVertexWriter::WriteDecl(destination);
}

// Keeps the first density + 1 blades of each ten, also in the incomplete ten at the end. For 25
// blades at density 3, perTen is 4: two full tens give 8, the remaining five give min(4, 5) = 4,
// so 12 in all. FillRun's `i % 10` test must select the same number.
uint32_t SHWTerrainRoseBatch::CountBlades(uint32_t blades, uint32_t density)
{
    const uint32_t perTen = std::min(density, FULL_DENSITY) + 1;
    const uint32_t rest = blades % 10;
    return blades / 10 * perTen + (rest != 0 ? std::min(perTen, rest) : 0);
}

uint32_t SHWTerrainRoseBatch::VerticesPerBlade(uint32_t density)
{
    return density < WHOLE_PLANT_DENSITY ? SRoseVertexWriter::QUAD_VERTICES
                                         : SRoseVertexWriter::PLANT_VERTICES;
}

void SHWTerrainRoseBatch::BeginGroup(SGraphicObject* material, uint32_t value)
{
    if (m_data.groups.size() >= MAX_GROUPS)
        return;
    // The value is part of the match because Render sets it once per draw call; blades with the
    // same material but another value need their own group.
    for (uint32_t i = 0; i < m_data.groups.size(); ++i)
        if (m_data.groups[i].material == material && m_data.groups[i].value == value)
        {
            m_data.currentGroup = static_cast<int32_t>(i);
            return;
        }
    SRoseBatch group;
    group.material = material;
    group.value = value;
    m_data.groups.push_back(group);
    m_data.currentGroup = static_cast<int32_t>(m_data.groups.size() - 1);
}

// Takes a run whole or not at all: one that would pass the byte or vertex limit leaves the totals
// and the group unchanged. A group must have been selected first, as a negative currentGroup makes
// the call do nothing.
void SHWTerrainRoseBatch::AddBlades(STerrainBlade* data, uint32_t bytes, uint32_t density)
{
    if (data == nullptr || bytes == 0 || m_data.currentGroup < 0)
        return;
    // The clamped density is the one stored with the run, so FillRun can use it without clamping
    // again.
    density = std::min(density, FULL_DENSITY);
    // Worked out in 64 bits so that a huge run cannot wrap around and slip under the limits below.
    const uint64_t vertices =
        uint64_t(CountBlades(bytes / BLADE_BYTES, density)) * VerticesPerBlade(density);
    if (m_totalBytes + vertices * SRoseVertexWriter::STRIDE > MAX_BYTES ||
        m_totalVertices + vertices > MAX_VERTICES)
        return;
    m_totalVertices += static_cast<uint32_t>(vertices);
    m_totalBytes += static_cast<uint32_t>(vertices * SRoseVertexWriter::STRIDE);
    SRoseBatch& group = m_data.groups[static_cast<size_t>(m_data.currentGroup)];
    group.vertexCount += static_cast<uint32_t>(vertices);
    // Stores the pointer, not the blades; the caller's memory is read later, during GetData.
    group.entries.push_back(SRoseBatchDataPtr{data, bytes, density});
}

void SHWTerrainRoseBatch::ClearAll()
{
    m_data.ClearAll();
    m_totalVertices = 0;
    m_totalBytes = 0;
}

// Unlike in the static-mesh batch, a null host counts as off here. The map must also be loaded.
int32_t SHWTerrainRoseBatch::IsActive() const
{
    return m_host != nullptr && m_host->IsVegetationOn() != 0 && m_host->IsCurrentMapLoaded() != 0
               ? 1
               : 0;
}

// Without a view or camera the last known position stays in use.
void SHWTerrainRoseBatch::RememberCamera(SViewport* view)
{
    ICamera* camera = view != nullptr ? view->GetCamera() : nullptr;
    if (camera != nullptr)
        m_camera = camera->GetPosition(0);
}

void SHWTerrainRoseBatch::Submit(IRenderInterface* renderInterface, SViewport* view, uint32_t slot)
{
    if (IsActive() == 0)
        return;
    // Must come before the update: filling the buffer calls PushOf, which measures each blade's
    // distance from this position.
    RememberCamera(view);
    if (renderInterface != nullptr && m_totalVertices != 0)
        renderInterface->UpdateVertexStream(this, slot);
}

void SHWTerrainRoseBatch::Render(IRenderInterface* renderInterface, SViewport* view, uint32_t slot)
{
    if (IsActive() == 0)
    {
        // Runs gathered while vegetation is off are dropped too; otherwise they would pile up
        // frame after frame until the limits refused new ones.
        ClearAll();
        return;
    }
    RememberCamera(view);
    if (renderInterface == nullptr)
        return;
    if (m_totalVertices != 0)
    {
        // Blades are placed in world space, so no world transform applies.
        renderInterface->SetTransform(0, &SMatrix4::IDENTITY);
        if (renderInterface->SetVertexStream(SRoseVertexWriter::VERTEX_TYPE, this, slot) == 0)
            return; // the groups stay
        renderInterface->SetIndexStream(nullptr);
        uint32_t offset = 0;
        for (const SRoseBatch& group : m_data.groups)
        {
            if (group.vertexCount == 0)
                continue;
            renderInterface->SetLighting(0, 0, 0, group.value, nullptr, 0);
            if (renderInterface->SetMaterial(dynamic_cast<IMaterialSource*>(group.material)) != 0)
                renderInterface->DrawPrimitive(SRoseVertexWriter::PRIMITIVE_TRIANGLES, offset,
                                               group.vertexCount / 3, 0, group.vertexCount, 0);
            // Moves on even when the material was refused, since the group's vertices are in the
            // buffer all the same and the next group follows them.
            offset += group.vertexCount;
        }
    }
    ClearAll();
}

// Sums the push of every sphere that contains the blade. `pushed` becomes 1 as soon as one
// contains it, even if the push itself is zero. Without a host, scene or grid, or out of range of
// the camera, both outputs stay zero.
void SHWTerrainRoseBatch::PushOf(const STerrainBlade& blade, SVector3* push, int32_t* pushed)
{
    *push = SVector3::ZERO;
    *pushed = 0;
    IOctreeSceneManager* scene = m_host != nullptr ? m_host->GetCurrentSceneManager() : nullptr;
    SRosePusherGrid* grid = scene != nullptr ? scene->GetPusherGrid() : nullptr;
    // Compares squared distances, which saves a square root for each blade out of range.
    if (grid == nullptr || SquaredDistance(blade.position, m_camera) >= PUSH_RANGE_SQUARED)
        return;
    uint32_t count = 0;
    const SSphere* spheres = grid->Find(blade.position, &count);
    for (uint32_t i = 0; spheres != nullptr && i < count; ++i)
    {
        const SSphere& sphere = spheres[i];
        const float distance = std::sqrt(SquaredDistance(blade.position, sphere.centre));
        // Written as a negation so that a NaN distance is skipped as well. A sphere of radius 0
        // never passes either, so the division by the radius below is sound.
        if (!(distance < sphere.radius))
            continue;
        *pushed = 1;
        // At the very centre there is no direction to push in, so the blade counts as pushed but
        // adds nothing.
        if (distance < PUSH_TINY)
            continue;
        // Dividing by the distance makes the offset a unit vector, whose strength falls from 1 at
        // the centre to 0 at the rim. With radius 2 and a blade 0.5 away along x, scale is (1 -
        // 0.25) / 0.5 = 1.5 and the push is 0.5 * 1.5 = 0.75.
        const float scale = (1.0f - distance / sphere.radius) / distance;
        push->x += (blade.position.x - sphere.centre.x) * scale;
        push->y += (blade.position.y - sphere.centre.y) * scale;
        push->z += (blade.position.z - sphere.centre.z) * scale;
    }
}

// Writes one run at `destination` and returns the vertices written. `room` is in vertices, not
// bytes.
uint32_t SHWTerrainRoseBatch::FillRun(const SRoseBatchDataPtr& run, uint8_t* destination,
                                      uint32_t room)
{
    const uint32_t perTen = run.density + 1;
    const uint32_t perBlade = VerticesPerBlade(run.density);
    const uint32_t quads = perBlade / SRoseVertexWriter::QUAD_VERTICES;
    const float now = m_host != nullptr ? m_host->GetSceneTotalTime() : 0.0f;
    // Bytes beyond the last whole blade are ignored, just as when AddBlades counted them.
    const uint32_t blades = run.bytes / BLADE_BYTES;
    uint32_t written = 0;
    // Stops before a blade that would not fit completely, so no plant is cut in half.
    for (uint32_t i = 0; i < blades && written + perBlade <= room; ++i)
    {
        // Blades thinned out here also skip the push and the spring update.
        if (i % 10 >= perTen)
            continue;
        STerrainBlade& blade = run.data[i];
        SVector3 push;
        int32_t pushed = 0;
        PushOf(blade, &push, &pushed);
        float bend[4];
        // The spring works on the blade in the caller's memory, not on a copy.
        SRoseBladeSpring::Update(blade, push, pushed, now, bend);
        SRoseVertex* out = reinterpret_cast<SRoseVertex*>(destination) + written;
        written += SRoseVertexWriter::WritePlant(out, quads, BladePlant(blade, bend));
    }
    return written;
}

// Fills the runs in group order without gaps, which is the layout Render assumes when it adds up
// its offsets.
int32_t SHWTerrainRoseBatch::GetData(void* destination)
{
    if (destination == nullptr || m_totalVertices == 0)
        return 0;
    uint8_t* out = static_cast<uint8_t*>(destination);
    uint32_t written = 0;
    for (const SRoseBatch& group : m_data.groups)
        for (const SRoseBatchDataPtr& run : group.entries)
        {
            if (run.bytes < BLADE_BYTES)
                continue;
            // Each run gets only the room left of the total, so the writes stay within the size
            // GetDataSize reports.
            written += FillRun(run, out + size_t(written) * SRoseVertexWriter::STRIDE,
                               m_totalVertices - written);
        }
    // Any remainder becomes zero vertices, whose triangles have no area, rather than whatever the
    // buffer held before.
    if (written < m_totalVertices)
        std::memset(out + size_t(written) * SRoseVertexWriter::STRIDE, 0,
                    size_t(m_totalVertices - written) * SRoseVertexWriter::STRIDE);
    return 1;
}
