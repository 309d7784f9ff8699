#pragma once

#include <gtest/gtest.h>

#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/window/SCommonWindow.h"
#include "ui/gameui/widgets/window/SFalCommonWindow.h"
#include "ui/gameui/widgets/window/SSwitchWindow.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/window/GUISheet.h"
#include "ui/third/cegui/window/WindowManager.h"

// The frame tests' UI system on an 800 x 600 display with the program's window types, the common
// window's renderer, the looks of "CommonWindow.looknfeel" (their image "White" defined) and a
// GUI sheet over the whole display. Windows made here are children of the sheet, destroyed with
// it.
class TCommonWindowTest : public TFrameTest
{
protected:
    TCommonWindowTest()
    {
        renderer.setDisplaySize(CEGUI::Size(800.0f, 600.0f));
        provider.setResourceGroupDirectory("looknfeels", TOLVEK_UI_TEST_DATA "/ui/looknfeel");
        DefineImage("White", 8.0f, 8.0f);
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecification(
            "CommonWindow.looknfeel", "looknfeels");
        RegisterWindowFactories();
        CEGUI::WindowRendererManager::getSingleton()
            .addFactory<CEGUI::TplWindowRendererFactory<CEGUI::SFalCommonWindow>>();
        sheet = CEGUI::WindowManager::getSingleton().createWindow(CEGUI::GUISheet::WidgetTypeName,
                                                                  "sheet");
        windows.push_back(sheet);
        sheet->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
        CEGUI::System::getSingleton().setGUISheet(sheet);
    }

    /// A window of type `type` named `name` at (x, y) of `parent`, `width` x `height` pixels.
    CEGUI::Window* Make(const char* type, const char* name, CEGUI::Window* parent, float x, float y,
                        float width, float height)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        window->setArea(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, width),
                        CEGUI::UDim(0, height));
        parent->addChildWindow(window);
        return window;
    }
    /// A common window of look `look`, drawn by its renderer.
    CEGUI::SCommonWindow* MakeCommon(const char* name, CEGUI::Window* parent, float x, float y,
                                     float width, float height, const char* look = "Common/Window")
    {
        CEGUI::Window* window =
            Make(CEGUI::SCommonWindow::WidgetTypeName, name, parent, x, y, width, height);
        window->setWindowRenderer(CEGUI::SFalCommonWindow::TypeName);
        window->setLookNFeel(look);
        return static_cast<CEGUI::SCommonWindow*>(window);
    }
    static CEGUI::System& Sys() { return CEGUI::System::getSingleton(); }

    CEGUI::Window* sheet = nullptr;
};
