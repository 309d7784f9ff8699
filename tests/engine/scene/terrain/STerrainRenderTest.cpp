#include "engine/scene/terrain/STerrain.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/graphic/pipeline/SHWTerrainRoseBatch.h"
#include "engine/scene/material/SConstColor.h"
#include "engine/scene/material/SFinalMaterial.h"
#include "engine/scene/material/STerrainMaterial.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "engine/scene/terrain/SRosebushLayer.h"
#include "engine/scene/terrain/STerrainBatchIndexStream.h"
#include "engine/scene/terrain/STerrainBatchVertexStream.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/scene/terrain/STerrainTileStreams.h"
#include "engine/scene/texture/STexture.h"
#include "engine/sceneapi/ILightMap.h"
#include "engine/sceneapi/IMap.h"
#include "engine/sceneapi/IShadowProject.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/terrain/TTerrainFiles.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// The terrain's drawing: its batch streams, the dispatch of Render, the single-pass and batched
// draws through the recording render interface, the grass handed to the vegetation batches and
// the tiles offered to the projectors.
namespace
{
// The facade with a terrain warm-up counter and a deferred-drawing switch.
class TTerrainHost : public TSceneHost
{
public:
    int32_t* GetSceneTerrainWarmUp() override { return &WarmUp; }
    int32_t IsSceneDeferredDrawing() override { return Deferred; }

    int32_t WarmUp = 1;
    int32_t Deferred = 0;
};

// A view's camera the test places and aims (it sees the boxes overlapping `Sees`).
class TTerrainCamera : public SGraphicObject, public TOctreeCamera
{
public:
    static SGraphicObject* Create() { return new TTerrainCamera(); }
};

// The recording render interface with the device's part of the shared index buffer: each
// gathered stream is told its byte offset; terrain materials can be refused, and the grey
// stand-in's colour is noted when it is set.
class TTerrainRenderInterface : public TSceneRenderInterface
{
public:
    void SetIndexStreamUsage(uint32_t mode, uint32_t slot) override
    {
        TSceneRenderInterface::SetIndexStreamUsage(mode, slot);
        if (mode == 1)
            m_gathered = 0;
    }
    void UpdateIndexStream(SIndexStream* stream, uint32_t slot) override
    {
        TSceneRenderInterface::UpdateIndexStream(stream, slot);
        stream->SetStartOffset(m_gathered);
        m_gathered += stream->GetDataSize();
    }
    int32_t SetMaterial(IMaterialSource* material) override
    {
        const int32_t result = TSceneRenderInterface::SetMaterial(material);
        if (STerrainMaterial* terrain = dynamic_cast<STerrainMaterial*>(material))
        {
            TerrainMaterials.push_back(terrain);
            Opaque.push_back(terrain->Opaque);
            Layers.push_back(terrain->Layers);
            if (RefuseTerrain > 0)
            {
                --RefuseTerrain;
                return 0;
            }
            return result;
        }
        if (SFinalMaterial* final = dynamic_cast<SFinalMaterial*>(material))
        {
            SConstColor* color = dynamic_cast<SConstColor*>(final->Diffuse);
            GreyColors.push_back(color != nullptr ? color->Color : 0);
        }
        return result;
    }

    int32_t RefuseTerrain = 0; // terrain materials still to refuse
    std::vector<STerrainMaterial*> TerrainMaterials;
    std::vector<uint32_t> Opaque;
    std::vector<std::vector<STerrainLayer>> Layers;
    std::vector<uint32_t> GreyColors;

private:
    int32_t m_gathered = 0;
};

// A terrain vegetation batch that records what it is handed.
class TRecordingRoseBatch : public STerrainRoseBatch
{
public:
    uint64_t GetResourceKey() override { return 0; }
    uint32_t GetRevision() override { return 1; }
    uint32_t GetStride() override { return 0; }
    int32_t GetDataSize() override { return 0; }
    int32_t GetVertexCount() override { return 0; }
    uint32_t IsDynamic() override { return 0; }
    int32_t GetData(void*) override { return 0; }
    int32_t GetVertexDecl(SVertexElement*) override { return 0; }
    SVertexStream* GetSecondStream() override { return nullptr; }
    void BeginGroup(SGraphicObject* material, uint32_t value) override
    {
        Calls.push_back("begin " + std::to_string(value));
        Groups.push_back(material);
    }
    void AddBlades(STerrainBlade* data, uint32_t bytes, uint32_t density) override
    {
        Calls.push_back("add " + std::to_string(bytes) + " " + std::to_string(density));
        Lists.push_back(data);
    }
    void ClearAll() override { Calls.push_back("clear"); }
    void Render(IRenderInterface*, SViewport*, uint32_t) override {}
    void Submit(IRenderInterface*, SViewport*, uint32_t) override {}

    std::vector<std::string> Calls;
    std::vector<SGraphicObject*> Groups;
    std::vector<STerrainBlade*> Lists;
};

// A texture that records the load requests it gets (it never loads).
class TRequestTexture : public STexture
{
public:
    int32_t LoadOverlapped(int32_t priority) override
    {
        Requests.push_back(priority);
        return 1;
    }

