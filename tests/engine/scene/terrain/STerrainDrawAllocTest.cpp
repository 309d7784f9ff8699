// Drawing a terrain allocates nothing once its pass array, the visible-tile list and the batch
// descriptions have grown: counted through the replaced operator new of the program it runs in
// (the pose allocation program), with a render interface that records nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SIndexStream.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "tests/engine/scene/TAllocationCount.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/terrain/TTerrainFiles.h"

namespace
{
// Loads one terrain through the same steps as a real load (Serialize, then PostLoad), draws it
// once so that everything the draw keeps has grown, then draws it three more times and compares
// the allocation counter around those draws. The camera class exists so that the viewport can
// build its camera through the registered creator, which therefore has to be set before the
// viewport is constructed. The render interface only counts draws, and that count proves that the
// measured frames really drew.
class TAllocTerrainCamera : public SGraphicObject, public TOctreeCamera
{
public:
    static SGraphicObject* Create() { return new TAllocTerrainCamera(); }
};

// Answers 1 to every binding and draw, keeps nothing.
class TSilentRenderInterface final : public IRenderInterface
{
public:
    void PushState() override {}
    void PopState() override {}
    void SetViewport(int32_t, int32_t, int32_t, int32_t) override {}
    void Clear(uint32_t, const uint32_t*, uint32_t, uint32_t, uint32_t, float) override {}
    int32_t SetRenderTarget(IMaterialSource*) override { return 1; }
    void SetCullMode(uint32_t) override {}
    void SetAmbientColor(const uint32_t*) override {}
    void SetLighting(uint32_t, uint32_t, uint32_t, uint32_t, IMaterialSource*, uint32_t) override {}
    void SetLight(uint32_t, const SRenderLight*) override {}
    void SetFog(uint32_t, const uint32_t*, float, float) override {}
    void Reserved1() override {}
    void SetTransform(uint32_t, const SMatrix4*) override {}
    void SetDepthBias(uint32_t, float, float) override {}
    void Reserved2() override {}
    void Reserved3() override {}
    void SetGrayOutput(uint32_t) override {}
    int32_t SetVertexFormat(uint32_t, SVertexStream* const*) override { return 1; }
    int32_t SetVertexStream(uint32_t, SVertexStream*, uint32_t) override { return 1; }
    int32_t SetVertexStreams(uint32_t, SVertexStream* const*, uint32_t) override { return 1; }
    int32_t SetIndexStream(SIndexStream*) override { return 1; }
    int32_t SetDynamicIndexStream(SIndexStream*, uint32_t) override { return 1; }
    int32_t SetMaterial(IMaterialSource*) override { return 1; }
    int32_t DrawPrimitive(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) override
    {
        // A plain increment touches no heap, so the interface itself adds nothing to the
        // allocations being measured.
        ++Draws;
        return 1;
    }
    void SetBoneMatrices(int32_t, const SMatrix4*) override {}
    void SetDepthFuncOverride(uint32_t, int32_t) override {}
    int32_t SetScissor(uint32_t, int32_t, int32_t, int32_t, int32_t) override { return 1; }
    int32_t Reserved4() override { return 1; }
    int32_t Reserved5() override { return 0; }
    void SetDepthOfField(uint32_t, float, float, float) override {}
    void SetVertexStreamUsage(uint32_t, uint32_t) override {}
    void UpdateVertexStream(SVertexStream*, uint32_t) override {}
    void SetIndexStreamUsage(uint32_t, uint32_t) override {}
    void UpdateIndexStream(SIndexStream*, uint32_t) override {}
    void SetMirror(uint32_t) override {}
    void SetViewportMask(IMaterialSource*) override {}

    // Never reset, so it runs on over all frames of the test.
    int32_t Draws = 0;
};
} // namespace

TEST(STerrainDrawAllocTest, ARepeatedBatchedDrawAllocatesNothing)
{
    TSceneHost host;
    TMaterialServices services;
    SSceneCreators creators;
    creators.CreateCamera = &TAllocTerrainCamera::Create;
    SSetSceneCreators(&creators);
    auto view = std::make_unique<SViewport>();
    // The viewport makes its camera while it is constructed, so the creator is needed no longer.
    SSetSceneCreators(nullptr);
    // 257 x 257 vertices in four blocks, 16 tiles of four layers (two passes each).
    TTerrainFile file;
    // Sizes count vertices and neighbouring tiles share an edge: 256 quads / 64 quads per tile = 4
    // tiles per side.
    file.n = 257;
    file.tileSize = 65;
    file.tilesPerSide = 4;
    // One weight per quad, not per vertex, hence 256 x 256 for each of the four layers.
    file.masks.assign(4, std::vector<uint8_t>(256 * 256, 255));
    for (TTerrainTileFile tile : file.Tiles())
    {
        tile.layers = {0, 1, 2, 3};
        file.tiles.push_back(tile);
    }
    TObjectPtr<STerrain> terrain = TCreate<STerrain>("STerrain");
    TReadArchive archive(TTerrainBytes(366, file), 366);
    terrain->Serialize(*archive);
    // A failed read ends the test here, before PostLoad or a draw works on a half-read terrain.
    ASSERT_FALSE(archive->HasFailed());
    terrain->PostLoad();
    TSilentRenderInterface ri;
    terrain->Render(&ri, view.get());
    // Four blocks times two pass kinds (base and added) make 8 batches, one draw each.
    ASSERT_EQ(8, ri.Draws);
    // Read only after the first draw, whose growth of the kept lists is allowed to allocate.
    const int64_t before = TAllocationCount();
    for (int frame = 0; frame < 3; ++frame)
        terrain->Render(&ri, view.get());
    EXPECT_EQ(before, TAllocationCount());
    // 8 from the first draw plus 3 x 8; without this check, frames that drew nothing would also
    // pass as allocation-free.
    EXPECT_EQ(32, ri.Draws);
    terrain.reset();
    // The draw state is static and outlives the terrain, so it is freed explicitly rather than
    // left to whatever runs next.
    STerrain::ReleaseSharedDrawState();
}
