#pragma once

#include <cstdint>

#include "engine/scene/terrain/STerrainBatchIndexStream.h"

class SGraphicObject;
class STerrainBatchVertexStream;
class STerrainMaterial;

/// One batch of the batched terrain draw: its indices, its (unused) lighting, the vertex
/// stream its passes share and the terrain material that carries their layers and the map's
/// light map. The terrain keeps one list of them for all terrains, grown on demand and kept
/// between frames. Render thread only.
class STerrainBatchDesc
{
public:
    /// Empty: no passes, no stream, a terrain material with no layers, no light map.
    STerrainBatchDesc();
    ~STerrainBatchDesc();
    STerrainBatchDesc(const STerrainBatchDesc&) = delete;
    STerrainBatchDesc& operator=(const STerrainBatchDesc&) = delete;

    STerrainBatchIndexStream IndexStream;
    /// Lighting of the batch: mode 0 leaves the lights unused.
    uint32_t LightingMode = 0;
    SGraphicObject** Lights = nullptr;
    uint32_t LightCount = 0;
    uint32_t AmbientColor = 0;
    STerrainBatchVertexStream* Stream = nullptr; ///< borrowed from the terrain
    STerrainMaterial* Material;                  ///< one reference, made with the description
    SGraphicObject* LightMap = nullptr;          ///< borrowed; none without a loaded light map
};