    std::vector<int32_t> Requests;
};

// A light map whose texture is loaded.
class TTerrainLightMap : public ILightMap
{
public:
    SGraphicObject* GetLoadedTexture() override { return Texture; }
    SGraphicObject* Texture = nullptr;
};

// A map that hands out one light map and records the indices asked for.
class TTerrainMap : public SGraphicObject, public TMapDefaults
{
public:
    int32_t IsResourcesReady() override { return 1; }
    int32_t IsCameraActionPlayerBusy() override { return 0; }
    void StopCameraActionPlayer() override {}
    ICameraAction* GetRunningCameraAction() override { return nullptr; }
    void UpdateCameraActions(float) override {}
    void LoadMapCurve(const char*) override {}
    void UnLoadMapCurve(const char*) override {}
    ILightMap* GetLightMap(int32_t index) override
    {
        Asked.push_back(index);
        return &LightMap;
    }
    void GetPostRenderValues(SMapPostRenderValues*) override {}

    TTerrainLightMap LightMap;
    std::vector<int32_t> Asked;
};

// A shadow projector with one caster that records the receiving tiles.
class TTerrainProjector final : public SGraphicObject, public TShadowProjectDefaults
{
public:
    uint32_t GetShadowMapSize() override { return 256; }
    void SetShadowMapSize(int32_t) override {}
    void ResetForMap() override {}
    SBox GetCasterBox() override
    {
        return SBox{{-5000.0f, -5000.0f, -5000.0f}, {5000.0f, 5000.0f, 5000.0f}, SBox::FINITE};
    }
    uint32_t GetCasterCount() override { return 1; }
    void AddTerrainReceiver(IShadowReceiver* tile) override { Receivers.push_back(tile); }

    std::vector<IShadowReceiver*> Receivers;
};

// A loaded texture of the given size.
TObjectPtr<STexture> LoadedTexture(uint32_t width, uint32_t height)
{
    TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
    texture->Width = width;
    texture->Height = height;
    texture->FileOverlapAsynComplete(nullptr, 1);
    return texture;
}

// A terrain file of N x N cut into tiles of `tileSize` whose layer lists name `layers` detail
// layers (masks of 255 over every layer).
TTerrainFile LayeredFile(uint32_t n, uint32_t tileSize, uint32_t layers)
{
    TTerrainFile file;
    file.n = n;
    file.tileSize = tileSize;
    file.tilesPerSide = (n - 1) / (tileSize - 1);
    file.masks.assign(layers, std::vector<uint8_t>(static_cast<size_t>(n - 1) * (n - 1), 255));
    std::vector<uint32_t> all;
    for (uint32_t i = 0; i < layers; ++i)
        all.push_back(i);
    for (TTerrainTileFile tile : file.Tiles())
    {
        tile.layers = all;
        file.tiles.push_back(tile);
    }
    return file;
}

class STerrainRenderTest : public ::testing::Test
{
protected:
    STerrainRenderTest()
    {
        SSceneCreators creators;
        creators.CreateCamera = &TTerrainCamera::Create;
        SSetSceneCreators(&creators);
        m_view = std::make_unique<SViewport>();
        SSetSceneCreators(nullptr);
        m_camera = dynamic_cast<TTerrainCamera*>(m_view->GetCamera());
        m_view->Flags = 0x10 | 0x100000;
        m_host.CurrentRow().RenderVegetation = 1;
        m_host.CurrentRow().ProjectorEnable = 1;
        m_host.TerrainBatches[0] = &m_roses0;
        m_host.TerrainBatches[1] = &m_roses1;
    }
    ~STerrainRenderTest() override { STerrain::ReleaseSharedDrawState(); }

    TObjectPtr<STerrain> Load(const TTerrainFile& file)
    {
        TObjectPtr<STerrain> terrain = TCreate<STerrain>("STerrain");
        TReadArchive archive(TTerrainBytes(366, file), 366);
        terrain->Serialize(*archive);
        EXPECT_EQ(0, archive->HasFailed());
        if (archive->HasFailed() != 0)
            return nullptr;
        terrain->PostLoad();
        return terrain;
    }

    // The camera sees only the boxes overlapping the world box from `low` to `high`.
    void See(const SVector3& low, const SVector3& high)
    {
        m_camera->Sees = SBox{low, high, SBox::FINITE};
    }

    std::vector<std::string> DrawCalls() const
    {
        std::vector<std::string> calls;
        for (const std::string& call : m_ri.Calls)
            if (call.rfind("SetTransform", 0) != 0)
                calls.push_back(call);
        return calls;
    }

    TTerrainHost m_host;
    TMaterialServices m_services;
    std::unique_ptr<SViewport> m_view;
    TTerrainCamera* m_camera = nullptr;
    TTerrainRenderInterface m_ri;
    TRecordingRoseBatch m_roses0;
    TRecordingRoseBatch m_roses1;
};

std::vector<uint16_t> IndicesOf(const TSceneRenderInterface::TStreamBytes* bytes)
{
    std::vector<uint16_t> indices;
    if (bytes == nullptr)
        return indices;
    indices.resize(bytes->bytes.size() / 2);
    std::memcpy(indices.data(), bytes->bytes.data(), indices.size() * 2);
    return indices;
}
} // namespace

// The batch streams and the full index stream.

