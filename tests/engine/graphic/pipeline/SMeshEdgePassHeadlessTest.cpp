// The outline pass on the headless device through the facade: the facade makes and sizes the
// pass, the real octree scene collects an outlined skeletal instance (a test double that
// draws a square as its silhouette and as its deferred pass) and the frame shows the glow
// around the square, with the square drawn again on top.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/device/SViewport.h"
#include "engine/scene/material/SMeshEdgeMateiral.h"
#include "engine/scene/octree/SOctreeSceneManager.h"
#include "tests/engine/graphic/pipeline/TPostFixture.h"
#include "tests/engine/scene/material/TEdgeSkeletal.h"

namespace
{
constexpr int32_t NODE_ID = 31;

// Clears the middle quarter of the bound frame buffer's viewport to the colour, straight through
// GL (the render interface's clear takes the whole target).
void FillMiddle(float red, float green, float blue)
{
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glEnable(GL_SCISSOR_TEST);
    glScissor(viewport[0] + viewport[2] * 3 / 8, viewport[1] + viewport[3] * 3 / 8, viewport[2] / 4,
              viewport[3] / 4);
    glClearColor(red, green, blue, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glDisable(GL_SCISSOR_TEST);
}

int32_t Brightness(const TRGBA& pixel)
{
    return pixel.r + pixel.g + pixel.b;
}

class SMeshEdgePassHeadlessTest : public TPostTest
{
protected:
    void SetUp() override
    {
        TPostTest::SetUp();
        // The views take their camera, the facade its outline pass from the scene creators.
        m_creators = TFakeSceneCreators();
        m_creators.CreateEdgePass = &SMeshEdgeMateiral::CreatePass;
        SSetSceneCreators(&m_creators);
    }

    void TearDown() override
    {
        TPostTest::TearDown();
        SSetSceneCreators(nullptr);
    }

    // Init with a map whose scene is the real octree scene holding the double: white
    // silhouette, red deferred pass.
    void Start()
    {
        // No bloom: what lies around the square is the outline's glow alone.
        Row().UsePostBloom = 0;
        Init();
        SGraphicMapSlot& slot = m_graphic->GetMapSlot(m_graphic->GetCurrentSlot());
        slot.sceneManager->Destroy();
        m_scene = nullptr;
        auto* scene = static_cast<SOctreeSceneManager*>(
            SOctreeSceneManager::Create(m_graphic->GetSceneParts()));
        slot.sceneManager = scene;
        m_node = new TEdgeSkeletal("hero", &m_log);
        m_node->SetNodeId(NODE_ID);
        m_node->SetLocalBox(SBox{SVector3::ZERO, SVector3::ZERO, SBox::INFINITE});
        m_node->OnSilhouette = [] { FillMiddle(1.0f, 1.0f, 1.0f); };
        m_node->OnRedraw = [] { FillMiddle(1.0f, 0.0f, 0.0f); };
        m_graphic->GetNodeMap()[NODE_ID] = m_node;
        ASSERT_EQ(1, scene->AddSceneNode(m_node));
    }

    SSceneCreators m_creators;
    TEdgeSkeletal* m_node = nullptr; // the facade's node map holds it
    std::vector<std::string> m_log;
};

TEST_F(SMeshEdgePassHeadlessTest, AnOutlinedNodeGlowsAroundItsSilhouetteUnderItsRedraw)
{
    Start();
    auto* pass = dynamic_cast<SMeshEdgeMateiral*>(m_graphic->GetEdgePass());
    ASSERT_NE(nullptr, pass);
    // Sized at start-up for the view the scene is drawn into.
    EXPECT_EQ(1u, pass->EdgeEnabled);
    EXPECT_EQ(static_cast<uint32_t>(TGL_FRAME_WIDTH), pass->ViewportWidth);
    EXPECT_EQ(static_cast<uint32_t>(TGL_FRAME_HEIGHT), pass->ViewportHeight);

    const std::vector<uint8_t> frame = DrawFrame();
    EXPECT_EQ((std::vector<std::string>{"hero DrawOutlineSilhouette", "hero DrawCPUSkinnedPass"}),
              m_log);
    EXPECT_EQ(0u, pass->GetEdgeNodeCount());
    // The square (the middle quarter) is the redraw's red; the glow lies beside it, brighter
    // than the cleared frame; the corner stays clear.
    const uint32_t left = TGL_FRAME_WIDTH * 3 / 8;
    const uint32_t top = TGL_FRAME_HEIGHT * 3 / 8;
    const uint32_t middleY = TGL_FRAME_HEIGHT / 2;
    const TRGBA centre = At(frame, TGL_FRAME_WIDTH / 2, middleY);
    EXPECT_EQ(255, centre.r);
    EXPECT_EQ(0, centre.g);
    EXPECT_EQ(0, centre.b);
    const TRGBA beside = At(frame, left - 2, middleY);
    const TRGBA above = At(frame, TGL_FRAME_WIDTH / 2, top - 2);
    const TRGBA corner = At(frame, 1, 1);
    EXPECT_GT(Brightness(beside), Brightness(corner) + 60)
        << int(beside.r) << " " << int(beside.g) << " " << int(beside.b);
    EXPECT_GT(Brightness(above), Brightness(corner) + 60)
        << int(above.r) << " " << int(above.g) << " " << int(above.b);
    EXPECT_EQ(0, Brightness(corner));

    // Without an outline nothing is collected, drawn or blurred: the frame shows no glow.
    m_node->Outline = 0;
    m_node->OnRedraw = nullptr;
    m_log.clear();
    const std::vector<uint8_t> plain = DrawFrame();
    EXPECT_TRUE(m_log.empty());
    EXPECT_EQ(0, Brightness(At(plain, left - 2, middleY)));
    EXPECT_EQ(0, Brightness(At(plain, TGL_FRAME_WIDTH / 2, middleY)));
}

TEST_F(SMeshEdgePassHeadlessTest, TheFacadeResizesThePassAndReleasesItAtShutdown)
{
    Start();
    auto* pass = dynamic_cast<SMeshEdgeMateiral*>(m_graphic->GetEdgePass());
    ASSERT_NE(nullptr, pass);
    pass->AddNode(NODE_ID);
    m_graphic->_UpdateClientViewport(32, 24);
    // The ids go with the old size; the pass takes the size of the view the scene is drawn
    // into.
    EXPECT_EQ(0u, pass->GetEdgeNodeCount());
    const SViewport* view = m_graphic->GetOffscreenView();
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view->Width, pass->ViewportWidth);
    EXPECT_EQ(view->Height, pass->Targets[0].Height);
    // Only the facade holds the pass: its release at shutdown destroys it.
    EXPECT_EQ(1u, pass->GetRefCount());
}
} // namespace
