#include "engine/graphic/ui/SUiRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/graphic/device/IColorArgumentSource.h"
#include "engine/graphic/device/IFinalMaterialSource.h"
#include "engine/graphic/device/IMaterialSource.h"
#include "engine/graphic/device/ITextureSource.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/ui/SUiVertexStream.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/graphic/ui/TWhiteModelQuad.h"

// Models of scene nodes inside UI elements that are turned: on the headless device with the
// scene module's real targets, the first turned model of a UI pass is drawn into the post
// processor's shared model target and laid on the element's turned quad; later ones are drawn
// straight into their bounding boxes. The node's instance draws a white square over the whole
// view it is given, so the read-back shows where each model landed.
namespace
{
const TRGBA MODEL_BLACK{0, 0, 0, 255};
const TRGBA MODEL_WHITE{255, 255, 255, 255};
constexpr int32_t MODEL_TEXTURE = 40;

TRGBA ModelOpaque(TRGBA pixel)
{
    pixel.a = 255;
    return pixel;
}

class SUiRendererModelTargetTest : public TPostTest
{
protected:
    void SetUp() override
    {
        TPostTest::SetUp();
        // The models' own view takes its camera from the scene creators.
        m_creators = TFakeSceneCreators();
        SSetSceneCreators(&m_creators);
    }

    void TearDown() override
    {
        if (m_node != nullptr)
            m_node->m_onRenderToUI = nullptr;
        m_node = nullptr;
        m_square.reset();
        TPostTest::TearDown();
        SSetSceneCreators(nullptr);
    }

    // A facade with post-processing on, a loaded map, an empty scene and a skeletal node with
    // a loaded mesh shown by the model texture; each draw of the node records the frame buffer
    // it went into.
    void Start()
    {
        Init();
        m_scene->Draw = 0;
        // Made before the map loads: the rectangle scene takes no node.
        const int32_t id = m_graphic->CreateAnimation(0);
        LoadMap();
        m_node = dynamic_cast<TRecordingSkeletal*>(m_graphic->FindNode(id));
        ASSERT_NE(nullptr, m_node);
        SGraphicObject* mesh =
            dynamic_cast<SGraphicObject*>(SCRuntime::CreateObjectByName("SSkeletalMesh"));
        ASSERT_NE(nullptr, mesh);
        mesh->FileOverlapAsynComplete(nullptr, 1);
        m_node->SetAnimationRes(mesh);
        mesh->Release();
        m_square = std::make_unique<TWhiteModelQuad>();
        m_node->m_onRenderToUI = [this](IRenderInterface* renderInterface, SViewport*)
        {
            GLint bound = 0;
            glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
            m_frameBuffers.push_back(bound);
            m_square->Draw(renderInterface);
        };
        SUiAnimRenderData data;
        std::strcpy(data.actionName, "stand");
        IUiRenderer* ui = m_graphic->GetUiRenderer();
        ASSERT_NE(nullptr, ui);
        EXPECT_EQ(1, ui->CreateAnimRenderTarget(MODEL_TEXTURE, id, &data));
        ui->Release();
    }

