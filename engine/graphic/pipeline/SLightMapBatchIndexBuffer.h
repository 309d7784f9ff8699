#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/math/SVector3.h"
#include "engine/graphic/device/SIndexStream.h"

class SStaticMeshBatch;

/// The elements of a batch seen this frame: their positions in the batch's
/// element list and a reference point whose squared length orders the batches.
struct SElementDesc
{
    std::vector<uint32_t> positions;
    SVector3 reference{0.0f, 0.0f, 0.0f};
};

/// The per-frame subset of a batch's indices when only some of its elements
/// are visible: the listed elements' indices, nearest instance first, copied
/// from the full index data into the dynamic index buffer. Render thread only.
class SLightMapBatchIndexBuffer : public SIndexStream
{
public:
    SLightMapBatchIndexBuffer();

    uint64_t GetResourceKey() override { return m_resourceKey; }
    uint32_t GetRevision() override { return 1; }
    int32_t GetDataSize() override;
    int32_t GetIndexCount() override;
    uint32_t IsDynamic() override { return 0; }
    /// Copies the listed elements' indices and widens the vertex range to theirs.
    int32_t GetData(void* destination) override;
    SIndexStream* GetSecondStream() override { return nullptr; }

    /// Lists the descriptor's elements of `batch` (positions outside the element list are
    /// passed over), sorted by their instances' distance values, smallest first.
    void Setup(SStaticMeshBatch* batch, const SElementDesc& desc);
    int32_t IsBuilt() const { return m_built; }
    void ClearBuilt() { m_built = 0; }
    uint32_t GetIndexTotal() const { return m_indexTotal; }
    uint32_t GetFirstVertex() const { return m_firstVertex; }
    uint32_t GetLastVertex() const { return m_lastVertex; }

private:
    uint64_t m_resourceKey;
    SStaticMeshBatch* m_batch = nullptr;
    std::vector<uint32_t> m_positions;
    uint32_t m_indexTotal = 0;
    uint32_t m_firstVertex = 0x7FFF;
    uint32_t m_lastVertex = 0;
    int32_t m_built = 0;
};
