#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "tests/ui/gameui/widgets/frame/TFrameTest.h"
#include "ui/gameui/widgets/frame/WidgetFactoryTable.h"
#include "ui/gameui/widgets/progress/SFalMultiProgressBar.h"
#include "ui/gameui/widgets/progress/SMultiProgressBar.h"
#include "ui/gameui/widgets/progress/SProgressBar.h"
#include "ui/third/cegui/event/Event.h"
#include "ui/third/cegui/factory/WindowRendererManager.h"
#include "ui/third/cegui/falagard/FalagardProgressBar.h"
#include "ui/third/cegui/falagard/WidgetLookManager.h"
#include "ui/third/cegui/image/ImagesetManager.h"
#include "ui/third/cegui/window/GUISheet.h"
#include "ui/third/cegui/window/WindowManager.h"

// The frame tests' UI system on an 800 x 600 display with the program's window types, the
// progress-bar renderers, the looks of this folder's "Progress.looknfeel" (imageset "Look" with
// its 8 x 8 image "White") and a GUI sheet over the whole display. Windows made here are
// children of the sheet, destroyed with it.
class TProgressTest : public TFrameTest
{
protected:
    TProgressTest()
    {
        renderer.setDisplaySize(CEGUI::Size(800.0f, 600.0f));
        provider.setResourceGroupDirectory("looknfeels", TOLVEK_PROGRESS_TEST_DATA);
        CEGUI::Imageset& look =
            CEGUI::ImagesetManager::getSingleton().create("Look", renderer.createTexture());
        look.defineImage("White", CEGUI::Rect(0, 0, 8, 8), CEGUI::Point(0, 0));
        CEGUI::WidgetLookManager::getSingleton().parseLookNFeelSpecification("Progress.looknfeel",
                                                                             "looknfeels");
        RegisterWindowFactories();
        CEGUI::WindowRendererManager& renderers = CEGUI::WindowRendererManager::getSingleton();
        renderers.addFactory<CEGUI::TplWindowRendererFactory<CEGUI::FalagardProgressBar>>();
        renderers.addFactory<CEGUI::TplWindowRendererFactory<CEGUI::SFalMultiProgressBar>>();
        sheet = CEGUI::WindowManager::getSingleton().createWindow(CEGUI::GUISheet::WidgetTypeName,
                                                                  "sheet");
        windows.push_back(sheet);
        sheet->setArea(CEGUI::UDim(0, 0), CEGUI::UDim(0, 0), CEGUI::UDim(1, 0), CEGUI::UDim(1, 0));
        CEGUI::System::getSingleton().setGUISheet(sheet);
    }

    /// A window of type `type` named `name` at (x, y), `width` x `height` pixels, drawn by
    /// `rendererType` in look `look`.
    CEGUI::Window* Make(const char* type, const char* name, float x, float y, float width,
                        float height, const char* rendererType, const char* look)
    {
        CEGUI::Window* window = CEGUI::WindowManager::getSingleton().createWindow(type, name);
        window->setArea(CEGUI::UDim(0, x), CEGUI::UDim(0, y), CEGUI::UDim(0, width),
                        CEGUI::UDim(0, height));
        sheet->addChildWindow(window);
        window->setWindowRenderer(rendererType);
        window->setLookNFeel(look);
        return window;
    }
    CEGUI::SProgressBar* MakeBar(const char* name)
    {
        return static_cast<CEGUI::SProgressBar*>(
            Make(CEGUI::SProgressBar::WidgetTypeName, name, 100, 50, 200, 20,
                 CEGUI::FalagardProgressBar::TypeName, "Game/ProgressBar"));
    }
    /// A multi-progress bar at (100, 50), 140 x 30: its progress area is (130, 55)-(230, 75).
    CEGUI::SMultiProgressBar* MakeMulti(const char* name)
    {
        return static_cast<CEGUI::SMultiProgressBar*>(
            Make(CEGUI::SMultiProgressBar::WidgetTypeName, name, 100, 50, 140, 30,
                 CEGUI::SFalMultiProgressBar::TypeName, "Game/MultiProgressBar"));
    }
    /// Counts the firings of event `id` on `window`.
    void Count(CEGUI::Window* window, int id, int& counter)
    {
        window->subscribeEvent(id, CEGUI::Event::Subscriber(
                                       [&counter](const CEGUI::EventArgs&)
                                       {
                                           ++counter;
                                           return true;
                                       }));
    }

    CEGUI::Window* sheet = nullptr;
};
