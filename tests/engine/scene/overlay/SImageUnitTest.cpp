/*
 * Drives the overlay's screen images through a test host and reads back what they send to a
 * recording render interface. Each test registers textures, creates images by id and texture name,
 * sets or animates them, then renders a pass and checks vertices, draw calls or image state.
 * Setters and animation calls take the image id, animations advance through Update or SeekImage,
 * and only a later render turns the state into vertices. The fixture shares one host, loader and
 * recorder within a test, and the recorder holds just the latest pass drawn through it.
 */
#include "engine/scene/overlay/SImageUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/codec/SCrc32.h"
#include "engine/base/resource/SResourceRegistry.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/texture/STexture.h"
#include "tests/engine/scene/TSceneHost.h"
#include "tests/engine/scene/TSceneMaterials.h"
#include "tests/engine/scene/TSceneRenderInterface.h"

// The screen images over the scene: their shared textures, the two passes and their order, the
// animations, the base coordinate and the vertices they are drawn from.
namespace
{
// Mirrors the 24 bytes of one vertex in the image stream: position, packed color, texture
// coordinates. Draw copies raw bytes into it, so field order and size must follow what the units
// write.
struct TVertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};

// Lets unique_ptr give the units back through Release instead of delete.
struct TReleaseUnits
{
    void operator()(SImageUnit* units) const { units->Release(); }
};

class SImageUnitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The loader records load requests, so a test can count them and see their object and
        // priority.
        m_host.Resources.m_loader = &m_loader;
        m_units.reset(static_cast<SImageUnit*>(SImageUnit::Create(m_host.Parts())));
    }
    void TearDown() override
    {
        m_units.reset();
        // Gives back the one reference each Texture call took, after the units have dropped
        // theirs.
        for (SGraphicObject* texture : m_textures)
            texture->Release();
    }

    // A texture of the registry, of the size given, loaded or not.
    STexture* Texture(const char* name, uint32_t width, uint32_t height, int32_t loaded = 1)
    {
        SGraphicObject* object =
            SResourceFindOrCreate(m_host.Resources.GetResourceRegistry(), "STexture", name, 1);
        // Pushed on every call, even for a name already registered, so the releases in TearDown
        // match the references taken.
        m_textures.push_back(object);
        STexture* texture = dynamic_cast<STexture*>(object);
        texture->SetSize(width, height);
        // Completing the load without a file makes the texture ready to draw. With loaded 0 it
        // keeps its size but stays unready, which is how the load request is provoked.
        if (loaded != 0)
            texture->FileOverlapAsynComplete(nullptr, 1);
        return texture;
    }

    // Draws one pass into a fresh recorder and returns the vertices the stream gave.
    std::vector<TVertex> Draw(int32_t pass, uint32_t width = 800, uint32_t height = 600)
    {
        // Starting from an empty recorder means calls and bytes read afterwards belong to this
        // pass alone.
        m_recorder = TSceneRenderInterface();
        SViewport view(nullptr, width, height, SViewport::SCENE_FLAGS, 1.0f);
        view.Width = width;
        view.Height = height;
        m_units->Render(&m_recorder, &view, pass);
        std::vector<TVertex> vertices;
        // The units are themselves the vertex stream, so their stream base is the key to the
        // recorded bytes.
        const TSceneRenderInterface::TStreamBytes* bytes =
            m_recorder.BytesOf(static_cast<SVertexStream*>(m_units.get()));
        // No bytes were recorded for the stream when the pass had nothing to draw, and an empty
        // vector stands for that.
        if (bytes == nullptr)
            return vertices;
        vertices.resize(bytes->bytes.size() / sizeof(TVertex));
        std::memcpy(vertices.data(), bytes->bytes.data(), vertices.size() * sizeof(TVertex));
        return vertices;
    }

    TSceneHost m_host;
    TRecordingLoader m_loader;
    std::unique_ptr<SImageUnit, TReleaseUnits> m_units;
    std::vector<SGraphicObject*> m_textures;
    TSceneRenderInterface m_recorder;
};

