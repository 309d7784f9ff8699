// The terrain's load-time builds and its line check: positions, normals and the weight maps of
// four detail layers on a 513 x 513 grid; 1,000 vertical line checks (ground snapping) on a
// 257 x 257 grid cut into 2 x 2 tiles of 129 vertices. The batched draw of 256 visible tiles of
// three passes each (passes, sort, batches and the copy of their indices) into the tests'
// recording render interface.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/base/math/SQuaternion.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/camera/SCamera.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ICamera.h"
#include "tests/engine/scene/TSceneRenderInterface.h"

namespace
{
template <class T> T* Create(const char* className)
{
    return dynamic_cast<T*>(SCRuntime::CreateObjectByName(className));
}

// Rolling ground: heights of a few waves, every third quad split the other way.
STerrain* MakeTerrain(uint32_t n, uint32_t tileSize)
{
    STerrain* terrain = Create<STerrain>("STerrain");
    terrain->GridSize = n;
    terrain->TileSize = tileSize;
    terrain->CellSizeX = 10.0f;
    terrain->CellSizeZ = 10.0f;
    terrain->HeightScale = 256.0f;
    terrain->Heights.resize(static_cast<size_t>(n) * n);
    for (uint32_t r = 0; r < n; ++r)
        for (uint32_t c = 0; c < n; ++c)
            terrain->Heights[c + n * r] =
                static_cast<int16_t>(40.0f * std::sin(0.05f * static_cast<float>(c)) +
                                     25.0f * std::cos(0.07f * static_cast<float>(r)));
    terrain->QuadFlags.assign(static_cast<size_t>(n - 1) * (n - 1), 0);
    for (size_t i = 0; i < terrain->QuadFlags.size(); i += 3)
        terrain->QuadFlags[i] = STerrain::QUAD_FLIPPED;
    terrain->BuildPositions();
    terrain->BuildNormals();
    const uint32_t perSide = (n - 1) / (tileSize - 1);
    terrain->TilesPerSide = perSide;
    for (uint32_t ty = 0; ty < perSide; ++ty)
        for (uint32_t tx = 0; tx < perSide; ++tx)
        {
            STerrainTile* tile = Create<STerrainTile>("STerrainTile");
            tile->FirstColumn = tx * (tileSize - 1);
            tile->FirstRow = ty * (tileSize - 1);
            tile->Size = tileSize;
            tile->BoxKind = 1;
            tile->BoxMinimum = SVector3{static_cast<float>(tile->FirstColumn) * 10.0f, -70.0f,
                                        -static_cast<float>(tile->FirstRow + tileSize - 1) * 10.0f};
            tile->BoxMaximum =
                SVector3{static_cast<float>(tile->FirstColumn + tileSize - 1) * 10.0f, 70.0f,
                         -static_cast<float>(tile->FirstRow) * 10.0f};
            terrain->AddTile(tile);
        }
    return terrain;
}

void BM_TerrainVerticalLineChecks(benchmark::State& state)
{
    STerrain* terrain = MakeTerrain(257, 129);
    uint32_t seed = 1;
    std::vector<SVector3> points(1000);
    for (SVector3& point : points)
    {
        seed = seed * 1103515245u + 12345u;
        const float x = static_cast<float>((seed >> 8) % 2560);
        seed = seed * 1103515245u + 12345u;
        const float z = -static_cast<float>((seed >> 8) % 2560);
        point = SVector3{x, 0.0f, z};
    }
    int64_t hits = 0;
    for (auto _ : state)
        for (const SVector3& point : points)
        {
            SCheckResult result;
            hits += terrain->LineCheck(SVector3{point.x, 1000.0f, point.z},
                                       SVector3{point.x, -1000.0f, point.z}, &result);
            benchmark::DoNotOptimize(result.point);
        }
    if (hits != static_cast<int64_t>(state.iterations()) * 1000)
        state.SkipWithError("a vertical line missed the ground");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 1000);
    terrain->Release();
}
BENCHMARK(BM_TerrainVerticalLineChecks);

// A layer's mask of `side` x `side` texels of one value.
STexture* MakeMask(uint32_t side, uint8_t value)
{
    STexture* mask = Create<STexture>("STexture");
    mask->Width = side;
    mask->Height = side;
    mask->Format = STerrain::WEIGHT_MAP_FORMAT;
    mask->Mips.resize(1);
    mask->Mips[0].Width = side;
    mask->Mips[0].Height = side;
    mask->Mips[0].Data.assign(static_cast<size_t>(side) * side, value);
    return mask;
}