TEST_F(STerrainRenderTest, PostLoadBuildsOneStreamUpTo129AndBlocksBeyond)
{
    struct Case
    {
        uint32_t n;
        uint32_t tileSize;
        size_t streams;
        int32_t vertices;
    };
    for (const Case& c :
         {Case{9, 9, 1, 81}, Case{129, 65, 1, 129 * 129}, Case{257, 65, 4, 129 * 129}})
    {
        TObjectPtr<STerrain> terrain = Load(LayeredFile(c.n, c.tileSize, 1));
        ASSERT_NE(nullptr, terrain);
        ASSERT_EQ(c.streams, terrain->GetBatchStreams().size()) << c.n;
        for (STerrainBatchVertexStream* stream : terrain->GetBatchStreams())
        {
            EXPECT_EQ(c.vertices, stream->GetVertexCount()) << c.n;
            EXPECT_EQ(c.vertices * 40, stream->GetDataSize());
        }
    }
    // A 257 grid: blocks row by row; a tile's stream is that of its block.
    TObjectPtr<STerrain> terrain = Load(LayeredFile(257, 65, 1));
    ASSERT_NE(nullptr, terrain);
    STerrainBatchVertexStream* last = terrain->GetBatchStreams()[3];
    EXPECT_EQ(128u, last->GetFirstColumn());
    EXPECT_EQ(128u, last->GetFirstRow());
    EXPECT_EQ(256u, last->GetLastColumn());
    EXPECT_EQ(256u, last->GetLastRow());
    EXPECT_EQ(1u, terrain->GetBatchStreams()[1]->GetFirstColumn() / 128);
    EXPECT_EQ(0u, terrain->GetBatchStreams()[1]->GetFirstRow());
    const std::vector<STerrainTile*>& tiles = terrain->GetTiles();
    EXPECT_EQ(0u, tiles[1]->BatchStreamIndex); // columns 64..128
    EXPECT_EQ(1u, tiles[2]->BatchStreamIndex); // columns 128..192
    EXPECT_EQ(3u, tiles[4 * 3 + 2]->BatchStreamIndex);
    EXPECT_EQ(2u, tiles[4 * 2 + 1]->BatchStreamIndex);
}

TEST_F(STerrainRenderTest, ABatchVertexCarriesTheTerrainsPositionNormalAndCoordinatesTwice)
{
    TTerrainFile file = LayeredFile(257, 65, 1);
    file.heights.assign(257 * 257, 0);
    file.heights[130 + 257 * 200] = 512;
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    STerrainBatchVertexStream* stream = terrain->GetBatchStreams()[3];
    std::vector<uint8_t> bytes(static_cast<size_t>(stream->GetDataSize()));
    ASSERT_EQ(stream->GetDataSize(), stream->GetData(bytes.data()));
    for (const uint32_t c : {128u, 130u, 256u})
        for (const uint32_t r : {128u, 200u, 256u})
        {
            STerrainTileVertex vertex;
            const size_t at = (c - 128) + 129 * static_cast<size_t>(r - 128);
            std::memcpy(&vertex, bytes.data() + at * 40, sizeof(vertex));
            const SVector3 position = terrain->GetVertex(c, r);
            const SVector3 normal = terrain->GetNormal(c, r);
            EXPECT_EQ(position.x, vertex.position[0]);
            EXPECT_EQ(position.y, vertex.position[1]);
            EXPECT_EQ(position.z, vertex.position[2]);
            EXPECT_EQ(normal.x, vertex.normal[0]);
            EXPECT_EQ(normal.y, vertex.normal[1]);
            EXPECT_EQ(normal.z, vertex.normal[2]);
            EXPECT_EQ(static_cast<float>(c) / 256.0f, vertex.uv0[0]);
            EXPECT_EQ(static_cast<float>(r) / 256.0f, vertex.uv0[1]);
            EXPECT_EQ(vertex.uv0[0], vertex.uv1[0]);
            EXPECT_EQ(vertex.uv0[1], vertex.uv1[1]);
        }
    // Position, normal and two texture coordinates.
    SVertexElement elements[SVertexStream::MAX_ELEMENTS];
    ASSERT_EQ(4, stream->GetVertexDecl(elements));
    EXPECT_EQ(3, elements[1].Usage);
    EXPECT_EQ(5, elements[3].Usage);
    EXPECT_EQ(1, elements[3].UsageIndex);
    // A rebuild deletes the old streams, which release their device buffers.
    const uint64_t key = stream->GetResourceKey();
    const size_t before = TMaterialServices::Released().size();
    terrain->BuildBatchStreams();
    const std::vector<uint64_t>& released = TMaterialServices::Released();
    ASSERT_EQ(before + 4, released.size());
    EXPECT_EQ(key, released[before + 3]);
    EXPECT_EQ(4u, terrain->GetBatchStreams().size());
}

TEST_F(STerrainRenderTest, TheFullIndexStreamLeavesOutHolesAndSplitsByTheFlag)
{
    TTerrainFile file = LayeredFile(9, 9, 1);
    file.flags.assign(64, 0);
    file.flags[0] = STerrain::QUAD_HOLE;
    file.flags[1] = STerrain::QUAD_FLIPPED;
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    STerrainBatchFullIndexStream& stream = terrain->GetFullIndexStream();
    EXPECT_EQ(8 * 8 * 6, stream.GetIndexCount());
    std::vector<uint16_t> indices(static_cast<size_t>(stream.GetIndexCount()), 0xEEEE);
    EXPECT_EQ(1, stream.GetData(indices.data()));
    EXPECT_EQ(2 * 63, stream.GetPrimitiveCount());
    // Quad (1, 0) flipped: b = 1, d = 10; quad (2, 0) plain: b = 2, d = 11.
    const std::vector<uint16_t> first(indices.begin(), indices.begin() + 12);
    EXPECT_EQ((std::vector<uint16_t>{1, 2, 11, 1, 11, 10, 2, 3, 11, 11, 3, 12}), first);
    // The last six of the room stay unwritten: one quad is missing.
    EXPECT_EQ(0xEEEE, indices[63 * 6]);
    EXPECT_EQ(0xEEEE, indices.back());
}

