/*
 * Holds the textures and tiling of one terrain layer and moves them between the archive, memory
 * and a material's layer record. Each of the three texture pointers owns one reference, which its
 * setter or the destructor gives up. Serialize restores the mask and the colour texture but not
 * the weight map, which has to be set separately after loading.
 */
#include "engine/scene/terrain/STerrainDetailLayer.h"

#include "engine/base/io/SArchive.h"
#include "engine/graphic/device/ITerrainMaterialSource.h"
#include "engine/scene/terrain/STerrainArchive.h"
#include "engine/scene/texture/STexture.h"

S_IMPLEMENT_CLASS(STerrainDetailLayer, SGraphicObject);

namespace
{
// The object as a texture; another class is released and gives null.
STexture* AsTexture(SGraphicObject* object)
{
    STexture* texture = dynamic_cast<STexture*>(object);
    if (texture == nullptr && object != nullptr)
        object->Release();
    return texture;
}

void ReleaseTexture(STexture*& texture)
{
    if (texture != nullptr)
        texture->Release();
    texture = nullptr;
}
} // namespace

STerrainDetailLayer::STerrainDetailLayer() = default;

STerrainDetailLayer::~STerrainDetailLayer()
{
    ReleaseTexture(m_weightMap);
    ReleaseTexture(m_mask);
    ReleaseTexture(m_texture);
}

void STerrainDetailLayer::SetTexture(STexture* texture)
{
    // The old reference goes first, so passing the texture already held needs a further reference
    // of its own.
    ReleaseTexture(m_texture);
    m_texture = texture;
}

void STerrainDetailLayer::SetMask(STexture* mask)
{
    ReleaseTexture(m_mask);
    m_mask = mask;
}

void STerrainDetailLayer::SetWeightMap(STexture* weightMap)
{
    ReleaseTexture(m_weightMap);
    m_weightMap = weightMap;
}

void STerrainDetailLayer::Serialize(SArchive& archive)
{
    if (archive.IsSaving() != 0)
    {
        SWriteEmbeddedObject(archive, m_mask);
        SWriteObjectRef(archive, m_texture);
    }
    else
    {
        SGraphicObject* mask = nullptr;
        // A failed read ends here with the tiling and rotation left as they were.
        if (SReadEmbeddedObject(archive, mask) == 0)
            return;
        // Stored before the texture is read, so the mask already has an owner if that read fails.
        SetMask(AsTexture(mask));
        SGraphicObject* texture = nullptr;
        if (SReadObjectRef(archive, texture) == 0)
            return;
        SetTexture(AsTexture(texture));
    }
    STerrainArchive::Field(archive, TilingU);
    STerrainArchive::Field(archive, TilingV);
    STerrainArchive::Field(archive, Rotation);
}

void STerrainDetailLayer::PostLoad()
{
    if (m_mask == nullptr)
        return;
    // Set before the load is completed, so that the image is still in memory when the weight map
    // is built from it.
    m_mask->KeepImageData = 1;
    m_mask->FileOverlapAsynComplete(nullptr, 1);
}

uint32_t STerrainDetailLayer::GetMemorySize()
{
    // The colour texture is left out because it is a shared resource.
    uint32_t bytes = GetRuntimeClass()->instanceSize;
    if (m_mask != nullptr)
        bytes += m_mask->GetMemorySize();
    if (m_weightMap != nullptr)
        bytes += m_weightMap->GetMemorySize();
    return bytes;
}

void STerrainDetailLayer::FillLayer(const STerrainDetailLayer* layer, STerrainLayer* record)
{
    if (record == nullptr)
        return;
    *record = STerrainLayer{};
    if (layer == nullptr)
        return;
    record->Texture = layer->m_texture;
    // The record's mask is the built weight map, not the source mask; it stays null until
    // SetWeightMap has been called.
    record->Mask = layer->m_weightMap;
    record->ScaleU = layer->TilingU;
    record->ScaleV = layer->TilingV;
    record->Rotation = layer->Rotation;
}
