// The terrain's grass: preparing a rosebush layer's bushes once and handing the bush lists of
// visible near tiles to the facade's terrain vegetation batches once per frame.
#include <algorithm>
#include <cmath>

#include "engine/base/system/SRandom.h"
#include "engine/graphic/device/SGetMaterial.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/scene/terrain/SRosebushLayer.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ISceneHost.h"

namespace
{
constexpr float BUSH_PI = 3.14159265358979f;
constexpr float BUSH_DEGREES_TO_RADIANS = 0.017453292f;
// This is 1 / 2^31, so a raw random value of 2^30 becomes 0.5.
constexpr float BUSH_RAND_SCALE = 1.0f / 2147483648.0f;
constexpr float BUSH_DEFAULT_SIDE = 256.0f;
constexpr uint32_t BUSH_OPAQUE = 0xFF000000u;
// Only tiles of the two finest levels carry drawn grass.
constexpr uint32_t BUSH_LEVEL_LIMIT = 2;

float BushRandom()
{
    return static_cast<float>(SRand()) * BUSH_RAND_SCALE;
}

SVector3 BushTransform(const SMatrix4& m, const SVector3& p)
{
    return {p.x * m.m[0] + p.y * m.m[4] + p.z * m.m[8] + m.m[12],
            p.x * m.m[1] + p.y * m.m[5] + p.z * m.m[9] + m.m[13],
            p.x * m.m[2] + p.y * m.m[6] + p.z * m.m[10] + m.m[14]};
}

// Starts or advances the load of a texture that is not ready.
void RequestBushTexture(STexture* texture)
{
    if (texture->IsPending() != 0)
        texture->UpdateDownLoadRevision();
    else
        texture->LoadOverlapped(2);
}
} // namespace

// Gives each bush of a layer its size, colour and world position. DrawRosebushes calls this every
// frame, but the work waits for the loaded texture, whose size it needs, and is done once. The
// early returns leave Prepared unset, so a later frame tries again.
void STerrain::PrepareRosebushLayer(uint32_t index)
{
    if (index >= m_rosebushLayers.size() || m_rosebushLayers[index] == nullptr)
        return;
    SRosebushLayer& layer = *m_rosebushLayers[index];
    STexture* texture = layer.GetTexture();
    if (layer.Prepared != 0 || texture == nullptr || texture->IsLoaded() == 0)
        return;
    float width = BUSH_DEFAULT_SIDE;
    float height = BUSH_DEFAULT_SIDE;
    if (STexture* image =
            dynamic_cast<STexture*>(SGetMaterial<SMaterialKind::STexture>(texture, nullptr)))
    {
        width = image->GetWidth();
        height = image->GetHeight();
    }
    const SMatrix4& toWorld = GetLocalToWorld();
    if (index < RosebushPlacements.size())
        for (STileRosebush& list : RosebushPlacements[index])
            for (STerrainBlade& bush : list.Blades)
            {
                bush.owner = &layer;
                // The largest of the three scales is applied to both sides, which keeps the
                // image's proportions: a 128 by 64 image with scales 1, 2 and 1.5 gives a bush of
                // 256 by 128.
                const float s = std::max({bush.scale[0], bush.scale[1], bush.scale[2]});
                bush.width = width * s;
                bush.height = height * s;
                bush.color = bush.fileColor;
                bush.position = BushTransform(toWorld, bush.localPosition);
                // Bushes without this flag keep the sway, tilt and rotation they already have.
                // Clearing it means the random values are drawn only once per bush.
                if (bush.prepareFlag != 1)
                    continue;
                bush.prepareFlag = 0;
                bush.random =
                    layer.SwayRateMin + (layer.SwayRateMax - layer.SwayRateMin) * BushRandom();
                bush.tilt = (layer.SwayAmplitudeMin +
                             (layer.SwayAmplitudeMax - layer.SwayAmplitudeMin) * BushRandom()) *
                            BUSH_DEGREES_TO_RADIANS;
                // Spreads the random value around zero: 0.25 gives minus a quarter turn, 0.5 gives
                // no turn.
                bush.rotation = BUSH_PI * (2.0f * BushRandom() - 1.0f);
                // Forces the top byte of the colour to full, so 0x40112233 becomes 0xFF112233.
                bush.color = bush.fileColor | BUSH_OPAQUE;
            }
    layer.Prepared = 1;
}

// Hands over the bushes of the visible tiles layer by layer. The frame counter lets only the first
// call of a scene frame through, so a second call in that frame does not add the same bushes
// twice.
void STerrain::DrawRosebushes(IRenderInterface* /*renderInterface*/, SViewport* /*view*/,
                              const uint32_t* visibleTiles, uint32_t count)
{
    const SSceneHost host = SceneHost();
    if (host.Clock == nullptr || visibleTiles == nullptr || count == 0 ||
        RosebushFrame == host.Clock->GetSceneFrameCounter())
        return;
    // The frame is noted before any layer is looked at, so a layer whose texture is still loading
    // is tried again in the next frame, not in this one.
    RosebushFrame = host.Clock->GetSceneFrameCounter();
    for (uint32_t i = 0; i < m_rosebushLayers.size(); ++i)
    {
        SRosebushLayer* layer = m_rosebushLayers[i];
        if (layer == nullptr || layer->Enabled == 0 || i >= RosebushPlacements.size() ||
            RosebushPlacements[i].empty() || layer->GetTexture() == nullptr)
            continue;
        STexture* texture = layer->GetTexture();
        if (texture->IsLoaded() == 0)
        {
            RequestBushTexture(texture);
            continue;
        }
        PrepareRosebushLayer(i);
        // Textures kept out of the map's batches (blended ones) go to the second batch.
        STerrainRoseBatch* batch =
            host.DrawLists->GetSceneTerrainRoseBatch(texture->BlendMode != 0 ? 1 : 0);
        if (batch == nullptr)
            continue;
        // The group carries the texture and draw mode for the blades added after it, so it has to
        // be opened before the tile loop.
        batch->BeginGroup(texture, layer->DrawMode);
        std::vector<STileRosebush>& lists = RosebushPlacements[i];
        for (uint32_t k = 0; k < count; ++k)
        {
            const uint32_t tile = visibleTiles[k];
            // The placement lists run parallel to the terrain's tiles, so the same index is
            // checked against both arrays before use.
            if (tile >= m_tiles.size() || tile >= lists.size() || m_tiles[tile] == nullptr ||
                m_tiles[tile]->Level >= BUSH_LEVEL_LIMIT || lists[tile].Blades.empty())
                continue;
            batch->AddBlades(lists[tile].Blades.data(), lists[tile].GetByteLength(),
                             SHWTerrainRoseBatch::FULL_DENSITY);
        }
    }
}
