#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/texture/STexture.h"

// The detail layers' weight maps (one 8-bit texel per terrain quad) and the queries that read
// them: a layer's weight, the ground type under a point.

namespace
{
SVector3 WeightTransform(const SMatrix4& m, const SVector3& p)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// A grid value truncated to an unsigned cell (negative and not-a-number give 0) and held to
// `last`.
uint32_t WeightCell(float value, uint32_t last)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= static_cast<float>(last))
        return last;
    return static_cast<uint32_t>(value);
}

// The texel at (c, r) of a texture's first level, held to its size; 0 without image data or
// where the level holds fewer bytes.
uint32_t TexelOf(STexture* texture, uint32_t c, uint32_t r)
{
    if (texture == nullptr || texture->HasImageData() == 0)
        return 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes = 0;
    const uint8_t* data =
        static_cast<const uint8_t*>(texture->GetMipSize(0, &width, &height, &bytes));
    if (data == nullptr || width == 0 || height == 0 || bytes == 0)
        return 0;
    const uint64_t index =
        std::min(c, width - 1) + static_cast<uint64_t>(width) * std::min(r, height - 1);
    return index < bytes ? data[index] : 0;
}

// The first level's bytes of a mask, or null with 0 bytes.
const uint8_t* MaskBytes(STexture* mask, uint32_t* count)
{
    *count = 0;
    if (mask == nullptr || mask->Mips.empty())
        return nullptr;
    *count = static_cast<uint32_t>(mask->Mips[0].Data.size());
    return mask->Mips[0].Data.data();
}
} // namespace

STexture* STerrain::CreateWeightMap()
{
    SObject* object = SCRuntime::CreateObjectByName("STexture");
    STexture* texture = dynamic_cast<STexture*>(object);
    if (texture == nullptr && object != nullptr)
        object->Release();
    return texture;
}

void STerrain::BuildWeightMaps()
{
    if (WeightMapsBuilt != 0 || m_detailLayers.empty() || GridSize < 2)
        return;
    for (const STerrainDetailLayer* layer : m_detailLayers)
        if (layer == nullptr)
            return;
    WeightMapsBuilt = 1;
    const uint32_t side = GridSize - 1;
    const size_t texels = static_cast<size_t>(side) * side;
    for (STerrainDetailLayer* layer : m_detailLayers)
    {
        if (STexture* existing = layer->GetWeightMap())
        {
            // A map made before is refilled: it gets exactly one level of the grid's size.
            existing->Mips.resize(1);
            existing->Mips[0].Data.assign(texels, 0);
            existing->Mips[0].Width = side;
            existing->Mips[0].Height = side;
            continue;
        }
        STexture* map = CreateWeightMap();
        if (map == nullptr)
        {
            SGraphicOutputLine(std::string("Warning: Create Weight Map Failed In Terrain ") +
                               GetName());
            return;
        }
        map->MipLevels = 1;
        map->Width = side;
        map->Height = side;
        map->Format = WEIGHT_MAP_FORMAT;
        map->AddressU = WEIGHT_MAP_ADDRESS;
        map->AddressV = WEIGHT_MAP_ADDRESS;
        map->KeepImageData = 1;
        map->Mips.assign(1, STextureData{});
        map->Mips[0].Data.assign(texels, 0);
        map->Mips[0].Width = side;
        map->Mips[0].Height = side;
        layer->SetWeightMap(map);
    }
    std::vector<std::vector<uint8_t>*> weights;
    for (STerrainDetailLayer* layer : m_detailLayers)
        weights.push_back(&layer->GetWeightMap()->Mips[0].Data);
    std::fill(weights[0]->begin(), weights[0]->end(), uint8_t{255});
    for (size_t j = 1; j < m_detailLayers.size(); ++j)
    {
        uint32_t count = 0;
        const uint8_t* mask = MaskBytes(m_detailLayers[j]->GetMask(), &count);
        // Texels the mask does not hold weigh 0.
        for (size_t i = 0; i < texels; ++i)
            (*weights[j])[i] = i < count ? mask[i] : 0;
        for (size_t k = 0; k < j; ++k)
            for (size_t i = 0; i < texels; ++i)
            {
                const float keep = 1.0f - static_cast<float>((*weights[j])[i]) / 255.0f;
                const float scaled = static_cast<float>((*weights[k])[i]) * keep;
                (*weights[k])[i] = static_cast<uint8_t>(std::min(std::max(scaled, 0.0f), 255.0f));
            }
    }
    // Truncation loses a little: layer 0 takes it back so that every texel sums to 255.
    for (size_t i = 0; i < texels; ++i)
    {
        uint32_t sum = 0;
        for (std::vector<uint8_t>* layer : weights)
            sum += (*layer)[i];
        if (sum <= 254)
            (*weights[0])[i] = static_cast<uint8_t>((*weights[0])[i] + 255 - sum);
    }
    for (STerrainDetailLayer* layer : m_detailLayers)
    {
        layer->GetWeightMap()->FileOverlapAsynComplete(nullptr, 1);
        // Only the weight maps remain: the mask's image and the mask go.
        if (STexture* mask = layer->GetMask())
            std::vector<STextureData>().swap(mask->Mips);
        layer->SetMask(nullptr);
    }
}

uint32_t STerrain::GetLayerWeight(uint32_t layer, uint32_t c, uint32_t r, int32_t useMask) const
{
    if (layer >= m_detailLayers.size() || m_detailLayers[layer] == nullptr)
        return 0;
    const STerrainDetailLayer* detail = m_detailLayers[layer];
    return TexelOf(useMask != 0 ? detail->GetMask() : detail->GetWeightMap(), c, r);
}

const char* STerrain::GetGroundTypeName(const SVector3& worldPoint)
{
    const uint32_t n = GridSize;
    if (n < 2 || Positions.empty())
        return nullptr;
    const SVector3 p = WeightTransform(GetWorldToLocal(), worldPoint);
    const SVector3& lastVertex = Positions.back();
    const float columns = static_cast<float>(n - 2);
    const uint32_t c =
        WeightCell((p.x - OriginX) / (lastVertex.x - OriginX) * columns + 0.5f, n - 2);
    const uint32_t r =
        WeightCell((p.z - OriginZ) / (lastVertex.z - OriginZ) * columns + 0.5f, n - 2);
    uint32_t best = 0;
    const char* name = nullptr;
    for (uint32_t i = 0; i < m_detailLayers.size(); ++i)
    {
        STexture* texture =
            m_detailLayers[i] != nullptr ? m_detailLayers[i]->GetTexture() : nullptr;
        if (texture == nullptr)
            continue;
        const uint32_t weight = GetLayerWeight(i, c, r, 0);
        if (weight > best && !texture->ExtraText.empty() && texture->ExtraValue == 0)
        {
            best = weight;
            name = texture->ExtraText.c_str();
        }
    }
    return name;
}
