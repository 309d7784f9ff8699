/*
 * Hands out the terrain layers by index as copies; an index at or past the end returns 0 and
 * leaves the output untouched.
 */
#include "engine/scene/material/STerrainMaterial.h"

S_IMPLEMENT_CLASS(STerrainMaterial, SMaterial);

STerrainMaterial::STerrainMaterial() = default;

STerrainMaterial::~STerrainMaterial() = default;

int32_t STerrainMaterial::GetLayer(uint32_t index, STerrainLayer* layer)
{
    if (index >= Layers.size())
        return 0;
    *layer = Layers[index];
    return 1;
}
