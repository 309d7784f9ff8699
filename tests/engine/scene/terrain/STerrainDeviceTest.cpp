// A terrain drawn in batches through the headless device with its real terrain materials,
// weight maps and layer textures: seen from above, each half of the frame shows the colour of
// the layer whose mask covers it.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/terrain/STerrain.h"
#include "engine/scene/terrain/STerrainDetailLayer.h"
#include "engine/scene/terrain/STerrainTile.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/scene/TSceneDeviceTest.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/octree/TOctreeFakes.h"
#include "tests/engine/scene/terrain/TTerrainFiles.h"

namespace
{
// A view's camera that sees everything.
class TDeviceTerrainCamera : public SGraphicObject, public TOctreeCamera
{
public:
    static SGraphicObject* Create() { return new TDeviceTerrainCamera(); }
};

class STerrainDeviceTest : public TSceneDeviceTest
{
protected:
    void SetUp() override
    {
        TSceneDeviceTest::SetUp();
        SSceneCreators creators;
        creators.CreateCamera = &TDeviceTerrainCamera::Create;
        SSetSceneCreators(&creators);
        m_view = std::make_unique<SViewport>();
        SSetSceneCreators(nullptr);
    }
    void TearDown() override
    {
        m_view.reset();
        STerrain::ReleaseSharedDrawState();
        TSceneDeviceTest::TearDown();
    }

    // A texture of one colour (bytes in memory order r, g, b, a).
    static TObjectPtr<STexture> Colour(const std::string& rgba)
    {
        TObjectPtr<STexture> texture = TCreate<STexture>("STexture");
        TTextureBody body;
        body.Format(1, 2, 2);
        body.Header[0] = 1;
        body.Mips.push_back(TMipRecord{2, 2, rgba + rgba + rgba + rgba});
        TReadArchive archive(body.Bytes(), 366);
        texture->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed());
        texture->FileOverlapAsynComplete(nullptr, 1);
        return texture;
    }

    // Looking down on the ground: world x to screen x, world z to screen y, height to depth.
    IRenderInterface* BeginTopView()
    {
        IRenderInterface* ri = BeginFrame();
        if (ri == nullptr)
            return nullptr;
        SMatrix4 view = SMatrix4::IDENTITY;
        view.m[5] = 0.0f;
        view.m[6] = 1.0f;
        view.m[9] = 1.0f;
        view.m[10] = 0.0f;
        view.m[14] = 0.5f;
        ri->SetTransform(1, &view);
        ri->SetTransform(2, &SMatrix4::IDENTITY);
        return ri;
    }

    // A terrain read and post-loaded, moved to cover the frame; null when the read failed.
    TObjectPtr<STerrain> Load(const TTerrainFile& file)
    {
        TObjectPtr<STerrain> terrain = TCreate<STerrain>("STerrain");
        TReadArchive archive(TTerrainBytes(366, file), 366);
        terrain->Serialize(*archive);
        EXPECT_FALSE(archive->HasFailed());
        if (archive->HasFailed() != 0)
            return nullptr;
        terrain->PostLoad();
        terrain->SetPosition(SVector3{-1.0f, 0.0f, 1.0f}, 0);
        return terrain;
    }

    // Gives the detail layers their colour textures, in order.
    static void Paint(STerrain& terrain, const std::vector<STexture*>& textures)
    {
        for (size_t i = 0; i < textures.size(); ++i)
        {
            textures[i]->AddRef();
            terrain.GetDetailLayers()[i]->SetTexture(textures[i]);
        }
    }

    TSceneHost m_host;
    TMaterialServices m_services;
    std::unique_ptr<SViewport> m_view;
};
} // namespace

namespace
{
// A 16 x 16 quad mask of 255 where `covered` (quad column, quad row) holds, else 0.
template <class Covered> std::vector<uint8_t> Mask(Covered covered)
{
    std::vector<uint8_t> mask(16 * 16, 0);
    for (uint32_t r = 0; r < 16; ++r)
        for (uint32_t c = 0; c < 16; ++c)
            mask[c + 16 * r] = covered(c, r) ? 255 : 0;
    return mask;
}

// 17 x 17 vertices one eighth apart in four tiles (the grid spans two units, the whole frame
// once moved to (-1, 0, 1)), every tile naming every layer.
TTerrainFile DeviceFile(const std::vector<std::vector<uint8_t>>& masks)
{
    TTerrainFile file;
    file.n = 17;
    file.tileSize = 9;
    file.tilesPerSide = 2;
    file.cell = 0.125f;
    file.masks = masks;
    std::vector<uint32_t> layers;
    for (uint32_t i = 0; i < masks.size(); ++i)
        layers.push_back(i);
    for (TTerrainTileFile tile : file.Tiles())
    {
        tile.layers = layers;
        file.tiles.push_back(tile);
    }
    return file;
}
} // namespace

