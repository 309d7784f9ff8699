#pragma once

#include <cstdint>
#include <vector>

#include "engine/graphic/device/ITerrainMaterialSource.h"
#include "engine/scene/material/SMaterial.h"

/// The terrain's layer material: drawn opaque (the base pass) or added over
/// the frame, with a single unmasked layer or masked layers. The layers' materials are
/// borrowed; the batcher that fills them keeps them alive. Its fields are run-time values: the file
/// body is the material body alone. Render thread only.
class STerrainMaterial : public SMaterial, public ITerrainMaterialSource
{
    S_DECLARE_CLASS(STerrainMaterial)

public:
    STerrainMaterial();

    ITerrainMaterialSource* AsTerrainMaterial() override { return this; }
    uint32_t GetOpaque() override { return Opaque; }
    uint32_t GetNoMask() override { return NoMask; }
    uint32_t GetLayerCount() override { return static_cast<uint32_t>(Layers.size()); }
    int32_t GetLayer(uint32_t index, STerrainLayer* layer) override;

    uint32_t Opaque = 0; ///< the base pass: drawn opaque, not added
    uint32_t ReservedWord = 0;
    uint32_t NoMask = 0;               ///< a single layer drawn without its mask
    std::vector<STerrainLayer> Layers; ///< each needs both its texture and its mask
    uint32_t MaxLayers = 4;

protected:
    ~STerrainMaterial() override;
};
