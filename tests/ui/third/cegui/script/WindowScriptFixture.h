#pragma once

#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "tests/ui/third/cegui/script/UiScriptFixture.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/system/System.h"
#include "ui/third/cegui/window/Window.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <lua.hpp>
#include <string>
#include <tolua++.h>

// The script package over a System with the fake renderer (display 1024 x 768) and a real
// window tree: the GUI sheet `sheet` and windows made through the window manager, each also a
// Lua global of its name.
class WindowScriptFixture : public UiScriptFixture
{
protected:
    WindowScriptFixture()
    {
        CEGUI::System::destroy();
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setLogSink(&log);
        CEGUI::System::getSingleton().setScriptingModule(&module);
        sheet = Make("sheet");
        CEGUI::System::getSingleton().setGUISheet(sheet);
        sheet->setArea(CEGUI::URect(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0),
                                    CEGUI::UDim(1, 0)));
        log.lines.clear();
    }
    ~WindowScriptFixture() override
    {
        CEGUI::System::destroy();
        renderer.buffers.clear();
    }

    /// A window of type DefaultWindow named `name`, added to `parent` when given, and the Lua
    /// global `name`.
    CEGUI::Window* Make(const std::string& name, CEGUI::Window* parent = nullptr)
    {
        CEGUI::Window* window =
            CEGUI::WindowManager::getSingleton().createWindow("DefaultWindow", name.c_str());
        if (parent)
            parent->addChildWindow(window);
        SToluaPushUserType(L, window, "CEGUI::Window");
        lua_setglobal(L, name.c_str());
        return window;
    }

    FakeRenderer renderer;
    CEGUI::Window* sheet = nullptr;
};
