#pragma once

// The graphics facade on the headless device with the scene module's real
// targets and post materials, unthreaded: a test draws frames through the
// facade's Render and reads the presented frame back. The current map slot
// holds a loaded stand-in map and a scene that clears a rectangle of the
// target it is drawn into to a colour the test chooses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/core/SCRuntime.h"
#include "engine/graphic/device/IRenderInterface.h"
#include "engine/graphic/device/SOpenGLES2Adapter.h"
#include "engine/graphic/facade/SGraphic.h"
#include "engine/graphic/pipeline/SRenderPostProcessor.h"
#include "engine/sceneapi/IEmitter.h"
#include "engine/sceneapi/IOctreeSceneManager.h"
#include "platform/SPlatformLayer.h"
#include "platform/SPlatformScreen.h"
#include "platform/SPlatformView.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/engine/graphic/device/TGLHeadless.h"
#include "tests/engine/graphic/device/TGLReadBack.h"
#include "tests/engine/graphic/world/TWorldFakes.h"
#include "tests/engine/sceneapi/TSceneApiDefaults.h"

// A scene that clears the rectangle [Left, Right) x [Bottom, Top) of what it is drawn into (GL
// window coordinates, bottom up) to Color while Draw is set.
class TRectScene final : public IOctreeSceneManager
{
public:
    const SSceneHost* GetSceneHost() const override { return nullptr; }
    int32_t Draw = 1;
    uint32_t Color = 0xFFFFFFFF;
    int32_t Left = 0;
    int32_t Bottom = 0;
    int32_t Right = 0;
    int32_t Top = 0;

    void Render(IRenderInterface*, SViewport*) override
    {
        if (Draw == 0)
            return;
        // Straight to GL: the render interface's clear takes the whole target.
        glEnable(GL_SCISSOR_TEST);
        glScissor(Left, Bottom, Right - Left, Top - Bottom);
        glClearColor(static_cast<float>((Color >> 16) & 0xFF) / 255.0f,
                     static_cast<float>((Color >> 8) & 0xFF) / 255.0f,
                     static_cast<float>(Color & 0xFF) / 255.0f,
                     static_cast<float>(Color >> 24) / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    }
    void Update(float) override {}
    void Clear() override {}
    void Destroy() override { delete this; }
    int32_t AddSceneNode(SGraphicObject*) override { return 0; }
    void RemoveSceneNode(SGraphicObject*) override {}
    void ReplaceNode(SGraphicObject*) override {}
    IVolume* UpdateVolumeAt(const SVector3&) override { return nullptr; }
    void UseVolumeFogImmediately() override {}
    void SetAmbientWeather(const char*) override {}
    void SetWeathEffect(const char*) override {}
    void PlayMapMusic(int32_t, float) override {}
    void StopMapMusic(int32_t, float) override {}
    SRosePusherGrid* GetPusherGrid() override { return nullptr; }
};

// An emitter with `vertices` vertices of 24 bytes (each byte its emitter's tag) and `indices`
// indices counted from the base vertex it was given.
class TDistortEmitter final : public TEmitterDefaults
{
public:
    TDistortEmitter(uint8_t tag, uint32_t vertices, uint32_t indices)
        : m_tag(tag), m_vertices(vertices), m_indices(indices)
    {
    }
    uint32_t GetBatchFlags() override { return Flags; }
    SGraphicObject* GetBatchMaterial() override { return Material; }
    int32_t GetBatchVertexDecl(int32_t*) override { return 0; }
    uint32_t GetBatchVertexCount() override { return m_vertices; }
    uint32_t GetBatchVertexStride() override { return 24; }
    uint32_t FillBatchVertices(void* destination, uint32_t capacity) override
    {
        const uint32_t bytes = std::min(capacity, m_vertices * 24);
        std::memset(destination, m_tag, bytes);
        return bytes;
    }
    uint32_t GetBatchVertexDataSize() override { return m_vertices * 24; }
    uint32_t GetBatchIndexDataSize() override { return m_indices * 2; }
    uint32_t GetBatchIndexCount() override { return m_indices; }
    uint32_t FillBatchIndices(void* destination, uint32_t capacity) override
    {
        auto* out = static_cast<uint16_t*>(destination);
        const uint32_t count = std::min(capacity / 2, m_indices);
        for (uint32_t i = 0; i < count; ++i)
            out[i] = static_cast<uint16_t>(m_base + i % std::max(m_vertices, 1u));
        return count * 2;
    }
    void SetBatchOwner(uint32_t baseVertex) override { m_base = baseVertex; }
    int32_t IsMeshEmitter() override { return 0; }
    SGraphicObject* GetPointSpriteMaterial() override { return nullptr; }
    void ApplyBatchParameters(SGraphicObject*) override {}