void BM_TerrainPositionsNormalsWeightMaps(benchmark::State& state)
{
    const uint32_t n = 513;
    STerrain* terrain = MakeTerrain(n, 129);
    std::vector<STerrainDetailLayer*> layers;
    for (int i = 0; i < 4; ++i)
    {
        layers.push_back(Create<STerrainDetailLayer>("STerrainDetailLayer"));
        terrain->AddDetailLayer(layers.back());
    }
    for (auto _ : state)
    {
        state.PauseTiming();
        // The weight-map build frees the masks: each round starts from new ones.
        terrain->WeightMapsBuilt = 0;
        for (size_t i = 0; i < layers.size(); ++i)
        {
            layers[i]->SetWeightMap(nullptr);
            layers[i]->SetMask(MakeMask(n - 1, static_cast<uint8_t>(60 * i)));
        }
        state.ResumeTiming();
        terrain->BuildPositions();
        terrain->BuildNormals();
        terrain->BuildWeightMaps();
        benchmark::DoNotOptimize(terrain->Normals.data());
    }
    if (terrain->GetLayerWeight(3, 10, 10, 0) != 180)
        state.SkipWithError("the weight maps were not built");
    terrain->Release();
}
BENCHMARK(BM_TerrainPositionsNormalsWeightMaps)->Unit(benchmark::kMillisecond);

// The recording render interface with the device's copy of each gathered index stream; its call
// record is emptied every frame.
class BenchTerrainRenderInterface : public TSceneRenderInterface
{
public:
    void UpdateIndexStream(SIndexStream* stream, uint32_t slot) override
    {
        TSceneRenderInterface::UpdateIndexStream(stream, slot);
        const size_t size = static_cast<size_t>(stream->GetDataSize());
        if (m_staged + size > m_indices.size())
            m_indices.resize(m_staged + size);
        stream->GetData(m_indices.data() + m_staged);
        stream->SetStartOffset(static_cast<int32_t>(m_staged));
        m_staged += size;
    }
    void SetIndexStreamUsage(uint32_t mode, uint32_t slot) override
    {
        TSceneRenderInterface::SetIndexStreamUsage(mode, slot);
        if (mode == 1)
            m_staged = 0;
    }

private:
    std::vector<uint8_t> m_indices;
    size_t m_staged = 0;
};

void BM_TerrainBatchedDraw(benchmark::State& state)
{
    // 513 x 513 vertices in 16 blocks, cut into 16 x 16 tiles of 33 vertices; seven layers per
    // tile make passes of three, three and one layers (eight texture units).
    STerrain* terrain = MakeTerrain(513, 33);
    for (int i = 0; i < 7; ++i)
        terrain->AddDetailLayer(Create<STerrainDetailLayer>("STerrainDetailLayer"));
    for (STerrainTile* tile : terrain->GetTiles())
        for (uint32_t layer = 0; layer < 7; ++layer)
            tile->LayerIndices.push_back(layer);
    terrain->PostLoad();
    // Looking straight down on the whole grid from far above.
    SSceneCreators creators;
    creators.CreateCamera = &SCamera::Create;
    SSetSceneCreators(&creators);
    SViewport view;
    SSetSceneCreators(nullptr);
    ICamera* camera = view.GetCamera();
    camera->SetPosition(SVector3{2560.0f, 20000.0f, -2560.0f});
    camera->SetRotation(SQuaternion::FromYawPitchRoll(0.0f, 1.5707963f, 0.0f));
    camera->SetClipPlanes(10.0f, 100000.0f);
    BenchTerrainRenderInterface ri;
    for (auto _ : state)
    {
        ri.Calls.clear();
        terrain->Render(&ri, &view);
    }
    // Three batches (one per pass kind) in each of the 16 blocks.
    if (ri.Of("DrawPrimitive").size() != 48)
        state.SkipWithError("the tiles were not drawn in 48 batches");
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 256 * 3);
    terrain->Release();
    STerrain::ReleaseSharedDrawState();
}
BENCHMARK(BM_TerrainBatchedDraw);
} // namespace