// Render's dispatch.

TEST_F(STerrainRenderTest, OneLayerUpTo64DrawsInOnePassElseInBatches)
{
    struct Case
    {
        uint32_t n;
        uint32_t layers;
        const char* indexCall;
    };
    for (const Case& c :
         {Case{64, 1, "SetIndexStream stream"}, Case{65, 1, "SetDynamicIndexStream 3 stream"},
          Case{9, 2, "SetDynamicIndexStream 3 stream"}})
    {
        TObjectPtr<STerrain> terrain = Load(LayeredFile(c.n, c.n == 64 ? 64 : 9, c.layers));
        ASSERT_NE(nullptr, terrain);
        m_ri.Calls.clear();
        terrain->Render(&m_ri, m_view.get());
        const std::vector<std::string> indices = m_ri.Of(c.indexCall);
        EXPECT_FALSE(indices.empty()) << c.n << " " << c.layers;
        EXPECT_EQ(1u, m_ri.Of("DrawPrimitive").size()) << c.n << " " << c.layers;
    }
}

TEST_F(STerrainRenderTest, TheSinglePassDrawsTheFullIndexStreamWithLayerZero)
{
    TTerrainFile file = LayeredFile(9, 9, 1);
    file.flags.assign(64, 0);
    file.flags[5] = STerrain::QUAD_HOLE;
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    // The terrain's map is found among the facade's map slots by its scene.
    TOctreeScenePtr scene{new SOctreeSceneManager(TCurrentSceneParts())};
    terrain->SetLocalBox(SBox{{-10.0f, -10.0f, -100.0f}, {100.0f, 10.0f, 10.0f}, SBox::FINITE});
    ASSERT_EQ(1, scene->AddSceneNode(terrain.get()));
    TObjectPtr<TTerrainMap> map{new TTerrainMap()};
    TObjectPtr<STexture> lightTexture = LoadedTexture(4, 4);
    map->LightMap.Texture = lightTexture.get();
    m_host.SlotScenes[2] = scene.get();
    m_host.SlotMaps[2] = map.get();

    terrain->SetPosition(SVector3{5.0f, 6.0f, 7.0f}, 0);
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(0, std::memcmp(&terrain->GetLocalToWorld(), &m_ri.Transforms[0], sizeof(SMatrix4)));
    const std::vector<std::string> expected = {
        "SetLighting 0 1 0 0 map 1", "SetVertexFormat 14 stream", "SetIndexStream stream",
        "SetMaterial material", "DrawPrimitive 3 0 126 0 81 0"};
    EXPECT_EQ(expected, DrawCalls());
    // The node's light-map index (the file's node body sets none).
    EXPECT_EQ((std::vector<int32_t>{-1}), map->Asked);
    ASSERT_EQ(1u, m_ri.Layers.size());
    EXPECT_EQ(1u, m_ri.Opaque[0]);
    EXPECT_EQ(1u, m_ri.TerrainMaterials[0]->NoMask);
    EXPECT_EQ(0u, m_ri.TerrainMaterials[0]->ReservedWord);
    EXPECT_EQ(4u, m_ri.TerrainMaterials[0]->MaxLayers);
    ASSERT_EQ(1u, m_ri.Layers[0].size());
    STerrainDetailLayer* layer = terrain->GetDetailLayers()[0];
    EXPECT_EQ(static_cast<IMaterialSource*>(layer->GetTexture()), m_ri.Layers[0][0].Texture);
    EXPECT_EQ(static_cast<IMaterialSource*>(layer->GetWeightMap()), m_ri.Layers[0][0].Mask);
    EXPECT_FLOAT_EQ(14.0f, m_ri.Layers[0][0].ScaleV);
    EXPECT_FLOAT_EQ(30.0f, m_ri.Layers[0][0].Rotation);

    // Refused: skipped, or drawn grey while the facade draws stand-ins for what is missing.
    m_ri.RefuseTerrain = 1;
    m_ri.Calls.clear();
    terrain->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_ri.Of("DrawPrimitive").empty());
    m_host.DownloadOnDemand = 1;
    m_ri.RefuseTerrain = 1;
    m_ri.Calls.clear();
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"DrawPrimitive 3 0 126 0 81 0"}), m_ri.Of("DrawPrimitive"));
    EXPECT_EQ((std::vector<uint32_t>{0xFFABABABu}), m_ri.GreyColors);
    scene->RemoveSceneNode(terrain.get());
    m_host.SlotScenes[2] = nullptr;
    m_host.SlotMaps[2] = nullptr;
}

TEST_F(STerrainRenderTest, AfterAWarmUpOfMinusThreeFourCallsDrawNothing)
{
    TObjectPtr<STerrain> terrain = Load(LayeredFile(9, 9, 1));
    ASSERT_NE(nullptr, terrain);
    m_host.WarmUp = -3;
    for (int call = 0; call < 4; ++call)
    {
        terrain->Render(&m_ri, m_view.get());
        EXPECT_TRUE(m_ri.Calls.empty()) << call;
    }
    EXPECT_EQ(1, m_host.WarmUp);
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(1u, m_ri.Of("DrawPrimitive").size());
}

TEST_F(STerrainRenderTest, WithoutDetailLayersOnlyTheGrassIsHandedOn)
{
    TTerrainFile file = LayeredFile(9, 9, 0);
    TObjectPtr<STerrain> terrain = Load(file);
    ASSERT_NE(nullptr, terrain);
    TObjectPtr<STexture> blades = LoadedTexture(32, 16);
    blades->AddRef();
    terrain->GetRosebushLayers()[0]->SetTexture(blades.get());
    m_host.FrameCounter = 1;
    terrain->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_ri.Calls.empty());
    EXPECT_EQ((std::vector<std::string>{"begin 13", "add 320 9"}), m_roses0.Calls);
}