    uint32_t Flags = 0;
    SGraphicObject* Material = nullptr;

private:
    uint8_t m_tag;
    uint32_t m_vertices;
    uint32_t m_indices;
    uint32_t m_base = 0;
};

class TPostTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // llvmpipe's own worker threads hand over in code the thread sanitizer does not see.
        setenv("LP_NUM_THREADS", "0", 0);
        TPreferSkeletalStandIn();
    }

    void SetUp() override
    {
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SPlatformScreen::Facts screen;
        screen.Scale = 1.0f;
        screen.AppFrameWidth = TGL_SCREEN_WIDTH;
        screen.AppFrameHeight = TGL_SCREEN_HEIGHT;
        SPlatformScreen::SetMain(screen);
        m_view = SPlatformView::Alloc();
        m_view->GetLayer()->SetCopyFrames(1);
        SGraphic::SetAdapterCreator(nullptr);
        m_graphic = CreateGraphic(&m_log);
        ASSERT_NE(nullptr, m_graphic);
    }

    void TearDown() override
    {
        Release();
        m_view->Release();
        TExpectNothingLeftBehind();
        EXPECT_EQ(nullptr, g_Graphic.load());
        EXPECT_EQ(nullptr, g_PostProcessor.load());
    }

    void Release()
    {
        if (m_graphic != nullptr)
        {
            EXPECT_EQ(0u, m_graphic->Release());
        }
        m_graphic = nullptr;
    }

    // The row of the level Init makes current (level 1), to change before or after Init.
    SEngineCapability& Row() { return m_graphic->GetQualityTable().MutableRow(1); }

    // Init on the 64 x 48 view, unthreaded, with a loaded map and the rectangle scene in the
    // current slot; the log lines of Init are dropped.
    void Init()
    {
        SGraphicInitInfo info;
        info.view = m_view;
        info.width = TGL_FRAME_WIDTH;
        info.height = TGL_FRAME_HEIGHT;
        info.threaded = 0;
        ASSERT_EQ(1, m_graphic->Init(&info));
        SGraphicMapSlot& slot = m_graphic->GetMapSlot(m_graphic->GetCurrentSlot());
        m_map = dynamic_cast<TStandInMap*>(SCRuntime::CreateObjectByName(TSTAND_IN_MAP_NAME));
        ASSERT_NE(nullptr, m_map);
        slot.map = m_map;
        m_scene = new TRectScene();
        slot.sceneManager = m_scene;
        m_log.Take();
    }

    // The map counts as loaded from now on.
    void LoadMap() { m_map->MarkLoaded(); }

    // The current slot loses its scene manager: the frame's scene has nothing to draw.
    void DropScene()
    {
        m_graphic->GetMapSlot(m_graphic->GetCurrentSlot()).sceneManager = nullptr;
        m_scene->Destroy();
        m_scene = nullptr;
    }

    SRenderPostProcessor* Post() { return m_graphic->GetPostProcessor(); }
    SOpenGLES2Adapter* Adapter() { return SOpenGLES2Adapter::GetSingleton(); }
    uint32_t* Caps() { return Adapter()->GetDeviceCaps(); }

    // Draws one frame through the facade and returns the presented pixels (rows top first).
    std::vector<uint8_t> DrawFrame()
    {
        m_graphic->Render();
        std::vector<uint8_t> pixels;
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_EQ(1u, m_view->GetLayer()->GetFrameCopy(&pixels, &width, &height));
        EXPECT_EQ(static_cast<uint32_t>(TGL_FRAME_WIDTH), width);
        return pixels;
    }

    // The pixel at (x, y) of a frame, y counted from the top.
    static TRGBA At(const std::vector<uint8_t>& frame, uint32_t x, uint32_t y)
    {
        return TGLCopyPixel(frame, TGL_FRAME_WIDTH, x, y);
    }

    // The scene draws the rectangle [left, right) x [bottom, top) (bottom-up) of its target.
    void SceneRect(int32_t left, int32_t bottom, int32_t right, int32_t top)
    {
        m_scene->Left = left;
        m_scene->Bottom = bottom;
        m_scene->Right = right;
        m_scene->Top = top;
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TPlatformDefaults m_defaults;
    SPlatformView* m_view = nullptr;
    TLineOutput m_log;
    SGraphic* m_graphic = nullptr;
    TStandInMap* m_map = nullptr;
    TRectScene* m_scene = nullptr;
};