TEST_F(STerrainDeviceTest, BatchedLayersShowTheirColoursWhereTheirMasksAre)
{
    // Layer 1 covers the right half (quad columns 8 to 15).
    TObjectPtr<STerrain> terrain =
        Load(DeviceFile({Mask([](uint32_t, uint32_t) { return true; }),
                         Mask([](uint32_t c, uint32_t) { return c >= 8; })}));
    ASSERT_NE(nullptr, terrain);
    TObjectPtr<STexture> red = Colour(std::string("\xFF\x00\x00\xFF", 4));
    TObjectPtr<STexture> green = Colour(std::string("\x00\xFF\x00\xFF", 4));
    Paint(*terrain, {red.get(), green.get()});

    IRenderInterface* ri = BeginTopView();
    ASSERT_NE(nullptr, ri);
    terrain->Render(ri, m_view.get());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    const TRGBA left = TGLReadPixel(TGL_FRAME_WIDTH / 4, TGL_FRAME_HEIGHT / 2);
    const TRGBA rightSide = TGLReadPixel(3 * TGL_FRAME_WIDTH / 4, TGL_FRAME_HEIGHT / 2);
    EXPECT_GT(left.r, 200) << left;
    EXPECT_LT(left.g, 50) << left;
    EXPECT_LT(rightSide.r, 50) << rightSide;
    EXPECT_GT(rightSide.g, 200) << rightSide;
    Adapter()->EndRender(ri);
}

TEST_F(STerrainDeviceTest, AnAddedPassDrawsFromItsPlaceInTheSharedIndexBuffer)
{
    // Four layers: a base pass of three (red, green on the right half, an empty third) and an
    // added pass of the fourth (blue on the upper half, where it leaves the base black).
    TObjectPtr<STerrain> terrain =
        Load(DeviceFile({Mask([](uint32_t, uint32_t) { return true; }),
                         Mask([](uint32_t c, uint32_t) { return c >= 8; }),
                         Mask([](uint32_t, uint32_t) { return false; }),
                         Mask([](uint32_t, uint32_t r) { return r < 8; })}));
    ASSERT_NE(nullptr, terrain);
    ASSERT_EQ(2u, terrain->GetTiles()[0]->PassLists.size());
    TObjectPtr<STexture> red = Colour(std::string("\xFF\x00\x00\xFF", 4));
    TObjectPtr<STexture> green = Colour(std::string("\x00\xFF\x00\xFF", 4));
    TObjectPtr<STexture> grey = Colour(std::string("\x80\x80\x80\xFF", 4));
    TObjectPtr<STexture> blue = Colour(std::string("\x00\x00\xFF\xFF", 4));
    Paint(*terrain, {red.get(), green.get(), grey.get(), blue.get()});

    IRenderInterface* ri = BeginTopView();
    ASSERT_NE(nullptr, ri);
    terrain->Render(ri, m_view.get());
    EXPECT_EQ(GLenum(GL_NO_ERROR), glGetError());
    // Rows run towards -z, drawn downwards: quad rows 0 to 7 fill the upper half.
    const TRGBA lowerLeft = TGLReadPixel(TGL_FRAME_WIDTH / 4, TGL_FRAME_HEIGHT / 4);
    const TRGBA lowerRight = TGLReadPixel(3 * TGL_FRAME_WIDTH / 4, TGL_FRAME_HEIGHT / 4);
    const TRGBA upperLeft = TGLReadPixel(TGL_FRAME_WIDTH / 4, 3 * TGL_FRAME_HEIGHT / 4);
    const TRGBA upperRight = TGLReadPixel(3 * TGL_FRAME_WIDTH / 4, 3 * TGL_FRAME_HEIGHT / 4);
    EXPECT_GT(lowerLeft.r, 200) << lowerLeft;
    EXPECT_LT(lowerLeft.b, 50) << lowerLeft;
    EXPECT_GT(lowerRight.g, 200) << lowerRight;
    EXPECT_LT(lowerRight.b, 50) << lowerRight;
    for (const TRGBA& upper : {upperLeft, upperRight})
    {
        EXPECT_LT(upper.r, 50) << upper;
        EXPECT_LT(upper.g, 50) << upper;
        EXPECT_GT(upper.b, 200) << upper;
    }
    Adapter()->EndRender(ri);
}
