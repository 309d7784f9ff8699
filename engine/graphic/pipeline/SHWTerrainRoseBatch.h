#pragma once

#include <cstdint>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/device/SVertexStream.h"
#include "engine/graphic/pipeline/SRoseBatchData.h"

class IRenderInterface;
class IRoseBatchHost;
class SGraphicObject;
class SViewport;
struct STerrainBlade;

/// The grass of terrain vegetation layers: runs of blade records gathered
/// into groups by layer, written each frame as plants that bend away from
/// nearby pushers, and drawn with one call per group. Render thread only.
class STerrainRoseBatch : public SVertexStream
{
public:
    virtual void BeginGroup(SGraphicObject* material, uint32_t value) = 0;
    virtual void AddBlades(STerrainBlade* data, uint32_t bytes, uint32_t density) = 0;
    virtual void ClearAll() = 0;
    virtual void Render(IRenderInterface* renderInterface, SViewport* view, uint32_t slot) = 0;
    virtual void Submit(IRenderInterface* renderInterface, SViewport* view, uint32_t slot) = 0;
};

class SHWTerrainRoseBatch : public STerrainRoseBatch
{
public:
    static constexpr uint32_t MAX_GROUPS = 64;
    /// A run is refused when the frame would pass this many bytes or vertices.
    static constexpr uint32_t MAX_BYTES = 0x2FFFFF;
    static constexpr uint32_t MAX_VERTICES = 90000;
    /// The density that writes every blade whole.
    static constexpr uint32_t FULL_DENSITY = 9;
    /// Pushers are looked for only within this distance of the camera (3200 units).
    static constexpr float PUSH_RANGE_SQUARED = 10240000.0f;

    /// `host` (borrowed) gives the frame's switches, time and scene.
    explicit SHWTerrainRoseBatch(IRoseBatchHost* host);

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override;
    /// The frame's byte total.
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Updates the bend of each counted blade and writes it, never more than was counted.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// Selects the group of a layer (its material and value), adding it when new; with 64
    /// groups nothing changes.
    void BeginGroup(SGraphicObject* material, uint32_t value) override;
    /// Adds a run of `bytes` bytes of blade records to the current group: of every ten blades
    /// the first density + 1 are counted (density above 9 counts as 9), each as one quad below
    /// density 6 and as the whole plant from 6 on.
    void AddBlades(STerrainBlade* data, uint32_t bytes, uint32_t density) override;
    /// Empties the frame: the block's groups and fields (SRoseBatchData::ClearAll) and the
    /// totals.
    void ClearAll() override;
    void Render(IRenderInterface* renderInterface, SViewport* view, uint32_t slot) override;
    void Submit(IRenderInterface* renderInterface, SViewport* view, uint32_t slot) override;

    uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_data.groups.size()); }
    int32_t GetCurrentGroup() const { return m_data.currentGroup; }
    uint32_t GetTotalVertices() const { return m_totalVertices; }
    uint32_t GetTotalBytes() const { return m_totalBytes; }

    /// Blades counted of a run of `blades` at `density`, and their vertices.
    static uint32_t CountBlades(uint32_t blades, uint32_t density);
    static uint32_t VerticesPerBlade(uint32_t density);

    /// The frame's block: the groups, the selected group and the frame's other fields.
    SRoseBatchData& GetFrameData() { return m_data; }
    const SRoseBatchData& GetFrameData() const { return m_data; }

private:
    /// 1 when the frame draws grass: vegetation on and the current map loaded.
    int32_t IsActive() const;
    void RememberCamera(SViewport* view);
    /// Writes the counted blades of one run, at most `room` vertices; the vertices written.
    uint32_t FillRun(const SRoseBatchDataPtr& run, uint8_t* destination, uint32_t room);
    void PushOf(const STerrainBlade& blade, SVector3* push, int32_t* pushed);

    IRoseBatchHost* m_host;
    uint64_t m_resourceKey;
    uint32_t m_totalVertices = 0;
    uint32_t m_totalBytes = 0;
    SVector3 m_camera{0.0f, 0.0f, 0.0f};
    SRoseBatchData m_data;
};