// A device that refuses the first material it is given.
class TRefusingFirstMaterial : public TSceneRenderInterface
{
public:
    int32_t SetMaterial(IMaterialSource* material) override
    {
        // The base still handles the refused call; only the answer is replaced. The counter rises
        // on each call, so the first gets 0 and later ones get the base's answer.
        const int32_t answer = TSceneRenderInterface::SetMaterial(material);
        return m_refused++ == 0 ? 0 : answer;
    }

private:
    int32_t m_refused = 0;
};

// The key the units file a texture under: the CRC-32 of the name without its terminator. Images
// within a layer are also ordered by it, so tests compare keys instead of assuming that "a" comes
// before "b".
uint32_t ImageKey(const char* name)
{
    return SToCrc32(name, static_cast<int32_t>(std::strlen(name)));
}

TEST_F(SImageUnitTest, ImagesOfOneTextureShareItsEntryUntilTheLastGoes)
{
    STexture* texture = Texture("frame", 64, 32);
    // Taken before any image exists, so the later counts show only what the units add.
    const uint32_t references = texture->GetRefCount();
    m_units->Create(1, "frame");
    m_units->Create(2, "frame");
    ASSERT_EQ(1u, m_units->GetTextureCount());
    // Two images count as two uses of the entry, yet the entry holds a single reference to the
    // texture, hence references + 1 and not + 2.
    EXPECT_EQ(2u, m_units->FindTexture(ImageKey("frame"))->useCount);
    EXPECT_EQ(references + 1, texture->GetRefCount());
    // A repeated id, the id -1 and no name change nothing.
    m_units->Create(1, "other");
    m_units->Create(-1, "frame");
    m_units->Create(3, nullptr);
    EXPECT_EQ(2u, m_units->GetImageCount());
    EXPECT_EQ(1u, m_units->GetTextureCount());

    m_units->Destroy(1);
    EXPECT_EQ(1u, m_units->FindTexture(ImageKey("frame"))->useCount);
    EXPECT_EQ(references + 1, texture->GetRefCount());
    m_units->Destroy(2);
    // The last image takes the entry with it, and the texture's count returns to where it began.
    EXPECT_EQ(nullptr, m_units->FindTexture(ImageKey("frame")));
    EXPECT_EQ(references, texture->GetRefCount());
    // Destroying an id that is already gone has to be harmless.
    m_units->Destroy(2);
}

TEST_F(SImageUnitTest, ATextureThatCannotBeHadIsWarnedAboutAndMakesNoImage)
{
    const std::string name(300, 'x');
    m_units->Create(1, name.c_str());
    EXPECT_EQ(0u, m_units->GetImageCount());
    const std::vector<std::string> lines = m_host.Resources.TakeLines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("Tolvek Graphic Warning: Material " + name + " Is Not Found CreateImageUnit Failed ",
              lines[0]);
}

// The units get textures through the parts handed to Create. The same name fails for the bare
// units and works for the fixture's, so the registry entry itself is not the cause.
TEST_F(SImageUnitTest, UnitsHandedNoPartsFindNoTextureEvenWithAResourceHostInstalled)
{
    Texture("frame", 8, 8);
    std::unique_ptr<SImageUnit, TReleaseUnits> bare(
        static_cast<SImageUnit*>(SImageUnit::Create(nullptr)));
    bare->Create(1, "frame");
    EXPECT_EQ(0u, bare->GetImageCount());
    m_units->Create(1, "frame");
    EXPECT_EQ(1u, m_units->GetImageCount());
}

