#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphic/pipeline/SHWSkinningVertexStream.h"

/// The chunks of a level of detail drawn with one material, and the index of
/// that material in the instance's and the mesh's tables.
struct SHWMatSection
{
    std::vector<std::unique_ptr<SHWSkinningVertexStream>> chunks;
    uint32_t materialIndex = 0;
};

/// The same for normal-mapped chunks.
struct SHWNormalMapMatSection
{
    std::vector<std::unique_ptr<SHWNormalMapSkinningVertexStream>> chunks;
    uint32_t materialIndex = 0;
};