TEST_F(STerrainRenderTest, TilesOutsideTheViewOrWithoutVisibleQuadsAreNotDrawn)
{
    TObjectPtr<STerrain> terrain = Load(LayeredFile(17, 9, 1));
    ASSERT_NE(nullptr, terrain);
    // Tiles 1 (x 80..160, z -80..0) and 3 (x 80..160, z -160..-80) lie where the camera sees
    // (x from 100); tile 3 has no visible quad.
    See(SVector3{100.0f, -1000.0f, -1000.0f}, SVector3{1000.0f, 1000.0f, 1000.0f});
    terrain->GetTiles()[3]->NoVisibleQuads = 1;
    terrain->ProjectorFlag = 1;
    TObjectPtr<TTerrainProjector> projector{new TTerrainProjector()};
    m_host.ShadowProject = projector.get();
    terrain->Render(&m_ri, m_view.get());
    ASSERT_EQ(1u, projector->Receivers.size());
    EXPECT_EQ(terrain->GetTiles()[1], projector->Receivers[0]);
    // Nothing in view: nothing at all.
    See(SVector3{5000.0f, 0.0f, 0.0f}, SVector3{6000.0f, 1.0f, 1.0f});
    m_ri.Calls.clear();
    projector->Receivers.clear();
    terrain->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_ri.Calls.empty());
    EXPECT_TRUE(projector->Receivers.empty());
    m_host.ShadowProject = nullptr;
}

TEST_F(STerrainRenderTest, ProjectorsGetTheVisibleTilesOnlyWhenEverySwitchAllows)
{
    TObjectPtr<STerrain> terrain = Load(LayeredFile(17, 9, 2));
    ASSERT_NE(nullptr, terrain);
    terrain->ProjectorFlag = 1;
    TObjectPtr<TTerrainProjector> projector{new TTerrainProjector()};
    m_host.ShadowProject = projector.get();
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(4u, projector->Receivers.size());
    struct Case
    {
        const char* what;
        uint32_t viewFlags;
        uint32_t quality;
        uint32_t terrainFlag;
    };
    for (const Case& c : {Case{"quality off", 0x100000, 0, 1}, Case{"view bit clear", 0x10, 1, 1},
                          Case{"terrain flag off", 0x100000, 1, 0}})
    {
        projector->Receivers.clear();
        m_view->Flags = c.viewFlags;
        m_host.CurrentRow().ProjectorEnable = c.quality;
        terrain->ProjectorFlag = c.terrainFlag;
        terrain->Render(&m_ri, m_view.get());
        EXPECT_TRUE(projector->Receivers.empty()) << c.what;
    }
    m_host.ShadowProject = nullptr;
}

// The batched draw.

TEST_F(STerrainRenderTest, TilesOfOneStreamShareABatchPerPassKind)
{
    // Four layers cut into passes of three and one (eight texture units).
    TObjectPtr<STerrain> terrain = Load(LayeredFile(257, 65, 4));
    ASSERT_NE(nullptr, terrain);
    // Tiles 0 and 1 (columns 0..128, rows 0..64) lie in block 0.
    See(SVector3{0.0f, -1000.0f, -600.0f}, SVector3{1200.0f, 1000.0f, 0.0f});
    m_camera->Position = SVector3{300.0f, 50.0f, -300.0f};
    STerrainTile* tile0 = terrain->GetTiles()[0];
    STerrainTile* tile1 = terrain->GetTiles()[1];
    ASSERT_EQ(2u, tile0->PassLists.size());
    terrain->Render(&m_ri, m_view.get());

    const uint32_t triangles =
        static_cast<uint32_t>(tile0->GetLodIndices().size() + tile1->GetLodIndices().size()) / 3;
    const uint32_t first = tile0->FirstVertex;
    const uint32_t vertices = tile1->LastVertex - first + 1;
    const std::string draw0 = "DrawPrimitive 3 0 " + std::to_string(triangles) + " 0 " +
                              std::to_string(vertices) + " " + std::to_string(first);
    // The second batch's indices lie behind the first's in the shared buffer: its draw starts
    // at its staging offset / 2, the first batch's index count.
    const std::string draw1 = "DrawPrimitive 3 0 " + std::to_string(triangles) + " " +
                              std::to_string(triangles * 3) + " " + std::to_string(vertices) + " " +
                              std::to_string(first);
    const std::vector<std::string> expected = {"SetIndexStreamUsage 1 3",
                                               "UpdateIndexStream 3 stream",
                                               "UpdateIndexStream 3 stream",
                                               "SetIndexStreamUsage 2 3",
                                               "SetLighting 0 1 0 0 none 1",
                                               "SetVertexFormat 14 stream",
                                               "SetDynamicIndexStream 3 stream",
                                               "SetMaterial material",
                                               draw0,
                                               "SetLighting 0 1 0 0 none 1",
                                               "SetVertexFormat 14 stream",
                                               "SetDynamicIndexStream 3 stream",
                                               "SetMaterial material",
                                               draw1,
                                               "SetIndexStreamUsage 0 3"};
    EXPECT_EQ(expected, DrawCalls());
    // The base batch first (opaque, three layers), then the added one (the fourth layer).
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), m_ri.Opaque);
    ASSERT_EQ(2u, m_ri.Layers.size());
    ASSERT_EQ(3u, m_ri.Layers[0].size());
    ASSERT_EQ(1u, m_ri.Layers[1].size());
    EXPECT_EQ(static_cast<IMaterialSource*>(terrain->GetDetailLayers()[3]->GetWeightMap()),
              m_ri.Layers[1][0].Mask);
    // The base batch's indices are the two tiles' LOD lists one after the other (the nearer
    // tile first: the eye is above tile 0).
    std::vector<uint16_t> joined = tile0->GetLodIndices();
    joined.insert(joined.end(), tile1->GetLodIndices().begin(), tile1->GetLodIndices().end());
    int32_t found = 0;
    for (const auto& kept : m_ri.Streams)
        found += IndicesOf(&kept.second) == joined ? 1 : 0;
    EXPECT_EQ(2, found); // the base and the added batch hold the same tiles
    EXPECT_GE(STerrain::GetSharedBatchCount(), 4u);
}

