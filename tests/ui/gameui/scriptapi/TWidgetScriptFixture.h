#pragma once

#include "engine/script/SToluaObjectCache.h"
#include "tests/ui/gameui/layout/TFixedMetricsRender.h"
#include "tests/ui/gameui/scriptapi/GameUIScriptFixture.h"
#include "tests/ui/third/cegui/render/FakeRenderer.h"
#include "ui/gameui/layout/SLayout.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/third/cegui/base/CodePage.h"
#include "ui/third/cegui/base/UDim.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/window/GUISheet.h"
#include "ui/third/cegui/window/WindowManager.h"

#include <tolua++.h>

#include <string>
#include <vector>

// The game's widgets driven from Lua: the UI's Lua state with the toolkit's, the game UI's and
// the layout element's packages open, over a UI System with the fake renderer (800 x 600), the
// program's window types and a GUI sheet over the whole display. Rich-text layouts are
// measured by fixed metrics: every character 10 pixels wide, lines 20 high. The UI code page is
// UTF-8 for the test.
class TWidgetScriptFixture : public GameUIScriptFixture
{
protected:
    TWidgetScriptFixture() : GameUIScriptFixture(false), m_CodePage(CEGUI::getCodePageName())
    {
        CEGUI::System::destroy();
        renderer.setDisplaySize(CEGUI::Size(800.0f, 600.0f));
        CEGUI::System::create(&renderer, &provider, nullptr, nullptr, nullptr, "", "", nullptr,
                              nullptr, nullptr, nullptr);
        CEGUI::System::getSingleton().setLogSink(&log);
        CEGUI::System::getSingleton().setScriptingModule(&module);
        CEGUI::setCodePageName("UTF-8");
        RegisterWindowFactories();
        sheet = CEGUI::WindowManager::getSingleton().createWindow(CEGUI::GUISheet::WidgetTypeName,
                                                                  "sheet");
        sheet->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
        CEGUI::System::getSingleton().setGUISheet(sheet);
        OpenPackages();
        log.lines.clear();
    }
    ~TWidgetScriptFixture() override
    {
        CEGUI::WindowManager::getSingleton().destroyWindow(sheet);
        CEGUI::System::destroy();
        CEGUI::setCodePageName(m_CodePage);
    }

    /// A window of type `type` named `name` at (x, y) of the sheet, `width` x `height`
    /// pixels, and the Lua global `name` holding it as `luaType`.
    template <class T>
    T* Make(const char* type, const char* name, const char* luaType, float x = 0.0f, float y = 0.0f,
            float width = 200.0f, float height = 30.0f)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        window->setArea(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, width),
                        CEGUI::UDim(0, height));
        sheet->addChildWindow(window);
        Push(name, window, luaType);
        return static_cast<T*>(window);
    }
    /// The Lua global `name` holding `object` as `type`.
    void Push(const char* name, void* object, const char* type)
    {
        SToluaPushUserType(L, object, type);
        lua_setglobal(L, name);
    }
    /// A new layout over the fixed metrics, for a widget to own.
    ILayout* NewLayout() { return SLayout::Create(&metrics); }
    /// Time pulses of 1/16 s adding up to `seconds` (the System takes at most 66 ms a pulse;
    /// sixteenths add up exactly).
    static void Pulse(float seconds)
    {
        for (int i = 0; i < static_cast<int>(seconds * 16.0f + 0.5f); ++i)
            CEGUI::System::getSingleton().injectTimePulse(0.0625f);
    }
    /// Journals each firing of event `id` on `window` as its number.
    void Watch(CEGUI::Window* window, int id)
    {
        window->subscribeEvent(id, CEGUI::Event::Subscriber(
                                       [this, id](const CEGUI::EventArgs&)
                                       {
                                           events.push_back(id);
                                           return false;
                                       }));
    }
    /// The log lines since the last call, without the System's prefix.
    std::vector<std::string> TakeLog()
    {
        std::vector<std::string> lines;
        for (const std::string& line : log.lines)
            lines.push_back(line.compare(0, Prefix().size(), Prefix()) == 0
                                ? line.substr(Prefix().size())
                                : line);
        log.lines.clear();
        return lines;
    }
    /// All results of `chunk`, joined by ","; the error when it fails.
    std::string All(const std::string& chunk)
    {
        const Result result = Run(chunk);
        if (!result.ok)
            return "error: " + result.error;
        std::string joined;
        for (const std::string& value : result.values)
            joined += (joined.empty() ? "" : ",") + value;
        return joined;
    }

    FakeRenderer renderer;
    tlayout::TFixedMetricsRender metrics;
    CEGUI::Window* sheet = nullptr;
    std::vector<int> events;

private:
    static const std::string& Prefix()
    {
        static const std::string prefix = CEGUI::System::LogPrefix;
        return prefix;
    }

    CEGUI::String m_CodePage;
};
