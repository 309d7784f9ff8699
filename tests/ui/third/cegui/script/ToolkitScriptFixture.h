#pragma once

#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <tolua++.h>

#include <string>

// The script package over a System with the fake renderer (display 1024 x 768) and a GUI sheet
// `sheet` covering the display; windows are made through the real window manager and become
// Lua globals of their names. `sys` and `wm` are the System and the window manager in Lua.
// `projectEnvironment` runs it all in a script environment of the project.
class ToolkitScriptFixture : public UiScriptFixture
{
protected:
    explicit ToolkitScriptFixture(bool projectEnvironment = false)
        : UiScriptFixture(projectEnvironment)
    {
        CEGUI::System::destroy();
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setLogSink(&log);
        CEGUI::System::getSingleton().setScriptingModule(&module);
        sheet = Make("sheet");
        CEGUI::System::getSingleton().setGUISheet(sheet);
        sheet->setArea(Box(0, 0, 1024, 768));
        Run("sys = CEGUI.System:getSingleton() wm = CEGUI.WindowManager:getSingleton()");
        log.lines.clear();
    }
    ~ToolkitScriptFixture() override
    {
        CEGUI::System::destroy();
        renderer.buffers.clear();
    }

    /// A window of `type` named `name`, added to `parent` when given, and the Lua global `name`
    /// (of the registered type `luaType`).
    CEGUI::Window* Make(const std::string& name, CEGUI::Window* parent = nullptr,
                        const char* type = "DefaultWindow", const char* luaType = "CEGUI::Window")
    {
        CEGUI::Window* window =
            CEGUI::WindowManager::getSingleton().createWindow(type, name.c_str());
        if (window == nullptr)
            return nullptr;
        if (parent)
            parent->addChildWindow(window);
        SToluaPushUserType(L, window, luaType);
        lua_setglobal(L, name.c_str());
        return window;
    }

    /// A pixel area at (x, y) of w x h.
    static CEGUI::URect Box(float x, float y, float w, float h)
    {
        return CEGUI::URect(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, x + w),
                            CEGUI::UDim(0, y + h));
    }

    /// Draws the screen, so that points map to the windows as they are shown.
    static void Draw()
    {
        CEGUI::System::getSingleton().signalRedraw();
        CEGUI::System::getSingleton().renderGUI();
    }

    FakeRenderer renderer;
    CEGUI::Window* sheet = nullptr;
};
