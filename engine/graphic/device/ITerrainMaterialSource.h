#pragma once

#include <cstdint>

class IMaterialSource;

/// One layer of a terrain material: a colour texture under its mask, with the
/// scale and turn of its coordinates. Materials are borrowed, each possibly null.
struct STerrainLayer
{
    IMaterialSource* Texture = nullptr;
    IMaterialSource* Mask = nullptr;
    float ScaleU = 1.0f;
    float ScaleV = 1.0f;
    float Rotation = 0.0f; ///< degrees
};

/// What the device reads of a terrain material ("STerrainMaterial"): whether
/// it is drawn opaque or added over the frame, whether its base layer has no
/// mask, and its layers. Render thread only.
class ITerrainMaterialSource
{
public:
    virtual uint32_t GetOpaque() = 0;
    virtual uint32_t GetNoMask() = 0;
    virtual uint32_t GetLayerCount() = 0;
    /// Copies layer `index` into `layer`; 0 (the record untouched) when there is no such layer.
    virtual int32_t GetLayer(uint32_t index, STerrainLayer* layer) = 0;

protected:
    ~ITerrainMaterialSource() = default;
};