TEST_F(SImageUnitTest, TheLayersSignChoosesThePassAndGreaterLayersDrawFirst)
{
    Texture("a", 10, 10);
    Texture("b", 10, 10);
    m_units->Create(1, "a");
    m_units->Create(2, "b");
    m_units->Create(3, "a");
    m_units->Create(4, "a");
    // Only the negative layer belongs to pass 1. Images 2, 3 and 4 go to pass 0, giving 3 * 6 = 18
    // vertices there.
    m_units->SetPos(1, 0, 0, -1);
    m_units->SetPos(2, 20, 0, 2);
    m_units->SetPos(3, 40, 0, 5);
    m_units->SetPos(4, 60, 0, 2);

    std::vector<TVertex> before = Draw(1);
    ASSERT_EQ(6u, before.size());
    EXPECT_FLOAT_EQ(0.0f, before[0].x);

    std::vector<TVertex> after = Draw(0);
    ASSERT_EQ(18u, after.size());
    // Layer 5 first; then layer 2 by texture key.
    EXPECT_FLOAT_EQ(40.0f, after[0].x);
    const bool aFirst = ImageKey("a") < ImageKey("b");
    // Six vertices an image, so indices 0, 6 and 12 are the first corners of the three images, and
    // the x set above tells which image each one is.
    EXPECT_FLOAT_EQ(aFirst ? 60.0f : 20.0f, after[6].x);
    EXPECT_FLOAT_EQ(aFirst ? 20.0f : 60.0f, after[12].x);
    // One run a texture change: a, then the layer-2 images in two runs.
    const std::vector<std::string> draws = m_recorder.Of("DrawPrimitive");
    // If a's key is lower the order is a, a, b and the first two images merge into one run of 4
    // triangles and 12 vertices. Otherwise it is a, b, a: three runs, the first of 2 triangles and
    // 6 vertices.
    ASSERT_EQ(aFirst ? 2u : 3u, draws.size());
    EXPECT_EQ(aFirst ? "DrawPrimitive 3 0 4 0 12 0" : "DrawPrimitive 3 0 2 0 6 0", draws[0]);
    // One push and one pop surround the whole pass, however many runs it has.
    EXPECT_EQ(1u, m_recorder.Of("PushState").size());
    EXPECT_EQ(1u, m_recorder.Of("PopState").size());
}

TEST_F(SImageUnitTest, AnImageBeforeItsFirstPositionIsInTheLaterPass)
{
    Texture("a", 10, 10);
    m_units->Create(1, "a");
    EXPECT_TRUE(Draw(1).empty());
    // A pass without images must leave the device untouched, not even pushing state.
    EXPECT_TRUE(m_recorder.Calls.empty());
    EXPECT_EQ(6u, Draw(0).size());
}

TEST_F(SImageUnitTest, VerticesCarryTheAlphaByteAndTheTexturesSizeScaled)
{
    Texture("a", 64, 32);
    m_units->Create(1, "a");
    m_units->SetPos(1, 10, 20, 0);
    m_units->SetAlpha(1, 0.5f);
    m_units->SetScale(1, 2.0f, 1.0f);
    const std::vector<TVertex> v = Draw(0);
    ASSERT_EQ(6u, v.size());
    // Alpha is the top byte and is cut, not rounded: 0.5 * 255 = 127.5 gives 0x7F. The color bytes
    // stay full.
    EXPECT_EQ(0x7FFFFFFFu, v[0].color);
    // Two triangles with the position as top left corner. The width is 64 * 2 = 128, so the right
    // edge is 10 + 128 = 138; the height stays 32, so the bottom is 20 + 32 = 52.
    const float expected[6][4] = {{10, 20, 0, 0}, {138, 20, 1, 0}, {10, 52, 0, 1},
                                  {10, 52, 0, 1}, {138, 20, 1, 0}, {138, 52, 1, 1}};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(expected[i][0], v[i].x);
        EXPECT_FLOAT_EQ(expected[i][1], v[i].y);
        EXPECT_FLOAT_EQ(100.0f, v[i].z);
        EXPECT_FLOAT_EQ(expected[i][2], v[i].u);
        EXPECT_FLOAT_EQ(expected[i][3], v[i].v);
    }
}