TEST_F(STerrainRenderTest, StreamsAndPassKindsOpenNewBatches)
{
    TObjectPtr<STerrain> terrain = Load(LayeredFile(257, 65, 4));
    ASSERT_NE(nullptr, terrain);
    // Every tile: 16 tiles over four blocks, two passes each -> 4 streams x 2 kinds.
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(8u, m_ri.Of("DrawPrimitive").size());
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 1, 0, 1, 0, 1, 0}), m_ri.Opaque);
    // A layer list naming a missing detail layer gets the default record.
    for (STerrainTile* tile : terrain->GetTiles())
        tile->PassLists = {{0, 9}};
    m_ri.Layers.clear();
    terrain->Render(&m_ri, m_view.get());
    ASSERT_EQ(4u, m_ri.Layers.size());
    const STerrainLayer& missing = m_ri.Layers[0][1];
    EXPECT_EQ(nullptr, missing.Texture);
    EXPECT_EQ(nullptr, missing.Mask);
    EXPECT_FLOAT_EQ(1.0f, missing.ScaleU);
    EXPECT_FLOAT_EQ(1.0f, missing.ScaleV);
    EXPECT_FLOAT_EQ(0.0f, missing.Rotation);
}

TEST_F(STerrainRenderTest, ARefusedBatchIsSkippedOrDrawnGreyAndTheOthersStillDraw)
{
    TObjectPtr<STerrain> terrain = Load(LayeredFile(257, 65, 4));
    ASSERT_NE(nullptr, terrain);
    // The first batch refused: the seven after it still draw.
    m_ri.RefuseTerrain = 1;
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(8u, m_ri.TerrainMaterials.size());
    EXPECT_EQ(7u, m_ri.Of("DrawPrimitive").size());
    // The refused batch's material is followed by the next batch's lighting, not a draw.
    const std::vector<std::string> calls = DrawCalls();
    size_t material = 0;
    while (material < calls.size() && calls[material] != "SetMaterial material")
        ++material;
    ASSERT_LT(material + 1, calls.size());
    EXPECT_EQ("SetLighting 0 1 0 0 none 1", calls[material + 1]);
    // All refused: nothing drawn, or grey stand-ins while the facade draws them.
    m_ri.RefuseTerrain = 8;
    m_ri.Calls.clear();
    terrain->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_ri.Of("DrawPrimitive").empty());
    m_host.DownloadOnDemand = 1;
    m_ri.RefuseTerrain = 8;
    m_ri.Calls.clear();
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(8u, m_ri.Of("DrawPrimitive").size());
    EXPECT_EQ(std::vector<uint32_t>(8, 0xFFABABABu), m_ri.GreyColors);
    // A batch whose index stream cannot be bound is skipped; the others are visited.
    m_ri.FailingSlots = {"SetDynamicIndexStream"};
    m_ri.Calls.clear();
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(8u, m_ri.Of("SetDynamicIndexStream").size());
    EXPECT_TRUE(m_ri.Of("DrawPrimitive").empty());
}

TEST_F(STerrainRenderTest, ReleasingTheSharedDrawStateFreesAllOfItAndTheNextDrawMakesItAgain)
{
    TObjectPtr<STerrain> small = Load(LayeredFile(9, 9, 1));
    TObjectPtr<STerrain> large = Load(LayeredFile(257, 65, 4));
    ASSERT_NE(nullptr, small);
    ASSERT_NE(nullptr, large);
    // Every shared part in use: the single-pass material, the grey stand-in of a refused
    // material and its colour, the batch descriptions and the visible-tile list.
    m_host.DownloadOnDemand = 1;
    auto drawBoth = [&]
    {
        m_ri.Calls.clear();
        m_ri.RefuseTerrain = 1;
        small->Render(&m_ri, m_view.get());
        large->Render(&m_ri, m_view.get());
        return m_ri.Of("DrawPrimitive").size();
    };
    EXPECT_EQ(9u, drawBoth());
    EXPECT_EQ(3u, STerrain::GetSharedMaterialCount());
    EXPECT_GE(STerrain::GetSharedBatchCount(), 16u);
    EXPECT_GE(STerrain::GetSharedVisibleTileRoom(), 16u);

    STerrain::ReleaseSharedDrawState();
    EXPECT_EQ(0u, STerrain::GetSharedMaterialCount());
    EXPECT_EQ(0u, STerrain::GetSharedBatchCount());
    EXPECT_EQ(0u, STerrain::GetSharedVisibleTileRoom());
    // Released twice is released once.
    STerrain::ReleaseSharedDrawState();
    EXPECT_EQ(0u, STerrain::GetSharedMaterialCount());

    // The next draws make each part again and draw as before, the grey one included.
    m_ri.GreyColors.clear();
    EXPECT_EQ(9u, drawBoth());
    EXPECT_EQ((std::vector<uint32_t>{0xFFABABABu}), m_ri.GreyColors);
    EXPECT_EQ(3u, STerrain::GetSharedMaterialCount());
    EXPECT_GE(STerrain::GetSharedBatchCount(), 16u);
    EXPECT_GE(STerrain::GetSharedVisibleTileRoom(), 16u);
}

