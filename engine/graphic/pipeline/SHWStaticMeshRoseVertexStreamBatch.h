#pragma once

#include <cstdint>

#include "engine/graphic/device/SVertexStream.h"
#include "engine/graphic/pipeline/SRoseBillThreadData.h"
#include "engine/sceneapi/SRoseBill.h"

class IRenderInterface;
class IRoseBatchHost;
class SGraphicObject;
class SViewport;

/// The vegetation of static-mesh instances: bushes gathered during the scene
/// walk into groups by material, written each frame as star-shaped plants
/// into one dynamic vertex buffer and drawn with one call per group. Render
/// thread only.
class SStaticMeshRoseVertexStreamBatch : public SVertexStream
{
public:
    virtual void AddRoseBush(const SRosebush& bush) = 0;
    virtual void Render(IRenderInterface* renderInterface, SViewport* view, uint32_t slot) = 0;
    virtual void Submit(IRenderInterface* renderInterface, SViewport* view, uint32_t slot) = 0;
    virtual void Clear() = 0;
};

class SHWStaticMeshRoseVertexStreamBatch : public SStaticMeshRoseVertexStreamBatch
{
public:
    /// Most groups (materials) of a frame.
    static constexpr uint32_t MAX_GROUPS = 32;
    /// Bushes stop being taken once the frame holds this many bytes.
    static constexpr uint32_t MAX_BYTES = 0x500000;
    /// A window of the dynamic buffer ends at the group that passes this many vertices.
    static constexpr uint32_t WINDOW_VERTICES = 90000;

    /// `host` (borrowed, may be null) says whether vegetation is drawn at all.
    explicit SHWStaticMeshRoseVertexStreamBatch(IRoseBatchHost* host = nullptr);

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override;
    /// The bytes of the current window.
    int32_t GetDataSize() override;
    int32_t GetVertexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Writes the plants of the current window's groups, never more than the window counted.
    int32_t GetData(void* destination) override;
    int32_t GetVertexDecl(SVertexElement* destination) override;
    SVertexStream* GetSecondStream() override { return nullptr; }

    /// Adds a bush's plants to the group of its material: 18 vertices a plant. Ignored when
    /// vegetation is off, the bush is empty, the frame holds MAX_BYTES or more, or a new
    /// material would need a 33rd group.
    void AddRoseBush(const SRosebush& bush) override;
    /// Draws the window, then empties the batch.
    void Render(IRenderInterface* renderInterface, SViewport* view, uint32_t slot) override;
    /// Hands the window to the dynamic buffer `slot` to be filled.
    void Submit(IRenderInterface* renderInterface, SViewport* view, uint32_t slot) override;
    void Clear() override;

    /// The draw of `Render`, without emptying.
    void RenderRoseBush(IRenderInterface* renderInterface, SViewport* view, uint32_t slot);

    uint32_t GetGroupCount() const { return static_cast<uint32_t>(m_data.groups.size()); }
    uint32_t GetTotalVertices() const { return m_totalVertices; }
    uint32_t GetTotalBytes() const { return m_totalBytes; }
    /// The frame's block: the groups, the window and the frame's other fields.
    SRoseBillThreadData& GetFrameData() { return m_data; }
    const SRoseBillThreadData& GetFrameData() const { return m_data; }

private:
    /// The groups of this frame's window: up to the one passing WINDOW_VERTICES.
    void ComputeWindow();
    SStaticMeshRoseBatch* FindOrAddGroup(const SRosebush& bush);

    IRoseBatchHost* m_host;
    uint64_t m_resourceKey;
    uint32_t m_totalVertices = 0;
    uint32_t m_totalBytes = 0;
    SRoseBillThreadData m_data;
};
