#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "client/gameios/view/SGameView.h"
#include "platform/SPlatformView.h"
#include "platform/driver/SPlatformEventScript.h"
#include "tests/client/gameios/view/TViewFixture.h"
#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "tests/ui/gameui/render/RecordingUiRenderer.h"
#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/third/cegui/event/EventIds.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

// End to end: an event script of the headless driver touches the game view of the shared host,
// which hands the touches (view points x the screen scale 2) to the real UI manager started on
// the UI test data; what no window takes reaches the recording `Ctrl` of the prelude.
namespace
{
using Strings = std::vector<std::string>;

class SUIManagerGameViewTest : public TViewTest
{
protected:
    void SetUp() override
    {
        TViewTest::SetUp();
        std::filesystem::copy(TOLVEK_UI_TEST_DATA "/ui", m_dir / "ui",
                              std::filesystem::copy_options::recursive);
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SUIConfigMgr::Instance().Unload();
        GetUiLogger()->SetOutput(&m_uiLog);
        m_state = luaL_newstate();
        luaL_openlibs(m_state);
        m_manager = new SUIManager();
        // The 480 x 320 point screen at scale 2.
        ASSERT_EQ(m_manager->Init(&m_uiLog, &m_renderer, m_state, 0, nullptr, nullptr, 960, 640, "",
                                  nullptr, nullptr, 0, 0, 1),
                  1)
            << ::testing::PrintToString(m_uiLog.Take());
        ASSERT_TRUE(m_manager->SetDisplaySize(960, 640, 0));
        m_manager->CreateDefaultSheet(0);
        m_manager->ExecuteScriptFile("prelude.lua");
        m_app->m_pUIManager = m_manager;

        m_container = SPlatformView::Alloc();
        m_view = std::make_unique<SGameView>(&m_driver, nullptr);
        m_container->AddSubview(m_view->view());
    }

    void TearDown() override
    {
        m_view.reset();
        if (m_container != nullptr)
            m_container->Release();
        m_app->m_pUIManager = nullptr;
        if (m_manager != nullptr)
            m_manager->Release();
        GetUiLogger()->SetOutput(nullptr);
        SUIConfigMgr::Instance().Unload();
        lua_close(m_state);
        m_cwd.reset();
        TViewTest::TearDown();
    }

    // Runs `lines` (without the final quit) on the driver until its quit at 1 s.
    void RunScript(const std::string& lines)
    {
        SPlatformEventScript script;
        std::string error;
        ASSERT_EQ(1u, script.Parse(lines + "1000 quit\n", "touches", &error)) << error;
        m_driver.SetEventScript(script);
        m_driver.Run();
    }

    // The calls the prelude recorded, in order.
    Strings Calls()
    {
        Strings calls;
        lua_getglobal(m_state, "Calls");
        const int count = static_cast<int>(lua_objlen(m_state, -1));
        for (int i = 1; i <= count; ++i)
        {
            lua_rawgeti(m_state, -1, i);
            const char* text = lua_tostring(m_state, -1);
            calls.push_back(text != nullptr ? text : "");
            lua_pop(m_state, 1);
        }
        lua_pop(m_state, 1);
        return calls;
    }

    std::unique_ptr<TCurrentDir> m_cwd;
    TLineOutput m_uiLog;
    RecordingUiRenderer m_renderer;
    lua_State* m_state = nullptr;
    SUIManager* m_manager = nullptr;
    SPlatformView* m_container = nullptr;
    std::unique_ptr<SGameView> m_view;
};

TEST_F(SUIManagerGameViewTest, TouchesOnTheEmptySheetReachTheGameScripts)
{
    RunScript("100 touch-down 1 10 20\n"
              "110 touch-move 1 40 20\n"
              "120 touch-up 1 40 20\n");
    EXPECT_EQ(Calls(), (Strings{"Ctrl.TouchDown(20,40,1)", "Ctrl.TouchMove(80,20,40,40,1)",
                                "Ctrl.TouchClick(80,40,1,0)"}));
    EXPECT_EQ(CEGUI::System::getSingleton().getTouchCount(), 0);
}

// A touch clicks a button through its touch-click event (the toolkit keeps EventClicked for the
// mouse).
TEST_F(SUIManagerGameViewTest, ATouchOnAButtonClicksItAndOnlyTheClickReachesTheScripts)
{
    CEGUI::Window* button =
        CEGUI::WindowManager::getSingleton().createWindow("CEGUI/PushButton", "Button");
    button->setArea(CEGUI::UDim(0, 60), CEGUI::UDim(0, 40), CEGUI::UDim(0, 40), CEGUI::UDim(0, 40));
    CEGUI::System::getSingleton().getGUISheet()->addChildWindow(button);
    int clicks = 0;
    button->subscribeEvent(CEGUI::EventTouchClick, CEGUI::Event::Subscriber(
                                                       [&clicks](const CEGUI::EventArgs&)
                                                       {
                                                           ++clicks;
                                                           return true;
                                                       }));

    // (35, 25) and (37, 26) points are (70, 50) and (74, 52) pixels, inside the button.
    RunScript("100 touch-down 7 35 25\n"
              "110 touch-move 7 37 26\n"
              "120 touch-up 7 37 26\n");
    EXPECT_EQ(Calls(), (Strings{"Ctrl.TouchClick(74,52,7,1)"}));
    EXPECT_EQ(clicks, 1);
}
} // namespace