TEST_F(STerrainRenderTest, PassesSortByStreamKindLayersThenWholeUnitsOfDistance)
{
    const std::vector<uint32_t> layersA = {0, 1};
    const std::vector<uint32_t> layersB = {0, 2};
    const std::vector<uint32_t> shortList = {5};
    STerrainRenderPass a;
    a.FirstPass = 1;
    a.Layers = &layersA;
    a.Distance = 10.2f;
    STerrainRenderPass b = a;
    b.Distance = 10.9f;
    // Less than a unit apart within one unit: neither goes first.
    EXPECT_FALSE(STerrainRenderPass::DrawsBefore(a, b));
    EXPECT_FALSE(STerrainRenderPass::DrawsBefore(b, a));
    b.Distance = 11.5f;
    EXPECT_TRUE(STerrainRenderPass::DrawsBefore(a, b));
    EXPECT_FALSE(STerrainRenderPass::DrawsBefore(b, a));
    // Ahead of the distance: the first-pass flag, the list length, the list contents.
    STerrainRenderPass later = a;
    later.FirstPass = 0;
    later.Distance = 0.0f;
    EXPECT_TRUE(STerrainRenderPass::DrawsBefore(b, later));
    STerrainRenderPass shorter = b;
    shorter.Layers = &shortList;
    EXPECT_TRUE(STerrainRenderPass::DrawsBefore(shorter, a));
    STerrainRenderPass bigger = a;
    bigger.Layers = &layersB;
    bigger.Distance = 0.0f;
    EXPECT_TRUE(STerrainRenderPass::DrawsBefore(a, bigger));
    // Equal lists join; a pass without a list joins anything.
    EXPECT_EQ(1, a.CMPWidthPass(b));
    EXPECT_EQ(0, a.CMPWidthPass(bigger));
    EXPECT_EQ(0, a.CMPWidthPass(shorter));
    STerrainRenderPass none;
    EXPECT_EQ(1, none.CMPWidthPass(a));
}

TEST_F(STerrainRenderTest, ABatchGathersItsPassesIndicesAndVertexRange)
{
    const std::vector<uint16_t> first = {5, 6, 7, 7, 6, 8};
    const std::vector<uint16_t> second = {20, 21, 22, 99}; // a stray index past a triangle
    STerrainRenderPass a;
    a.Indices = &first;
    a.FirstVertex = 5;
    a.LastVertex = 8;
    STerrainRenderPass b;
    b.Indices = &second;
    b.FirstVertex = 20;
    b.LastVertex = 30;
    STerrainBatchIndexStream stream;
    stream.Reset();
    for (int i = 0; i < 3; ++i)
        stream.AddRenderPass(i == 1 ? &b : &a);
    EXPECT_EQ(3u, stream.GetPassCount());
    EXPECT_EQ(5u, stream.GetFirstVertex());
    EXPECT_EQ(30u, stream.GetLastVertex());
    EXPECT_EQ(5u, stream.GetTriangleCount());
    ASSERT_EQ(15, stream.GetIndexCount());
    std::vector<uint16_t> indices(static_cast<size_t>(stream.GetIndexCount()));
    EXPECT_EQ(1, stream.GetData(indices.data()));
    EXPECT_EQ((std::vector<uint16_t>{5, 6, 7, 7, 6, 8, 20, 21, 22, 5, 6, 7, 7, 6, 8}), indices);
    stream.Reset();
    EXPECT_EQ(0u, stream.GetPassCount());
    EXPECT_EQ(0x7FFFFFFFu, stream.GetFirstVertex());
    EXPECT_EQ(0, stream.GetIndexCount());
}

// The grass.