TEST_F(SImageUnitTest, TheBaseCoordinateScalesToTheViewsHeightAndCentres)
{
    Texture("a", 100, 100);
    m_units->Create(1, "a");
    m_units->SetPos(1, 30, 40, 0);
    m_units->SetBaseCoordinate(1024, 768);
    std::vector<TVertex> v = Draw(0, 2732, 2048);
    ASSERT_EQ(6u, v.size());
    // The height alone sets the scale, 2048 / 768 = 2.667. The base width then becomes 2730.67,
    // and half of the 1.33 missing from 2732 shifts x: 80 + 0.67 = 80.67.
    const float s = 2048.0f / 768.0f;
    EXPECT_NEAR(s * 30.0f + (1024.0f * s - 2732.0f) * -0.5f, v[0].x, 1e-3f);
    EXPECT_NEAR(s * 40.0f, v[0].y, 1e-3f);
    EXPECT_NEAR(v[0].x + s * 100.0f, v[1].x, 1e-3f);

    v = Draw(0, 2048, 1536);
    m_units->SetPos(1, 0, 0, 0);
    v = Draw(0, 2048, 1536);
    // Here both ratios are 2, so 1024 * 2 fills the width, nothing is left to centre, and 100
    // texels become 200.
    EXPECT_NEAR(0.0f, v[0].x, 1e-3f);
    EXPECT_NEAR(200.0f, v[1].x, 1e-3f);
}

TEST_F(SImageUnitTest, AScreenLayerWithoutBaseCoordinateCollapsesToAPoint)
{
    Texture("a", 100, 100);
    m_units->Create(1, "a");
    m_units->SetPos(1, 0, 0, 0);
    m_units->SetType(1, 1);
    std::vector<TVertex> v = Draw(0);
    ASSERT_EQ(6u, v.size());
    for (const TVertex& vertex : v)
    {
        EXPECT_FLOAT_EQ(0.0f, vertex.x);
        EXPECT_FLOAT_EQ(0.0f, vertex.y);
    }
    // With a base coordinate it covers the view, the texture repeating from the image.
    m_units->SetBaseCoordinate(800, 600);
    v = Draw(0);
    EXPECT_FLOAT_EQ(800.0f, v[5].x);
    EXPECT_FLOAT_EQ(600.0f, v[5].y);
    // The scale is 1 in an 800 by 600 view, so the 100 texel texture repeats 800 / 100 = 8 times
    // across and 600 / 100 = 6 times down.
    EXPECT_FLOAT_EQ(8.0f, v[5].u);
    EXPECT_FLOAT_EQ(6.0f, v[5].v);
}

TEST_F(SImageUnitTest, PositionsMoveLinearlyOrEased)
{
    Texture("a", 10, 10);
    struct SCase
    {
        int32_t eased;
        // The x expected after each quarter second of a 1000 ms move. Eased, the first half
        // follows 2t² (0.125 at a quarter) and the second mirrors it (0.875 at three quarters).
        float x[4];
    };
    for (const SCase& c :
         {SCase{0, {25.0f, 50.0f, 75.0f, 100.0f}}, SCase{1, {12.5f, 50.0f, 87.5f, 100.0f}}})
    {
        SCOPED_TRACE(c.eased);
        m_units->Create(1, "a");
        m_units->SetPos(1, 0, 0, 0);
        m_units->ChangePos(1, 100, 0, 0, 1000, c.eased);
        for (float x : c.x)
        {
            m_units->Update(0.25f);
            EXPECT_NEAR(x, m_units->FindImage(1)->position.x, 1e-3f);
            EXPECT_FLOAT_EQ(0.0f, m_units->FindImage(1)->position.y);
        }
        // A step past the end must leave the image at its target.
        m_units->Update(0.25f);
        EXPECT_NEAR(100.0f, m_units->FindImage(1)->position.x, 1e-3f);
        // The id has to be freed, since Create ignores an id in use and the eased case would
        // otherwise continue with the old image.
        m_units->Destroy(1);
    }
}

