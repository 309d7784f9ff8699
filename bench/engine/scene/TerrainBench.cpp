// The terrain's load-time builds and its line check: positions, normals and the weight maps of
// four detail layers on a 513 x 513 grid; 1,000 vertical line checks (ground snapping) on a
// 257 x 257 grid cut into 2 x 2 tiles of 129 vertices.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/scene/node/SCheckResult.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/scene/texture/STexture.h"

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
} // namespace
