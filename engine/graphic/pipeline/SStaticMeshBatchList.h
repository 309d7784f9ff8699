#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphic/pipeline/SLightMapBatchIndexBuffer.h"
#include "engine/graphic/pipeline/SStaticMeshBatch.h"

class IMap;
class IStaticMeshInstance;

/// The light-mapped batches of a map with their per-frame state: which are
/// visible, the elements seen of each, the batches drawn this frame and the
/// static-mesh instances seen. The map owns it; the instances mark it during
/// the scene walk and the static-mesh draw consumes it. Render thread only.
struct SStaticMeshBatchList
{
    /// The map whose light maps the batches use (borrowed), or null.
    IMap* map = nullptr;
    std::vector<std::unique_ptr<SStaticMeshBatch>> batches;
    /// One flag and one element descriptor per batch.
    std::vector<uint8_t> visible;
    std::vector<SElementDesc> descs;
    /// The batches drawn this frame, as positions in `batches`.
    std::vector<uint32_t> drawn;
    std::vector<IStaticMeshInstance*> seenInstances;
};