TEST_F(SImageUnitTest, TurnsTakeTheShortWayAndFadesAndScalesRunAtConstantSpeed)
{
    Texture("a", 10, 10);
    m_units->Create(1, "a");
    const float deg = 3.14159265f / 180.0f;
    m_units->SetRot(1, 350.0f * deg);
    m_units->ChangeRot(1, 1000, 10.0f * deg);
    m_units->ChangeAlpha(1, 1000, 0.0f);
    m_units->ChangeScale(1, 1000, 3.0f, 2.0f);
    m_units->Update(0.5f);
    const SImageUnit::SImage* image = m_units->FindImage(1);
    // From 350 to 10 degrees the short way is 20 forward, so halfway is 360 and the end is 370.
    // The angle is not wrapped back into one turn.
    EXPECT_NEAR(360.0f * deg, image->rotation, 1e-3f);
    EXPECT_NEAR(0.5f, image->alpha, 1e-5f);
    EXPECT_NEAR(2.0f, image->scaleX, 1e-5f);
    EXPECT_NEAR(1.5f, image->scaleY, 1e-5f);
    m_units->Update(0.5f);
    EXPECT_NEAR(370.0f * deg, image->rotation, 1e-3f);
}

TEST_F(SImageUnitTest, PausedImagesKeepTheirAnimationsAndSeekMovesThemAnyway)
{
    Texture("a", 10, 10);
    m_units->Create(1, "a");
    m_units->SetPos(1, 0, 0, 0);
    m_units->ChangePos(1, 100, 0, 0, 1000, 0);
    m_units->Pause(1, 1);
    m_units->Update(0.5f);
    EXPECT_FLOAT_EQ(0.0f, m_units->FindImage(1)->position.x);
    // Seek takes milliseconds and Update seconds: 250 of 1000 ms gives x 25 even while paused, and
    // a quarter second after resuming adds 25 more.
    m_units->SeekImage(1, 250);
    EXPECT_NEAR(25.0f, m_units->FindImage(1)->position.x, 1e-3f);
    m_units->Pause(1, 0);
    m_units->Update(0.25f);
    EXPECT_NEAR(50.0f, m_units->FindImage(1)->position.x, 1e-3f);
}

TEST_F(SImageUnitTest, AnUnreadyTextureIsAskedToLoadAndTheRunsAfterARefusedOneKeepTheirPlace)
{
    STexture* waiting = Texture("late", 10, 10, 0);
    Texture("a", 10, 10);
    Texture("b", 10, 10);
    m_units->Create(1, "late");
    m_units->Create(2, "a");
    m_units->Create(3, "b");
    m_units->Create(4, "b");
    // Three of the four images are ready, so 18 vertices. Drawing is also what issues the load
    // request for the fourth.
    EXPECT_EQ(18u, Draw(0).size());
    ASSERT_EQ(1u, m_loader.m_requests.size());
    EXPECT_EQ(waiting, m_loader.m_requests[0].object);
    EXPECT_EQ(2, m_loader.m_requests[0].priority);
    // Loading now: a refresh of its download, not a second load.
    EXPECT_EQ(18u, Draw(0).size());
    EXPECT_EQ(1u, m_loader.m_requests.size());

    // The runs start where the listed images are: "late" is not among them.
    const bool aFirst = ImageKey("a") < ImageKey("b");
    const std::vector<std::string> draws = m_recorder.Of("DrawPrimitive");
    ASSERT_EQ(2u, draws.size());
    // With a first, its run is 6 vertices from 0 and b's is 12 from 6. With b first, the runs are
    // 12 from 0 and 6 from 12.
    EXPECT_EQ(aFirst ? "DrawPrimitive 3 0 2 0 6 0" : "DrawPrimitive 3 0 4 0 12 0", draws[0]);
    EXPECT_EQ(aFirst ? "DrawPrimitive 3 6 4 0 12 0" : "DrawPrimitive 3 12 2 0 6 0", draws[1]);

    // The device refuses the first texture: that run is skipped, the next keeps its vertex.
    TRefusingFirstMaterial refusing;
    SViewport view(nullptr, 800, 600, SViewport::SCENE_FLAGS, 1.0f);
    view.Width = 800;
    view.Height = 600;
    m_units->Render(&refusing, &view, 0);
    const std::vector<std::string> left = refusing.Of("DrawPrimitive");
    ASSERT_EQ(1u, left.size());
    // The surviving run must still start at its own vertex; restarting at 0 would draw the refused
    // run's images with the wrong texture.
    EXPECT_EQ(draws[1], left[0]);
}
} // namespace