TEST_F(STerrainRenderTest, PreparingALayerDrawsItsSwayOncePerLayer)
{
    TObjectPtr<STerrain> terrain = Load(LayeredFile(9, 9, 1));
    ASSERT_NE(nullptr, terrain);
    SRosebushLayer* layer = terrain->GetRosebushLayers()[0];
    layer->SwayAmplitudeMin = 3.0f;
    layer->SwayAmplitudeMax = 3.0f;
    layer->SwayRateMin = 1.0f;
    layer->SwayRateMax = 5.0f;
    TObjectPtr<STexture> blades = LoadedTexture(32, 16);
    blades->AddRef();
    layer->SetTexture(blades.get());
    terrain->SetPosition(SVector3{100.0f, 0.0f, 0.0f}, 0);
    STerrainBlade* bushes = terrain->GetTileRosebush(0, 0)->Blades.data();
    ASSERT_EQ(1u, bushes[0].prepareFlag);
    bushes[1].prepareFlag = 0; // as a prepared bush: keeps its sway
    bushes[1].tilt = 0.125f;
    {
        // rate, amplitude, phase: u = 0.5, 0.25, 0.75
        TScriptedRandom random({1 << 30, 1 << 29, 3 << 29});
        terrain->PrepareRosebushLayer(0);
        EXPECT_EQ(3u, TScriptedRandom::Drawn());
        terrain->PrepareRosebushLayer(0);
        EXPECT_EQ(3u, TScriptedRandom::Drawn());
    }
    EXPECT_EQ(1u, layer->Prepared);
    const STerrainBlade& bush = bushes[0];
    EXPECT_EQ(0u, bush.prepareFlag);
    EXPECT_EQ(layer, bush.owner);
    EXPECT_FLOAT_EQ(3.0f, bush.random);
    EXPECT_FLOAT_EQ(3.0f * 0.017453292f, bush.tilt);
    EXPECT_FLOAT_EQ(3.14159265f * 0.5f, bush.rotation);
    EXPECT_EQ(0xFF402010u, bush.color);
    // The largest scale (2) times the texture's size.
    EXPECT_FLOAT_EQ(64.0f, bush.width);
    EXPECT_FLOAT_EQ(32.0f, bush.height);
    EXPECT_FLOAT_EQ(101.0f, bush.position.x);
    EXPECT_FLOAT_EQ(3.0f, bush.position.z);
    // A prepared bush keeps its sway and its colour as stored.
    EXPECT_FLOAT_EQ(0.125f, bushes[1].tilt);
    EXPECT_EQ(0x80402010u, bushes[1].color);
    EXPECT_EQ(layer, bushes[1].owner);
}

TEST_F(STerrainRenderTest, GrassOfNearTilesIsHandedOnOncePerFrame)
{
    TObjectPtr<STerrain> terrain = Load(LayeredFile(17, 9, 1));
    ASSERT_NE(nullptr, terrain);
    TObjectPtr<STexture> blades = LoadedTexture(32, 16);
    blades->AddRef();
    terrain->GetRosebushLayers()[0]->SetTexture(blades.get());
    // A bush list per tile: tile k holds k + 1 bushes; tile 3 is of level 2.
    std::vector<STileRosebush>& lists = terrain->RosebushPlacements[0];
    lists.resize(4);
    for (uint32_t k = 0; k < 4; ++k)
    {
        lists[k].Blades.resize(k + 1);
        for (STerrainBlade& blade : lists[k].Blades)
            blade.Init();
    }
    terrain->GetTiles()[3]->Level = 2;
    m_host.FrameCounter = 7;
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ((std::vector<std::string>{"begin 13", "add 160 9", "add 320 9", "add 480 9"}),
              m_roses0.Calls);
    EXPECT_EQ(lists[1].Blades.data(), m_roses0.Lists[1]);
    EXPECT_EQ(static_cast<SGraphicObject*>(blades.get()), m_roses0.Groups[0]);
    EXPECT_EQ(7u, terrain->RosebushFrame);
    // Drawn again in the same frame (another view): not handed on again.
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(4u, m_roses0.Calls.size());
    // A blended texture goes to the second batch; vegetation off hands nothing on.
    blades->BlendMode = 1;
    m_host.FrameCounter = 8;
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(4u, m_roses0.Calls.size());
    EXPECT_EQ(4u, m_roses1.Calls.size());
    m_host.FrameCounter = 9;
    m_host.CurrentRow().RenderVegetation = 0;
    terrain->Render(&m_ri, m_view.get());
    m_host.CurrentRow().RenderVegetation = 1;
    m_view->Flags = 0x100000;
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(4u, m_roses1.Calls.size());
}

TEST_F(STerrainRenderTest, GrassWaitsForItsTextureAndSkipsDisabledLayers)
{
    TObjectPtr<STerrain> terrain = Load(LayeredFile(9, 9, 1));
    ASSERT_NE(nullptr, terrain);
    SRosebushLayer* layer = terrain->GetRosebushLayers()[0];
    // A texture that is not loaded is asked to load; the layer waits, unprepared.
    TRequestTexture* waiting = new TRequestTexture();
    layer->SetTexture(waiting);
    m_host.FrameCounter = 1;
    terrain->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_roses0.Calls.empty());
    EXPECT_EQ(0u, layer->Prepared);
    EXPECT_EQ(1u, terrain->GetTileRosebush(0, 0)->Blades[0].prepareFlag);
    EXPECT_EQ((std::vector<int32_t>{2}), waiting->Requests);
    // Loaded but disabled: nothing either.
    TObjectPtr<STexture> blades = LoadedTexture(32, 16);
    blades->AddRef();
    layer->SetTexture(blades.get());
    layer->Enabled = 0;
    m_host.FrameCounter = 2;
    terrain->Render(&m_ri, m_view.get());
    EXPECT_TRUE(m_roses0.Calls.empty());
    layer->Enabled = 1;
    m_host.FrameCounter = 3;
    terrain->Render(&m_ri, m_view.get());
    EXPECT_EQ(2u, m_roses0.Calls.size());
}

TEST_F(STerrainRenderTest, ADeferredDrawingFacadeHasBothVegetationBatchesClearedOnDestruction)
{
    for (const int32_t deferred : {0, 1})
    {
        m_roses0.Calls.clear();
        m_roses1.Calls.clear();
        m_host.Deferred = deferred;
        TObjectPtr<STerrain> terrain = Load(LayeredFile(9, 9, 1));
        terrain.reset();
        const std::vector<std::string> cleared =
            deferred != 0 ? std::vector<std::string>{"clear"} : std::vector<std::string>{};
        EXPECT_EQ(cleared, m_roses0.Calls);
        EXPECT_EQ(cleared, m_roses1.Calls);
    }
}