    // A square model element of side `side` about (cx, cy) under `key`, turned by `degrees`
    // about its centre; its vertices run as the toolkit lays out an image: top left, bottom
    // left, bottom right, top right, top left, bottom right.
    void AddModelElement(uint32_t key, float cx, float cy, float side, float degrees)
    {
        IUiRenderer* ui = m_graphic->GetUiRenderer();
        SUiGeometryBlock block;
        block.key = key;
        block.textureId = MODEL_TEXTURE;
        const float h = side * 0.5f;
        const _SUiVertex tl{cx - h, cy - h, 0.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
        const _SUiVertex bl{cx - h, cy + h, 0.0f, 0xFFFFFFFFu, 0.0f, 1.0f};
        const _SUiVertex br{cx + h, cy + h, 0.0f, 0xFFFFFFFFu, 1.0f, 1.0f};
        const _SUiVertex tr{cx + h, cy - h, 0.0f, 0xFFFFFFFFu, 1.0f, 0.0f};
        const _SUiVertex corners[6] = {tl, bl, br, tr, tl, br};
        for (int32_t i = 0; i < 6; ++i)
            block.vertices[i] = corners[i];
        block.count = 6;
        ui->AddBatchRenderData(&block);
        SUiTransform turn;
        turn.pivot = SVector3{cx, cy, 0.0f};
        turn.rotation = SVector3{0.0f, 0.0f, degrees};
        ui->UpdateBatchRenderVerticesTransform(key, &turn);
        ui->AddRenderQueue(key);
        ui->Release();
    }

    void EndUiFrame()
    {
        IUiRenderer* ui = m_graphic->GetUiRenderer();
        ui->DoRender();
        ui->Release();
    }

    struct SProbe
    {
        const char* what;
        uint32_t x;
        uint32_t y;
        TRGBA colour;
    };
    static void ExpectPixels(const std::vector<uint8_t>& frame, const std::vector<SProbe>& probes)
    {
        for (const SProbe& probe : probes)
            EXPECT_EQ(probe.colour, ModelOpaque(At(frame, probe.x, probe.y))) << probe.what;
    }

    SSceneCreators m_creators;
    TRecordingSkeletal* m_node = nullptr;
    std::unique_ptr<TWhiteModelQuad> m_square;
    std::vector<GLint> m_frameBuffers;
};

TEST_F(SUiRendererModelTargetTest, ARotatedModelLandsInsideItsTurnedRectangle)
{
    Start();
    ASSERT_NE(nullptr, Post()->GetUiTarget());
    // A square of side 24 about (32, 24) turned by 45 degrees: a diamond reaching 17 pixels
    // from its centre along both axes, whose bounding box corners lie outside it.
    AddModelElement(1, 32.0f, 24.0f, 24.0f, 45.0f);
    EndUiFrame();
    for (int32_t frame = 0; frame < 2; ++frame)
    {
        SCOPED_TRACE(frame);
        m_frameBuffers.clear();
        const std::vector<uint8_t> pixels = DrawFrame();
        ExpectPixels(pixels, {{"centre", 32, 24, MODEL_WHITE},
                              {"towards the left tip", 20, 24, MODEL_WHITE},
                              {"towards the top tip", 32, 12, MODEL_WHITE},
                              {"towards the right tip", 44, 24, MODEL_WHITE},
                              {"towards the bottom tip", 32, 36, MODEL_WHITE},
                              {"bounding box's top left", 18, 10, MODEL_BLACK},
                              {"bounding box's bottom right", 46, 38, MODEL_BLACK},
                              {"beyond the left tip", 12, 24, MODEL_BLACK},
                              {"beyond the right tip", 52, 24, MODEL_BLACK}});
        // Drawn into a target, not into the frame, in every pass.
        ASSERT_EQ(1u, m_frameBuffers.size());
    }
}

TEST_F(SUiRendererModelTargetTest, OfTwoRotatedModelsOnlyTheFirstUsesTheTarget)
{
    Start();
    // Two squares of side 16 turned by 30 degrees, left and right of the screen's centre.
    AddModelElement(1, 16.0f, 24.0f, 16.0f, 30.0f);
    AddModelElement(2, 48.0f, 24.0f, 16.0f, 30.0f);
    EndUiFrame();
    GLint screen = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &screen);
    const std::vector<uint8_t> pixels = DrawFrame();
    ASSERT_EQ(2u, m_frameBuffers.size());
    EXPECT_NE(m_frameBuffers[1], m_frameBuffers[0]);
    // The first lies turned on its quad; the second fills its whole bounding box
    // (36.1..59.9 x 12.1..35.9).
    ExpectPixels(pixels, {{"first's centre", 16, 24, MODEL_WHITE},
                          {"first's bounding box corner", 5, 13, MODEL_BLACK},
                          {"second's centre", 48, 24, MODEL_WHITE},
                          {"second's bounding box corner", 37, 13, MODEL_WHITE},
                          {"between them", 32, 24, MODEL_BLACK}});
}

TEST_F(SUiRendererModelTargetTest, WithoutTheTargetOrAtALowerQualityTurnedModelsAreDrawnDirectly)
{
    struct SCase
    {
        const char* why;
        int32_t postRender;
        uint32_t level;
    };
    for (const SCase& c : {SCase{"post-processing off", 0, 1}, SCase{"quality level 2", 1, 2}})
    {
        SCOPED_TRACE(c.why);
        Start();
        Row().UsePostRender = c.postRender;
        m_graphic->GetQualityTable().MutableRow(2).UsePostRender = c.postRender;
        m_graphic->SetRenderQuality(c.level);
        m_graphic->UpdateOffscreenView();
        ASSERT_EQ(c.level, m_graphic->GetRenderQuality());
        ASSERT_EQ(c.postRender != 0, Post()->GetUiTarget() != nullptr);
        AddModelElement(1, 32.0f, 24.0f, 24.0f, 45.0f);
        EndUiFrame();
        const std::vector<uint8_t> pixels = DrawFrame();
        ExpectPixels(pixels, {{"centre", 32, 24, MODEL_WHITE},
                              {"bounding box's top left", 18, 10, MODEL_WHITE}});
        m_node->m_onRenderToUI = nullptr;
        m_node = nullptr;
        m_square.reset();
        Release();
        m_graphic = CreateGraphic(&m_log);
        ASSERT_NE(nullptr, m_graphic);
    }
}

TEST(SUiRendererModelImageTest, TheImageFitsTheTargetAndATallOneTurnsOnAWideScreen)
{
    struct SCase
    {
        const char* why;
        float e;
        float f;
        uint32_t screenWidth;
        uint32_t screenHeight;
        SUiModelImage expected;
    };
    const std::vector<SCase> cases = {
        {"fits as it is, sides rounded", 15.6f, 20.4f, 64, 48, {16, 20, 0, 64, 48}},
        {"too wide: height scaled with it", 100.0f, 20.0f, 64, 48, {64, 12, 0, 64, 48}},
        {"too high: width scaled with it", 30.0f, 60.0f, 48, 64, {24, 48, 0, 64, 48}},
        {"tall on a wide screen: turned", 20.0f, 60.0f, 64, 48, {60, 20, 1, 64, 48}},
        {"tall but fitting: not turned", 20.0f, 40.0f, 64, 48, {20, 40, 0, 64, 48}},
    };
    for (const SCase& c : cases)
    {
        const SUiModelImage image =
            SUiRenderer::FitModelImage(c.e, c.f, c.screenWidth, c.screenHeight, 64, 48);
        EXPECT_EQ(c.expected.width, image.width) << c.why;
        EXPECT_EQ(c.expected.height, image.height) << c.why;
        EXPECT_EQ(c.expected.turned, image.turned) << c.why;
        EXPECT_EQ(c.expected.targetWidth, image.targetWidth) << c.why;
        EXPECT_EQ(c.expected.targetHeight, image.targetHeight) << c.why;
    }
}

TEST_F(SUiRendererModelTargetTest, TheUiTargetIsSizedWithTheSceneTargetsInTheSmallFormat)
{
    Init();
    SRenderPostProcessor* post = Post();
    Caps()[SOpenGLES2Adapter::CAP_SMALL_TARGET_FORMAT] = 5;
    m_graphic->UpdateClientViewport(40, 30);
    ASSERT_NE(nullptr, post->GetUiTarget());
    ITextureSource* texture = post->GetUiTarget()->AsTextureSource();
    EXPECT_EQ(40u, texture->GetWidthInt());
    EXPECT_EQ(30u, texture->GetHeightInt());
    EXPECT_EQ(5u, texture->GetTextureSetting0());
    EXPECT_EQ(1u, texture->GetHasDepth());
    EXPECT_EQ(40u, post->GetUiTargetWidth());
    EXPECT_EQ(30u, post->GetUiTargetHeight());
    post->ReleaseTargets();
    EXPECT_EQ(nullptr, post->GetUiTarget());
    EXPECT_EQ(0u, post->GetUiTargetWidth());
}
} // namespace
