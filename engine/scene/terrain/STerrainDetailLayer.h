#pragma once

#include <cstdint>

#include "engine/base/resource/SGraphicObject.h"

class STerrain;
class STexture;
struct STerrainLayer;

/// One texture layer of a terrain: a colour texture tiled over the ground with its own tiling
/// and turn, and an 8-bit source mask (one texel per terrain quad) that the terrain turns into
/// the layer's weight map when it loads. Stored inside the terrain's file as an embedded
/// object. Registered as "STerrainDetailLayer". Render thread only.
class STerrainDetailLayer : public SGraphicObject
{
    S_DECLARE_CLASS(STerrainDetailLayer)

public:
    STerrainDetailLayer();

    /// The mask (embedded), the texture (a reference), tiling u and v and the rotation. A mask
    /// or texture of another class reads as null.
    void Serialize(SArchive& archive) override;
    /// Keeps the mask's image in memory and completes its load; nothing without a mask.
    void PostLoad() override;
    /// The object and what the mask and the weight map report.
    uint32_t GetMemorySize() override;

    /// The layer record of a terrain material: texture, weight map, tiling and rotation; a null
    /// layer gives no textures, tiling 1 x 1 and rotation 0.
    static void FillLayer(const STerrainDetailLayer* layer, STerrainLayer* record);

    STexture* GetTexture() const { return m_texture; }
    STexture* GetMask() const { return m_mask; }
    STexture* GetWeightMap() const { return m_weightMap; }
    /// Each takes the reference passed in (null allowed) and releases the old object.
    void SetTexture(STexture* texture);
    void SetMask(STexture* mask);
    void SetWeightMap(STexture* weightMap);

    float TilingU = 10.0f;
    float TilingV = 10.0f;
    STerrain* Owner = nullptr; ///< set by the terrain's post-load; not stored
    float Rotation = 0.0f;     ///< degrees

protected:
    /// Releases the weight map, the mask and the texture.
    ~STerrainDetailLayer() override;

private:
    STexture* m_texture = nullptr;   // one reference (shared resource)
    STexture* m_mask = nullptr;      // owned, freed once the weight map is built
    STexture* m_weightMap = nullptr; // owned
};
