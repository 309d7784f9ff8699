#pragma once

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/base/resource/TResourceFakes.h"
#include "tests/engine/base/support/TTempDir.h"
#include "tests/engine/graphic/TGraphicFakes.h"
#include "ui/gameui/config/SUIConfigMgr.h"
#include "ui/gameui/log/IUiLogger.h"
#include "ui/gameui/manager/SUIManager.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

/// A working folder holding a copy of the UI test data ("ui/..."), the UI logger writing to a
/// recording output, a Lua state with the standard libraries and a fresh UI manager. The test
/// starts it (StartUi) on the renderer of its choice; TearDown releases it.
class TUIManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::filesystem::copy(TOLVEK_UI_TEST_DATA "/ui", m_dir / "ui",
                              std::filesystem::copy_options::recursive);
        m_cwd = std::make_unique<TCurrentDir>(m_dir.Path());
        SUIConfigMgr::Instance().Unload();
        GetUiLogger()->SetOutput(&m_log);
        m_state = luaL_newstate();
        luaL_openlibs(m_state);
        m_ui = new SUIManager();
    }

    void TearDown() override
    {
        if (m_ui != nullptr)
            m_ui->Release();
        m_ui = nullptr;
        GetUiLogger()->SetOutput(nullptr);
        SUIConfigMgr::Instance().Unload();
        lua_close(m_state);
        m_cwd.reset();
    }

    /// The whole start-up at `width` x `height` with the scale computed; Init's result.
    int32_t StartUi(IUiRenderer* renderer, int32_t width = 128, int32_t height = 96)
    {
        return m_ui->Init(&m_log, renderer, m_state, 0, nullptr, nullptr, width, height, "",
                          nullptr, nullptr, 0, 0, 1);
    }

    /// Starts on the test data (128 x 96) with the sheet and the recording prelude, and puts a
    /// push button at (60, 40)-(100, 80) on the sheet.
    void StartWithButton(IUiRenderer* renderer)
    {
        ASSERT_EQ(StartUi(renderer), 1) << ::testing::PrintToString(TakeLog());
        ASSERT_TRUE(m_ui->SetDisplaySize(128, 96, 0));
        m_ui->CreateDefaultSheet(0);
        m_ui->ExecuteScriptFile("prelude.lua");
        CEGUI::Window* button =
            CEGUI::WindowManager::getSingleton().createWindow("CEGUI/PushButton", "Button");
        button->setArea(CEGUI::UDim(0, 60), CEGUI::UDim(0, 40), CEGUI::UDim(0, 40),
                        CEGUI::UDim(0, 40));
        CEGUI::System::getSingleton().getGUISheet()->addChildWindow(button);
        ASSERT_TRUE(Calls().empty());
        TakeLog();
    }

    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }

    std::string ReadFile(const std::string& name) const
    {
        std::ifstream in(m_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    /// The logged lines, each from its text on (the stamp taken off), emptying the log.
    std::vector<std::string> TakeLog()
    {
        static const std::string MARK = "| > ";
        std::vector<std::string> lines;
        for (const std::string& line : m_log.Take())
        {
            const size_t mark = line.find(MARK);
            lines.push_back(mark == std::string::npos ? line : line.substr(mark + MARK.size()));
        }
        return lines;
    }

    /// Whether a logged line holds `text`.
    static bool Logged(const std::vector<std::string>& lines, const std::string& text)
    {
        for (const std::string& line : lines)
        {
            if (line.find(text) != std::string::npos)
                return true;
        }
        return false;
    }

    /// The Lua global `name` as text ("" when it is not a string or number).
    std::string Global(const char* name)
    {
        lua_getglobal(m_state, name);
        const char* text = lua_tostring(m_state, -1);
        std::string value = text != nullptr ? text : "";
        lua_pop(m_state, 1);
        return value;
    }

    /// The calls the prelude recorded, in order.
    std::vector<std::string> Calls()
    {
        std::vector<std::string> calls;
        lua_getglobal(m_state, "Calls");
        if (lua_istable(m_state, -1))
        {
            const int count = static_cast<int>(lua_objlen(m_state, -1));
            for (int i = 1; i <= count; ++i)
            {
                lua_rawgeti(m_state, -1, i);
                const char* text = lua_tostring(m_state, -1);
                calls.push_back(text != nullptr ? text : "");
                lua_pop(m_state, 1);
            }
        }
        lua_pop(m_state, 1);
        return calls;
    }

    TTempDir m_dir;
    std::unique_ptr<TCurrentDir> m_cwd;
    TLineOutput m_log;
    lua_State* m_state = nullptr;
    SUIManager* m_ui = nullptr;
};
