/*
 * Pairs the creation of a batch's terrain material with its one release.
 */
#include "engine/scene/terrain/STerrainBatchDesc.h"

#include "engine/scene/material/STerrainMaterial.h"

STerrainBatchDesc::STerrainBatchDesc() : Material(new STerrainMaterial())
{
}

STerrainBatchDesc::~STerrainBatchDesc()
{
    Material->Release();
}
