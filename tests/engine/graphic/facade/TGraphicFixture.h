#pragma once

// A facade on the recording fakes: the fake device comes from the facade's
// device seam, the scene module's creators are the fakes', and the log goes
// to a line list. Nothing of the facade or of the fakes outlives a test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/resource/IResourceHost.h"
#include "engine/graphic/device/SSceneCreators.h"
#include "engine/graphic/facade/SGraphic.h"
#include "tests/engine/graphic/TGraphicFakes.h"

class TGraphicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TGraphicEvents::Clear();
        TFakeAdapter::ResetSwitches();
        TStandInShadowProject::s_mapSize = 2048;
        TStandInViewController::s_lastCamera = nullptr;
        SGraphic::SetAdapterCreator(&TFakeAdapter::Create);
        const SSceneCreators creators = TFakeSceneCreators();
        SSetSceneCreators(&creators);
        m_graphic = CreateGraphic(&m_log);
        ASSERT_NE(nullptr, m_graphic);
    }

    void TearDown() override
    {
        ReleaseGraphic();
        SGraphic::SetAdapterCreator(nullptr);
        SSetSceneCreators(nullptr);
        EXPECT_EQ(nullptr, g_Graphic.load());
        EXPECT_EQ(nullptr, SGetResourceHost());
        EXPECT_EQ(0, TFakeAdapter::s_alive);
        EXPECT_EQ(0, TFakeCamera::s_alive);
    }

    // Drops the test's reference, destroying the facade.
    void ReleaseGraphic()
    {
        if (m_graphic != nullptr)
        {
            EXPECT_EQ(0u, m_graphic->Release());
        }
        m_graphic = nullptr;
    }

    static SGraphicInitInfo Info(uint32_t width, uint32_t height, uint32_t threaded)
    {
        SGraphicInitInfo info;
        info.width = width;
        info.height = height;
        info.threaded = threaded;
        return info;
    }

    // Init of a 64 x 48 display; the events and lines it caused are dropped.
    void InitQuietly(uint32_t threaded)
    {
        const SGraphicInitInfo info = Info(64, 48, threaded);
        ASSERT_EQ(1, m_graphic->Init(&info));
        TGraphicEvents::Clear();
        m_log.Take();
    }

    TLineOutput m_log;
    SGraphic* m_graphic = nullptr;
};
